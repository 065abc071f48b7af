// The layered mode on the real main window with its panes: the six slots prepared by the
// image set-up's start-up flag, the view at 1:1, helpers that paint a layer and read any
// layer's pixel, and an answerer that records every message box it closes.
#pragma once

#include "../support/main_window_suite.h"
#include "../support/window_classes.h"
#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

inline std::vector<std::string> s_layeredBoxes;
inline int s_layeredDialogButton = IDCANCEL;
inline constexpr uint32_t kLayeredAnswer = WM_USER + 730;

// Closes message boxes (recording their texts) and presses the planned button in dialogs,
// until asked to stop by the count running out.
inline int s_layeredAnswersLeft = 0;
inline LRESULT LayeredAnswererProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    if (message != kLayeredAnswer) return DefWindowProc(window, message, wParam, lParam);
    if (s_layeredAnswersLeft <= 0) return 0;
    char text[8192];
    WindowHandle active = GetActiveWindow();
    if (ReadMessageBoxText(text, sizeof text)) {
        s_layeredBoxes.push_back(text);
        AnswerMessageBox(IDOK);
        --s_layeredAnswersLeft;
    } else if (active && IsDialog(active) && active != g_LayerWindow) {
        SendMessage(active, WM_COMMAND, WPARAM(s_layeredDialogButton), 0);
        --s_layeredAnswersLeft;
    }
    PostMessage(window, kLayeredAnswer, 0, 0);
    return 0;
}

inline void AnswerLayeredBoxes(int count, int dialogButton = IDCANCEL) {
    static WindowHandle answerer = nullptr;
    if (!IsWindow(answerer)) answerer = CreateMessageWindow("LayeredAnswerer", LayeredAnswererProc);
    s_layeredBoxes.clear();
    s_layeredAnswersLeft = count;
    s_layeredDialogButton = dialogButton;
    PostMessage(answerer, kLayeredAnswer, 0, 0);
}

inline std::string UiText(int number) {
    char text[8192];
    GetUiString(number, text, sizeof text);
    return text;
}

struct Bgr24 {
    uint8_t b, g, r;
    bool operator==(const Bgr24&) const = default;
};
inline constexpr Bgr24 kRed = {0, 0, 255}, kBlue = {255, 0, 0}, kGreen = {0, 255, 0},
                       kEmpty = {0, 0, 0}, kWhite = {255, 255, 255};

// The preview buffer's pixel of image point (x, y) at 1:1 for a target at (left, top).
inline Bgr24 PreviewAt(int32_t x, int32_t y, Rect target) {
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    int32_t row = b.height - 1 - (y - target.top);
    const uint8_t* p = b.bits + (size_t(row) * size_t(b.stride) + size_t(x - target.left)) * 3;
    return {p[0], p[1], p[2]};
}

// The pixel the view window shows at image point (x, y).
inline Bgr24 WindowPixelAt(int32_t x, int32_t y) {
    DcHandle dc = GetWindowDc(g_hDrawArea);
    Colour c = GetPixelColour(dc, x - g_VisibleRect.left, y - g_VisibleRect.top);
    ReleaseWindowDc(g_hDrawArea, dc);
    return {ColourBlue(c), ColourGreen(c), ColourRed(c)};
}

inline uint32_t Value(Bgr24 c) {
    return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16;
}
inline Bgr24 FromValue(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
}

class LayeredTest : public ::testing::Test {
  protected:
    static constexpr int32_t kWidth = 60, kHeight = 40;
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("LayeredTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }
    void SetUp() override {
        SetUiMetrics(800, 600);
        g_LayeredStartUp = 1;
        g_BackgroundColour = MakeColour(255, 255, 255);
        ASSERT_EQ(AllocTestImage(kWidth, kHeight, 3), 1);
        ASSERT_EQ(g_LayerCount, kLayeredSlots);
        main = CreateMainWithPanes("LayeredTestMain");
        ASSERT_NE(main, nullptr);
        g_LayeredMode = 1;
        g_ZoomLevel = 1;
        g_VisibleRect = {0, 0, kWidth, kHeight};
        savedTransparent = g_TransparentColour;
        g_TransparencyOn = 0;
        // Every layer starts empty, and the base layer holds the image from here on, as every
        // active layer does.
        std::memset(g_ImageBits, 0, ImagePixelCount() * 3);
        SelectLayer(0);
        SelectLayer(kLayeredBaseSlot);
    }
    void TearDown() override {
        DispatchPendingMessages(100);
        g_LayeredMode = 0;
        if (g_LayerWindow) DestroyWindow(g_LayerWindow);
        g_LayerWindow = nullptr;
        g_TransparentColour = savedTransparent;
        g_TransparencyOn = 0;
        FreeAllLayers();
        for (LayerRecord& l : g_LayerTable)
            l = {};
        g_ActiveLayer = 0;
        DestroyMainWithPanes(main);
        FreeTestImage();
        g_LayeredStartUp = 0;
        g_FrameRect = {-1, 0, 0, 0};
    }

    // Paints the rectangle (right and bottom exclusive) on the slot and leaves it inactive.
    static void PaintLayer(int32_t slot, Rect r, Bgr24 c) {
        int32_t active = g_ActiveLayer;
        SelectLayer(slot);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                WriteBgr(g_ImageBits + ImagePixelIndex(x, y) * 3, Value(c));
        SelectLayer(active == slot ? kLayeredBaseSlot : active);
    }
    // The slot's own pixel at (x, y), shown or not; empty where it has none.
    static Bgr24 LayerAt(int32_t slot, int32_t x, int32_t y) {
        LayerRecord l = g_LayerTable[slot];
        l.shown = 1;
        uint32_t v = 0;
        LayerPixelAt(l, x, y, &v);
        return FromValue(v);
    }
    static void Frame(Rect r) {
        SetFrameRect(r.left, r.top, r.right, r.bottom);
        MarkFrameBorder(r.left, r.top, r.right, r.bottom);
    }

    Colour savedTransparent = 0;
};
