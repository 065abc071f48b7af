// Bitmaps: creation, sections with caller-visible bits, pixel transfer, picture resources.
#include "draw_internal.h"

#include "platform/bitmap.h"
#include "platform/resource.h"

#include <cstdlib>
#include <cstring>

namespace {

// Also serves as the mask that sets a pixel's fourth byte to 0xFF.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The product is taken in 64 bits, so two permitted sides can't overflow before the pixel limit is
// tested.
bool SizeAllowed(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
    return int64_t(width) * height <= kMaxBitmapPixels;
}

// The stride and depth describe the layout shown to callers, not the image, which has 32 bits a
// pixel even for mono. The width must be read before the image is moved away.
BitmapObject* RegisterBitmap(QImage image, bool mono) {
    auto* bitmap = new BitmapObject;
    bitmap->stride = BitmapRowBytes(image.width(), mono ? 1 : 32);
    bitmap->surface.image = std::move(image);
    bitmap->mono = mono;
    bitmap->bitsPerPixel = mono ? 1 : 32;
    RegisterObject(bitmap);
    return bitmap;
}

// The pixels are indeterminate on return: the caller must fill them or, for a section, pull them
// from its bits before they are read.
BitmapObject* NewUnfilledBitmap(int width, int height, bool mono) {
    if (!SizeAllowed(width, height)) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    return RegisterBitmap(std::move(image), mono);
}

BitmapObject* NewBitmap(int width, int height, bool mono) {
    BitmapObject* bitmap = NewUnfilledBitmap(width, height, mono);
    if (bitmap) bitmap->surface.image.fill(kBlack);
    return bitmap;
}

// A 32-bit top-down section is laid out as the image: the image draws on its bits directly.
BitmapObject* NewWrappedSection(int width, int height) {
    if (!SizeAllowed(width, height)) return nullptr;
    int stride = BitmapRowBytes(width, 32);
    // Zeroed memory makes a new section black, with fourth bytes of 0.
    auto* bits = static_cast<uint8_t*>(calloc(size_t(stride), size_t(height)));
    if (!bits) return nullptr;
    // A QImage built on outside memory does not own it, so the bits are freed here on failure and
    // must otherwise outlive the image.
    QImage image(bits, width, height, stride, QImage::Format_RGB32);
    if (image.isNull()) {
        free(bits);
        return nullptr;
    }
    BitmapObject* bitmap = RegisterBitmap(std::move(image), false);
    bitmap->bits = bits;
    bitmap->wrapped = true;
    return bitmap;
}

// The image is left unfilled: every read or drawing first pulls its area from the bits, so
// a page-sized section never pays for filling a picture that is mostly never looked at.
BitmapObject* NewShadowedSection(int width, int rows, int bitsPerPixel) {
    BitmapObject* bitmap = NewUnfilledBitmap(width, rows, bitsPerPixel == 1);
    if (!bitmap) return nullptr;
    // Replaces the stride set at registration, which knows only 1 and 32 bits: a 24-bit row of 5
    // pixels takes 16 bytes.
    bitmap->stride = BitmapRowBytes(width, bitsPerPixel);
    bitmap->bits = static_cast<uint8_t*>(calloc(size_t(bitmap->stride), size_t(rows)));
    if (!bitmap->bits) {
        // The bitmap is already registered, so it has to go through FreeObject and not a plain
        // delete.
        FreeObject(bitmap);
        return nullptr;
    }
    bitmap->bitsPerPixel = bitsPerPixel;
    return bitmap;
}

// Drawing leaves the section's fourth bytes 0, as callers of sections expect; the image
// never reads them as alpha.
void ClearFourthBytes(QImage& image, const QRect& r) {
    // The rectangle must already lie within the image; PushSectionPixels clips it before calling.
    uchar* rows = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + y * rowBytes) + r.left();
        for (int x = 0; x < r.width(); ++x)
            row[x] &= 0xFFFFFFu;
    }
}

// Qt copies an image that another QImage still shares before writing on it; a wrapped
// section's writes must land in its bits, so a detached image is copied back and wrapped
// again.
void KeepImageOnBits(BitmapObject* bitmap) {
    QImage& image = bitmap->surface.image;
    // An unchanged address means the image still draws on the section's own memory.
    if (image.constBits() == bitmap->bits) return;
    // One copy covers all rows because both sides use 4 bytes a pixel with no padding, so their
    // strides agree.
    std::memcpy(bitmap->bits, image.constBits(), size_t(bitmap->stride) * size_t(image.height()));
    image =
        QImage(bitmap->bits, image.width(), image.height(), bitmap->stride, QImage::Format_RGB32);
}

