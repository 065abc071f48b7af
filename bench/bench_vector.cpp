// Vector Mode: objects drawn over the fit view and into the object layer, the switch of the
// image between the two layers, an Edit Object drag and the box of the marked objects, each
// against a same-run reference doing the same work simply (Qt drawing the same shapes into an
// image of the same size, one memcpy, a loop over the objects' boxes).
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_layout.h"
#include "layer/layer_table.h"
#include "layer/vector_edit.h"
#include "layer/vector_hit_test.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"

#include "bench_ratio.h"
#include "platform/app.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kViewWidth = 1920;
constexpr int32_t kViewHeight = 1080;
constexpr int32_t kObjects = 2000;

// The size is set before the buffers are allocated. Whoever calls this must end with
// FreeImageBuffers.
void SetUpImage() {
    g_ImageWidth = kDefaultImageWidth;
    g_ImageHeight = kDefaultImageHeight;
    AllocImageBuffers();
}

// The box depends on i alone, so the references can work it out again without reading the object
// list. Object 100 gets {4800, 3000, 4940, 3130}. Widths run from 40 to 189 and heights from 30 to
// 149.
Rect BoxOf(int32_t i) {
    int32_t x = (i * 97) % 4900, y = (i * 61) % 3100;
    return {x, y, x + 40 + i % 150, y + 30 + i % 120};
}

// Rectangles, ellipses and lines in turn, solid and outlined.
void MakeMixedObjects(LayerRecord* layer) {
    for (int32_t i = 0; i < kObjects; ++i) {
        Rect b = BoxOf(i);
        uint32_t colour = 0x203040u + uint32_t(i) * 0x010307u;
        // The remainders by 3 and by 2 together give a cycle of six: outlined rectangle, solid
        // ellipse, line, solid rectangle, outlined ellipse, line. PaintMixedObjects has to follow
        // the same rule.
        if (i % 3 == 2) {
            // The block is handed to the layer with AppendVectorObject and is not freed here; the
            // benchmarks release the objects through FreeObjectList.
            auto* d = static_cast<LineData*>(AllocOrWarn(sizeof(LineData), 1));
            d->colour = colour, d->penWidth = 3, d->pointCount = 2;
            d->points[0] = {b.left, b.top}, d->points[1] = {b.right, b.bottom};
            d->bounds = b;
            AppendVectorObject(layer, kObjectLine, d, b);
            continue;
        }
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        d->box = b, d->colour = colour, d->penWidth = 2, d->solid = i % 2;
        AppendVectorObject(layer, i % 3 == 0 ? kObjectRect : kObjectEllipse, d, b);
    }
}

// The same shapes through QPainter straight, at the same scale.
void PaintMixedObjects(QPainter& p) {
    for (int32_t i = 0; i < kObjects; ++i) {
        Rect b = BoxOf(i);
        // From object 222 on, the sum no longer fits in 24 bits. QColor::fromRgb ignores the top
        // byte, so the colours stay opaque.
        QColor c = QColor::fromRgb(0x203040u + uint32_t(i) * 0x010307u);
        QRect r(b.left, b.top, b.right - b.left, b.bottom - b.top);
        if (i % 3 == 2) {
            p.setPen(QPen(c, 3));
            p.drawLine(b.left, b.top, b.right, b.bottom);
        } else if (i % 2) {
            p.setPen(QPen(c, 1));
            p.setBrush(c);
            i % 3 == 0 ? p.drawRect(r) : p.drawEllipse(r);
        } else {
            p.setPen(QPen(c, 2));
            p.setBrush(Qt::NoBrush);
            i % 3 == 0 ? p.drawRect(r) : p.drawEllipse(r);
        }
    }
}

