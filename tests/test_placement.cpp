/*
 * The placement line of one window, as a workspace applies it and as a save
 * writes it. Lines are applied by loading a one-section workspace file and
 * written by saving through the name dialog, so every case goes through the
 * same profile functions as a user's file.
 */
#include "monitors.h"
#include "setups.h"

#include <ostream>
#include <string>
#include <vector>

using wc::kStartRect;

namespace {

std::string case_name(const char *name) { return name; }

/* ---- How many fields a line has decides what moves ---- */

struct FieldCase {
    const char *name;
    const char *text;
    bool sizable;
    RECT expected;
};

void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class PlacementFields : public SimTest,
                        public ::testing::WithParamInterface<FieldCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", true, GetParam().sizable)};
        /* The lines as the file says them, off-screen ones included. */
        config.settings["keep_on_screen"] = 0;
        return wc::with_workspace(config, {{key_of("A"), GetParam().text}});
    }
};

TEST_P(PlacementFields, MoveAndSizeFollowTheFieldCount) {
    wc::load_first_workspace();
    EXPECT_RECT_EQ(GetParam().expected, window_rect(wc::filter_window(0)));
}

const RECT kAt10x20 = wc::moved(kStartRect, 10, 20);
const RECT kResized = {10, 20, 310, 220};

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementFields,
    ::testing::Values(
        FieldCase{"OneField", "1", true, kStartRect},
        FieldCase{"TwoFields", "1 10", true, kStartRect},
        FieldCase{"ThreeFieldsMove", "1 10 20", true, kAt10x20},
        FieldCase{"FourFieldsIgnoreTheWidth", "1 10 20 300", true, kAt10x20},
        FieldCase{"FiveFieldsResizeASizableWindow", "1 10 20 300 200", true, kResized},
        FieldCase{"FiveFieldsOnlyMoveAFixedWindow", "1 10 20 300 200", false, kAt10x20},
        FieldCase{"SixFieldsResizeASizableWindow", "1 10 20 300 200 0", true, kResized},
        FieldCase{"SixFieldsOnlyMoveAFixedWindow", "1 10 20 300 200 0", false, kAt10x20},
        FieldCase{"FieldsAfterTheSixthAreNotRead", "1 10 20 300 200 0 640 480 7", true,
                  kResized},
        /* 1, 0, 10, 20: the empty place between the spaces is a field. */
        FieldCase{"TwoSpacesAddAZeroField", "1  10 20", true,
                  wc::moved(kStartRect, 0, 10)},
        FieldCase{"NegativePosition", "1 -100 -50", true, wc::moved(kStartRect, -100, -50)},
        FieldCase{"CommasDoNotSeparate", "1,10,20", true, kStartRect},
        FieldCase{"PlusSignReadsAsZero", "1 +10 20", true, wc::moved(kStartRect, 0, 20)},
        FieldCase{"DigitsEndAtALetter", "1 10px 20px", true, kAt10x20},
        FieldCase{"NonDigitsReadAsZero", "x y z", true, wc::moved(kStartRect, 0, 0)},
        /* The profile functions keep the spaces inside quotes: three
         * fields of 0. */
        FieldCase{"SpacesOnly", "\"   \"", true, wc::moved(kStartRect, 0, 0)}),
    [](const ::testing::TestParamInfo<FieldCase> &info) {
        return case_name(info.param.name);
    });

/* ---- Field 0: shown (enforced for filter windows) and topmost ---- */

struct ShownCase {
    const char *name;
    const char *text;
    bool was_shown;
    bool was_topmost;
    bool shown;
    bool topmost;
    int closes;   /* WM_CLOSE toggles posted */
};

void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }

class PlacementShown : public SimTest,
                       public ::testing::WithParamInterface<ShownCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", GetParam().was_shown)};
        return wc::with_workspace(config, {{key_of("A"), GetParam().text}});
    }
};

