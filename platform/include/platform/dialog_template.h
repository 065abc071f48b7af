// Dialog templates: the text form a module carries, parsed into plain structs.
//
// Text form, one statement per line; '#' starts a comment line; words are separated by
// blanks; texts are in double quotes with the escapes \" \\ \n \t:
//   DIALOG <number or name>
//   CAPTION "<text>"                       optional; empty when missing
//   STYLE <word>...                        optional, may repeat
//   FONT <points> "<face>"
//   SIZE <cx> <cy>                         in dialog units
//   CONTROL <id> <class> "<text>" <x> <y> <cx> <cy> [<style word>...]
//   END
// A COMBOBOX's cy is the height of its closed box; the builder chooses the list's height.
// Every control lies inside the dialog; style words come from a fixed vocabulary
// (kDialogStyleWords, kControlStyleWords), so that a misspelt word is an error.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct ControlTemplate {
    int id = 0;            // -1 for a static that nothing addresses
    std::string className; // "BUTTON", "STATIC", "EDIT", "msctls_updown32", ...
    std::string text;
    std::vector<std::string> styles; // e.g. "PUSHBUTTON", "TABSTOP"
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    int id = -1;      // number, or -1 when the template is named
    std::string name; // empty when numbered
    std::string caption;
    std::vector<std::string> styles; // e.g. "POPUP", "CAPTION", "MODALFRAME"
    int fontPoints = 8;
    std::string fontFace;
    int cx = 0;
    int cy = 0;
    std::vector<ControlTemplate> controls;
};

extern const char* const kDialogStyleWords[];
extern const char* const kControlStyleWords[];

// Parses text of the given size (no terminating NUL needed). On failure returns false and
// writes "line <n>: <reason>" into error (always terminated when errorSize > 0).
bool ParseDialogTemplate(const char* text, size_t size, DialogTemplate* out, char* error,
                         size_t errorSize);

// Finds the dialog resource of the module by number or name (without regard to case) and
// parses it; false with a reason when it is missing, broken or declares another dialog.
bool LoadDialogTemplate(ModuleHandle module, int id, DialogTemplate* out, char* error,
                        size_t errorSize);
bool LoadDialogTemplate(ModuleHandle module, const char* name, DialogTemplate* out, char* error,
                        size_t errorSize);

bool HasStyle(const std::vector<std::string>& styles, const char* word);
