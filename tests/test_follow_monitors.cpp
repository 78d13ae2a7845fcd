/*
 * Options > Follow monitor changes, on Xvfb's one monitor (its setting is
 * tested with Keep windows on screen's, in test_options.cpp): the workspace
 * in use loaded again once the display has changed and then stayed as it
 * is, under the name it has by then; once for a burst of changes, not at
 * all when no workspace carries the mark, for the work areas as they are
 * when it loads, later while a plug-in dialog is open or the host is busy,
 * and never a byte written; and the host's own timer on the plug-in window
 * keeps ticking whatever Follow does. The plug-in's own timer sets the
 * pace: the tests count its ticks, never time.
 */
#include "monitors.h"
#include "undo_ui.h"

#include <ostream>

namespace {

/* W puts the one filter window here; V low down, where a taskbar along
 * the bottom would hide its title bar. */
const RECT kFromW = {500, 300, 740, 460};
const RECT kFromV = {600, 950, 840, 1110};
const RECT kAboveTaskbar = {0, 0, 1280, 900};
/* Where the user has dragged it since. */
const RECT kByHand = {700, 400, 940, 560};

/* The plug-in reads the monitors at each tick and loads at the second of
 * two equal readings after the last change. */
const int kSettleTicks = 2;
/* Long enough to show that a held load stays held. */
const int kHeldTicks = 4;
/* A limit that only ends a run in which the load never comes. */
const int kLoadTicks = 8;

SimConfig following_host() {
    SimConfig config;
    config.filters = {wc::filter("A")};
    config.exdlg = false;
    config.settings["follow_monitors"] = 8;
    config.has_ini = true;
    config.ini =
        "[W]\r\n\"A\"=1 500 300 240 160\r\n"
        "[V]\r\n\"A\"=1 600 950 240 160\r\n";
    return config;
}

bool loaded() { return !sim_debug_strings().empty(); }

/* The user drags the window away from where the last load put it. */
void drag_away() {
    SetWindowPos(wc::filter_window(0), nullptr, kByHand.left, kByHand.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sim_clear_debug_strings();
}

/* A load ends the waiting; what it posted is handled before looking. */
int wait_for_load() {
    int ticks = sim_wait_ticks(kLoadTicks, loaded);
    sim_pump();
    return ticks;
}

/* ---- Loading again ---- */

/* W has been loaded, so it carries the mark, and its window dragged away. */
class FollowMonitors : public SimTest {
protected:
    SimConfig Config() override { return following_host(); }

    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        wc::load_first_workspace();
        ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
        ASSERT_EQ(wc::rect_str(kFromW), wc::rect_str(wc::rect_of(wc::filter_window(0))));
        drag_away();
        bytes = sim_ini_bytes();
    }

    void TearDown() override {
        SimTest::TearDown();
        std::string error;
        if (work_changed) {
            EXPECT_TRUE(sim_set_work_area(RECT{}, error)) << error;
        }
    }

    std::string bytes;
    bool work_changed = false;
};

TEST_F(FollowMonitors, LoadsTheMarkedWorkspaceOnceTheDisplaySettles) {
    SKIP_UNLESS_ONE_MONITOR();
    sim_display_change();
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* Each change starts the count again: a tick after every one of five
 * changes, and the one load comes only two ticks after the last. */
TEST_F(FollowMonitors, ABurstOfChangesLoadsOnceAfterTheLast) {
    SKIP_UNLESS_ONE_MONITOR();
    for (int change = 1; change < 5; ++change) {
        sim_display_change();
        ASSERT_EQ(sim_wait_ticks(1, loaded), 1) << "change " << change;
        EXPECT_FALSE(loaded()) << "loaded during the burst, after change " << change;
    }
    sim_display_change();
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The workspace in use is the one carrying the mark, whatever its name now. */
TEST_F(FollowMonitors, LoadsTheWorkspaceInUseUnderItsNewName) {
    SKIP_UNLESS_ONE_MONITOR();
    rename_in_manage(0, "W", "Desk");
    bytes = sim_ini_bytes();
    ASSERT_NE(bytes.find("[Desk]"), std::string::npos) << "W was not renamed";
    sim_clear_debug_strings();
    sim_display_change();
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"Desk"});
    EXPECT_RECT_EQ(kFromW, wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* Once the marked workspace is deleted, none is in use: V stays unloaded. */
TEST_F(FollowMonitors, NothingMarkedLoadsNothing) {
    SKIP_UNLESS_ONE_MONITOR();
    sim_send(WM_MENURBUTTONUP, 0, reinterpret_cast<LPARAM>(GetSubMenu(sim_plugin_menu(), 2)));
    ASSERT_EQ(sim_ini_bytes().find("[W]"), std::string::npos) << "W was not deleted";
    bytes = sim_ini_bytes();
    sim_display_change();
    EXPECT_EQ(sim_wait_ticks(kSettleTicks, loaded), kSettleTicks);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());
    EXPECT_RECT_EQ(kByHand, wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The load asks about the monitors as they are at the tick, not as they
 * were at the last message the plug-in window had: here the work area
 * shrinks after the display change, and V's window comes up above it. */
TEST_F(FollowMonitors, LoadsForTheDisplayAsItIsAtTheTick) {
    SKIP_UNLESS_ONE_MONITOR();
    open_workspace(1);
    ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"V"});
    ASSERT_EQ(wc::rect_str(kFromV), wc::rect_str(wc::rect_of(wc::filter_window(0))));
    drag_away();
    sim_display_change();
    std::string error;
    work_changed = true;
    ASSERT_TRUE(sim_set_work_area(kAboveTaskbar, error)) << error;
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"V"});
    EXPECT_RECT_EQ((RECT{600, 740, 840, 900}), wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* ---- The host's own timer on the plug-in window ---- */

/* The host runs a timer of id 1 on the plug-in window; whether Follow is
 * checked, toggled, waits for the display or ends with the plug-in, that
 * timer keeps reaching the host's window procedure. */
struct TimerCase {
    const char *name;
    bool follow;             /* checked at start */
    int toggles;             /* of the option, then */
    int follow_ticks;        /* after a display change, the plug-in's ticks
                                waited for, then */
    bool exit;               /* then the plug-in exits */
};

void PrintTo(const TimerCase &c, std::ostream *os) { *os << c.name; }

class FollowMonitorsHostTimer : public SimTest,
                                public ::testing::WithParamInterface<TimerCase> {
protected:
    SimConfig Config() override {
        SimConfig config = following_host();
        config.settings["follow_monitors"] = GetParam().follow ? 8 : 0;
        config.host_timer_ms = 50;
        return config;
    }
};

TEST_P(FollowMonitorsHostTimer, KeepsTicking) {
    const TimerCase &c = GetParam();
    ASSERT_TRUE(sim_host_timer_ticks()) << "the host's timer does not tick at start";
    for (int i = 0; i < c.toggles; ++i) sim_command(IDM_FOLLOW_MONITORS);
    EXPECT_TRUE(sim_host_timer_ticks()) << "after the toggles";
    if (c.follow_ticks) {
        int before = sim().host_timer_ticks;
        sim_display_change();
        EXPECT_EQ(sim_wait_ticks(c.follow_ticks), c.follow_ticks);
        EXPECT_GT(sim().host_timer_ticks, before) << "while Follow waited";
        EXPECT_TRUE(sim_host_timer_ticks()) << "after Follow's ticks";
    }
    if (c.exit) {
        sim_exit();
        EXPECT_TRUE(sim_host_timer_ticks()) << "after exit";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FollowMonitorsHostTimer,
    ::testing::Values(TimerCase{"UncheckedThenExit", false, 0, 0, true},
                      TimerCase{"TurnedOnAndOff", false, 2, 0, false},
                      TimerCase{"TurnedOffAndOn", true, 2, 0, false},
                      TimerCase{"FollowWaitedAndEnded", true, 0, kSettleTicks, false},
                      /* The plug-in's own timer runs at exit: the host
                       * records it if it is left running. */
                      TimerCase{"ExitWhileFollowWaits", true, 0, 1, true}),
    [](const ::testing::TestParamInfo<TimerCase> &info) {
        return std::string(info.param.name);
    });

/* ---- Held while a plug-in dialog is open or the host is busy ---- */

struct HoldCase {
    const char *name;
    UINT dialog_command;     /* opens the dialog held open; 0: the host busy */
};

void PrintTo(const HoldCase &c, std::ostream *os) { *os << c.name; }

class FollowMonitorsHeld : public FollowMonitors,
                           public ::testing::WithParamInterface<HoldCase> {};

TEST_P(FollowMonitorsHeld, LoadsOnlyOnceLetGo) {
    SKIP_UNLESS_ONE_MONITOR();
    const HoldCase &c = GetParam();
    int held_ticks = 0;
    bool loaded_while_held = true;
    auto change_and_wait = [&] {
        sim_display_change();
        held_ticks = sim_wait_ticks(kHeldTicks, loaded);
        loaded_while_held = loaded();
    };
    if (c.dialog_command) {
        SimDialogResult run = sim_run_with_dialog(
            [&] { sim_command(c.dialog_command); },
            [&](HWND dialog) {
                change_and_wait();
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            });
        ASSERT_TRUE(run.error.empty()) << run.error;
    } else {
        sim().context_busy = 1;
        change_and_wait();
        sim().context_busy = 0;
    }
    EXPECT_EQ(held_ticks, kHeldTicks);
    EXPECT_FALSE(loaded_while_held);
    EXPECT_EQ(wait_for_load(), 1) << "the display had settled long before";
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, wc::rect_of(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FollowMonitorsHeld,
    ::testing::Values(HoldCase{"ManageDialog", IDM_MANAGE_WORKSPACES},
                      HoldCase{"NameDialog", IDM_SAVE_WORKSPACE},
                      HoldCase{"HostBusy", 0}),
    [](const ::testing::TestParamInfo<HoldCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
