// Objects as pattern-layer blocks store them: each 52-byte node followed by its type's data
// record (a text record followed by its glyph-path nodes). Pointer fields are written as
// zero and never read.
#pragma once

#include "file/byte_source.h"
#include "layer/vector_objects.h"

#include <cstdint>
#include <cstdio>

// Coordinates, pen widths and transform values of stored objects beyond this are refused:
// no object the system draws comes near, and larger ones would overflow the integer boxes
// the renderers and hit tests compute.
constexpr double kMaxStoredCoordinate = 1e6;

// Writes the node and its data; adds the bytes written to *blockSize. 1 when all went out.
int WriteObjectRecord(FILE* file, const VectorObject* object, int64_t* blockSize);
// The 120-byte text record with its node count set to the chain's length, then every node.
int WriteTextObjectData(const TextData* text, FILE* file, int64_t* blockSize);
// Reads one stored node and its data, never past `end`, and appends the object to the layer.
// 0 when the bytes are not there or hold an object the system cannot have made (an unknown
// type, a point count beyond the table, a node count the bytes cannot hold, a value beyond
// kMaxStoredCoordinate or not a number); nothing is appended then.
int ReadObjectRecord(LayerRecord* layer, ByteSource* source, int64_t end);
