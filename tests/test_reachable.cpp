/*
 * Windows within reach on one monitor, (0,0)-(1280,1024): which placements
 * a load brings back and where to, which it leaves exactly as the file says,
 * with Keep windows on screen on and off; Gather windows from the menu and
 * from the host; WM_DISPLAYCHANGE. The setting itself is tested in
 * tests/test_options.cpp. Off-screen places stand in for monitors that are
 * gone; tests/test_two_monitors.cpp has the real second monitor.
 */
#include "monitors.h"
#include "workspace_ui.h"

#include <ostream>
#include <tuple>

namespace {

/* ---- A load: one window, one line ---- */

struct ReachCase {
    const char *name;
    const char *key;     /* "/main", "/exdlg" or "A", a filter */
    RECT own;            /* the window before the load: its size is kept
                            wherever the line's is not applied */
    bool sizable;        /* for the filter */
    const char *line;
    RECT rescued;        /* with Keep windows on screen */
    RECT as_file;        /* without it: what the line says */
};

void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }

const RECT k240x160 = {100, 100, 340, 260};
const RECT kLarge = {0, 0, 1290, 1030};   /* just under Wine's largest window */
const RECT kMain = {20, 20, 820, 620};
const RECT kExdlg = {400, 120, 640, 400};
const RECT kNarrowExdlg = {400, 120, 440, 220};

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

const ReachCase kReachCases[] = {
    {"Inside", "A", k240x160, true, "1 100 100 240 160",
     at(100, 100, 240, 160), at(100, 100, 240, 160)},
    {"RightEdgeGrabbable", "A", k240x160, true, "1 1200 100 240 160",
     at(1200, 100, 240, 160), at(1200, 100, 240, 160)},
    {"RightEdge48Pixels", "A", k240x160, true, "1 1232 100 240 160",
     at(1232, 100, 240, 160), at(1232, 100, 240, 160)},
    {"RightEdge47PixelsSlidesLeft", "A", k240x160, true, "1 1233 100 240 160",
     at(1040, 100, 240, 160), at(1233, 100, 240, 160)},
    {"LeftEdge48Pixels", "A", k240x160, true, "1 -192 100 240 160",
     at(-192, 100, 240, 160), at(-192, 100, 240, 160)},
    {"LeftEdge47PixelsSlidesRight", "A", k240x160, true, "1 -193 100 240 160",
     at(0, 100, 240, 160), at(-193, 100, 240, 160)},
    {"TitleAboveTheTop", "A", k240x160, true, "1 300 -1 240 160",
     at(300, 0, 240, 160), at(300, -1, 240, 160)},
    {"TitleBelowTheBottom", "A", k240x160, true, "1 300 1020 240 160",
     at(300, 864, 240, 160), at(300, 1020, 240, 160)},
    {"LowerPartOffScreen", "A", k240x160, true, "1 300 900 240 160",
     at(300, 900, 240, 160), at(300, 900, 240, 160)},
    {"FarBelowRight", "A", k240x160, true, "1 5000 4000 240 160",
     at(1040, 864, 240, 160), at(5000, 4000, 240, 160)},
    {"FarAboveLeft", "A", k240x160, true, "1 -3000 -3000 240 160",
     at(0, 0, 240, 160), at(-3000, -3000, 240, 160)},
    {"HiddenFarRight", "A", k240x160, true, "0 5000 100 240 160",
     at(1040, 100, 240, 160), at(5000, 100, 240, 160)},
    {"FixedSizeFarLeft", "A", {100, 100, 300, 260}, false, "1 -900 500 200 160",
     at(0, 500, 200, 160), at(-900, 500, 200, 160)},
    {"SizableLargerShrinks", "A", k240x160, true, "1 1500 -50 1290 1030",
     at(0, 0, 1280, 1024), at(1500, -50, 1290, 1030)},
    {"FixedLargerTopLeftInside", "A", kLarge, false, "1 1500 -50 1290 1030",
     at(0, 0, 1290, 1030), at(1500, -50, 1290, 1030)},
    {"MainAboveLeft", "/main", kMain, true, "0 -500 -400 800 600",
     at(0, 0, 800, 600), at(-500, -400, 800, 600)},
    {"MainBelow", "/main", kMain, true, "0 100 1010 800 600",
     at(100, 424, 800, 600), at(100, 1010, 800, 600)},
    {"MainHangingRightGrabbable", "/main", kMain, true, "0 900 500 800 600",
     at(900, 500, 800, 600), at(900, 500, 800, 600)},
    /* The dialog keeps its own size whatever the line says. */
    {"ExdlgFarBelowRight", "/exdlg", kExdlg, false, "0 2000 2000 100 100",
     at(1040, 744, 240, 280), at(2000, 2000, 240, 280)},
    /* A window narrower than 48 pixels is grabbable only whole. */
    {"NarrowExdlgWhole", "/exdlg", kNarrowExdlg, false, "0 1240 100",
     at(1240, 100, 40, 100), at(1240, 100, 40, 100)},
    {"NarrowExdlgPartlyOff", "/exdlg", kNarrowExdlg, false, "0 1250 100",
     at(1240, 100, 40, 100), at(1250, 100, 40, 100)},
};

