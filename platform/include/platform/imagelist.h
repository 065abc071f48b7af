// Image lists: pictures of one size with optional masks, drawn into contexts and shown by
// toolbars and tabs; and the drag image, a picture of a list that follows the pointer.
#pragma once

#include "platform/types.h"

struct ImageListRecord;
using ImageListHandle = ImageListRecord*;

constexpr uint32_t ILC_MASK = 0x1;
constexpr uint32_t ILC_COLOR = 0x0;
constexpr uint32_t ILC_COLOR24 = 0x18;
constexpr uint32_t ILC_COLOR32 = 0x20;

// Null for sizes outside 1..1024.
ImageListHandle CreateImageList(int width, int height, uint32_t flags, int initial, int grow);
bool DestroyImageList(ImageListHandle list);
// Adds the bitmap cut into images of the list's width (a wider bitmap adds several);
// `mask` (monochrome, white meaning transparent) may be null. Answers the first index, -1
// on failure. The bitmaps stay the caller's.
int AddToImageList(ImageListHandle list, BitmapHandle bitmap, BitmapHandle mask);
// As above, pixels of `transparent` colour becoming transparent.
int AddMaskedToImageList(ImageListHandle list, BitmapHandle bitmap, Colour transparent);
int GetImageCount(ImageListHandle list);
bool GetImageSize(ImageListHandle list, int* width, int* height);
bool RemoveFromImageList(ImageListHandle list, int index); // -1: every image

constexpr uint32_t ILD_NORMAL = 0x0;
constexpr uint32_t ILD_TRANSPARENT = 0x1;
constexpr uint32_t ILD_MASK = 0x10; // draws the mask: black opaque, white transparent
// ILD_NORMAL and ILD_TRANSPARENT both leave the transparent pixels alone.
bool DrawFromImageList(ImageListHandle list, int index, DcHandle dc, int x, int y, uint32_t style);

// The drag image: one at a time. BeginImageDrag copies the image with its hot spot;
// ImageDragEnter shows it locked to a window (null: the screen) at a point of the
// window's whole rectangle (screen coordinates for null); ImageDragMove moves it.
bool BeginImageDrag(ImageListHandle list, int index, int hotX, int hotY);
bool ImageDragEnter(WindowHandle window, int x, int y);
bool ImageDragMove(int x, int y);
bool ImageDragShow(bool show);
bool ImageDragLeave(WindowHandle window);
void EndImageDrag();
// Where the drag image's top-left corner is on the screen; false when no drag shows.
bool GetImageDragPosition(Point* screen);