TEST_P(PlacementShown, FilterWindowTakesTheShownStateAndTopmostBit) {
    const ShownCase &c = GetParam();
    HWND window = wc::filter_window(0);
    if (c.was_topmost) wc::make_topmost(window);
    ASSERT_EQ(c.was_topmost, wc::topmost(window));

    wc::load_first_workspace();
    EXPECT_EQ(c.shown, wc::shown(0));
    EXPECT_EQ(c.topmost, wc::topmost(window));
    EXPECT_EQ(c.closes, wc::closes(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementShown,
    ::testing::Values(
        ShownCase{"ZeroHidesAShownWindow", "0", true, false, false, false, 1},
        ShownCase{"ZeroLeavesAHiddenWindow", "0", false, false, false, false, 0},
        ShownCase{"OneShowsAHiddenWindow", "1", false, false, true, false, 1},
        ShownCase{"OneLeavesAShownWindow", "1", true, false, true, false, 0},
        ShownCase{"ThreeShowsAndMakesTopmost", "3 10 20", false, false, true, true, 1},
        ShownCase{"TwoHidesAndMakesTopmost", "2 10 20", true, false, false, true, 1},
        ShownCase{"ThreeKeepsTopmost", "3", true, true, true, true, 0},
        ShownCase{"ClearBitOneDropsTopmost", "1 10 20", true, true, true, false, 0},
        ShownCase{"TwoFieldsDropTopmostAndHide", "0 5", true, true, false, false, 1},
        ShownCase{"NoNumberHidesAndDropsTopmost", "abc", true, true, false, false, 1},
        ShownCase{"MinusOneSetsBothBits", "-1", false, false, true, true, 1}),
    [](const ::testing::TestParamInfo<ShownCase> &info) {
        return case_name(info.param.name);
    });

/* The main window and the extended-filter dialog are placed by a workspace
 * but never shown or hidden by one. (The main window's topmost bit is not
 * checked: under Wine an owner window never reports WS_EX_TOPMOST, its
 * owned windows take it instead.) */
struct BuiltinCase {
    const char *name;
    const char *key;
    const char *text;
    bool was_shown;
    bool topmost;
};

void PrintTo(const BuiltinCase &c, std::ostream *os) { *os << c.name; }

class PlacementBuiltinShown : public SimTest,
                              public ::testing::WithParamInterface<BuiltinCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.main_shown = GetParam().key != std::string("/main") || GetParam().was_shown;
        config.exdlg_shown = GetParam().key != std::string("/exdlg") || GetParam().was_shown;
        return wc::with_workspace(config, {{GetParam().key, GetParam().text}});
    }
};

TEST_P(PlacementBuiltinShown, ShownStateIsLeftAlone) {
    const BuiltinCase &c = GetParam();
    HWND window = target_of(c.key);
    ASSERT_EQ(c.was_shown, IsWindowVisible(window) != FALSE);
    RECT before = window_rect(window);
    wc::count_closes(window);

    wc::load_first_workspace();
    EXPECT_EQ(0, wc::counted_closes(window));
    EXPECT_EQ(c.was_shown, IsWindowVisible(window) != FALSE);
    EXPECT_EQ(c.topmost, wc::topmost(window));
    /* It was applied at all: every case moves the window to (10, 20). */
    EXPECT_RECT_EQ(wc::moved(before, 10, 20), window_rect(window));
    EXPECT_EQ(0, total_closes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementBuiltinShown,
    ::testing::Values(
        BuiltinCase{"MainNotHiddenByZero", "/main", "0 10 20", true, false},
        BuiltinCase{"MainNotShownByOne", "/main", "1 10 20", false, false},
        BuiltinCase{"ExdlgNotHiddenByZero", "/exdlg", "0 10 20", true, false},
        BuiltinCase{"ExdlgNotShownByThree", "/exdlg", "3 10 20", false, true}),
    [](const ::testing::TestParamInfo<BuiltinCase> &info) {
        return case_name(info.param.name);
    });

/* ---- Field 5: opacity, applied to every kind of window ---- */

struct OpacityCase {
    const char *name;
    const char *key;
    const char *text;
    int alpha_before;  /* -1: opaque, not layered */
    bool layered;
    int alpha;         /* checked when layered */
};

void PrintTo(const OpacityCase &c, std::ostream *os) { *os << c.name; }

class PlacementOpacity : public SimTest,
                         public ::testing::WithParamInterface<OpacityCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        return wc::with_workspace(config, {{GetParam().key, GetParam().text}});
    }
};

