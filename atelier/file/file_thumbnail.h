// A file's thumbnail as the browsers find it, and the thumbnail button that shows it.
#pragma once

#include "platform/controls.h"
#include "platform/imaging.h"
#include "platform/types.h"

// The thumbnail of the file, looked for in one order: the header block, the drawing-file
// preview, the side-car .HDR file. 0 when there is none; "thumbs.db" is not even opened.
int FindFileThumbnail(const char* path, ImageBuffer* thumbnail);

// Paints one thumbnail button of a dialog: the file's thumbnail in a bevel, "N.A." without
// one, the bare panel without a file. The caption below it (id + 13) gets the file's name.
void DrawThumbnailButton(WindowHandle panel, const DrawItemInfo* item, const char* path);
// The button alone for a thumbnail already found (null: "N.A."), on `behind` around the
// picture; the caller sets the caption.
void DrawThumbnailPicture(const DrawItemInfo* item, int hasFile, const ImageBuffer* thumbnail,
                          BrushHandle behind);