// Weighted brightness against half of full scale: the weights add up to 1000, so grey 128 gives
// 128000 and is white, while grey 127 gives 127000 and is black.
bool IsWhite(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 127500;
}

// One row of the image in the given layout.
void PackRow(const uint32_t* src, int first, int count, int bitsPerPixel, uint8_t* dst) {
    if (bitsPerPixel == 32) {
        for (int x = first; x < first + count; ++x) {
            // The fourth byte is written as 0. memcpy is used because a caller's buffer need not
            // be aligned for 32-bit access.
            uint32_t v = src[x] & 0xFFFFFFu;
            std::memcpy(dst + 4 * x, &v, 4);
        }
        return;
    }
    for (int x = first; x < first + count; ++x) {
        uint32_t p = src[x];
        if (bitsPerPixel == 24) {
            // 24-bit pixels are stored blue, green, red.
            uint8_t* d = dst + 3 * x;
            d[0] = uint8_t(p);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p >> 16);
        } else {
            // The leftmost pixel is the highest bit: x = 10 lands in byte 1 under mask 0x20. Bits
            // are set or cleared one at a time, so pixels outside the range keep their values in a
            // shared byte.
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (IsWhite(p))
                dst[x >> 3] |= bit;
            else
                dst[x >> 3] &= uint8_t(~bit);
        }
    }
}

// The reverse of PackRow. Every pixel written gets a fourth byte of 0xFF, whatever the source held
// there, and a mono bitmap takes only black or white, so colour input is put through IsWhite. Both
// first and count are in pixels, and src and dst point to the start of their rows.
void UnpackRow(const uint8_t* src, int first, int count, int bitsPerPixel, bool mono,
               uint32_t* dst) {
    if (bitsPerPixel == 32 && !mono) {
        for (int x = first; x < first + count; ++x) {
            uint32_t p;
            std::memcpy(&p, src + 4 * x, 4);
            dst[x] = p | kBlack;
        }
        return;
    }
    for (int x = first; x < first + count; ++x) {
        uint32_t p;
        if (bitsPerPixel == 24) {
            const uint8_t* s = src + 3 * x;
            p = kBlack | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
        } else if (bitsPerPixel == 32) {
            std::memcpy(&p, src + 4 * x, 4);
            p |= kBlack;
        } else {
            p = (src[x >> 3] & (0x80 >> (x & 7))) ? kWhite : kBlack;
        }
        dst[x] = mono ? (IsWhite(p) ? kWhite : kBlack) : p;
    }
}

// Bottom-up memory holds the last picture row first: with a height of 10, row 0 lies at memory row
// 9. The mapping is its own inverse, so reading and writing share it.
int MemoryRow(int y, int height, bool bottomUp) {
    return bottomUp ? height - 1 - y : y;
}

BitmapObject* LiveBitmap(BitmapHandle handle) {
    return static_cast<BitmapObject*>(LiveObject(handle, GdiKind::Bitmap));
}

BitmapHandle BitmapFromPicture(const ResourceEntry* entry) {
    if (!entry || !entry->data) return nullptr;
    QImage picture;
    if (!picture.loadFromData(entry->data, int(entry->size))) return nullptr;
    // Taken from the picture as decoded, since the conversion below always gives 32 bits.
    bool mono = picture.depth() == 1;
    BitmapObject* bitmap = NewBitmap(picture.width(), picture.height(), mono);
    if (!bitmap) return nullptr;
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        auto* dst = reinterpret_cast<uint32_t*>(bitmap->surface.image.scanLine(y));
        // A 1-bit picture may have any two colours in its table, so they are reduced to black and
        // white by brightness.
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = mono ? (IsWhite(src[x]) ? kWhite : kBlack) : (src[x] | kBlack);
    }
    return bitmap;
}

} // namespace