TEST_P(PlacementOpacity, SixthFieldSetsOrClearsTransparency) {
    const OpacityCase &c = GetParam();
    HWND window = target_of(c.key);
    if (c.alpha_before >= 0) {
        wc::make_translucent(window, static_cast<BYTE>(c.alpha_before));
        ASSERT_EQ(c.alpha_before, wc::alpha(window));
    }

    wc::load_first_workspace();
    EXPECT_EQ(c.layered, wc::layered(window));
    if (c.layered) {
        EXPECT_EQ(c.alpha, wc::alpha(window));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementOpacity,
    ::testing::Values(
        OpacityCase{"Alpha128", "\"A\"", "1 10 20 300 200 128", -1, true, 128},
        OpacityCase{"Value256IsAlphaZero", "\"A\"", "1 10 20 300 200 256", -1, true, 0},
        OpacityCase{"LowEightBitsOnly", "\"A\"", "1 10 20 300 200 384", -1, true, 128},
        OpacityCase{"MinusOneIsAlpha255", "\"A\"", "1 10 20 300 200 -1", -1, true, 255},
        OpacityCase{"ReplacesAnEarlierAlpha", "\"A\"", "1 10 20 300 200 40", 200, true, 40},
        OpacityCase{"ZeroClears", "\"A\"", "1 10 20 300 200 0", 100, false, 0},
        OpacityCase{"FiveFieldsClear", "\"A\"", "1 10 20 300 200", 100, false, 0},
        OpacityCase{"OneFieldClears", "\"A\"", "1", 100, false, 0},
        OpacityCase{"NoNumberClears", "\"A\"", "abc", 100, false, 0},
        OpacityCase{"MainWindow", "/main", "1 20 20 800 600 128", -1, true, 128},
        OpacityCase{"MainWindowCleared", "/main", "1", 100, false, 0},
        OpacityCase{"ExdlgWindow", "/exdlg", "1 400 120 240 280 77", -1, true, 77},
        OpacityCase{"ExdlgWindowCleared", "/exdlg", "1 400 120", 100, false, 0}),
    [](const ::testing::TestParamInfo<OpacityCase> &info) {
        return case_name(info.param.name);
    });

/* ---- Lines that change nothing, or that must merely be survived ---- */

class PlacementEmpty : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", false)};
        return wc::with_workspace(
            config, {{key_of("A"), ""}, {"/main", ""}, {"/exdlg", ""}});
    }
};

TEST_F(PlacementEmpty, EmptyLineChangesNothingNotEvenOpacity) {
    HWND a = wc::filter_window(0);
    wc::make_topmost(a);
    wc::make_translucent(a, 100);
    wc::make_translucent(sim().main, 90);
    wc::make_translucent(sim().exdlg, 80);
    RECT a_before = window_rect(a);
    RECT main_before = window_rect(sim().main);
    RECT exdlg_before = window_rect(sim().exdlg);

    wc::load_first_workspace();
    EXPECT_RECT_EQ(a_before, window_rect(a));
    EXPECT_FALSE(wc::shown(0));
    EXPECT_EQ(0, wc::closes(0));
    EXPECT_TRUE(wc::topmost(a));
    EXPECT_EQ(100, wc::alpha(a));
    EXPECT_RECT_EQ(main_before, window_rect(sim().main));
    EXPECT_EQ(90, wc::alpha(sim().main));
    EXPECT_RECT_EQ(exdlg_before, window_rect(sim().exdlg));
    EXPECT_EQ(80, wc::alpha(sim().exdlg));
}

/* Whatever a hand-edited line holds, loading it must not bring the host
 * down, and the plug-in must go on working: a second workspace that follows
 * the bad one is still applied. */
struct OddCase {
    const char *name;
    std::string text;
};

void PrintTo(const OddCase &c, std::ostream *os) { *os << c.name; }

class PlacementOddLines : public SimTest,
                          public ::testing::WithParamInterface<OddCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        config.has_ini = true;
        config.ini = "[Bad]\r\n\"A\"=" + GetParam().text + "\r\n/main=" +
                     GetParam().text + "\r\n/exdlg=" + GetParam().text +
                     "\r\n[Good]\r\n\"A\"=1 10 20 300 200\r\n";
        return config;
    }
};