/* A host whose window `key` starts at `own` and a workspace of one line for
 * it. */
SimConfig one_line(const std::string &key, const RECT &own, bool sizable,
                   const char *line, bool keep_on_screen) {
    SimConfig config;
    config.filters = {wc::filter("A", true, sizable, key == "A" ? own : k240x160)};
    if (key == "/main") config.main_rect = own;
    if (key == "/exdlg") config.exdlg_rect = own;
    /* On is the default: nothing stored. */
    if (!keep_on_screen) config.settings["keep_on_screen"] = 0;
    return wc::with_workspace(config, {{key[0] == '/' ? key : key_of(key), line}});
}

class ReachLoad : public SimTest,
                  public ::testing::WithParamInterface<std::tuple<ReachCase, bool>> {
protected:
    const ReachCase &Case() { return std::get<0>(GetParam()); }
    bool KeepOnScreen() { return std::get<1>(GetParam()); }

    SimConfig Config() override {
        const ReachCase &c = Case();
        return one_line(c.key, c.own, c.sizable, c.line, KeepOnScreen());
    }
};

TEST_P(ReachLoad, BringsBackOnlyWhatCannotBeGrabbed) {
    SKIP_UNLESS_ONE_MONITOR();
    const ReachCase &c = Case();
    std::string before = sim_ini_bytes();
    wc::load_first_workspace();
    HWND target = target_of(c.key);
    EXPECT_RECT_EQ(KeepOnScreen() ? c.rescued : c.as_file, window_rect(target));
    if (c.key[0] == 'A') {
        EXPECT_EQ(IsWindowVisible(target) != 0, c.line[0] == '1');
    }
    EXPECT_EQ(sim_ini_bytes(), before) << "a rescue rewrote the file";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReachLoad,
    ::testing::Combine(::testing::ValuesIn(kReachCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ReachCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_On" : "_Off");
    });

/* ---- A load: maximized and minimized windows ---- */

/* The rule holds for the normal rectangle a maximized or minimized window
 * comes back to, in every state, and the state is the line's: restored,
 * the window can be grabbed. Every line leaves part of the window on the
 * screen: a normal rectangle wholly off it, the system's placement call
 * brings back by a rule of its own. */
struct StateCase {
    const char *name;
    const char *key;
    wc::Start start;
    RECT own;
    bool sizable;
    const char *line;
    bool zoomed;
    bool iconic;
    bool restores_maximized;  /* of a minimized window */
    bool visible;
    RECT rescued;             /* the normal rectangle with Keep windows on screen */
    RECT as_file;             /* without it */
};

void PrintTo(const StateCase &c, std::ostream *os) { *os << c.name; }

using wc::Start;

const StateCase kStateCases[] = {
    {"MaximizedByTheLine", "/main", Start::Normal, kMain, true, "5 300 -100 640 480",
     true, false, false, true, at(300, 0, 640, 480), at(300, -100, 640, 480)},
    {"MaximizedRestoredByAPlainLine", "/main", Start::Maximized, kMain, true,
     "1 300 -100 640 480", false, false, false, true, at(300, 0, 640, 480),
     at(300, -100, 640, 480)},
    {"MaximizedStaysMaximized", "A", Start::Maximized, k240x160, true, "5 1200 -150 240 160",
     true, false, false, true, at(1040, 0, 240, 160), at(1200, -150, 240, 160)},
    {"MinimizedStaysMinimized", "A", Start::Minimized, k240x160, true, "1 300 -100 240 160",
     false, true, false, true, at(300, 0, 240, 160), at(300, -100, 240, 160)},
    {"MinimizedComesBackMaximized", "A", Start::Minimized, k240x160, true,
     "5 -200 300 240 160", false, true, true, true, at(0, 300, 240, 160),
     at(-200, 300, 240, 160)},
    {"MinimizedSizableLargerShrinks", "A", Start::Minimized, k240x160, true,
     "1 -500 -500 1290 1030", false, true, false, true, at(0, 0, 1280, 1024),
     at(-500, -500, 1290, 1030)},
    {"HiddenMaximized", "A", Start::HiddenMaximized, k240x160, true, "4 300 1010 240 160",
     true, false, false, false, at(300, 864, 240, 160), at(300, 1010, 240, 160)},
    /* The dialog keeps its own size, even made sizable and larger than the
     * screen. */
    {"ExdlgMinimizedKeepsItsSize", "/exdlg", Start::Minimized, kLarge, true, "1 100 -500",
     false, true, false, true, at(0, 0, 1290, 1030), at(100, -500, 1290, 1030)},
};

class ReachStateLoad : public SimTest,
                       public ::testing::WithParamInterface<std::tuple<StateCase, bool>> {
protected:
    const StateCase &Case() { return std::get<0>(GetParam()); }
    bool KeepOnScreen() { return std::get<1>(GetParam()); }

    SimConfig Config() override {
        const StateCase &c = Case();
        return one_line(c.key, c.own, c.sizable, c.line, KeepOnScreen());
    }
};

TEST_P(ReachStateLoad, GivesTheNormalRectangleWithinReach) {
    SKIP_UNLESS_ONE_MONITOR();
    const StateCase &c = Case();
    HWND target = target_of(c.key);
    if (c.key == std::string("/exdlg") && c.sizable) wc::make_sizable(target);
    wc::bring_to(target, c.start);
    std::string before = sim_ini_bytes();
    wc::load_first_workspace();

    EXPECT_EQ(c.zoomed, IsZoomed(target) != FALSE);
    EXPECT_EQ(c.iconic, IsIconic(target) != FALSE);
    EXPECT_EQ(c.visible, IsWindowVisible(target) != FALSE);
    if (c.iconic) {
        EXPECT_EQ(c.restores_maximized, wc::restores_maximized(target));
    }
    const RECT &normal = KeepOnScreen() ? c.rescued : c.as_file;
    EXPECT_RECT_EQ(normal, wc::normal_rect(target));
    EXPECT_EQ(sim_ini_bytes(), before) << "a rescue rewrote the file";
    if (c.visible) {
        EXPECT_RECT_EQ(normal, wc::restored_rect(target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReachStateLoad,
    ::testing::Combine(::testing::ValuesIn(kStateCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<StateCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_On" : "_Off");
    });

/* ---- The caption's height: a tool window's title bar is shorter ---- */

struct CaptionCase {
    const char *name;
    const char *key;
    int caption_metric;
    int below;           /* pixels past the bottom the title bar would reach */
    bool moves;
};

void PrintTo(const CaptionCase &c, std::ostream *os) { *os << c.name; }

class ReachCaption : public SimTest,
                     public ::testing::WithParamInterface<CaptionCase> {
protected:
    int Top() {
        return 1024 - GetSystemMetrics(GetParam().caption_metric) + GetParam().below;
    }
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        std::string line = "0 300 " + std::to_string(Top()) + " 240 160";
        std::string key = GetParam().key[0] == '/' ? GetParam().key : key_of("A");
        return wc::with_workspace(config, {{key, line}});
    }
};

TEST_P(ReachCaption, TitleBarMustFitAboveTheBottom) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_NE(GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYSMCAPTION))
        << "the two caption heights must differ for this test to tell them apart";
    HWND target = GetParam().key[0] == '/' ? sim().exdlg : wc::filter_window(0);
    RECT own = window_rect(target);
    wc::load_first_workspace();
    int height = own.bottom - own.top;
    int top = GetParam().moves ? 1024 - height : Top();
    EXPECT_RECT_EQ(at(300, top, own.right - own.left, height), window_rect(target));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReachCaption,
    ::testing::Values(
        CaptionCase{"FilterFits", "A", SM_CYCAPTION, 0, false},
        CaptionCase{"FilterOnePixelOver", "A", SM_CYCAPTION, 1, true},
        CaptionCase{"ToolWindowFits", "/exdlg", SM_CYSMCAPTION, 0, false},
        CaptionCase{"ToolWindowOnePixelOver", "/exdlg", SM_CYSMCAPTION, 1, true}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) {
        return std::string(info.param.name);
    });

/* ---- Windows already out of reach: Gather windows and display changes ---- */

/* Every managed window put somewhere by hand, as a display change leaves
 * them, and where each belongs once brought back. Levels is only partly
 * off-screen and stays. */
struct Scattered {
    HWND window;
    RECT away;
    RECT back;
};

std::vector<Scattered> scatter() {
    std::vector<Scattered> windows = {
        {sim().main, at(-1000, -1000, 800, 600), at(0, 0, 800, 600)},
        {sim().exdlg, at(3000, 50, 240, 280), at(1040, 50, 240, 280)},
        {wc::filter_window(0), at(1200, 100, 240, 200), at(1200, 100, 240, 200)},
        {wc::filter_window(1), at(100, 2000, 200, 160), at(100, 864, 200, 160)},
        {wc::filter_window(2), at(-5000, 500, 260, 230), at(0, 500, 260, 230)},
    };
    for (const Scattered &w : windows)
        SetWindowPos(w.window, nullptr, w.away.left, w.away.top,
                     w.away.right - w.away.left, w.away.bottom - w.away.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return windows;
}

const char kSavedFile[] =
    "[W]\r\n/main=1 20 20 800 600\r\n\"Levels\"=1 60 80 240 200\r\n";

enum class Trigger { MenuGather, HostGather, DisplayChange };

void trigger(Trigger how) {
    switch (how) {
    case Trigger::MenuGather: sim_command(IDM_GATHER_WINDOWS); break;
    case Trigger::HostGather: sim_host_command(IDM_GATHER_WINDOWS); break;
    case Trigger::DisplayChange: sim_display_change(); break;
    }
    sim_pump();
}

struct GatherCase {
    const char *name;
    Trigger trigger;
    bool keep_on_screen;
    bool brings_back;
};

void PrintTo(const GatherCase &c, std::ostream *os) { *os << c.name; }

class ReachGather : public SimTest,
                    public ::testing::WithParamInterface<GatherCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.settings["keep_on_screen"] = GetParam().keep_on_screen ? 8 : 0;
        config.has_ini = true;
        config.ini = kSavedFile;
        return config;
    }
};

TEST_P(ReachGather, BringsBackEveryUnreachableWindowShownOrHidden) {
    SKIP_UNLESS_ONE_MONITOR();
    std::vector<Scattered> windows = scatter();
    std::vector<bool> shown;
    for (const Scattered &w : windows) shown.push_back(IsWindowVisible(w.window) != 0);
    ASSERT_FALSE(shown[3]) << "Sharpen starts hidden";

    trigger(GetParam().trigger);

    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_RECT_EQ(GetParam().brings_back ? windows[i].back : windows[i].away,
                       window_rect(windows[i].window));
        EXPECT_EQ(IsWindowVisible(windows[i].window) != 0, shown[i]);
    }
    EXPECT_EQ(sim_ini_bytes(), kSavedFile);
    EXPECT_EQ(total_closes(), 0);

    /* Shown later, the hidden one is where the user can grab it. */
    sim_command(IDM_OPEN_ALL);
    sim_pump();
    EXPECT_TRUE(IsWindowVisible(windows[3].window));
    EXPECT_RECT_EQ(GetParam().brings_back ? windows[3].back : windows[3].away,
                   window_rect(windows[3].window));
}

