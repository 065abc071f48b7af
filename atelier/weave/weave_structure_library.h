// Where the design's weave structure comes from: the library folder (one file per structure,
// named for it) and the structures applied in this run, which are never written by themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One applied structure; nodes are appended and live until shut-down.
struct WeaveStructureNode {
    char name[32]; // NUL-terminated
    uint8_t* grid; // width x height cells, top row first
    int32_t width;
    int32_t height;
    WeaveStructureNode* next;
};

extern WeaveStructureNode* g_WeaveStructureList;
// The name last chosen in the list or applied; the list opens on the first item beginning so.
extern char g_SelectedStructureName[100];

// The order of the structure list: letter case ignored (ASCII), ties in byte order.
int CompareStructureNames(const std::string& a, const std::string& b);
// The plain files of the library folder, on-disk names, in the list's order.
std::vector<std::string> ListWeaveLibraryNames();
// Makes the library file of that name the design's structure and its name the structure's
// name; firstUse 1 takes no undo snapshot. 0, with nothing changed, when the file cannot be
// opened or is not a sound structure file.
int LoadWeaveStructureFile(const char* name, int firstUse);
// The first entry of Weaving mode: the first library file in the list's order, else nothing.
int LoadFirstWeaveLibraryStructure();
// Makes a copy of applied structure `index` the design's structure after an undo snapshot; the
// structure's name stays. 0 when there is no such node.
int SelectSessionWeaveStructure(int32_t index);
// Appends an applied structure (a copy of the cells) and answers its index; -1 when memory
// runs out.
int32_t AppendWeaveStructureNode(const char* name, const uint8_t* cells, int32_t width,
                                 int32_t height);
// The node at `index`, null beyond the list.
const WeaveStructureNode* WeaveStructureNodeAt(int32_t index);
// Shut-down: frees every node and its grid.
void FreeWeaveStructureList();