TEST_P(PlacementOddLines, AreSurvived) {
    wc::load_first_workspace();
    ASSERT_TRUE(IsWindow(wc::filter_window(0)));
    ASSERT_TRUE(IsWindow(sim().main));

    sim_command(IDM_WORKSPACE_FIRST + 1);
    sim_pump();
    EXPECT_TRUE(wc::shown(0));
    EXPECT_RECT_EQ(kResized, window_rect(wc::filter_window(0)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementOddLines,
    ::testing::Values(
        OddCase{"HugeNumbers", "99999999999 99999999999 99999999999 99999999999 "
                               "99999999999 99999999999"},
        OddCase{"HugeNegativeNumbers", "-99999999999 -99999999999 -99999999999 "
                                       "-99999999999 -99999999999 -99999999999"},
        OddCase{"LimitsOfInt", "2147483647 -2147483648 2147483647 -2147483648 "
                               "2147483647 -2147483648"},
        OddCase{"NegativeSize", "1 10 20 -300 -200"},
        OddCase{"LoneMinusSigns", "- - - - - -"},
        OddCase{"ManyFields", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},
        OddCase{"TenThousandDigits", "1 " + std::string(10000, '9')},
        OddCase{"TenThousandSpaces", "\"" + std::string(10000, ' ') + "\""},
        OddCase{"ControlCharacters", "\x01\x02\x7f \x80\xff"}),
    [](const ::testing::TestParamInfo<OddCase> &info) {
        return case_name(info.param.name);
    });

/* A line of 10,000 characters is read whole (past several buffer sizes),
 * and only its first six fields count. */
class PlacementLongLine : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", false)};
        std::string text = "1 10 20 300 200 128";
        while (text.size() < 10000) text += " 7";
        return wc::with_workspace(config, {{key_of("A"), text}});
    }
};

TEST_F(PlacementLongLine, FirstSixFieldsApply) {
    wc::load_first_workspace();
    HWND a = wc::filter_window(0);
    EXPECT_TRUE(wc::shown(0));
    EXPECT_RECT_EQ(kResized, window_rect(a));
    EXPECT_TRUE(wc::layered(a));
    EXPECT_EQ(128, wc::alpha(a));
}

/* ---- Applying a placement never activates the window ---- */

/* Nor takes the keyboard focus from the child window that has it. No show
 * command maximizes without activating the window, so after a maximize the
 * window that was active is given the activation back. */
struct ActivationCase {
    const char *name;
    std::vector<wc::Line> lines;
    bool a_was_maximized;   /* filter A before the load */
    bool a_maximized;       /* and after it */
};

void PrintTo(const ActivationCase &c, std::ostream *os) { *os << c.name; }

class PlacementActivation : public SimTest,
                            public ::testing::WithParamInterface<ActivationCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A"), wc::filter("B")};
        return wc::with_workspace(config, GetParam().lines);
    }
};

TEST_P(PlacementActivation, ActiveWindowStaysActive) {
    HWND a = wc::filter_window(0);
    HWND b = wc::filter_window(1);
    if (GetParam().a_was_maximized) ShowWindow(a, SW_MAXIMIZE);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, b,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(wc::activate(b));
    SetFocus(edit);
    ASSERT_EQ(edit, GetFocus());

    wc::load_first_workspace();
    EXPECT_EQ(b, GetActiveWindow());
    EXPECT_EQ(b, GetForegroundWindow());
    EXPECT_EQ(edit, GetFocus());
    /* It was applied. */
    EXPECT_EQ(GetParam().a_maximized, IsZoomed(a) != FALSE);
    EXPECT_RECT_EQ(kResized, GetParam().a_maximized ? wc::normal_rect(a) : window_rect(a));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementActivation,
    ::testing::Values(
        ActivationCase{"Placed",
                       {{key_of("A"), "3 10 20 300 200 128"},
                        {"/main", "1 30 40 500 400"},
                        {"/exdlg", "1 50 60"}},
                       false, false},
        ActivationCase{"Maximized",
                       {{key_of("A"), "5 10 20 300 200"}, {"/main", "4 30 40 500 400"}},
                       false, true},
        ActivationCase{"MaximizedAlready", {{key_of("A"), "5 10 20 300 200"}}, true, true}),
    [](const ::testing::TestParamInfo<ActivationCase> &info) {
        return case_name(info.param.name);
    });

/* ---- The extra flags: the extended-filter dialog is never resized ---- */

class PlacementExdlgSize : public SimTest {
protected:
    SimConfig Config() override {
        return wc::with_workspace(SimConfig(), {{"/exdlg", "1 10 20 300 200"},
                                                {"/main", "1 30 40 500 400"}});
    }
};