void OverlayMixedObjectsAtFit(benchmark::State& state) {
    SetUpImage();
    InitObjectLayer(kObjectLayerSlot, "");
    MakeMixedObjects(&g_LayerTable[kObjectLayerSlot]);
    // Keeps the image's proportions at the view's height. The multiplication comes first, so that
    // the integer division loses less than one pixel.
    int32_t shownWidth = kViewHeight * kDefaultImageWidth / kDefaultImageHeight;
    // Each row is 8 pixels wider than the shown image, at 3 bytes a pixel. The mapping below is
    // given the same row width, and the two must agree.
    std::vector<uint8_t> target(size_t(shownWidth + 8) * kViewHeight * 3);
    ObjectViewMapping m = {shownWidth,
                           kViewHeight,
                           kDefaultImageWidth,
                           kDefaultImageHeight,
                           0,
                           0,
                           shownWidth + 8,
                           kViewHeight,
                           0,
                           0};
    for (auto _ : state) {
        OverlayObjectsAtZoom(target.data(), m, kObjectLayerSlot);
        benchmark::DoNotOptimize(target.data());
    }
    FreeObjectList(&g_LayerTable[kObjectLayerSlot]);
    FreeImageBuffers();
}
BENCHMARK(OverlayMixedObjectsAtFit)->Unit(benchmark::kMillisecond);

