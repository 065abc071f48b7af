// Layer files (.LYR): the layers of the layered mode that lie inside the frame, each as a
// pattern-layer block of kind 1 (its type byte the slot), then a thumbnail block and a frame
// block holding the frame rectangle; read back, walking from the end, into the loaded set
// from which the layer-file placement puts them down.
#pragma once

#include "layer/layer_table.h"
#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr char kPatternLayerMarker[] = "Hueward Studio Pattern Layer";
constexpr char kTempPatternLayerMarker[] = "Hueward Studio temp Pattern Layer";
constexpr int32_t kLayerFileBlockKind = 1;
constexpr int32_t kLayerThumbnailKind = -22;
// Record, header and trailer record after a block's image stream.
constexpr int32_t kPatternLayerTail = 200 + 1068 + 148;
constexpr int32_t kLayerFrameBlockSize = 16 + 148;
// A layer file holds slots 0 to 11 at most.
constexpr int32_t kMaxLayerFileBlocks = kLayerSlots;

// Layers read from a file and not yet placed; their bounds are relative to the saved frame.
struct LoadedLayerSet {
    int32_t nextSlot;
    int32_t loadedCount;
    int32_t* abort;
    int32_t placementWidth;
    int32_t placementHeight;
    LayerRecord layers[kLayerSlots];
};
extern LoadedLayerSet g_LoadedLayerSet;

// 1 with format code 1 (PCX) at 24 bits when the pattern is "*.LYR" (case ignored).
int GetLayerFileFormat(const char* pattern, int32_t* flag, int32_t* format, int32_t* bits);
// Saves the shown layers in the frame; every failure is shown and keeps an old file whole.
void SaveLayerFile(const char* path, char* pattern);
// Saves every layer of the table inside the whole image, shown or not.
void SaveAllLayersFile(const char* path, char* pattern);
// Reads the file's layers into g_LoadedLayerSet. 0 when the placement may start (Esc keeps
// the layers read before it); 1 after a damaged file was refused with its message, nothing
// loaded.
int LoadLayerFile(const char* path);
// LoadLayerFile without its cursor, progress and message: 1 with the reason when the file
// was refused. Rows report to the callback, which may stop the reading (Esc).
int ReadLayerFileLayers(const char* path, ImagingRowCallback rows, const char** reason);
// Frees the loaded layers' buffers and empties the set.
void FreeLoadedLayerSet();
// The frame rectangle of the file's frame block; (0, 0, 0, 0) when missing or damaged.
Rect ReadLayerWindowRect(const char* path);
// Puts a read layer file back at the frame it was saved from; answers the layers loaded.
int32_t PutLayerFileAtSavedPlace(const char* path);
// The whole image kept as "Normal DA/pattern.tmp" in the program folder, and read back.
int SaveTempPatternLayer();
int LoadTempPatternLayer();

// The LYR open dialog: on OK the file is read and the layer-file placement starts.
void ReadLayerFileDialog();
// The LYR save dialog: on OK the layers in the frame are saved to the chosen path.
void SaveLayerPatternDialog();
