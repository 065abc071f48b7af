// Image lists and the drag image. Pictures are kept as ARGB images: the mask becomes
// the alpha channel, so drawing leaves transparent pixels alone.
#include "control_internal.h"
#include "draw_internal.h"

#include "platform/imagelist.h"
#include "platform/window.h"

#include <QLabel>
#include <QPainter>
#include <memory>
#include <unordered_set>

// Each image is exactly `width` by `height`, because AddPicture cuts every one to that size.
// `masked` decides whether transparency is applied when pictures are added.
struct ImageListRecord {
    int width = 0;
    int height = 0;
    bool masked = false;
    std::vector<QImage> images; // ARGB32
};

namespace {

constexpr int kMaxImageSide = 1024;

// Handles are checked by looking up the pointer here, without reading through it. That is how a
// handle already destroyed can be turned down.
std::unordered_set<const ImageListRecord*> g_Lists;

struct DragImage {
    QImage image;
    QPoint hotSpot;
    WindowHandle window = nullptr; // locked to; null: the screen
    QPoint at;                     // in the window's whole rectangle, or screen
    bool entered = false;
    bool visible = true;
    std::unique_ptr<QLabel> label;
};
// Set from BeginImageDrag to EndImageDrag. ScreenPositionOfDrag and UpdateDragLabel use it
// unchecked, so their callers test it first.
std::unique_ptr<DragImage> g_Drag;

// Cuts `picture` into images of the list's size; `transparent(x, y)` marks see-through
// pixels of the whole picture.
template <class Transparent>
int AddPicture(ImageListRecord* list, const QImage& picture, Transparent transparent) {
    // A picture narrower than one image adds nothing and gives -1; otherwise the index of the
    // first new image is returned.
    if (picture.isNull() || picture.width() < list->width) return -1;
    int first = int(list->images.size());
    // Columns left over on the right are dropped: a picture 70 wide in a list of width 32 is cut
    // at 0 and 32 and gives two images.
    for (int left = 0; left + list->width <= picture.width(); left += list->width) {
        QImage image =
            picture.copy(left, 0, list->width, list->height).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // `x` counts within one image, while the test wants whole-picture coordinates, hence
            // the added `left`. In a list without a mask the test is not applied.
            for (int x = 0; x < image.width(); ++x)
                if (list->masked && transparent(left + x, y)) row[x] = 0;
        }
        list->images.push_back(image);
    }
    return first;
}

QPoint ScreenPositionOfDrag() {
    // Gives the top left corner of the image: a drag at (50, 40) with hot spot (8, 8) in a window
    // at (100, 200) lands at (142, 232). Without a live window the position is taken as a screen
    // position.
    QPoint at = g_Drag->at - g_Drag->hotSpot;
    if (!IsWindow(g_Drag->window)) return at;
    Rect r;
    GetWindowRect(g_Drag->window, &r);
    return at + QPoint(r.left, r.top);
}

// Brings the label in line with the drag state and has to be called after each change to it. The
// label is made when first shown and then only hidden or moved, since the picture stays the same
// throughout a drag.
void UpdateDragLabel() {
    bool show = g_Drag->entered && g_Drag->visible;
    if (!show) {
        if (g_Drag->label) g_Drag->label->hide();
        return;
    }
    if (!g_Drag->label) {
        g_Drag->label = std::make_unique<QLabel>();
        // The label lies under the pointer, so it must let mouse input through to the windows
        // below it.
        g_Drag->label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                                      Qt::WindowTransparentForInput);
        g_Drag->label->setAttribute(Qt::WA_TranslucentBackground);
        g_Drag->label->setPixmap(QPixmap::fromImage(g_Drag->image));
        g_Drag->label->resize(g_Drag->image.size());
    }
    g_Drag->label->move(ScreenPositionOfDrag());
    g_Drag->label->show();
}

bool IsLiveImageList(const ImageListRecord* list) {
    return list && g_Lists.count(list);
}

} // namespace

QImage ImageListPicture(const ImageListRecord* list, int index) {
    if (!IsLiveImageList(list) || index < 0 || index >= int(list->images.size())) return QImage();
    return list->images[size_t(index)];
}

// The caller owns the list and ends it with DestroyImageList. `initial` only reserves room and is
// clamped to 0 to 256; the list starts empty and can grow past it.
ImageListHandle CreateImageList(int width, int height, uint32_t flags, int initial, int) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    auto* list = new ImageListRecord;
    list->width = width;
    list->height = height;
    list->masked = flags & ILC_MASK;
    list->images.reserve(size_t(std::clamp(initial, 0, 256)));
    g_Lists.insert(list);
    return list;
}

bool DestroyImageList(ImageListHandle list) {
    if (!IsLiveImageList(list)) return false;
    // The handle leaves the set before the memory is freed, so the set holds only live lists. A
    // drag already begun keeps its own copy of the picture.
    g_Lists.erase(list);
    delete list;
    return true;
}

