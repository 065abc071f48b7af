/*
 * Turns the text of a dialog template into a DialogTemplate, one statement per line.
 * ParseDialogTemplate cuts the text into lines, Tokenize cuts a line into tokens, and
 * ParseStatement checks the statement order and hands the tokens to the parser of that statement.
 * A ParseState runs through all of them, holding the output, what has been seen so far and the
 * reason of a failure, which stops the parse and is reported with its line number. The two
 * LoadDialogTemplate functions parse a resource and then check that the text declares the dialog
 * that was asked for.
 */
#include "platform/dialog_template.h"

#include "platform/module.h"
#include "platform/resource.h"

#include <cstdio>
#include <cstring>

// The closing nullptr ends the search in InVocabulary and must stay last.
const char* const kDialogStyleWords[] = {
    "POPUP",      "CHILD",        "CAPTION",      "SYSMENU",     "MODALFRAME",
    "CENTER",     "VISIBLE",      "CONTROL",      "BORDER",      "DLGFRAME",
    "THICKFRAME", "CLIPCHILDREN", "CLIPSIBLINGS", "MINIMIZEBOX", "CONTEXTHELP",
    "TOOLWINDOW", "3DLOOK",       "NOFAILCREATE", nullptr};

// One list serves every control class, and the class is not checked against the word: PASSWORD on
// a BUTTON parses. The groups below only help the reader.
const char* const kControlStyleWords[] = {
    // any class
    "TABSTOP", "GROUP", "DISABLED", "HIDDEN", "BORDER", "VSCROLL", "HSCROLL", "CLIENTEDGE",
    "STATICEDGE",
    // BUTTON
    "PUSHBUTTON", "DEFPUSHBUTTON", "CHECKBOX", "AUTOCHECKBOX", "RADIOBUTTON", "AUTORADIOBUTTON",
    "3STATE", "AUTO3STATE", "GROUPBOX", "OWNERDRAW", "PUSHLIKE", "MULTILINE", "LEFTTEXT", "FLAT",
    "BITMAP", "ICON",
    // STATIC
    "LTEXT", "RTEXT", "CTEXT", "SUNKEN", "ETCHEDFRAME", "BLACKFRAME", "GRAYFRAME", "WHITEFRAME",
    "BLACKRECT", "GRAYRECT", "NOPREFIX", "CENTERIMAGE", "NOTIFY",
    // EDIT
    "AUTOHSCROLL", "AUTOVSCROLL", "NUMBER", "PASSWORD", "READONLY", "WANTRETURN", "LEFT", "RIGHT",
    "CENTER", "UPPERCASE", "LOWERCASE",
    // LISTBOX, COMBOBOX
    "SORT", "MULTIPLESEL", "EXTENDEDSEL", "NOINTEGRALHEIGHT", "OWNERDRAWFIXED", "HASSTRINGS",
    "USETABSTOPS", "DISABLENOSCROLL", "DROPDOWN", "DROPDOWNLIST", "SIMPLE",
    // SCROLLBAR, trackbar, up-down
    "HORZ", "VERT", "AUTOTICKS", "NOTICKS", "BOTH", "TOP", "BOTTOM", "SETBUDDYINT", "ALIGNRIGHT",
    "ALIGNLEFT", "AUTOBUDDY", "ARROWKEYS", "WRAP", nullptr};

