/*
 * Exchanges the current frame with the remembered previous one and records the exchange for undo.
 * RestorePreviousFrame takes the undo snapshot, swaps the plane bytes span by span, splits off the
 * current frame's marks outside those spans, and then gives the undo level and the previous frame
 * the same spans and bytes. Spans include their right column; frame rectangles do not.
 */
#include "frame/previous_frame.h"

#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

void SplitMarks(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y);
    SplitFrameMarkBits(g_PrevFramePlane + at, g_FramePlane + at, size_t(right - left + 1));
}

void ExchangeSpan(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y);
    std::swap_ranges(g_FramePlane + at, g_FramePlane + at + (right - left + 1),
                     g_PrevFramePlane + at);
}

void CopySpanTable(RowSpanPair* to, const RowSpanPair* from) {
    std::memcpy(to, from, (size_t(g_ImageHeight) + 1) * sizeof(RowSpanPair));
}

} // namespace

void SplitFrameRowSpanToHistory(RowSpanPair* entry, int32_t left, int32_t right, int32_t y) {
    SettlePrevFramePlane();
    if (!ClampSpanToImage(&left, &right, y)) return;
    NoteFrameRowsTouched({left, y, right + 1, y + 1});
    WidenRowSpans(entry, left, right, y, SplitMarks);
}

void SwapFramePlaneWithHistory(const RowSpanPair* spans) {
    SettlePrevFramePlane();
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& s = spans[y];
        g_UndoFrameRowSpans[y] = s;
        // A span whose right is below its left is empty and is skipped.
        if (s.right1 >= s.left1) ExchangeSpan(s.left1, s.right1, y);
        if (s.right2 >= s.left2) ExchangeSpan(s.left2, s.right2, y);
    }
    NoteFrameSpansTouched(spans);
    const Rect& f = g_FrameRect;
    if (f.left == -1) return;
    // Columns exchanged above are already in the row's record, so only the current frame's other
    // columns are split into the copy.
    for (int32_t y = std::min(f.bottom, g_ImageHeight) - 1; y >= std::max(f.top, 0); --y)
        SplitFrameRowSpanToHistory(&g_UndoFrameRowSpans[y], f.left, f.right - 1, y);
}

int RestorePreviousFrame() {
    g_FrameRestoreActive = 1;
    int done = 0;
    if (g_PrevFrameRect.left == -1) {
        WarnUiText(4);
    } else {
        TakeUndoSnapshot(2);
        SwapFramePlaneWithHistory(g_PrevFrameRowSpans);
        Rect previous = g_PrevFrameRect;
        SetFrameRect(previous.left, previous.top, previous.right, previous.bottom);
        // The previous frame's plane now holds the frame just replaced, which is both what undo
        // must bring back and what the next restore must find, so both sides end with equal tables
        // and planes. This has to follow the swap, which reads the old table.
        CopySpanTable(g_PrevFrameRowSpans, g_UndoFrameRowSpans);
        std::memcpy(g_UndoFramePlane, g_PrevFramePlane,
                    size_t(g_ImageWidth) * size_t(g_ImageHeight));
        g_OverlayMode = 1;
        RedrawDrawAreaInPlace();
        done = 1;
    }
    g_FrameRestoreActive = 0;
    return done;
}

LRESULT LastWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RestorePreviousFrame();
    // The command ends even when there was no previous frame.
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}
