// opendoc: hands the document named on the command line to the desktop's "open" action.
// The arguments are joined with single blanks, so an unquoted path with blanks arrives
// whole; xdg-open is started directly (no shell), so no character of the path is
// interpreted. The opened application is not waited for; the exit code is always 0.
#include <spawn.h>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
    std::string document;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) document += ' ';
        document += argv[i];
    }
    if (document.empty()) return 0;

    char opener[] = "xdg-open";
    char* args[] = {opener, document.data(), nullptr};
    pid_t pid;
    posix_spawnp(&pid, opener, nullptr, nullptr, args, environ);
    return 0;
}
