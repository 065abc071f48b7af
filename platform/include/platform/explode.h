// Explode: the decompressor of the PKWARE Data Compression Library's implode format, with
// either literal coding (uncoded bytes or the fixed ASCII Huffman code) and a dictionary of
// 1024, 2048 or 4096 bytes, as the stream's two header bytes declare.
//
// The data streams through two callbacks, so neither the compressed nor the exploded bytes
// need to be whole in memory; the decompressor keeps only its dictionary, on the stack. It
// depends on nothing else of the layer, so byte readers and fuzz targets can use it alone.
#pragma once

enum ExplodeResult {
    EXPLODE_OK = 0,
    EXPLODE_INPUT_ENDED = 1,        // the source ran dry before the end-of-stream code
    EXPLODE_BAD_LITERAL_CODING = 2, // header byte 0 is neither 0 (uncoded) nor 1 (coded)
    EXPLODE_BAD_DICTIONARY = 3,     // header byte 1 is not 4, 5 or 6 (1024, 2048, 4096)
    EXPLODE_DISTANCE_TOO_FAR = 4,   // a copy reaches back before the start of the output
    EXPLODE_STOPPED_BY_WRITER = 5,  // the write callback answered 0
};

// Sets *bytes to the next compressed bytes and answers how many there are; 0 ends the input.
// The bytes must stay valid until the next call.
typedef unsigned (*ExplodeReadFn)(void* context, const unsigned char** bytes);

// Takes count exploded bytes; answers 0 to stop the decompression, non-zero to go on.
typedef int (*ExplodeWriteFn)(void* context, const unsigned char* bytes, unsigned count);

// Explodes one stream, from its header to its end-of-stream code; bytes after that code are
// left unread in the last chunk. Answers an ExplodeResult. Output already handed to the
// writer stays written when a later error is found.
int Explode(ExplodeReadFn read, void* readContext, ExplodeWriteFn write, void* writeContext);
