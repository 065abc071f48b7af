// Stand-in language module: the same export as textpack, with texts chosen for the
// continuation rule rather than for the user.
namespace {

const char* const kProbeTexts[] = {
    " ",               // 0
    "inner \x01 byte", // 1: a 0x01 inside a text is an ordinary character
    "ends \x01 ",      // 2: 0x01 followed by a blank does not continue
    "one \x01",        // 3: a chain of three, the separators part of the texts
    "two\n\x01",       // 4
    "three",           // 5
    "head \x01",       // 6: continues into an empty entry
    "",                // 7
    "not blank",       // 8: the blank-button number, whatever the entry holds
    "last \x01",       // 9: continues past the table, so text 0 ends it
};
constexpr int kProbeCount = sizeof kProbeTexts / sizeof kProbeTexts[0];

} // namespace

__attribute__((visibility("default"))) char* SystemGetString(int number) {
    if (number < 0 || number >= kProbeCount) number = 0;
    return const_cast<char*>(kProbeTexts[number]);
}
