// Layer files (.LYR): the layers of the layered mode that lie inside the frame, each as a
// pattern-layer block of kind 1 (its type byte the slot), then a thumbnail block and a frame
// block holding the frame rectangle; read back, walking from the end, into the loaded set
// from which the layer-file placement puts them down.
#pragma once

#include "layer/layer_table.h"
#include "layer/pattern_layer_block.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr int32_t kLayerThumbnailKind = -22;
constexpr int32_t kLayerFrameBlockSize = 16 + 148;

// 1 with format code 1 (PCX) at 24 bits when the pattern is "*.LYR" (case ignored).
int GetLayerFileFormat(const char* pattern, int32_t* flag, int32_t* format, int32_t* bits);
// Saves the shown layers in the frame; every failure is shown and keeps an old file whole.
void SaveLayerFile(const char* path, char* pattern);
// Saves every layer of the table inside the whole image, shown or not.
void SaveAllLayersFile(const char* path, char* pattern);
// Reads the file's layers into g_LoadedLayers from record 0, at most one per slot of the
// table. 0 when the placement may start (Esc keeps the layers read before it); 1 after a
// damaged file was refused with its message, nothing loaded.
int LoadLayerFile(const char* path);
// LoadLayerFile without its cursor and message: 1 when the file was refused.
int ReadLayerFileLayers(const char* path);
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