TEST_F(PlacementExdlgSize, ExdlgMovesButKeepsItsSizeWhileMainIsResized) {
    /* Sizable, so only the dialog's own rule can keep its size. */
    wc::make_sizable(sim().exdlg);
    ASSERT_TRUE(GetWindowLongA(sim().exdlg, GWL_STYLE) & WS_THICKFRAME);
    RECT before = window_rect(sim().exdlg);

    wc::load_first_workspace();
    EXPECT_RECT_EQ(wc::moved(before, 10, 20), window_rect(sim().exdlg));
    EXPECT_RECT_EQ((RECT{30, 40, 530, 440}), window_rect(sim().main));
}

/* ---- Centring a window from the List menu ---- */

/* A right-click on a List item centres its window on the primary monitor:
 * SM_CXFULLSCREEN and SM_CYFULLSCREEN halved, less half the window's size,
 * counted from the work area's top-left corner, which a taskbar at the top
 * or left moves; then the window is moved by the least that puts its title
 * bar inside the work area, so one wider or taller than it has its left
 * edge or its top at the work area's. Its size is kept. (Under Wine the two
 * metrics are the screen's whatever its work area: each case says which
 * edges the work area decides.) */
struct CentreCase {
    const char *name;
    RECT work;           /* the primary monitor's work area; empty: the whole screen */
    int width;
    int height;
    bool left_at_work;   /* else centred across */
    bool top_at_work;    /* else centred down */
};

void PrintTo(const CentreCase &c, std::ostream *os) { *os << c.name; }

class PlacementCentre : public SimTest, public ::testing::WithParamInterface<CentreCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("Lost", true, true, RECT{3000, 2500, 3250, 2670})};
        return config;
    }

    void TearDown() override {
        SimTest::TearDown();
        std::string error;
        if (work_changed_) {
            EXPECT_TRUE(sim_set_work_area(RECT{}, error)) << error;
        }
    }

    bool work_changed_ = false;
};

TEST_P(PlacementCentre, PutsTheTitleBarInTheWorkArea) {
    SKIP_UNLESS_ONE_MONITOR();
    const CentreCase &c = GetParam();
    RECT work = mon::kPrimary;
    if (!IsRectEmpty(&c.work)) {
        std::string error;
        work_changed_ = true;
        ASSERT_TRUE(sim_set_work_area(c.work, error)) << error;
        work = c.work;
    }
    HWND lost = wc::filter_window(0);
    wc::resize_freely(lost, c.width, c.height);
    RECT before = window_rect(lost);
    ASSERT_EQ(c.width, before.right - before.left);
    ASSERT_EQ(c.height, before.bottom - before.top);
    sim_send(WM_MENURBUTTONUP, 0, reinterpret_cast<LPARAM>(wc::list_submenu()));

    int x = c.left_at_work ? work.left
                           : work.left + GetSystemMetrics(SM_CXFULLSCREEN) / 2 - c.width / 2;
    int y = c.top_at_work ? work.top
                          : work.top + GetSystemMetrics(SM_CYFULLSCREEN) / 2 - c.height / 2;
    EXPECT_RECT_EQ((RECT{x, y, x + c.width, y + c.height}), window_rect(lost));
    EXPECT_GE(y, work.top);
    EXPECT_LE(y + GetSystemMetrics(SM_CYCAPTION), work.bottom);
}

const RECT kWholeScreen = {};
const RECT kTaskbarAtTheTop = {0, 40, 1280, 1024};
const RECT kTaskbarAtTheLeft = {60, 0, 1280, 1024};

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementCentre,
    ::testing::Values(
        CentreCase{"FitsAsEver", kWholeScreen, 250, 170, false, false},
        CentreCase{"Taller", kWholeScreen, 300, 1200, false, true},
        CentreCase{"Wider", kWholeScreen, 1500, 200, true, false},
        CentreCase{"TallerAndWider", kWholeScreen, 1500, 1200, true, true},
        CentreCase{"TaskbarAtTheTop", kTaskbarAtTheTop, 250, 170, false, false},
        CentreCase{"TaskbarAtTheTopTaller", kTaskbarAtTheTop, 300, 1200, false, true},
        CentreCase{"TaskbarAtTheLeft", kTaskbarAtTheLeft, 250, 170, false, false},
        CentreCase{"TaskbarAtTheLeftWider", kTaskbarAtTheLeft, 1500, 200, true, false}),
    [](const ::testing::TestParamInfo<CentreCase> &info) {
        return case_name(info.param.name);
    });

/* ---- The written line ---- */