void QtPaintsTheSameObjectsAtFit(benchmark::State& state) {
    int32_t shownWidth = kViewHeight * kDefaultImageWidth / kDefaultImageHeight;
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter p(&image);
        // Scales to the same shown size as the overlay, so only part of the 1920-pixel width is
        // painted.
        p.scale(double(shownWidth) / kDefaultImageWidth, double(kViewHeight) / kDefaultImageHeight);
        PaintMixedObjects(p);
        // Painting is finished before the pixels are read and before the image is filled again.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(QtPaintsTheSameObjectsAtFit)->Unit(benchmark::kMillisecond);

void RenderLargeRectangleIntoLayer(benchmark::State& state) {
    SetUpImage();
    InitObjectLayer(kObjectLayerSlot, "");
    LayerRecord& l = g_LayerTable[kObjectLayerSlot];
    // The layer only borrows the image's pixels, so the rendering goes straight into g_ImageBits.
    l.bits = g_ImageBits;
    auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    d->box = {100, 100, 1100, 1100}, d->colour = 0x0000FF, d->solid = 1, d->penWidth = 1;
    AppendVectorObject(&l, kObjectRect, d, d->box);
    for (auto _ : state)
        RenderObjectsIntoLayer(100, 100, 1100, 1100, kObjectLayerSlot);
    // Dropped before the image buffers are freed, so the layer table is not left pointing at freed
    // memory.
    l.bits = nullptr;
    FreeObjectList(&l);
    FreeImageBuffers();
}
BENCHMARK(RenderLargeRectangleIntoLayer)->Unit(benchmark::kMillisecond);

void QtPaintsTheSameRectangle(benchmark::State& state) {
    QImage image(1008, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(Qt::red);
        p.setBrush(Qt::red);
        // With its one-pixel outline, drawRect covers 1001 columns; the bottom line falls outside
        // the 1000 rows and is clipped.
        p.drawRect(0, 0, 1000, 1000);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(QtPaintsTheSameRectangle)->Unit(benchmark::kMillisecond);

void SelectVectorLayerRoundTrip(benchmark::State& state) {
    SetUpImage();
    EnterVectorMode();
    for (auto _ : state) {
        // One pass is two switches, there and back, so every pass starts from the base layer. The
        // reference it is compared with is a single copy of the image's bytes.
        SelectVectorLayer(kObjectLayerSlot);
        SelectVectorLayer(kBaseLayerSlot);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    // Vector Mode is left first; only then are the objects, the base layer's buffers and the image
    // released.
    LeaveVectorMode();
    FreeObjectList(&g_LayerTable[kObjectLayerSlot]);
    FreeLayerBuffers(&g_LayerTable[kBaseLayerSlot]);
    FreeImageBuffers();
}
BENCHMARK(SelectVectorLayerRoundTrip)->Unit(benchmark::kMillisecond);

void MemcpyOfTheImageBytes(benchmark::State& state) {
    MemcpyReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * 3);
}
BENCHMARK(MemcpyOfTheImageBytes)->Unit(benchmark::kMillisecond);

// One object among the 2,000 dragged: the topmost ellipse, moved a few pixels per move.
constexpr int32_t kDragged = kObjects - 1;
// The drag covers 20 positions, up to 57 pixels right and 19 down, and then jumps back to the
// start.
constexpr int32_t kDragSteps = 20;

// The middle of the box's left side, which is where an ellipse touches its box. For object 1999,
// with the box {2803, 1039, 2892, 1148}, this is (2803, 1093).
Point DragStart() {
    Rect b = BoxOf(kDragged);
    return {b.left, (b.top + b.bottom) / 2};
}

Point DragPoint(int64_t move) {
    Point s = DragStart();
    return {s.x + int32_t(move % kDragSteps) * 3, s.y + int32_t(move % kDragSteps)};
}

// The view at 1:1 from the image origin, so that a window point is the image point.
void ShowOneToOne() {
    // The tool is called without a window here, so the view geometry that turns window points into
    // image points is set by hand.
    g_ZoomLevel = 1;
    g_VisibleRect = {0, 0, kDefaultImageWidth, kDefaultImageHeight};
    g_ViewClient = {0, 0, kDefaultImageWidth, kDefaultImageHeight};
}

void EditObjectDragMove(benchmark::State& state) {
    SetUpImage();
    ShowOneToOne();
    // Every run starts from a fresh object layer.
    g_VectorModeFirstEntry = 1;
    EnterVectorMode();
    // The objects go in after the mode is entered, since that entry is what starts the fresh
    // layer.
    MakeMixedObjects(&g_LayerTable[kObjectLayerSlot]);
    g_ToolProc = VectorEditProc;
    VectorEditProc(nullptr, UM_COMMAND_START, 0, 0);
    Point start = DragStart();
    LPARAM at = MakeLParam(start.x, start.y);
    // The tool's states are set by hand before each press, so the drag is reached without relying
    // on the tool to advance them.
    g_ToolState = 1;
    VectorEditProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, at);
    g_ToolState = 2;
    VectorEditProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, at);
    g_ToolState = 3;
    // Starts at 1, as move 0 is the press point itself and would not move the object.
    int64_t move = 1;
    for (auto _ : state) {
        Point p = DragPoint(move++);
        VectorEditProc(nullptr, WM_MOUSEMOVE, 0, MakeLParam(p.x, p.y));
    }
    // The command ends while the mode and its layers are still there; the default tool comes back
    // before they are taken down.
    VectorEditProc(nullptr, UM_COMMAND_END, 0, 0);
    g_ToolProc = g_DefaultToolProc;
    LeaveVectorMode();
    FreeObjectList(&g_LayerTable[kObjectLayerSlot]);
    FreeLayerBuffers(&g_LayerTable[kBaseLayerSlot]);
    FreeImageBuffers();
}
BENCHMARK(EditObjectDragMove)->Unit(benchmark::kMillisecond);

// Boxes that merely share an edge do not meet: one ending at x = 10 and one starting there give 0.
int Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// QPainter draws the objects that meet the union of the dragged object's old and new box into
// an image of that union's size.
void QtPaintsTheDragUnion(benchmark::State& state) {
    Rect first = BoxOf(kDragged);
    int64_t move = 1;
    for (auto _ : state) {
        // Follows the same path as the real drag, with the position before the move and the one
        // after it.
        Point from = DragPoint(move - 1), to = DragPoint(move++);
        int32_t dx0 = from.x - DragStart().x, dy0 = from.y - DragStart().y;
        int32_t dx1 = to.x - DragStart().x, dy1 = to.y - DragStart().y;
        // Both boxes with a margin of 8. The first move, 3 right and 1 down, gives 108 x 126
        // pixels; the jump back after 20 moves gives 162 x 144.
        Rect u = {first.left + std::min(dx0, dx1) - 8, first.top + std::min(dy0, dy1) - 8,
                  first.right + std::max(dx0, dx1) + 8, first.bottom + std::max(dy0, dy1) + 8};
        QImage image(u.right - u.left, u.bottom - u.top, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        // Puts the union's top left corner at the image's origin, so the objects can be drawn at
        // their own coordinates.
        p.translate(-u.left, -u.top);
        for (int32_t i = 0; i < kObjects; ++i) {
            Rect b = BoxOf(i);
            if (!Meets(b, u)) continue;
            QColor c = QColor::fromRgb(0x203040u + uint32_t(i) * 0x010307u);
            p.setPen(QPen(c, 2));
            p.setBrush(i % 2 ? QBrush(c) : QBrush());
            // Every object that meets the union is drawn as an ellipse, whatever its kind in the
            // layer.
            p.drawEllipse(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(QtPaintsTheDragUnion)->Unit(benchmark::kMillisecond);

// Every 20th object marked, 100 of the 2,000, several of them moved by a transform.
void MarkHundredObjects(LayerRecord* layer) {
    int32_t i = 0;
    // The list's head holds no object, so the walk starts at the next one, and i counts in the
    // order the objects were appended.
    for (VectorObject* o = layer->head->next; o; o = o->next, ++i) {
        if (i % 20) continue;
        o->marked = 1;
        // Half of the marked objects, 50, are shifted 25 right and 15 up.
        if (i % 40 == 0) o->transform = {1, 0, 0, 1, 25, -15};
    }
}

void MarkedObjectsBox(benchmark::State& state) {
    SetUpImage();
    InitObjectLayer(kObjectLayerSlot, "");
    // GetMarkedObjectsBox takes no layer, so the active layer has to be the one that holds the
    // objects.
    g_ActiveLayer = kObjectLayerSlot;
    LayerRecord& layer = g_LayerTable[kObjectLayerSlot];
    MakeMixedObjects(&layer);
    MarkHundredObjects(&layer);
    for (auto _ : state) {
        Rect box;
        GetMarkedObjectsBox(&box);
        benchmark::DoNotOptimize(box);
    }
    g_ActiveLayer = 0;
    FreeObjectList(&layer);
    FreeImageBuffers();
}
BENCHMARK(MarkedObjectsBox)->Unit(benchmark::kMicrosecond);

// The plain loop: the marked objects' boxes through their transforms, united.
void LoopUnitesMarkedBoxes(benchmark::State& state) {
    SetUpImage();
    InitObjectLayer(kObjectLayerSlot, "");
    LayerRecord& layer = g_LayerTable[kObjectLayerSlot];
    MakeMixedObjects(&layer);
    MarkHundredObjects(&layer);
    for (auto _ : state) {
        // Starting values far outside the image, so the first corner replaces all four.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        int32_t i = 0;
        for (VectorObject* o = layer.head->next; o; o = o->next, ++i) {
            if (!o->marked) continue;
            // Relies on the list still being in index order, as the box comes from i and not from
            // the object.
            Rect b = BoxOf(i);
            const ObjectTransform& t = o->transform;
            // All four corners are taken, so the result would also hold under a transform that
            // turns the box. Object 40, at {3880, 2440, 3960, 2510}, lands on {3905, 2425, 3985,
            // 2495}.
            for (Point c : {Point{b.left, b.top}, Point{b.right, b.bottom}, Point{b.left, b.bottom},
                            Point{b.right, b.top}}) {
                double x = t.m11 * c.x + t.m21 * c.y + t.dx, y = t.m12 * c.x + t.m22 * c.y + t.dy;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        // The sum uses all four sides, so the compiler cannot drop any of the work.
        benchmark::DoNotOptimize(left + top + right + bottom);
    }
    FreeObjectList(&layer);
    FreeImageBuffers();
}
BENCHMARK(LoopUnitesMarkedBoxes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // Each pair names a benchmark and then its reference; the names must match the registered
    // functions exactly.
    RunWithRatios({{"OverlayMixedObjectsAtFit", "QtPaintsTheSameObjectsAtFit"},
                   {"RenderLargeRectangleIntoLayer", "QtPaintsTheSameRectangle"},
                   {"SelectVectorLayerRoundTrip", "MemcpyOfTheImageBytes"},
                   {"EditObjectDragMove", "QtPaintsTheDragUnion"},
                   {"MarkedObjectsBox", "LoopUnitesMarkedBoxes"}});
    PlatformShutdown();
    return 0;
}