int AddToImageList(ImageListHandle list, BitmapHandle bitmap, BitmapHandle mask) {
    if (!IsLiveImageList(list)) return -1;
    QImage picture = ImageOfBitmap(bitmap);
    QImage maskImage = mask ? ImageOfBitmap(mask) : QImage();
    return AddPicture(list, picture, [&](int x, int y) {
        // Mask pixels brighter than 127 are see-through. Without a mask, or where the mask is
        // smaller than the picture, pixels are kept.
        return !maskImage.isNull() && maskImage.valid(x, y) && qGray(maskImage.pixel(x, y)) > 127;
    });
}

int AddMaskedToImageList(ImageListHandle list, BitmapHandle bitmap, Colour transparent) {
    if (!IsLiveImageList(list)) return -1;
    // RGB32 pixels read back with full alpha, as does QColor::rgb, so the comparison depends on
    // the colour alone.
    QImage picture = ImageOfBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    QRgb key = QColorFromColour(transparent).rgb();
    return AddPicture(list, picture, [&](int x, int y) { return picture.pixel(x, y) == key; });
}

int GetImageCount(ImageListHandle list) {
    return IsLiveImageList(list) ? int(list->images.size()) : 0;
}

bool GetImageSize(ImageListHandle list, int* width, int* height) {
    if (!IsLiveImageList(list)) return false;
    if (width) *width = list->width;
    if (height) *height = list->height;
    return true;
}

// Index -1 empties the list. Removing one image moves the later ones down, so after removing 2 the
// former 3 is 2.
bool RemoveFromImageList(ImageListHandle list, int index) {
    if (!IsLiveImageList(list)) return false;
    if (index == -1) {
        list->images.clear();
        return true;
    }
    if (index < 0 || index >= int(list->images.size())) return false;
    list->images.erase(list->images.begin() + index);
    return true;
}

bool DrawFromImageList(ImageListHandle list, int index, DcHandle dc, int x, int y, uint32_t style) {
    QImage image = ImageListPicture(list, index);
    if (image.isNull() || !IsLiveDc(dc)) return false;
    // The mask is drawn opaque, black where the image has any alpha and white elsewhere, so it
    // covers the whole rectangle.
    if (style & ILD_MASK) {
        QImage mask(image.size(), QImage::Format_ARGB32);
        for (int row = 0; row < image.height(); ++row)
            for (int col = 0; col < image.width(); ++col)
                mask.setPixel(col, row, qAlpha(image.pixel(col, row)) ? 0xFF000000 : 0xFFFFFFFF);
        image = mask;
    }
    QRect bounds = MapRect(dc, x, y, x + image.width(), y + image.height());
    PaintShape(
        dc, bounds, PaintSpace::Logical, [&](QPainter& painter) { painter.drawImage(x, y, image); },
        false);
    return true;
}

// The picture is looked up before the running drag is ended, so a bad index leaves that drag
// alone. Nothing appears until ImageDragEnter.
bool BeginImageDrag(ImageListHandle list, int index, int hotX, int hotY) {
    QImage image = ImageListPicture(list, index);
    if (image.isNull()) return false;
    EndImageDrag();
    g_Drag = std::make_unique<DragImage>();
    g_Drag->image = image;
    g_Drag->hotSpot = QPoint(hotX, hotY);
    return true;
}

bool ImageDragEnter(WindowHandle window, int x, int y) {
    if (!g_Drag || (window && !IsWindow(window))) return false;
    g_Drag->window = window;
    g_Drag->at = QPoint(x, y);
    g_Drag->entered = true;
    UpdateDragLabel();
    return true;
}

// The position is recorded even while the image is hidden, so it reappears in the right place.
bool ImageDragMove(int x, int y) {
    if (!g_Drag) return false;
    g_Drag->at = QPoint(x, y);
    UpdateDragLabel();
    return true;
}

// Independent of entering and leaving: the image shows only when the drag has entered and is also
// visible.
bool ImageDragShow(bool show) {
    if (!g_Drag) return false;
    g_Drag->visible = show;
    UpdateDragLabel();
    return true;
}

// Only hides the image; the drag goes on and ImageDragEnter can show it again.
bool ImageDragLeave(WindowHandle) {
    if (!g_Drag) return false;
    g_Drag->entered = false;
    UpdateDragLabel();
    return true;
}

void EndImageDrag() {
    g_Drag.reset();
}

// Gives the corner of the image, not the pointer position, and fails while the image is not shown.
bool GetImageDragPosition(Point* screen) {
    if (!g_Drag || !g_Drag->entered || !g_Drag->visible || !screen) return false;
    QPoint at = ScreenPositionOfDrag();
    *screen = Point{at.x(), at.y()};
    return true;
}