class PlacementWritten : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", false, true, RECT{-8, -8, 792, 592}),
                          wc::filter("B", true, false, RECT{60, 80, 300, 280})};
        return config;
    }
};

TEST_F(PlacementWritten, FiveFieldsFromVisibilityAndOuterRectangle) {
    /* Topmost and transparency are never written. */
    wc::make_topmost(wc::filter_window(1));
    wc::make_translucent(wc::filter_window(1), 128);
    RECT main = window_rect(sim().main);
    RECT exdlg = window_rect(sim().exdlg);
    auto line = [](const std::string &key, int shown, const RECT &r) {
        return key + "=" + placement_text(shown, r);
    };

    SimDialogResult dialog = save_as("Saved");
    ASSERT_TRUE(dialog.error.empty()) << dialog.error;

    std::vector<std::string> expected = {
        line("/main", 1, main), line("/exdlg", 1, exdlg),
        "\"A\"=0 -8 -8 800 600", "\"B\"=1 60 80 240 200"};
    std::string written;
    for (const std::string &l : expected) written += l + "\r\n";
    expected.push_back("/setup=" + setups::value(written, 1, setups::today()));
    EXPECT_EQ(expected, wc::section_lines("Saved")) << sim_ini_bytes();
}

TEST_F(PlacementWritten, HiddenMainAndExdlgWriteZero) {
    ShowWindow(sim().main, SW_HIDE);
    ShowWindow(sim().exdlg, SW_HIDE);
    SimDialogResult dialog = save_as("Saved");
    ASSERT_TRUE(dialog.error.empty()) << dialog.error;

    std::vector<std::string> lines = wc::section_lines("Saved");
    /* And the setup line. */
    ASSERT_EQ(5u, lines.size()) << sim_ini_bytes();
    EXPECT_EQ("/main=0 ", lines[0].substr(0, 8));
    EXPECT_EQ("/exdlg=0 ", lines[1].substr(0, 9));
}

}  // namespace

/* ---- Minimized and maximized windows ---- */

namespace {

using wc::bring_to;
using wc::normal_rect;
using wc::placement_of;
using wc::Start;

}  // namespace

/* A save writes a minimized or maximized window's normal rectangle, never
 * the icon's place or the whole screen, and marks a maximized one (also one
 * that was minimized from maximized) with bit 2 (value 4). */
struct StateSaveCase {
    const char *name;
    const char *key;
    Start start;
    const char *expected;
};

void PrintTo(const StateSaveCase &c, std::ostream *os) { *os << c.name; }

class PlacementStateSaved : public SimTest,
                            public ::testing::WithParamInterface<StateSaveCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A"), wc::filter("B", true, true, RECT{60, 80, 300, 280})};
        return config;
    }
};

TEST_P(PlacementStateSaved, WritesTheNormalRectangle) {
    const StateSaveCase &c = GetParam();
    bring_to(target_of(c.key), c.start);
    SimDialogResult dialog = save_as("Saved");
    ASSERT_TRUE(dialog.error.empty()) << dialog.error;

    std::vector<std::string> lines = wc::section_lines("Saved");
    std::string key = c.key[0] == '/' ? c.key : key_of(c.key);
    std::string found;
    for (const std::string &line : lines)
        if (line.compare(0, key.size() + 1, key + "=") == 0) found = line.substr(key.size() + 1);
    EXPECT_EQ(c.expected, found) << sim_ini_bytes();
    /* The other filter, left alone, is written as ever, before the setup
     * line. */
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("\"B\"=1 60 80 240 200", lines[lines.size() - 2]);
    EXPECT_EQ("/setup=", lines.back().substr(0, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementStateSaved,
    ::testing::Values(
        StateSaveCase{"Normal", "A", Start::Normal, "1 100 100 240 160"},
        StateSaveCase{"Maximized", "A", Start::Maximized, "5 100 100 240 160"},
        StateSaveCase{"Minimized", "A", Start::Minimized, "1 100 100 240 160"},
        StateSaveCase{"MinimizedFromMaximized", "A", Start::MinimizedFromMaximized,
                      "5 100 100 240 160"},
        StateSaveCase{"HiddenMaximized", "A", Start::HiddenMaximized, "4 100 100 240 160"},
        StateSaveCase{"MainMaximized", "/main", Start::Maximized, "5 20 20 800 600"},
        StateSaveCase{"MainMinimized", "/main", Start::Minimized, "1 20 20 800 600"},
        StateSaveCase{"ExdlgMinimized", "/exdlg", Start::Minimized, "1 400 120 240 280"}),
    [](const ::testing::TestParamInfo<StateSaveCase> &info) {
        return case_name(info.param.name);
    });

/* A load with bit 4 maximizes a shown window on the monitor of its normal
 * rectangle, one without it restores a maximized window first, a minimized
 * window stays minimized and comes back as the line says, and a hidden
 * window is never shown by it: only the host's toggle shows it. */
struct StateLoadCase {
    const char *name;
    const char *key;
    Start start;
    const char *text;
    bool zoomed;
    bool iconic;
    int restores_maximized;   /* of a minimized window; -1: not checked */
    bool visible;
    int closes;
};

void PrintTo(const StateLoadCase &c, std::ostream *os) { *os << c.name; }

class PlacementStateLoaded : public SimTest,
                             public ::testing::WithParamInterface<StateLoadCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        return wc::with_workspace(config, {{GetParam().key, GetParam().text}});
    }
};

