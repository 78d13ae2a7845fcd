/*
 * Gather windows when several windows land on one place, on one monitor,
 * (0,0)-(1280,1024): they are cascaded, not stacked, so the user can grab
 * every one of them by its title bar. Checked through Windows: the window
 * a point in each title bar belongs to, and the rectangles of the windows
 * above it. Where single windows go is tests/test_reachable.cpp's.
 */
#include "monitors.h"
#include "window_control.h"

#include <ostream>

namespace {

RECT sized(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

const RECT kWork = {0, 0, 1280, 1024};

struct CascadeCase {
    const char *name;
    std::vector<RECT> away;   /* where each filter window is put before */
    bool exdlg_too;           /* the extended-filter dialog lands there too */
};

void PrintTo(const CascadeCase &c, std::ostream *os) { *os << c.name; }

const CascadeCase kCascadeCases[] = {
    /* A monitor to the right gone: all land by the right edge. */
    {"RightEdge",
     {sized(3000, 100, 240, 200), sized(3000, 100, 240, 200), sized(3000, 100, 240, 200),
      sized(3000, 100, 240, 200)},
     false},
    /* Nearly one place: title bars that would lie on one another. */
    {"RightEdgeNearlyOnePlace",
     {sized(3000, 100, 240, 200), sized(3100, 108, 240, 200), sized(3000, 96, 300, 260),
      sized(2500, 110, 240, 200)},
     true},
    /* Down and right: no room to cascade further, so those below move up. */
    {"BottomRightCorner",
     {sized(3000, 3000, 240, 200), sized(3000, 3000, 240, 200), sized(3000, 3000, 240, 200),
      sized(3000, 3000, 240, 200)},
     true},
    /* Sizes differ: a larger window must not hide a smaller one's bar. */
    {"TopLeftMixedSizes",
     {sized(-3000, -3000, 400, 300), sized(-3000, -3000, 240, 200),
      sized(-3000, -3000, 320, 500), sized(-3000, -3000, 200, 160)},
     false},
};

/* Four sizable filter windows, A to D, shown. */
class FourFilters : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters.clear();
        for (const char *name : {"A", "B", "C", "D"}) {
            SimFilterConfig filter;
            filter.name = name;
            filter.rect = sized(900, 500, 240, 200);
            filter.sizable = true;
            config.filters.push_back(filter);
        }
        return config;
    }
};

class GatherCascade : public FourFilters, public ::testing::WithParamInterface<CascadeCase> {};

/* Whether a point of `window`'s caption, Windows says, is that window's. */
bool title_bar_grabbable(HWND window) {
    RECT rect = window_rect(window);
    int frame = GetSystemMetrics(SM_CYFRAME);
    int caption = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
                      ? GetSystemMetrics(SM_CYSMCAPTION)
                      : GetSystemMetrics(SM_CYCAPTION);
    /* Left of the caption's buttons, right of the system menu's icon. */
    POINT in_caption = {rect.left + 40, rect.top + frame + caption / 2};
    HWND found = WindowFromPoint(in_caption);
    return found && GetAncestor(found, GA_ROOT) == window;
}

TEST_P(GatherCascade, EveryTitleBarStaysVisible) {
    SKIP_UNLESS_ONE_MONITOR();
    std::vector<HWND> windows;
    for (size_t i = 0; i < GetParam().away.size(); ++i) windows.push_back(wc::filter_window(i));
    std::vector<RECT> away = GetParam().away;
    if (GetParam().exdlg_too) {
        windows.push_back(sim().exdlg);
        RECT first = away.front();
        away.push_back(sized(first.left, first.top, 240, 280));
    }
    for (size_t i = 0; i < windows.size(); ++i)
        SetWindowPos(windows[i], nullptr, away[i].left, away[i].top,
                     away[i].right - away[i].left, away[i].bottom - away[i].top,
                     SWP_NOZORDER | SWP_NOACTIVATE);

    sim_command(IDM_GATHER_WINDOWS);
    sim_pump();

    const int bar = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    for (HWND lower : windows) {
        RECT rect = window_rect(lower);
        SCOPED_TRACE("window at " + rect_text(rect));
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &rect, &kWork) && EqualRect(&inside, &rect))
            << "within the work area";
        EXPECT_TRUE(title_bar_grabbable(lower));
        RECT strip = {rect.left, rect.top, rect.right, rect.top + bar}, common;
        for (HWND upper : windows)
            if (upper != lower && wc::above(upper, lower)) {
                RECT over = window_rect(upper);
                EXPECT_FALSE(IntersectRect(&common, &strip, &over))
                    << "covered by the window at " << rect_text(over);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GatherCascade, ::testing::ValuesIn(kCascadeCases),
                         [](const ::testing::TestParamInfo<CascadeCase> &info) {
                             return std::string(info.param.name);
                         });

/* Windows that land apart keep the places the rule gives them: the
 * cascade moves only those whose title bars would lie on one another. */
class GatherApart : public FourFilters {};

TEST_F(GatherApart, WindowsLandingApartAreNotOffset) {
    SKIP_UNLESS_ONE_MONITOR();
    SetWindowPos(wc::filter_window(0), nullptr, 3000, 100, 240, 200,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(wc::filter_window(1), nullptr, 3000, 400, 240, 200,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    sim_command(IDM_GATHER_WINDOWS);
    sim_pump();
    EXPECT_RECT_EQ(sized(1040, 100, 240, 200), window_rect(wc::filter_window(0)));
    EXPECT_RECT_EQ(sized(1040, 400, 240, 200), window_rect(wc::filter_window(1)));
}

}  // namespace