// Rows are padded to whole 4-byte units: 33 pixels of 1 bit need 2 units, or 8 bytes. An
// unsupported depth gives 0, which the pixel transfer functions take as a refusal.
int BitmapRowBytes(int width, int bitsPerPixel) {
    if (width < 0 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return 0;
    return int(((int64_t(width) * bitsPerPixel + 31) / 32) * 4);
}

// The context is only checked for being live, and null is accepted; the bitmap is 32-bit colour
// whatever the context draws on.
BitmapHandle CreateCompatibleBitmap(DcHandle like, int width, int height) {
    if (like && !IsLiveDc(like)) return nullptr;
    return NewBitmap(width, height, false);
}

BitmapHandle CreateMonochromeBitmap(int width, int height) {
    return NewBitmap(width, height, true);
}

// A positive height asks for bottom-up rows, a negative one for top-down, and zero fails the size
// check. *bits is cleared first, so it is null after any failure past the first test. The memory
// it receives belongs to the bitmap.
BitmapHandle CreateDibSection(int width, int height, int bitsPerPixel, uint8_t** bits) {
    if (!bits) return nullptr;
    *bits = nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
    bool bottomUp = height > 0;
    int rows = height < 0 ? -height : height;
    // Only 32-bit top-down memory has the same row order and pixel size as the image; every other
    // layout keeps separate bits that are converted on pull and push.
    BitmapObject* bitmap = bitsPerPixel == 32 && !bottomUp
                               ? NewWrappedSection(width, rows)
                               : NewShadowedSection(width, rows, bitsPerPixel);
    if (!bitmap) return nullptr;
    bitmap->section = true;
    // Set for wrapped sections as well, because PushSectionPixels must still reach them to keep
    // the image on its bits.
    bitmap->shadowed = true;
    bitmap->bottomUp = bottomUp;
    *bits = bitmap->bits;
    return bitmap;
}

BitmapHandle CreateDrawingSection(int width, int height, uint8_t** bits) {
    // Top-down only: a negative height would ask for a bottom-up section.
    BitmapHandle handle = CreateDibSection(width, -std::max(height, 0), 32, bits);
    // Marks the fourth bytes as the caller's to ignore, which spares PushSectionPixels the pass
    // that clears them after drawing.
    if (BitmapObject* bitmap = LiveBitmap(handle)) bitmap->fourthBytesFree = true;
    return handle;
}

// The stride and depth are those of the caller's layout. The bits are null for a bitmap that isn't
// a section, as it has no memory in that layout.
bool GetBitmapInfo(BitmapHandle handle, BitmapInfo* info) {
    BitmapObject* bitmap = LiveBitmap(handle);
    if (!bitmap || !info) return false;
    info->width = bitmap->surface.image.width();
    info->height = bitmap->surface.image.height();
    info->bitsPerPixel = bitmap->bitsPerPixel;
    info->stride = bitmap->stride;
    info->bottomUp = bitmap->bottomUp;
    info->bits = bitmap->section ? bitmap->bits : nullptr;
    return true;
}

// Brings the image up to date from the bits, which the caller may have changed at any time, so it
// must run before the area is read or partly drawn on. A wrapped section needs nothing, since its
// image and bits are the same memory.
void PullSectionPixels(BitmapObject* bitmap, const QRect& area) {
    if (!bitmap->shadowed || bitmap->wrapped) return;
    QImage& image = bitmap->surface.image;
    QRect r = area & image.rect();
    if (r.isEmpty()) return;
    // The image's rows are found once, not through the image for each row.
    uchar* rows = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    const int height = image.height();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uint8_t* src =
            bitmap->bits + size_t(bitmap->stride) * MemoryRow(y, height, bitmap->bottomUp);
        auto* dst = reinterpret_cast<uint32_t*>(rows + y * rowBytes);
        UnpackRow(src, r.left(), r.width(), bitmap->bitsPerPixel, bitmap->mono, dst);
    }
}

// Carries finished drawing from the image to the bits; until then the caller doesn't see it, and a
// pull of the same area would overwrite it. The area should cover everything drawn, as nothing
// outside it is converted.
void PushSectionPixels(BitmapObject* bitmap, const QRect& area, bool fourthBytesKept) {
    if (!bitmap->shadowed) return;
    QRect r = area & bitmap->surface.image.rect();
    if (r.isEmpty()) return;
    if (bitmap->wrapped) {
        // Must come before the clearing, which has to act on the section's own memory and not on a
        // detached copy.
        KeepImageOnBits(bitmap);
        if (!fourthBytesKept && !bitmap->fourthBytesFree)
            ClearFourthBytes(bitmap->surface.image, r);
        return;
    }
    const QImage& image = bitmap->surface.image;
    // constBits reads without making Qt copy an image that is shared.
    const uchar* rows = image.constBits();
    const qsizetype rowBytes = image.bytesPerLine();
    const int height = image.height();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint8_t* dst =
            bitmap->bits + size_t(bitmap->stride) * MemoryRow(y, height, bitmap->bottomUp);
        const auto* src = reinterpret_cast<const uint32_t*>(rows + y * rowBytes);
        PackRow(src, r.left(), r.width(), bitmap->bitsPerPixel, dst);
    }
}

namespace {

void CopyClearingFourthBytes(uint32_t* dst, const uint32_t* src, int count) {
    for (int x = 0; x < count; ++x)
        dst[x] = src[x] & 0xFFFFFFu;
}

} // namespace