TEST_P(PlacementStateLoaded, TakesTheStateAndNormalRectangle) {
    const StateLoadCase &c = GetParam();
    HWND window = target_of(c.key);
    wc::count_closes(window);
    const RECT before = window_rect(window);
    bring_to(window, c.start);
    bool was_visible = IsWindowVisible(window) != FALSE;

    sim_command(IDM_WORKSPACE_FIRST);
    /* Before the host's toggles run, visibility is what it was. */
    EXPECT_EQ(was_visible, IsWindowVisible(window) != FALSE);
    sim_pump();

    const RECT target = c.key == std::string("/exdlg") ? wc::moved(before, 30, 40)
                        : c.key[0] == '/'              ? RECT{30, 40, 530, 440}
                                                       : kResized;
    EXPECT_EQ(c.zoomed, IsZoomed(window) != FALSE);
    EXPECT_EQ(c.iconic, IsIconic(window) != FALSE);
    EXPECT_EQ(c.visible, IsWindowVisible(window) != FALSE);
    EXPECT_RECT_EQ(target, normal_rect(window));
    if (!c.zoomed && !c.iconic) {
        EXPECT_RECT_EQ(target, window_rect(window));
    }
    if (c.iconic && c.restores_maximized >= 0) {
        EXPECT_EQ(c.restores_maximized != 0,
                  (placement_of(window).flags & WPF_RESTORETOMAXIMIZED) != 0);
    }
    if (c.zoomed) {
        /* Maximized over the monitor, not at the line's size. */
        EXPECT_LT(kResized.right - kResized.left, window_rect(window).right - window_rect(window).left);
    }
    EXPECT_EQ(c.closes, c.key[0] == '/' ? wc::counted_closes(window) : wc::closes(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementStateLoaded,
    ::testing::Values(
        StateLoadCase{"BitFourMaximizes", "\"A\"", Start::Normal, "5 10 20 300 200",
                      true, false, false, true, 0},
        StateLoadCase{"BitFourOnAMaximizedWindowSetsItsNormalRectangle", "\"A\"",
                      Start::Maximized, "5 10 20 300 200", true, false, false, true, 0},
        StateLoadCase{"WithoutBitFourAMaximizedWindowIsRestored", "\"A\"", Start::Maximized,
                      "1 10 20 300 200", false, false, false, true, 0},
        StateLoadCase{"AMinimizedWindowStaysMinimized", "\"A\"", Start::Minimized,
                      "1 10 20 300 200", false, true, 0, true, 0},
        StateLoadCase{"AMinimizedWindowComesBackMaximized", "\"A\"", Start::Minimized,
                      "5 10 20 300 200", false, true, 1, true, 0},
        /* Windows clears the window's restore-to-maximized mark here; Wine
         * keeps it, so only the rectangle is checked. */
        StateLoadCase{"AMinimizedWindowComesBackNormal", "\"A\"", Start::MinimizedFromMaximized,
                      "1 10 20 300 200", false, true, -1, true, 0},
        StateLoadCase{"MaximizingNeverShowsAHiddenWindow", "\"A\"", Start::Hidden,
                      "4 10 20 300 200", false, false, false, false, 0},
        StateLoadCase{"AHiddenWindowIsShownByTheToggleOnly", "\"A\"", Start::Hidden,
                      "5 10 20 300 200", false, false, false, true, 1},
        StateLoadCase{"AHiddenMaximizedWindowTakesItsNormalRectangle", "\"A\"",
                      Start::HiddenMaximized, "0 10 20 300 200", true, false, false, false, 0},
        StateLoadCase{"MainMaximized", "/main", Start::Normal, "4 30 40 500 400", true, false,
                      false, true, 0},
        StateLoadCase{"MainRestored", "/main", Start::Maximized, "0 30 40 500 400", false,
                      false, false, true, 0},
        StateLoadCase{"TheExdlgIsNeverMaximized", "/exdlg", Start::Normal, "5 30 40 500 400",
                      false, false, false, true, 0},
        StateLoadCase{"HiddenMainIsNotShown", "/main", Start::Hidden, "5 30 40 500 400", false,
                      false, false, false, 0}),
    [](const ::testing::TestParamInfo<StateLoadCase> &info) {
        return case_name(info.param.name);
    });

/* A minimized window whose line says maximized is given the mark that
 * brings it back maximized with SW_SHOWMINIMIZED, the one show command the
 * mark is documented for; one whose line does not, with SW_SHOWMINNOACTIVE.
 * It stays minimized either way, and the window that was active and in the
 * foreground before the load still is after it. */
struct MinimizedCase {
    const char *name;
    const char *key;
    Start start;
    const char *text;
    int show;                 /* the one show command the window is given */
    bool restores_maximized;
};

void PrintTo(const MinimizedCase &c, std::ostream *os) { *os << c.name; }

class PlacementMinimized : public SimTest,
                           public ::testing::WithParamInterface<MinimizedCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A"), wc::filter("B")};
        return wc::with_workspace(config, {{GetParam().key, GetParam().text}});
    }
};

