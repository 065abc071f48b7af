// Vector Mode: objects drawn over the fit view and into the object layer, and the switch of
// the image between the two layers, each against a same-run reference doing the same work
// simply (Qt drawing the same shapes into an image of the same size, one memcpy).
#include "drawarea/image_buffers.h"
#include "layer/layer_table.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"

#include "bench_ratio.h"
#include "platform/app.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kViewWidth = 1920;
constexpr int32_t kViewHeight = 1080;
constexpr int32_t kObjects = 2000;

void SetUpImage() {
    g_ImageWidth = kDefaultImageWidth;
    g_ImageHeight = kDefaultImageHeight;
    AllocImageBuffers();
}

Rect BoxOf(int32_t i) {
    int32_t x = (i * 97) % 4900, y = (i * 61) % 3100;
    return {x, y, x + 40 + i % 150, y + 30 + i % 120};
}

// Rectangles, ellipses and lines in turn, solid and outlined.
void MakeMixedObjects(LayerRecord* layer) {
    for (int32_t i = 0; i < kObjects; ++i) {
        Rect b = BoxOf(i);
        uint32_t colour = 0x203040u + uint32_t(i) * 0x010307u;
        if (i % 3 == 2) {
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
    int32_t shownWidth = kViewHeight * kDefaultImageWidth / kDefaultImageHeight;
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
        p.scale(double(shownWidth) / kDefaultImageWidth, double(kViewHeight) / kDefaultImageHeight);
        PaintMixedObjects(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(QtPaintsTheSameObjectsAtFit)->Unit(benchmark::kMillisecond);

void RenderLargeRectangleIntoLayer(benchmark::State& state) {
    SetUpImage();
    InitObjectLayer(kObjectLayerSlot, "");
    LayerRecord& l = g_LayerTable[kObjectLayerSlot];
    l.bits = g_ImageBits;
    auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    d->box = {100, 100, 1100, 1100}, d->colour = 0x0000FF, d->solid = 1, d->penWidth = 1;
    AppendVectorObject(&l, kObjectRect, d, d->box);
    for (auto _ : state)
        RenderObjectsIntoLayer(100, 100, 1100, 1100, kObjectLayerSlot);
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
        SelectVectorLayer(kObjectLayerSlot);
        SelectVectorLayer(kBaseLayerSlot);
        benchmark::DoNotOptimize(g_ImageBits);
    }
    LeaveVectorMode();
    FreeObjectList(&g_LayerTable[kObjectLayerSlot]);
    FreeLayerBuffers(&g_LayerTable[kBaseLayerSlot]);
    FreeImageBuffers();
}
BENCHMARK(SelectVectorLayerRoundTrip)->Unit(benchmark::kMillisecond);

void MemcpyOfTheImageBytes(benchmark::State& state) {
    size_t bytes = size_t(kDefaultImageWidth) * kDefaultImageHeight * 3;
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(MemcpyOfTheImageBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    RunWithRatios({{"OverlayMixedObjectsAtFit", "QtPaintsTheSameObjectsAtFit"},
                   {"RenderLargeRectangleIntoLayer", "QtPaintsTheSameRectangle"},
                   {"SelectVectorLayerRoundTrip", "MemcpyOfTheImageBytes"}});
    PlatformShutdown();
    return 0;
}