const GatherCase kGatherCases[] = {
    {"MenuWithOptionOn", Trigger::MenuGather, true, true},
    {"MenuWithOptionOff", Trigger::MenuGather, false, true},
    {"HostCommandWithOptionOn", Trigger::HostGather, true, true},
    {"HostCommandWithOptionOff", Trigger::HostGather, false, true},
    {"DisplayChangeWithOptionOn", Trigger::DisplayChange, true, true},
    {"DisplayChangeWithOptionOff", Trigger::DisplayChange, false, false},
};

std::string gather_case_name(const ::testing::TestParamInfo<GatherCase> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ReachGather, ::testing::ValuesIn(kGatherCases),
                         gather_case_name);

/* Maximized and minimized windows whose normal rectangles are out of reach,
 * though partly on the screen (the system's placement call would bring back
 * one wholly off it by itself), and where those rectangles belong. Each
 * keeps its state; the window active before stays active. */
struct ScatteredState {
    HWND window;
    Start state;
    RECT away;
    RECT back;
};

class ReachGatherStates : public ReachGather {};

TEST_P(ReachGatherStates, BringsBackTheNormalRectanglesAndKeepsTheStates) {
    SKIP_UNLESS_ONE_MONITOR();
    const std::vector<ScatteredState> windows = {
        {sim().main, Start::Maximized, at(-500, -400, 800, 600), at(0, 0, 800, 600)},
        {wc::filter_window(0), Start::Minimized, at(1240, 100, 240, 200),
         at(1040, 100, 240, 200)},
        {wc::filter_window(1), Start::HiddenMaximized, at(100, 1010, 200, 160),
         at(100, 864, 200, 160)},
        {wc::filter_window(2), Start::MinimizedFromMaximized, at(-230, 500, 260, 230),
         at(0, 500, 260, 230)},
    };
    auto seen = [](HWND w) {
        return std::string(IsWindowVisible(w) ? "shown" : "hidden") +
               (IsZoomed(w) ? " maximized" : "") + (IsIconic(w) ? " minimized" : "") +
               (IsIconic(w) && wc::restores_maximized(w) ? " restores maximized" : "");
    };
    std::vector<std::string> states;
    for (const ScatteredState &w : windows) {
        wc::bring_to(w.window, w.state);
        wc::set_normal_rect(w.window, w.away);
        ASSERT_EQ(rect_text(w.away), rect_text(wc::normal_rect(w.window)));
        states.push_back(seen(w.window));
    }
    ASSERT_EQ("shown minimized restores maximized", states[3]);
    ASSERT_TRUE(wc::activate(sim().exdlg));

    trigger(GetParam().trigger);

    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_RECT_EQ(GetParam().brings_back ? windows[i].back : windows[i].away,
                       wc::normal_rect(windows[i].window));
        EXPECT_EQ(states[i], seen(windows[i].window));
    }
    EXPECT_EQ(sim().exdlg, GetActiveWindow());
    EXPECT_EQ(sim().exdlg, GetForegroundWindow());
    EXPECT_EQ(sim_ini_bytes(), kSavedFile);
    EXPECT_EQ(total_closes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReachGatherStates, ::testing::ValuesIn(kGatherCases),
                         gather_case_name);

