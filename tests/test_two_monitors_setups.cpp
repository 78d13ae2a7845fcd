/*
 * Workspaces restored on other monitors than they were saved on, on the
 * test display of scripts/two-monitors.sh, its outputs laid out anew while
 * the host runs: each window goes to the monitor that corresponds to its
 * own, at its place within it, and a workspace saved on several setups
 * gives each its own arrangement back. Every expected rectangle is worked
 * out by hand from the rules a load follows (the same rectangle, the same
 * unique size, primary to primary, the same direction, the rest to the
 * primary; on another work-area size x' = left' + (x - left) * (width' -
 * w) / (width - w), rounded toward zero), and written out beside the case.
 * No load may change a byte of the file. Without that display these tests
 * skip.
 */
#include "monitors.h"
#include "workspace_ui.h"

#include <ostream>

namespace {

/* A layout of the test display and the monitors Windows reports for it,
 * their work areas the monitors themselves (the display has no taskbar). */
struct Desk {
    const char *words;
    std::vector<RECT> monitors;
};

namespace desk {

const Desk kDefault = {mon::kDefaultLayout, {mon::kPrimary, mon::kSecond}};
const Desk kSecondLeft = {"DUMMY0=1280x1024@0,0* DUMMY1=1024x768@-1024,0",
                          {{0, 0, 1280, 1024}, {-1024, 0, 0, 768}}};
const Desk kSecondOff = {"DUMMY0=1280x1024@0,0* DUMMY1=off", {{0, 0, 1280, 1024}}};
const Desk kSmallerPrimary = {"DUMMY0=800x600@0,0* DUMMY1=1024x768@800,0",
                              {{0, 0, 800, 600}, {800, 0, 1824, 768}}};
const Desk kThree = {"DUMMY0=1280x1024@0,0* DUMMY1=1024x768@1280,0 DUMMY2=800x600@2304,0",
                     {mon::kPrimary, mon::kSecond, {2304, 0, 3104, 600}}};
/* One monitor above the primary and one below it, and then both of
 * another size: no rectangle and no size is found again, only their
 * directions. */
const Desk kAboveAndBelow = {
    "DUMMY0=1280x1024@0,0* DUMMY1=1024x768@0,-768 DUMMY2=800x600@128,1024",
    {mon::kPrimary, {0, -768, 1024, 0}, {128, 1024, 928, 1624}}};
const Desk kLargerAboveAndBelow = {
    "DUMMY0=1280x1024@0,0* DUMMY1=1600x900@0,-900 DUMMY2=1600x900@0,1024",
    {mon::kPrimary, {0, -900, 1600, 0}, {0, 1024, 1600, 1924}}};
/* Wine names the new primary \\.\DISPLAY1 and puts it at 0,0. */
const Desk kSecondPrimary = {"DUMMY1=1024x768@0,0* DUMMY0=1280x1024@1024,0",
                             {{0, 0, 1024, 768}, {1024, 0, 2304, 1024}}};

}  // namespace desk

RECT at(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

/* The host's windows: "main", "exdlg" (240 x 280, never resized) or one of
 * the filters of kFilters. */
const std::vector<SimFilterConfig> kFilters = {
    filter_config("Levels", at(60, 80, 240, 160)),
    filter_config("Sharpen", at(320, 90, 240, 160)),
    filter_config("Noise Reduction", at(540, 100, 260, 230)),
    filter_config("Color", at(200, 300, 400, 300)),
    filter_config("Fixed", at(300, 200, 900, 700), true, false),
};

/* Where a window is put before a save, or is expected after a load; for
 * a maximized one, its normal rectangle and the monitor it is maximized
 * on. */
struct Place {
    const char *window;
    RECT rect;
    RECT maximized_on = {};
};

enum class Act {
    Save,      /* through the name dialog, as "W" */
    Edit,      /* the places' lines rewritten by hand, "1 left top width height" */
    Menu,      /* the Workspace menu's item */
    AutoLoad,  /* the host's signal, "W" being its checked entry */
};

struct Step {
    Act act;
    const Desk *desk;   /* laid out first; none for an edit */
    std::vector<Place> places;
};

struct SetupCase {
    const char *name;
    std::vector<Step> steps;
    bool keep_on_screen = true;
};

void PrintTo(const SetupCase &c, std::ostream *os) { *os << c.name; }

/* The base of these tests: a host with the filters of kFilters, whose
 * checked profile entry is "W", and the steps a case takes. */
class SetupsTest : public TwoMonitorsTest {
protected:
    static SimConfig HostConfig(bool keep_on_screen) {
        SimConfig config;
        config.filters = kFilters;
        config.settings["keep_on_screen"] = keep_on_screen ? MF_CHECKED : 0;
        config.settings["auto_load"] = MF_CHECKED;
        config.host_menu = {sim_item("W", true), sim_separator()};
        return config;
    }

    static HWND WindowOf(const std::string &name) {
        if (name == "main") return sim().main;
        if (name == "exdlg") return sim().exdlg;
        return filter_window(name);
    }

    static std::vector<HWND> AllWindows() {
        std::vector<HWND> windows = {sim().main, sim().exdlg};
        for (const SimFilter &filter : sim().filters) windows.push_back(filter.window);
        return windows;
    }

    /* A layout change as Windows makes it known to the plug-in. */
    void LayOut(const Desk &to) {
        if (current_ == &to) return;
        ASSERT_TRUE(Layout(to.words, to.monitors));
        current_ = &to;
        sim_display_change();
        sim_pump();
    }

    static void Arrange(const std::vector<Place> &places) {
        for (const Place &p : places) {
            HWND window = WindowOf(p.window);
            ASSERT_TRUE(window) << p.window;
            if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
            move_window(window, p.rect);
            if (!IsRectEmpty(&p.maximized_on)) ShowWindow(window, SW_MAXIMIZE);
        }
    }

    /* Every window elsewhere on the primary, restored, its size kept: a
     * load must move each one to show where it goes. */
    static void Scramble() {
        int i = 0;
        for (HWND window : AllWindows()) {
            if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
            SetWindowPos(window, nullptr, 33 + 17 * i, 27 + 13 * i, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ++i;
        }
    }

    static void Save() {
        SimDialogResult result = save_as("W");
        EXPECT_TRUE(result.appeared) << result.error;
        EXPECT_FALSE(result.timed_out);
    }

    /* Each place's line rewritten in the file, as a hand would. */
    static void Edit(const std::vector<Place> &places) {
        std::string bytes = sim_ini_bytes();
        for (const Place &p : places) {
            std::string key = p.window == std::string("main")    ? "/main"
                              : p.window == std::string("exdlg") ? "/exdlg"
                                                                 : key_of(p.window);
            size_t start = bytes.find("\r\n" + key + "=");
            ASSERT_NE(start, std::string::npos) << key;
            start += 2 + key.size() + 1;
            size_t end = bytes.find("\r\n", start);
            bytes.replace(start, end - start, placement_text(1, p.rect));
        }
        sim_write_ini(bytes);
    }

    static void Load(Act act) {
        if (act == Act::Menu) {
            open_workspace(0);
            return;
        }
        sim_notify(0);
        sim_pump();
    }

    static RECT MonitorOf(HWND window) {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), &info);
        return info.rcMonitor;
    }

    static void ExpectPlaces(const std::vector<Place> &places) {
        for (const Place &p : places) {
            SCOPED_TRACE(p.window);
            HWND window = WindowOf(p.window);
            bool maximized = !IsRectEmpty(&p.maximized_on);
            EXPECT_RECT_EQ(p.rect, wc::normal_rect(window));
            EXPECT_EQ(maximized, IsZoomed(window) != FALSE);
            if (maximized) {
                EXPECT_RECT_EQ(p.maximized_on, MonitorOf(window));
            } else {
                EXPECT_RECT_EQ(p.rect, window_rect(window));
            }
        }
    }

    void Take(const Step &step) {
        if (step.act != Act::Edit) LayOut(*step.desk);
        if (HasFatalFailure()) return;
        switch (step.act) {
        case Act::Save:
            Arrange(step.places);
            Save();
            return;
        case Act::Edit:
            Edit(step.places);
            return;
        case Act::Menu:
        case Act::AutoLoad: {
            std::string file = sim_ini_bytes();
            Scramble();
            Load(step.act);
            ExpectPlaces(step.places);
            EXPECT_EQ(sim_ini_bytes(), file) << "a load wrote the file";
            return;
        }
        }
    }

    const Desk *current_ = &desk::kDefault;
};

class TwoMonitorsSetups : public SetupsTest, public ::testing::WithParamInterface<SetupCase> {
protected:
    SimConfig Config() override { return HostConfig(GetParam().keep_on_screen); }
};

TEST_P(TwoMonitorsSetups, PutsEachWindowOnTheMonitorThatCorrespondsToItsOwn) {
    int n = 0;
    for (const Step &step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        Take(step);
        if (HasFatalFailure()) return;
    }
}

/* The second, 1024 x 768, matches by its size wherever it is; a window
 * on a work area of the same size moves by the same offset. */
const SetupCase kMovedLeft = {
    "SecondMovedFromRightToLeft",
    {{Act::Save, &desk::kDefault,
      {{"main", at(1300, 100, 800, 600)},
       {"exdlg", at(2000, 400, 240, 280)},
       {"Levels", at(1500, 200, 240, 160)},
       {"Sharpen", at(300, 300, 240, 160)},
       {"Color", at(1400, 100, 400, 300), mon::kSecond}}},
     /* Offset -2304 on the second; the primary is where it was. */
     {Act::Menu, &desk::kSecondLeft,
      {{"main", at(-1004, 100, 800, 600)},
       {"exdlg", at(-304, 400, 240, 280)},
       {"Levels", at(-804, 200, 240, 160)},
       {"Sharpen", at(300, 300, 240, 160)},
       {"Color", at(-904, 100, 400, 300), {-1024, 0, 0, 768}}}}}};

/* The second's windows go to the primary, 1280 x 1024, each at its share
 * of the free travel there: Levels and Sharpen, 60 apart on the second,
 * stay apart and in their order. The second plugged back in, each is
 * where it was saved. */
const std::vector<Place> kOnTheSecond = {
    {"main", at(1300, 100, 800, 600)},
    {"exdlg", at(2000, 400, 240, 280)},
    {"Levels", at(1300, 150, 240, 160)},
    {"Sharpen", at(1600, 150, 240, 160)},
    {"Noise Reduction", at(100, 500, 260, 230)},
    {"Color", at(1400, 100, 400, 300), mon::kSecond},
};
const SetupCase kUnplugged = {
    "SecondUnpluggedAndPluggedBackIn",
    {{Act::Save, &desk::kDefault, kOnTheSecond},
     {Act::Menu, &desk::kSecondOff,
      /* main: x 20 * 480 / 224 = 42, y 100 * 424 / 168 = 252;
       * exdlg: 720 * 1040 / 784 = 955, 400 * 744 / 488 = 609;
       * Levels: 20 * 1040 / 784 = 26, 150 * 864 / 608 = 213;
       * Sharpen: 320 * 1040 / 784 = 424, 213;
       * Color: 120 * 880 / 624 = 169, 100 * 724 / 468 = 154. */
      {{"main", at(42, 252, 800, 600)},
       {"exdlg", at(955, 609, 240, 280)},
       {"Levels", at(26, 213, 240, 160)},
       {"Sharpen", at(424, 213, 240, 160)},
       {"Noise Reduction", at(100, 500, 260, 230)},
       {"Color", at(169, 154, 400, 300), mon::kPrimary}}},
     {Act::Menu, &desk::kDefault, kOnTheSecond}}};

/* The second matches by its size and keeps its offset (-480); the primary
 * goes to the smaller primary, 800 x 600. */
const SetupCase kSmallerPrimary = {
    "SmallerPrimary",
    {{Act::Save, &desk::kDefault,
      {{"main", at(20, 20, 800, 600)},
       {"exdlg", at(600, 700, 240, 280)},
       {"Levels", at(1500, 200, 240, 160)},
       {"Sharpen", at(1040, 300, 240, 160)},
       {"Noise Reduction", at(100, 100, 1000, 700)},
       {"Color", at(440, 362, 400, 300)},
       {"Fixed", at(200, 150, 900, 700)}}},
     {Act::Menu, &desk::kSmallerPrimary,
      /* main fits exactly: at the corner. exdlg: 600 * 560 / 1040 = 323,
       * 700 * 320 / 744 = 301. Sharpen at the right edge stays there
       * (1040 * 560 / 1040 = 560), 300 * 440 / 864 = 152. Noise Reduction,
       * larger, shrinks with the work area: 1000 * 800 / 1280 = 625 wide
       * at 100 * 800 / 1280 = 62, 700 * 600 / 1024 = 410 high at
       * 100 * 600 / 1024 = 58. Color, centred, stays centred. Fixed
       * cannot be resized: its size at the corner. */
      {{"main", at(0, 0, 800, 600)},
       {"exdlg", at(323, 301, 240, 280)},
       {"Levels", at(1020, 200, 240, 160)},
       {"Sharpen", at(560, 152, 240, 160)},
       {"Noise Reduction", at(62, 58, 625, 410)},
       {"Color", at(200, 150, 400, 300)},
       {"Fixed", at(0, 0, 900, 700)}}}}};

/* The third, 800 x 600, is gone, and no monitor of its size or direction
 * is left: its windows go to the primary. Levels and Sharpen, 50 apart,
 * stay apart and in their order: 26 * 1040 / 560 = 48 and
 * 316 * 1040 / 560 = 586, both at 250 * 864 / 440 = 490. */
const SetupCase kThreeSaved = {
    "ThreeSavedTwoNow",
    {{Act::Save, &desk::kThree,
      {{"main", at(20, 20, 800, 600)},
       {"exdlg", at(1500, 300, 240, 280)},
       {"Levels", at(2330, 250, 240, 160)},
       {"Sharpen", at(2620, 250, 240, 160)},
       {"Color", at(2404, 100, 400, 300), {2304, 0, 3104, 600}}}},
     /* Color: 100 * 880 / 400 = 220, 100 * 724 / 300 = 241. */
     {Act::Menu, &desk::kDefault,
      {{"main", at(20, 20, 800, 600)},
       {"exdlg", at(1500, 300, 240, 280)},
       {"Levels", at(48, 490, 240, 160)},
       {"Sharpen", at(586, 490, 240, 160)},
       {"Color", at(220, 241, 400, 300), mon::kPrimary}}}}};

/* Each monitor matches by its size: the primary's windows move by +1024
 * to where it is now, the second's by -1280 onto the new primary. */
const SetupCase kSecondPrimary = {
    "SecondMadePrimary",
    {{Act::Save, &desk::kDefault,
      {{"main", at(20, 20, 800, 600)},
       {"exdlg", at(2000, 400, 240, 280)},
       {"Levels", at(1500, 200, 240, 160)},
       {"Sharpen", at(300, 700, 240, 160)},
       {"Color", at(100, 100, 400, 300), mon::kPrimary}}},
     {Act::Menu, &desk::kSecondPrimary,
      {{"main", at(1044, 20, 800, 600)},
       {"exdlg", at(720, 400, 240, 280)},
       {"Levels", at(220, 200, 240, 160)},
       {"Sharpen", at(1324, 700, 240, 160)},
       {"Color", at(1124, 100, 400, 300), {1024, 0, 2304, 1024}}}}}};

/* Above goes above, below below: Levels 100 * 1360 / 784 = 173,
 * -900 + 168 * 740 / 608 = -696; Sharpen 172 * 1360 / 560 = 417,
 * 1024 + 176 * 740 / 440 = 1320. */
const SetupCase kDirections = {
    "AboveAndBelowByTheirDirection",
    {{Act::Save, &desk::kAboveAndBelow,
      {{"main", at(20, 20, 800, 600)},
       {"Levels", at(100, -600, 240, 160)},
       {"Sharpen", at(300, 1200, 240, 160)}}},
     {Act::Menu, &desk::kLargerAboveAndBelow,
      {{"main", at(20, 20, 800, 600)},
       {"Levels", at(173, -696, 240, 160)},
       {"Sharpen", at(417, 1320, 240, 160)}}}}};

/* A position edited by hand since the save makes the whole arrangement
 * one of no known setup: every line is applied as written, then brought
 * within reach as ever (to the primary's edge). */
const SetupCase kHandEdited = {
    "HandEditedLineAppliedAsWritten",
    {{Act::Save, &desk::kDefault,
      {{"Levels", at(1500, 200, 240, 160)}, {"Sharpen", at(1600, 300, 240, 160)}}},
     {Act::Edit, nullptr, {{"Levels", at(1510, 210, 240, 160)}}},
     {Act::Menu, &desk::kSecondOff,
      {{"Levels", at(1040, 210, 240, 160)}, {"Sharpen", at(1040, 300, 240, 160)}}}}};

/* Carrying windows is part of keeping them on screen. */
const std::vector<Place> kAcrossBoth = {
    {"main", at(1300, 100, 800, 600)},
    {"Levels", at(1500, 200, 240, 160)},
    {"Sharpen", at(300, 300, 240, 160)},
};
SetupCase unchecked(SetupCase c) {
    c.keep_on_screen = false;
    return c;
}
const SetupCase kKeepOff = unchecked(
    {"KeepWindowsOnScreenUncheckedAppliesTheLinesAsWritten",
     {{Act::Save, &desk::kDefault, kAcrossBoth}, {Act::Menu, &desk::kSecondOff, kAcrossBoth}}});

INSTANTIATE_TEST_SUITE_P(Table, TwoMonitorsSetups,
                         ::testing::Values(kMovedLeft, kUnplugged, kSmallerPrimary, kThreeSaved,
                                           kSecondPrimary, kDirections, kHandEdited, kKeepOff),
                         [](const ::testing::TestParamInfo<SetupCase> &info) {
                             return std::string(info.param.name);
                         });

/* ---- One arrangement a setup ---- */

/* Saved on both monitors, then again on the primary alone: each setup
 * gets back exactly the arrangement saved on it, by whichever way the
 * workspace is loaded, and with Keep windows on screen unchecked too. */
const std::vector<Place> kOnBoth = {
    {"main", at(1300, 100, 800, 600)},
    {"exdlg", at(2000, 400, 240, 280)},
    {"Levels", at(1500, 200, 240, 160)},
    {"Sharpen", at(300, 300, 240, 160)},
};
const std::vector<Place> kOnOne = {
    {"main", at(20, 20, 800, 600)},
    {"exdlg", at(900, 650, 240, 280)},
    {"Levels", at(700, 500, 240, 160)},
    {"Sharpen", at(100, 600, 240, 160)},
};
SetupCase variants(const char *name, Act load) {
    return {name,
            {{Act::Save, &desk::kDefault, kOnBoth},
             {Act::Save, &desk::kSecondOff, kOnOne},
             {load, &desk::kSecondOff, kOnOne},
             {load, &desk::kDefault, kOnBoth}}};
}

/* On a setup neither was saved on, the arrangement whose monitors match
 * best is carried: both have the primary's rectangle, but only the one of
 * two monitors has the second's size too, though saved before the other.
 * Offset -2304 on the second. */
SetupCase best_match() {
    SetupCase c = variants("NeitherSetupTheBestMatchCarried", Act::Menu);
    c.steps.push_back({Act::Menu, &desk::kSecondLeft,
                       {{"main", at(-1004, 100, 800, 600)},
                        {"exdlg", at(-304, 400, 240, 280)},
                        {"Levels", at(-804, 200, 240, 160)},
                        {"Sharpen", at(300, 300, 240, 160)}}});
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TwoMonitorsSetups,
    ::testing::Values(variants("FromTheMenu", Act::Menu),
                      variants("ByAutoLoad", Act::AutoLoad),
                      unchecked(variants("KeepWindowsOnScreenUnchecked", Act::Menu)),
                      best_match()),
    [](const ::testing::TestParamInfo<SetupCase> &info) { return std::string(info.param.name); });

/* ---- The setup saved on ---- */

/* Restored on the setup it was saved on, a workspace is restored as the
 * same lines without the setup line are: the same places, the same
 * batches of moves, the same debugger output, and no byte written. */
struct OwnCase {
    const char *name;
    const Desk *desk;
    std::vector<Place> places;
};

void PrintTo(const OwnCase &c, std::ostream *os) { *os << c.name; }

class TwoMonitorsOwnSetup : public SetupsTest, public ::testing::WithParamInterface<OwnCase> {
protected:
    SimConfig Config() override { return HostConfig(true); }

