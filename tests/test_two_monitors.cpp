/*
 * Windows within reach on a real display of two monitors side by side,
 * (0,0)-(1280,1024) and a smaller (1280,0)-(2304,768), with the second
 * switched off and on while the host runs (scripts/two-monitors.sh, run by
 * scripts/test.sh). Without that display these tests skip.
 */
#include "monitors.h"

#include <ostream>
#include <tuple>

namespace {

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

/* ---- Saved on the second monitor, loaded with two and with one ---- */

struct SecondCase {
    const char *name;
    const char *key;     /* "/main", "/exdlg" or "A", a filter */
    RECT own;
    bool sizable;
    const char *line;
    RECT with_two;
    RECT with_one;
};

void PrintTo(const SecondCase &c, std::ostream *os) { *os << c.name; }

const RECT k240x160 = {100, 100, 340, 260};
const RECT kLarge = {0, 0, 1290, 1030};

const SecondCase kSecondCases[] = {
    {"OnTheSecond", "A", k240x160, true, "1 1500 200 240 160",
     at(1500, 200, 240, 160), at(1040, 200, 240, 160)},
    {"HiddenOnTheSecond", "A", k240x160, true, "0 1500 200 240 160",
     at(1500, 200, 240, 160), at(1040, 200, 240, 160)},
    /* Below the smaller monitor, though above the bottom of the primary:
     * the nearest work area is the second's, and it slides up onto it. */
    {"BelowTheSecond", "A", k240x160, true, "1 1500 800 240 160",
     at(1500, 608, 240, 160), at(1040, 800, 240, 160)},
    /* Grabbable only on the second. */
    {"AcrossTheSeamMostlyOnTheSecond", "A", k240x160, true, "1 1260 100 240 160",
     at(1260, 100, 240, 160), at(1040, 100, 240, 160)},
    /* The title bar is mostly over the second but lower than its bottom;
     * 50 pixels of it lie on the primary, so it stays with either. */
    {"AcrossTheSeamGrabbableOnThePrimary", "A", k240x160, true, "1 1230 760 240 160",
     at(1230, 760, 240, 160), at(1230, 760, 240, 160)},
    {"SizableLargerThanTheRest", "A", k240x160, true, "1 1400 50 1290 1030",
     at(1400, 50, 1290, 1030), at(0, 0, 1280, 1024)},
    {"FixedLargerThanTheRest", "A", kLarge, false, "1 1400 50 1290 1030",
     at(1400, 50, 1290, 1030), at(0, 0, 1290, 1030)},
    {"MainOnTheSecond", "/main", {20, 20, 820, 620}, true, "1 1300 100 800 600",
     at(1300, 100, 800, 600), at(480, 100, 800, 600)},
    {"ExdlgOnTheSecond", "/exdlg", {400, 120, 640, 400}, false, "1 2000 400",
     at(2000, 400, 240, 280), at(1040, 400, 240, 280)},
};

class TwoMonitorsLoad : public TwoMonitorsTest,
                        public ::testing::WithParamInterface<SecondCase> {
protected:
    SimConfig Config() override {
        const SecondCase &c = GetParam();
        SimConfig config;
        config.filters = {wc::filter("A", true, c.sizable,
                                     c.key[0] == 'A' ? c.own : k240x160)};
        if (c.key == std::string("/main")) config.main_rect = c.own;
        if (c.key == std::string("/exdlg")) config.exdlg_rect = c.own;
        std::string key = c.key[0] == '/' ? c.key : key_of(c.key);
        return wc::with_workspace(config, {{key, c.line}});
    }

    HWND Target() {
        std::string key = GetParam().key;
        if (key == "/main") return sim().main;
        if (key == "/exdlg") return sim().exdlg;
        return wc::filter_window(0);
    }
};

TEST_P(TwoMonitorsLoad, ComesBackWithOneAndReturnsWithTwo) {
    const SecondCase &c = GetParam();
    std::string file = sim_ini_bytes();
    wc::load_first_workspace();
    EXPECT_RECT_EQ(c.with_two, window_rect(Target()));

    ASSERT_TRUE(Switch(1));
    wc::load_first_workspace();
    EXPECT_RECT_EQ(c.with_one, window_rect(Target()));
    if (c.key[0] == 'A') {
        EXPECT_EQ(IsWindowVisible(Target()) != 0, c.line[0] == '1');
    }
    EXPECT_EQ(sim_ini_bytes(), file);

    /* The file kept the truth: the monitor is back, and so is the window. */
    ASSERT_TRUE(Switch(2));
    wc::load_first_workspace();
    EXPECT_RECT_EQ(c.with_two, window_rect(Target()));
    EXPECT_EQ(sim_ini_bytes(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsLoad, ::testing::ValuesIn(kSecondCases),
    [](const ::testing::TestParamInfo<SecondCase> &info) {
        return std::string(info.param.name);
    });

/* ---- The second monitor switched off while windows sit on it ---- */

const char kOnTheSecond[] =
    "[W]\r\n"
    "/main=1 1300 100 800 600\r\n"
    "/exdlg=1 2000 400 240 280\r\n"
    "\"Levels\"=1 1500 200 240 200\r\n"
    "\"Sharpen\"=0 1600 300 200 160\r\n"
    "\"Noise Reduction\"=1 1100 500 260 230\r\n";

struct DisplayCase {
    const char *name;
    bool keep_on_screen;
    bool gather_after;   /* then Gather windows from the menu */
};

void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.name; }

class TwoMonitorsDisplayChange : public TwoMonitorsTest,
                                 public ::testing::WithParamInterface<DisplayCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.settings["keep_on_screen"] = GetParam().keep_on_screen ? 8 : 0;
        config.has_ini = true;
        config.ini = kOnTheSecond;
        return config;
    }
};