class ReachWindows : public SimTest {};

/* A maximized window's frame hangs past the work area by design: it is
 * Windows' to place, and Gather windows leaves it maximized where it is
 * (only its normal rectangle is held to the rule). The style bit and the
 * rectangle are set as Windows leaves them on a maximized window, so the
 * test does not depend on how the display maximizes one. */
TEST_F(ReachWindows, GatherLeavesAMaximizedWindowAlone) {
    SKIP_UNLESS_ONE_MONITOR();
    int frame = GetSystemMetrics(SM_CXFRAME);
    RECT maximized = {-frame, -frame, 1280 + frame, 1024 + frame};
    SetWindowPos(sim().main, nullptr, maximized.left, maximized.top,
                 maximized.right - maximized.left, maximized.bottom - maximized.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowLongA(sim().main, GWL_STYLE,
                   GetWindowLongA(sim().main, GWL_STYLE) | WS_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(sim().main));
    sim_command(IDM_GATHER_WINDOWS);
    sim_pump();
    EXPECT_TRUE(IsZoomed(sim().main));
    EXPECT_RECT_EQ(maximized, window_rect(sim().main));
}

/* A hidden window a load brings back is reachable when Open all shows it. */
TEST_F(ReachWindows, HiddenByALoadThenOpenedReachable) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_TRUE(Restart(wc::with_workspace(SimConfig(),
                                           {{key_of("Levels"), "0 -4000 300 240 200"},
                                            {key_of("Sharpen"), "0 600 -4000 200 160"}})));
    wc::load_first_workspace();
    EXPECT_FALSE(IsWindowVisible(wc::filter_window(0)));
    EXPECT_FALSE(IsWindowVisible(wc::filter_window(1)));
    sim_command(IDM_OPEN_ALL);
    sim_pump();
    EXPECT_TRUE(IsWindowVisible(wc::filter_window(0)));
    EXPECT_TRUE(IsWindowVisible(wc::filter_window(1)));
    EXPECT_RECT_EQ(at(0, 300, 240, 200), window_rect(wc::filter_window(0)));
    EXPECT_RECT_EQ(at(600, 0, 200, 160), window_rect(wc::filter_window(1)));
}

