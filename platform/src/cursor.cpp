/*
 * Hands out cursor and icon records and keeps track of the current cursor. System shapes and
 * resource images are built on first request and cached, so asking again gives the same handle.
 * Monochrome cursors are built anew for each call and last until DestroyCursor or FreeCursors.
 * Handles are plain pointers into these stores, so none may be used after FreeCursors. SetCursor
 * applies its choice to one window's widget, picked by mouse capture or pointer position.
 */
#include "cursor_internal.h"
#include "window_internal.h"

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/resource.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWidget>
#include <map>
#include <memory>
#include <set>

namespace {

struct SystemShape {
    int id;
    Qt::CursorShape shape;
};

constexpr SystemShape kSystemShapes[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
    {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},
};

std::map<int, std::unique_ptr<CursorRecord>> g_SystemCursors;
// Keyed by the address of the resource entry; cursors and icons share this cache.
std::map<const ResourceEntry*, std::unique_ptr<CursorRecord>> g_LoadedCursors;
// Owns its records through raw pointers, and membership is what entitles DestroyCursor to delete
// one.
std::set<CursorRecord*> g_MadeCursors;
CursorHandle g_Current = nullptr;

CursorHandle FromEntry(const ResourceEntry* entry) {
    if (!entry) return nullptr;
    auto it = g_LoadedCursors.find(entry);
    if (it != g_LoadedCursors.end()) return it->second.get();
    QImage image;
    // A failed decode is not cached, so a later request tries again.
    if (!image.loadFromData(entry->data, int(entry->size))) return nullptr;
    auto record = std::make_unique<CursorRecord>();
    record->image = image;
    record->cursor = QCursor(QPixmap::fromImage(image), entry->hotX, entry->hotY);
    CursorHandle handle = record.get();
    g_LoadedCursors.emplace(entry, std::move(record));
    return handle;
}

// The leftmost pixel is the highest bit of its byte: x = 10 is byte 1 of the row, mask 0x80 >> 2 =
// 0x20.
bool PlaneBit(const uint8_t* plane, int stride, int x, int y) {
    return plane[y * stride + x / 8] & (0x80 >> (x % 8));
}

// A null handle hides the pointer rather than bringing back the default arrow.
QCursor CursorFor(CursorHandle cursor) {
    return cursor ? cursor->cursor : QCursor(Qt::BlankCursor);
}

} // namespace

CursorHandle LoadSystemCursor(int id) {
    // Toolkit cursors can only be made once the layer runs.
    if (!QGuiApplication::instance()) return nullptr;
    auto it = g_SystemCursors.find(id);
    if (it != g_SystemCursors.end()) return it->second.get();
    for (const SystemShape& s : kSystemShapes) {
        if (s.id != id) continue;
        auto record = std::make_unique<CursorRecord>();
        record->cursor = QCursor(s.shape);
        CursorHandle handle = record.get();
        g_SystemCursors.emplace(id, std::move(record));
        return handle;
    }
    // Ids missing from the table give null and leave no cache entry.
    return nullptr;
}

CursorHandle LoadCursorResource(ModuleHandle module, int id) {
    return FromEntry(FindResourceById(module, kResourceCursor, id));
}

CursorHandle LoadCursorResourceByName(ModuleHandle module, const char* name) {
    return FromEntry(FindResourceByName(module, kResourceCursor, name));
}

IconHandle LoadIconResource(ModuleHandle module, int id) {
    return FromEntry(FindResourceById(module, kResourceIcon, id));
}

IconHandle LoadIconResourceByName(ModuleHandle module, const char* name) {
    return FromEntry(FindResourceByName(module, kResourceIcon, name));
}

CursorHandle CreateMonochromeCursor(int width, int height, Point hotSpot, const uint8_t* andPlane,
                                    const uint8_t* xorPlane) {
    // A width divisible by 8 makes each row a whole number of bytes, which the stride below relies
    // on.
    if (width < 1 || width > 256 || height < 1 || height > 256 || width % 8 != 0) return nullptr;
    if (!andPlane || !xorPlane) return nullptr;
    QImage bits(width, height, QImage::Format_Mono);
    QImage mask(width, height, QImage::Format_Mono);
    int stride = width / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The pair of AND and XOR bits becomes bitmap and mask: 0,0 gives 1,1; 0,1 gives 0,1;
            // 1,0 gives 0,0; and 1,1 gives 1,0.
            bool a = PlaneBit(andPlane, stride, x, y);
            bool b = PlaneBit(xorPlane, stride, x, y);
            // Qt: bitmap 1 is black, mask 0 transparent; bitmap 1 without mask inverts.
            bits.setPixel(x, y, a == b ? 1 : 0);
            mask.setPixel(x, y, a ? 0 : 1);
        }
    }
    auto* record = new CursorRecord;
    record->shared = false;
    record->cursor =
        QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hotSpot.x, hotSpot.y);
    g_MadeCursors.insert(record);
    return record;
}

bool DestroyCursor(CursorHandle cursor) {
    // The set is searched by pointer value before anything is dereferenced, so cached cursors and
    // handles already destroyed are turned down with false.
    if (!g_MadeCursors.erase(cursor)) return false;
    // Otherwise GetCursor and the next SetCursor would return a deleted record.
    if (g_Current == cursor) g_Current = nullptr;
    delete cursor;
    return true;
}

CursorHandle SetCursor(CursorHandle cursor) {
    CursorHandle previous = g_Current;
    g_Current = cursor;
    Point pointer;
    GetCursorPos(&pointer);
    // A window holding the capture takes precedence over the one under the pointer.
    WindowHandle target = GetCapture() ? GetCapture() : WindowFromPoint(pointer);
    // Without a target widget just the stored handle changes. The widget gets a QCursor by value,
    // so it doesn't depend on the record afterwards.
    if (target && target->client) target->client->setCursor(CursorFor(cursor));
    return previous;
}

CursorHandle GetCursor() {
    return g_Current;
}

// Made cursors need an explicit delete, while the maps free theirs through unique_ptr. Clearing
// the containers lets a later load build fresh records.
void FreeCursors() {
    for (CursorRecord* c : g_MadeCursors)
        delete c;
    g_MadeCursors.clear();
    g_LoadedCursors.clear();
    g_SystemCursors.clear();
    g_Current = nullptr;
}
