/*
 * Supplies the design's weave structure from library files or from the linked list of applied
 * structures, and keeps that list. Both ways of choosing one copy the cells into a fresh block,
 * take the undo snapshot and then swap the block into the shared weave document, which owns it
 * from then on. List nodes keep their own grids, so later changes to the design's block don't
 * reach them.
 */
#include "weave/weave_structure_library.h"

#include "shell/alloc.h"
#include "weave/weave_document.h"
#include "weave/weave_pattern_file.h"
#include "weave/weave_structure_file.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>

WeaveStructureNode* g_WeaveStructureList = nullptr;
char g_SelectedStructureName[100] = "";

namespace {

unsigned char LowerAscii(unsigned char c) {
    // Only A to Z change. Working on unsigned bytes keeps values above 127 sorted after the ASCII
    // letters.
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

uint8_t* CopyCells(const uint8_t* cells, int32_t width, int32_t height) {
    size_t count = size_t(width) * size_t(height);
    auto* grid = static_cast<uint8_t*>(AllocOrWarn(count, 0));
    if (grid) std::memcpy(grid, cells, count);
    return grid;
}

// Takes over grid and frees the block it replaces, so callers take their undo snapshot first and
// must never pass the current block back in.
void ReplaceStructureGrid(uint8_t* grid, int32_t width, int32_t height) {
    WeaveDocument& d = g_WeaveDocument;
    FreeBlock(d.structureGrid);
    d.structureGrid = grid;
    d.structureWidth = width;
    d.structureHeight = height;
}

} // namespace

int CompareStructureNames(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = LowerAscii(a[i]), y = LowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // With one name a prefix of the other, the shorter goes first: "Twill" before "twill2".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Names equal but for case still need a fixed order: "Twill" precedes "twill" because 'T' is
    // the smaller byte. Zero is left for identical names.
    int c = a.compare(b);
    return (c > 0) - (c < 0);
}

std::vector<std::string> ListWeaveLibraryNames() {
    std::vector<std::string> names;
    ListFolder(WeaveLibraryFolder().c_str(), LIST_FILES, names);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareStructureNames(a, b) < 0;
    });
    return names;
}

int LoadWeaveStructureFile(const char* name, int firstUse) {
    WeaveStructureGrid read;
    if (!ReadWeaveStructureFile(WeaveStructurePath(name).c_str(), &read)) return 0;
    // Copied before the snapshot, so running out of memory leaves neither a changed design nor a
    // needless undo step.
    uint8_t* grid = CopyCells(read.cells.data(), read.width, read.height);
    if (!grid) return 0;
    if (!firstUse) SaveWeaveUndo();
    ReplaceStructureGrid(grid, read.width, read.height);
    CopyStructureName(g_WeaveDocument.structureName, name, std::strlen(name));
    return 1;
}

int LoadFirstWeaveLibraryStructure() {
    std::vector<std::string> names = ListWeaveLibraryNames();
    // Only the first name is tried; if that file is refused the answer is 0 and the design stays
    // as it is.
    return !names.empty() && LoadWeaveStructureFile(names[0].c_str(), 1);
}

const WeaveStructureNode* WeaveStructureNodeAt(int32_t index) {
    const WeaveStructureNode* node = g_WeaveStructureList;
    for (int32_t i = 0; node && i < index; ++i)
        node = node->next;
    // A negative index never enters the loop and would otherwise answer the first node.
    return index < 0 ? nullptr : node;
}

int SelectSessionWeaveStructure(int32_t index) {
    const WeaveStructureNode* node = WeaveStructureNodeAt(index);
    if (!node) return 0;
    uint8_t* grid = CopyCells(node->grid, node->width, node->height);
    if (!grid) return 0;
    SaveWeaveUndo();
    ReplaceStructureGrid(grid, node->width, node->height);
    return 1;
}

int32_t AppendWeaveStructureNode(const char* name, const uint8_t* cells, int32_t width,
                                 int32_t height) {
    // Nothing below assigns next, so the list's end relies on this allocation delivering it null.
    auto* node = static_cast<WeaveStructureNode*>(AllocOrWarn(sizeof(WeaveStructureNode), 1));
    if (!node) return -1;
    node->grid = CopyCells(cells, width, height);
    if (!node->grid) {
        FreeBlock(node);
        return -1;
    }
    CopyStructureName(node->name, name, std::strlen(name));
    node->width = width;
    node->height = height;
    int32_t index = 0;
    // Walking the links rather than the nodes lets an empty list and a tail be handled alike. The
    // index counts the nodes passed, so a third node gets 2.
    WeaveStructureNode** link = &g_WeaveStructureList;
    for (; *link; link = &(*link)->next)
        ++index;
    *link = node;
    return index;
}

void FreeWeaveStructureList() {
    while (WeaveStructureNode* node = g_WeaveStructureList) {
        // The head moves on before its node is freed, and ends null, so the list can be filled
        // again.
        g_WeaveStructureList = node->next;
        FreeBlock(node->grid);
        FreeBlock(node);
    }
}