// Writes straight to the bits and leaves the image stale, which the next pull puts right. False
// means nothing was written and the caller must draw the usual way. The source must have 32-bit
// pixels and cover the area read, as neither is checked here.
bool CopyIntoSectionBits(BitmapObject* bitmap, const QRect& area, const QImage& source,
                         QPoint from) {
    if (!bitmap->shadowed || bitmap->wrapped || bitmap->mono || bitmap->bitsPerPixel != 32)
        return false;
    QRect r = area & bitmap->surface.image.rect();
    // The offsets lead from bitmap to source coordinates: an area at (10, 20) read from (3, 4)
    // gives -7 and -16. They come from the unclipped area, so clipping doesn't shift the picture.
    const int height = bitmap->surface.image.height(), dx = from.x() - area.left(),
              dy = from.y() - area.top();
    const uchar* rows = source.constBits();
    const qsizetype rowBytes = source.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(rows + (y + dy) * rowBytes) + dx;
        auto* dst = reinterpret_cast<uint32_t*>(
            bitmap->bits + size_t(bitmap->stride) * MemoryRow(y, height, bitmap->bottomUp));
        CopyClearingFourthBytes(dst + r.left(), src + r.left(), r.width());
    }
    return true;
}

void SetOpaque(uint32_t* pixels, int count) {
    for (int x = 0; x < count; ++x)
        pixels[x] |= kBlack;
}

// The result is a deep copy, so later drawing on the bitmap doesn't alter it. Only a wrapped
// section needs the extra pass, as its fourth bytes may be 0.
QImage OpaqueImageOfBitmap(BitmapObject* bitmap) {
    PullSectionPixels(bitmap, bitmap->surface.image.rect());
    QImage copy = bitmap->surface.image.copy();
    if (!bitmap->wrapped) return copy;
    for (int y = 0; y < copy.height(); ++y)
        SetOpaque(reinterpret_cast<uint32_t*>(copy.scanLine(y)), copy.width());
    return copy;
}

// The buffer must hold every padded row: 5 by 2 pixels at 24 bits need 2 rows of 16 bytes, so a
// size under 32 is refused before anything is written.
bool GetBitmapPixels(BitmapHandle handle, int bitsPerPixel, bool bottomUp, uint8_t* bytes,
                     int64_t size) {
    BitmapObject* bitmap = LiveBitmap(handle);
    if (!bitmap || !bytes) return false;
    const QImage& image = bitmap->surface.image;
    int rowBytes = BitmapRowBytes(image.width(), bitsPerPixel);
    if (rowBytes == 0 || size < int64_t(rowBytes) * image.height()) return false;
    SyncMirroredSurface(&bitmap->surface);
    PullSectionPixels(bitmap, image.rect());
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* dst = bytes + int64_t(rowBytes) * MemoryRow(y, image.height(), bottomUp);
        // Gives the padding at the end of the row a defined value, since PackRow writes only the
        // pixels.
        std::memset(dst, 0, size_t(rowBytes));
        PackRow(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), 0, image.width(),
                bitsPerPixel, dst);
    }
    return true;
}

// Replaces every pixel, so a section's old bits need no pull first. The input layout is
// independent of the bitmap's own; UnpackRow converts between them.
bool SetBitmapPixels(BitmapHandle handle, int bitsPerPixel, bool bottomUp, const uint8_t* bytes,
                     int64_t size) {
    BitmapObject* bitmap = LiveBitmap(handle);
    if (!bitmap || !bytes) return false;
    QImage& image = bitmap->surface.image;
    int rowBytes = BitmapRowBytes(image.width(), bitsPerPixel);
    if (rowBytes == 0 || size < int64_t(rowBytes) * image.height()) return false;
    SyncMirroredSurface(&bitmap->surface);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* src = bytes + int64_t(rowBytes) * MemoryRow(y, image.height(), bottomUp);
        UnpackRow(src, 0, image.width(), bitsPerPixel, bitmap->mono,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    }
    // The section's bits must hold the new pixels before onDrawn tells the surface's owner that
    // they changed.
    PushSectionPixels(bitmap, image.rect());
    if (bitmap->surface.onDrawn) bitmap->surface.onDrawn(bitmap->surface.owner, image.rect());
    return true;
}

BitmapHandle LoadBitmapResource(ModuleHandle module, const char* name) {
    if (!name) return nullptr;
    return BitmapFromPicture(FindResourceByName(module, kResourcePicture, name));
}

// A missing entry and a picture that Qt can't decode both give null.
BitmapHandle LoadBitmapResourceById(ModuleHandle module, int id) {
    return BitmapFromPicture(FindResourceById(module, kResourcePicture, id));
}