    struct Restored {
        std::vector<RECT> normal;
        std::vector<bool> zoomed;
        SimBatches batches;
        std::vector<std::string> debug;
    };

    static Restored LoadScrambled() {
        std::string file = sim_ini_bytes();
        Scramble();
        sim().batches = SimBatches();
        sim_clear_debug_strings();
        open_workspace(0);
        EXPECT_EQ(sim_ini_bytes(), file) << "a load wrote the file";
        Restored r;
        for (HWND window : AllWindows()) {
            r.normal.push_back(wc::normal_rect(window));
            r.zoomed.push_back(IsZoomed(window) != FALSE);
        }
        r.batches = sim().batches;
        r.debug = sim_debug_strings();
        return r;
    }
};

TEST_P(TwoMonitorsOwnSetup, RestoresAsTheSameLinesWithoutTheSetupLine) {
    const OwnCase &c = GetParam();
    LayOut(*c.desk);
    ASSERT_FALSE(HasFatalFailure());
    Arrange(c.places);
    Save();
    ASSERT_TRUE(sim_watch_batches());

    Restored with_setup = LoadScrambled();
    ExpectPlaces(c.places);

    std::string file = sim_ini_bytes();
    size_t start = file.find("\r\n/setup=");
    ASSERT_NE(start, std::string::npos) << file;
    size_t end = file.find("\r\n", start + 2);
    sim_write_ini(file.erase(start, end - start));
    Restored without = LoadScrambled();

    for (size_t i = 0; i < with_setup.normal.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_RECT_EQ(without.normal[i], with_setup.normal[i]);
        EXPECT_EQ(without.zoomed[i], with_setup.zoomed[i]);
    }
    EXPECT_EQ(without.batches.begins, with_setup.batches.begins);
    EXPECT_EQ(without.batches.defers, with_setup.batches.defers);
    EXPECT_EQ(without.batches.ends, with_setup.batches.ends);
    EXPECT_EQ(without.batches.most_reorders, with_setup.batches.most_reorders);
    EXPECT_EQ(without.debug, with_setup.debug);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsOwnSetup,
    ::testing::Values(
        OwnCase{"DefaultLayout",
                &desk::kDefault,
                {{"main", at(1300, 100, 800, 600)},
                 {"exdlg", at(600, 700, 240, 280)},
                 {"Levels", at(1500, 200, 240, 160)},
                 {"Sharpen", at(1040, 300, 240, 160)},
                 {"Noise Reduction", at(100, 100, 1000, 700)},
                 {"Color", at(1400, 100, 400, 300), mon::kSecond},
                 {"Fixed", at(200, 150, 900, 700)}}},
        OwnCase{"SecondLeftOfThePrimary",
                &desk::kSecondLeft,
                {{"main", at(-1004, 100, 800, 600)},
                 {"exdlg", at(-304, 400, 240, 280)},
                 {"Levels", at(300, 200, 240, 160)},
                 {"Color", at(100, 100, 400, 300), mon::kPrimary}}}),
    [](const ::testing::TestParamInfo<OwnCase> &info) { return std::string(info.param.name); });

}  // namespace