TEST_P(PlacementMinimized, ComesBackAsTheLineSaysAndLeavesTheActiveWindow) {
    const MinimizedCase &c = GetParam();
    HWND window = target_of(c.key);
    HWND b = wc::filter_window(1);
    bring_to(window, c.start);
    ASSERT_TRUE(wc::activate(b));

    std::vector<int> shows;
    {
        wc::ShowCommands recorded(window);
        ASSERT_TRUE(recorded.hooked());
        wc::load_first_workspace();
        shows = recorded.seen();
    }
    EXPECT_EQ(std::vector<int>{c.show}, shows);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(b, GetActiveWindow());
    EXPECT_EQ(b, GetForegroundWindow());
    const RECT target = c.key[0] == '/' ? RECT{30, 40, 530, 440} : kResized;
    EXPECT_RECT_EQ(target, normal_rect(window));

    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(c.restores_maximized, IsZoomed(window) != FALSE);
    EXPECT_RECT_EQ(target, normal_rect(window));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementMinimized,
    ::testing::Values(
        MinimizedCase{"MaximizedLine", "\"A\"", Start::Minimized, "5 10 20 300 200",
                      SW_SHOWMINIMIZED, true},
        MinimizedCase{"MaximizedLineOnAWindowMinimizedFromMaximized", "\"A\"",
                      Start::MinimizedFromMaximized, "5 10 20 300 200", SW_SHOWMINIMIZED, true},
        MinimizedCase{"PlainLine", "\"A\"", Start::Minimized, "1 10 20 300 200",
                      SW_SHOWMINNOACTIVE, false},
        MinimizedCase{"MainMaximizedLine", "/main", Start::Minimized, "4 30 40 500 400",
                      SW_SHOWMINIMIZED, true}),
    [](const ::testing::TestParamInfo<MinimizedCase> &info) {
        return case_name(info.param.name);
    });

/* What a save writes of a maximized window, a load puts back. */
class PlacementStateRoundTrip : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        return config;
    }
};

TEST_F(PlacementStateRoundTrip, MaximizedWindowComesBackMaximizedOverItsNormalRectangle) {
    HWND a = wc::filter_window(0);
    ShowWindow(a, SW_MAXIMIZE);
    ASSERT_TRUE(save_as("Max").error.empty());
    ShowWindow(a, SW_RESTORE);
    SetWindowPos(a, nullptr, 300, 300, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(IsZoomed(a));

    wc::load_first_workspace();
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_RECT_EQ(kStartRect, normal_rect(a));
    ShowWindow(a, SW_RESTORE);
    EXPECT_RECT_EQ(kStartRect, window_rect(a));
}
