// Double clicks through the toolkit's input path: the second press counts as a double click
// only where the first one went, close to it and soon after it; any other press is a press.
#include "fixture.h"

#include "platform/test_input.h"

namespace {

using DoubleClickTest = WindowTest;

TEST_F(DoubleClickTest, OnlyASecondPressOnTheSameWindowNearTheFirstIsADoubleClick) {
    WindowHandle a = MakeChild(top, 1, 0, 0, 100, 100);
    WindowHandle b = MakeChild(top, 2, 100, 0, 100, 100);
    Settle();
    struct Case {
        const char* name;
        WindowHandle second;
        Point at;
        uint32_t expected;
    };
    const Case cases[] = {
        {"same place", a, {20, 20}, WM_LBUTTONDBLCLK},
        {"same window, far", a, {80, 80}, WM_LBUTTONDOWN},
        {"the next window", b, {20, 20}, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // Quickly, as a hand moving on to the next button does: no wait between the clicks.
        TestPress(a, Point{20, 20});
        TestRelease(a, Point{20, 20});
        TestPress(c.second, c.at);
        TestRelease(c.second, c.at);
        std::vector<uint32_t> presses;
        Message m;
        while (PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, true))
            if (m.message != WM_LBUTTONUP) presses.push_back(m.message);
        ASSERT_EQ(presses.size(), 2u) << c.name;
        EXPECT_EQ(presses[0], WM_LBUTTONDOWN) << c.name;
        EXPECT_EQ(presses[1], c.expected) << c.name;
        // Long enough apart from the next case's first click.
        TestClick(top, Point{300, 250});
        Settle();
    }
}

} // namespace