TEST_P(TwoMonitorsDisplayChange, BringsBackWhatWasOnTheSecond) {
    wc::load_first_workspace();
    struct Expected {
        HWND window;
        RECT there;
        RECT back;
    };
    /* Noise Reduction hangs over the seam but is grabbable on the primary. */
    const std::vector<Expected> windows = {
        {sim().main, at(1300, 100, 800, 600), at(480, 100, 800, 600)},
        {sim().exdlg, at(2000, 400, 240, 280), at(1040, 400, 240, 280)},
        {wc::filter_window(0), at(1500, 200, 240, 200), at(1040, 200, 240, 200)},
        {wc::filter_window(1), at(1600, 300, 200, 160), at(1080, 300, 200, 160)},
        {wc::filter_window(2), at(1100, 500, 260, 230), at(1100, 500, 260, 230)},
    };
    for (const Expected &w : windows) EXPECT_RECT_EQ(w.there, window_rect(w.window));
    ASSERT_FALSE(IsWindowVisible(wc::filter_window(1)));

    ASSERT_TRUE(Switch(1));
    sim_display_change();
    sim_pump();
    if (GetParam().gather_after) {
        sim_command(IDM_GATHER_WINDOWS);
        sim_pump();
    }
    bool back = GetParam().keep_on_screen || GetParam().gather_after;
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_RECT_EQ(back ? windows[i].back : windows[i].there,
                       window_rect(windows[i].window));
    }
    EXPECT_FALSE(IsWindowVisible(wc::filter_window(1)));
    EXPECT_EQ(sim_ini_bytes(), kOnTheSecond);

    sim_command(IDM_OPEN_ALL);
    sim_pump();
    EXPECT_TRUE(IsWindowVisible(wc::filter_window(1)));
    EXPECT_RECT_EQ(back ? windows[3].back : windows[3].there,
                   window_rect(wc::filter_window(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsDisplayChange,
    ::testing::Values(DisplayCase{"OptionOn", true, false},
                      DisplayCase{"OptionOff", false, false},
                      DisplayCase{"OptionOffThenGather", false, true}),
    [](const ::testing::TestParamInfo<DisplayCase> &info) {
        return std::string(info.param.name);
    });

/* ---- Minimized on the second, which is switched off ---- */

/* The normal rectangle a minimized window comes back to is brought onto the
 * primary as a shown window would be, and the window stays minimized; a load
 * with both monitors puts the rectangle back on the second. */
struct MinimizedCase {
    const char *name;
    wc::Start state;
    const char *line;
    bool keep_on_screen;
};

void PrintTo(const MinimizedCase &c, std::ostream *os) { *os << c.name; }

class TwoMonitorsMinimized : public TwoMonitorsTest,
                             public ::testing::WithParamInterface<MinimizedCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.settings["keep_on_screen"] = GetParam().keep_on_screen ? 8 : 0;
        return wc::with_workspace(config, {{key_of("Levels"), GetParam().line}});
    }
};

TEST_P(TwoMonitorsMinimized, ComesBackOnThePrimaryWhenRestored) {
    const MinimizedCase &c = GetParam();
    HWND levels = wc::filter_window(0);
    const RECT there = at(1500, 200, 240, 200);
    std::string file = sim_ini_bytes();
    wc::load_first_workspace();
    wc::bring_to(levels, c.state);
    ASSERT_TRUE(IsIconic(levels));
    bool restores_maximized = wc::restores_maximized(levels);
    EXPECT_RECT_EQ(there, wc::normal_rect(levels));

    ASSERT_TRUE(Switch(1));
    sim_display_change();
    sim_pump();
    EXPECT_TRUE(IsIconic(levels));
    EXPECT_EQ(restores_maximized, wc::restores_maximized(levels));
    EXPECT_RECT_EQ(c.keep_on_screen ? at(1040, 200, 240, 200) : there, wc::normal_rect(levels));
    EXPECT_EQ(sim_ini_bytes(), file);

    ASSERT_TRUE(Switch(2));
    wc::load_first_workspace();
    EXPECT_TRUE(IsIconic(levels));
    EXPECT_EQ(restores_maximized, wc::restores_maximized(levels));
    EXPECT_RECT_EQ(there, wc::normal_rect(levels));
    EXPECT_EQ(sim_ini_bytes(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsMinimized,
    ::testing::Values(
        MinimizedCase{"Minimized", wc::Start::Minimized, "1 1500 200 240 200", true},
        MinimizedCase{"MinimizedFromMaximized", wc::Start::MinimizedFromMaximized,
                      "5 1500 200 240 200", true},
        MinimizedCase{"OptionOff", wc::Start::Minimized, "1 1500 200 240 200", false}),
    [](const ::testing::TestParamInfo<MinimizedCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