namespace {

// Bounds positions as well as sizes, so the sum of a position and a size is at most 8192 and
// cannot overflow an int.
constexpr int kMaxUnits = 4096;
constexpr size_t kMaxControls = 1024;
constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxWordBytes = 64;

// One line of the template, cut into words and quoted texts.
struct Token {
    // Keeps a quoted "END" or "12" from being taken for a statement or a number, and tells an
    // empty quoted text from no token.
    bool quoted = false;
    std::string text;
};

struct Cursor {
    const char* p;
    const char* end;
};

// The flags serve twice: they refuse a repeated statement as it comes, and IsComplete reads them
// at the end to find a missing one.
struct ParseState {
    DialogTemplate* out;
    bool hasDialog = false;
    bool hasCaption = false;
    bool hasFont = false;
    bool hasSize = false;
    bool ended = false;
    const char* why = nullptr; // the reason of the first failure
};

// Returns false so that a parser can record the reason and leave in one statement.
bool Fail(ParseState* state, const char* why) {
    state->why = why;
    return false;
}

// Expects the cursor on the opening quote and leaves it after the closing one. The text cannot run
// past its line, so a line break has to be written as \n.
bool ReadQuoted(Cursor* c, std::string* text, const char** why) {
    ++c->p; // opening quote
    while (c->p < c->end && *c->p != '"') {
        char ch = *c->p++;
        if (ch == '\\') {
            // A backslash as the last character of the line has nothing to escape; leaving the
            // loop reports the text as not closed.
            if (c->p >= c->end) break;
            char e = *c->p++;
            if (e == 'n')
                ch = '\n';
            else if (e == 't')
                ch = '\t';
            else if (e == '"' || e == '\\')
                ch = e;
            else
                return (*why = "unknown escape in text"), false;
        }
        // Counts decoded bytes, so an escape such as \n counts as one.
        if (text->size() >= kMaxTextBytes) return (*why = "text too long"), false;
        *text += ch;
    }
    if (c->p >= c->end) return (*why = "text not closed"), false;
    ++c->p; // closing quote
    return true;
}

bool Tokenize(const char* line, size_t length, std::vector<Token>* tokens, const char** why) {
    Cursor c{line, line + length};
    while (c.p < c.end) {
        char ch = *c.p;
        // Carriage returns count as blanks, so text with CRLF line ends parses the same as text
        // with LF.
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++c.p;
            continue;
        }
        Token token;
        if (ch == '"') {
            token.quoted = true;
            if (!ReadQuoted(&c, &token.text, why)) return false;
        } else {
            while (c.p < c.end && *c.p != ' ' && *c.p != '\t' && *c.p != '\r') {
                // A word must be parted from a following quoted text: abc"x" fails here, while
                // "x"abc gives two tokens.
                if (*c.p == '"') return (*why = "quote inside a word"), false;
                if (token.text.size() >= kMaxWordBytes) return (*why = "word too long"), false;
                token.text += *c.p++;
            }
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

// Accepts plain decimal digits with an optional minus sign, within low and high; a plus sign is
// refused. On failure the value is left as it was.
bool ParseInt(const Token& token, int low, int high, int* value) {
    const std::string& s = token.text;
    // Six characters at most keep the sum below from overflowing: the largest is 999999, and the
    // range check then refuses what is still too big.
    if (token.quoted || s.empty() || s.size() > 6) return false;
    size_t start = s[0] == '-' ? 1 : 0;
    if (start == s.size()) return false;
    int v = 0;
    for (size_t i = start; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    v = start ? -v : v;
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

bool IsName(const Token& token) {
    const std::string& s = token.text;
    if (token.quoted || s.empty() || !(isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char ch : s)
        if (!(isalnum((unsigned char)ch) || ch == '_')) return false;
    return true;
}

bool InVocabulary(const char* const* words, const std::string& word) {
    for (; *words; ++words)
        if (word == *words) return true;
    return false;
}

// Appends to the styles already there, matching the words with their exact case.
bool TakeStyles(const std::vector<Token>& tokens, size_t first, const char* const* vocabulary,
                std::vector<std::string>* styles, ParseState* state) {
    for (size_t i = first; i < tokens.size(); ++i) {
        if (tokens[i].quoted || !InVocabulary(vocabulary, tokens[i].text))
            return Fail(state, "unknown style word");
        styles->push_back(tokens[i].text);
    }
    return true;
}

bool ParseDialogLine(const std::vector<Token>& t, ParseState* state) {
    if (state->hasDialog) return Fail(state, "second DIALOG");
    if (t.size() != 2) return Fail(state, "DIALOG takes one number or name");
    state->hasDialog = true;
    int id = 0;
    // What is not a number in range is tried as a name. 120 becomes the id and IDD_MAIN the name,
    // while 70000 fails both, being too large and starting with a digit.
    if (ParseInt(t[1], 0, 65535, &id)) {
        state->out->id = id;
        return true;
    }
    if (!IsName(t[1])) return Fail(state, "bad dialog number or name");
    state->out->name = t[1].text;
    return true;
}

bool ParseCaptionLine(const std::vector<Token>& t, ParseState* state) {
    if (state->hasCaption) return Fail(state, "second CAPTION");
    if (t.size() != 2 || !t[1].quoted) return Fail(state, "CAPTION takes one quoted text");
    state->hasCaption = true;
    state->out->caption = t[1].text;
    return true;
}

bool ParseFontLine(const std::vector<Token>& t, ParseState* state) {
    if (state->hasFont) return Fail(state, "second FONT");
    if (t.size() != 3 || !t[2].quoted) return Fail(state, "FONT takes points and a quoted face");
    if (!ParseInt(t[1], 1, 72, &state->out->fontPoints)) return Fail(state, "bad font size");
    state->hasFont = true;
    state->out->fontFace = t[2].text;
    return true;
}

bool ParseSizeLine(const std::vector<Token>& t, ParseState* state) {
    if (state->hasSize) return Fail(state, "second SIZE");
    if (t.size() != 3) return Fail(state, "SIZE takes width and height");
    if (!ParseInt(t[1], 1, kMaxUnits, &state->out->cx) ||
        !ParseInt(t[2], 1, kMaxUnits, &state->out->cy))
        return Fail(state, "bad dialog size");
    state->hasSize = true;
    return true;
}

// The order is id, class, text, x, y, cx, cy, then any number of style words; with the statement
// word itself that makes at least 8 tokens.
bool ParseControlLine(const std::vector<Token>& t, ParseState* state) {
    if (!state->hasSize) return Fail(state, "CONTROL before SIZE");
    if (state->out->controls.size() >= kMaxControls) return Fail(state, "too many controls");
    if (t.size() < 8) return Fail(state, "CONTROL takes id, class, text and x y cx cy");
    ControlTemplate c;
    // -1 is allowed for a control without an identifier. Repeated ids are not refused.
    if (!ParseInt(t[1], -1, 65535, &c.id)) return Fail(state, "bad control id");
    if (!IsName(t[2])) return Fail(state, "bad control class");
    if (!t[3].quoted) return Fail(state, "control text must be quoted");
    c.className = t[2].text;
    c.text = t[3].text;
    if (!ParseInt(t[4], 0, kMaxUnits, &c.x) || !ParseInt(t[5], 0, kMaxUnits, &c.y) ||
        !ParseInt(t[6], 1, kMaxUnits, &c.cx) || !ParseInt(t[7], 1, kMaxUnits, &c.cy))
        return Fail(state, "bad control rectangle");
    // This is why SIZE must come first. In a dialog 200 units wide, a control at x 150 may be 50
    // wide, since 150 + 50 = 200 just fits, but not 51.
    if (c.x + c.cx > state->out->cx || c.y + c.cy > state->out->cy)
        return Fail(state, "control outside the dialog");
    if (!TakeStyles(t, 8, kControlStyleWords, &c.styles, state)) return false;
    state->out->controls.push_back(std::move(c));
    return true;
}

// Holds the order of a template: DIALOG, then its other statements in any order, then the
// controls, then END. The caller passes at least one token, as blank lines never get here.
bool ParseStatement(const std::vector<Token>& t, ParseState* state) {
    if (t[0].quoted) return Fail(state, "statement expected");
    const std::string& word = t[0].text;
    if (state->ended) return Fail(state, "text after END");
    if (word == "DIALOG") return ParseDialogLine(t, state);
    if (!state->hasDialog) return Fail(state, "DIALOG expected first");
    if (word == "CONTROL") return ParseControlLine(t, state);
    if (word == "END") {
        if (t.size() != 1) return Fail(state, "END takes nothing");
        state->ended = true;
        return true;
    }
    // Once a control is stored the dialog's own statements are closed, so SIZE cannot change after
    // controls were checked against it.
    if (!state->out->controls.empty()) return Fail(state, "dialog statement after CONTROL");
    if (word == "CAPTION") return ParseCaptionLine(t, state);
    if (word == "FONT") return ParseFontLine(t, state);
    if (word == "SIZE") return ParseSizeLine(t, state);
    // STYLE has no flag in the state, so it may be repeated and its words add up.
    if (word == "STYLE") return TakeStyles(t, 1, kDialogStyleWords, &state->out->styles, state);
    return Fail(state, "unknown statement");
}

void WriteError(char* error, size_t errorSize, int line, const char* why) {
    if (!error || errorSize == 0) return;
    if (line > 0)
        snprintf(error, errorSize, "line %d: %s", line, why);
    else
        snprintf(error, errorSize, "%s", why);
}

// CAPTION and STYLE are optional, so their absence is not reported.
bool IsComplete(ParseState* state) {
    if (!state->hasDialog) return Fail(state, "no DIALOG");
    if (!state->hasFont) return Fail(state, "no FONT");
    if (!state->hasSize) return Fail(state, "no SIZE");
    if (!state->ended) return Fail(state, "no END");
    return true;
}

// Skips the same blanks as Tokenize, so a line that passes as not blank yields a token. A # opens
// a comment only as the first character after the blanks; further on it is part of a word.
bool IsCommentOrBlank(const char* line, const char* stop) {
    while (line < stop && (*line == ' ' || *line == '\t' || *line == '\r'))
        ++line;
    return line == stop || *line == '#';
}

bool LoadEntry(const ResourceEntry* entry, DialogTemplate* out, char* error, size_t errorSize) {
    if (!entry) {
        WriteError(error, errorSize, 0, "no such dialog template");
        return false;
    }
    return ParseDialogTemplate(reinterpret_cast<const char*>(entry->data), entry->size, out, error,
                               errorSize);
}

} // namespace

bool ParseDialogTemplate(const char* text, size_t size, DialogTemplate* out, char* error,
                         size_t errorSize) {
    if (error && errorSize) error[0] = 0;
    if (!out) return false;
    *out = DialogTemplate{};
    if (!text) size = 0;
    ParseState state{out};
    const char* end = text + size;
    int lineNumber = 0;
    for (const char* line = text; line < end;) {
        // The text is bounded by its size and needs no terminator; the last line may lack its line
        // break.
        const char* stop = static_cast<const char*>(memchr(line, '\n', size_t(end - line)));
        if (!stop) stop = end;
        ++lineNumber;
        std::vector<Token> tokens;
        // Looks at the raw line before comments are skipped, so a NUL inside a comment is refused
        // too.
        if (memchr(line, 0, size_t(stop - line)))
            state.why = "NUL byte";
        else if (!IsCommentOrBlank(line, stop) &&
                 Tokenize(line, size_t(stop - line), &tokens, &state.why))
            ParseStatement(tokens, &state);
        // The reason doubles as the failure flag, which is why the result of ParseStatement is not
        // looked at.
        if (state.why) {
            WriteError(error, errorSize, lineNumber, state.why);
            return false;
        }
        line = stop + 1;
    }
    if (IsComplete(&state)) return true;
    WriteError(error, errorSize, lineNumber + 1, state.why);
    *out = DialogTemplate{};
    return false;
}

bool LoadDialogTemplate(ModuleHandle module, int id, DialogTemplate* out, char* error,
                        size_t errorSize) {
    if (!LoadEntry(FindResourceById(module, kResourceDialog, id), out, error, errorSize))
        return false;
    if (out->id == id) return true;
    WriteError(error, errorSize, 0, "template declares another dialog");
    return false;
}

bool LoadDialogTemplate(ModuleHandle module, const char* name, DialogTemplate* out, char* error,
                        size_t errorSize) {
    if (!LoadEntry(FindResourceByName(module, kResourceDialog, name), out, error, errorSize))
        return false;
    // Compares the entries the two names lead to, not their spelling, so the lookup's own rules
    // for matching names decide. The entry asked for exists, since it was just loaded, so two
    // failed lookups cannot pass as equal.
    if (!out->name.empty() && FindResourceByName(module, kResourceDialog, out->name.c_str()) ==
                                  FindResourceByName(module, kResourceDialog, name))
        return true;
    WriteError(error, errorSize, 0, "template declares another dialog");
    return false;
}

bool HasStyle(const std::vector<std::string>& styles, const char* word) {
    for (const std::string& s : styles)
        if (s == word) return true;
    return false;
}