/* A line that only shows a window applies no place, but the window the load
 * shows must still be reachable. */
TEST_F(ReachWindows, ALineWithoutAPlaceStillShowsTheWindowReachable) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_TRUE(Restart(wc::with_workspace(SimConfig(), {{key_of("Sharpen"), "1"}})));
    SetWindowPos(wc::filter_window(1), nullptr, 3000, 3000, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    wc::load_first_workspace();
    EXPECT_TRUE(IsWindowVisible(wc::filter_window(1)));
    EXPECT_RECT_EQ(at(1080, 864, 200, 160), window_rect(wc::filter_window(1)));
}

/* A save writes where windows are now: a rescued window's new place only
 * reaches the file when the user saves it. */
TEST_F(ReachWindows, OnlyASaveWritesTheRescuedPlace) {
    SKIP_UNLESS_ONE_MONITOR();
    ASSERT_TRUE(Restart(wc::with_workspace(SimConfig(), {{"/main", "1 -900 100 800 600"}})));
    std::string before = sim_ini_bytes();
    wc::load_first_workspace();
    EXPECT_EQ(sim_ini_bytes(), before);
    SimDialogResult saved = save_as("W");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    EXPECT_NE(sim_ini_bytes().find("/main=1 0 100 800 600"), std::string::npos)
        << sim_ini_bytes();
}

}  // namespace
