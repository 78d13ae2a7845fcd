/*
 * Options > Follow monitor changes (its setting is tested with Keep windows
 * on screen's, in test_options.cpp). On Xvfb's one monitor, whose setup
 * never changes: a display change that leaves the monitors as they were at
 * the last restore or save loads nothing, and the host's own timer on the
 * plug-in window keeps ticking whatever Follow does. On the display of
 * scripts/two-monitors.sh, with the second monitor switched off: the
 * workspace in use loaded again once the display has settled, under the
 * name it has by then; once for a burst of changes, not at all when no
 * workspace carries the mark or the monitors came back as they were, for
 * the monitors as they are when it loads, later while a plug-in dialog
 * is open, the host is busy, a menu is open, a window is moved or sized or
 * a mouse button is held, the one in use again once a save over another
 * is undone; and never a byte written. The plug-in's own
 * timer sets the pace: the tests count its ticks, never time.
 */
#include "monitors.h"
#include "undo_ui.h"

#include <ostream>

namespace {

/* W puts the one filter window here; V low down, below the bottom of a
 * smaller monitor. */
const RECT kFromW = {500, 300, 740, 460};
const RECT kFromV = {600, 950, 840, 1110};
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

/* ---- The monitors as they were: nothing loaded ---- */

/* However the workspace came to be in use, a display change that leaves
 * the monitors as they were then (a refresh rate, a colour depth, a
 * blink) leaves the window where the user has dragged it since. */
enum class InUse { Restored, Saved, AutoLoaded };

struct UnchangedCase {
    const char *name;
    InUse how;
};

void PrintTo(const UnchangedCase &c, std::ostream *os) { *os << c.name; }

class FollowMonitorsUnchanged : public SimTest,
                                public ::testing::WithParamInterface<UnchangedCase> {
protected:
    SimConfig Config() override {
        SimConfig config = following_host();
        /* "Alpha" is checked in the host's fifth menu. */
        config.settings["auto_load"] = 8;
        config.ini += "[Alpha]\r\n\"A\"=1 550 320 240 160\r\n";
        return config;
    }
};

TEST_P(FollowMonitorsUnchanged, LoadsNothing) {
    SKIP_UNLESS_ONE_MONITOR();
    switch (GetParam().how) {
    case InUse::Restored:
        wc::load_first_workspace();
        ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
        break;
    case InUse::Saved: {
        SimDialogResult run = save_as("W");
        ASSERT_TRUE(run.error.empty()) << run.error;
        sim_pump();
        break;
    }
    case InUse::AutoLoaded:
        sim_notify(0);
        sim_pump();
        ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"Alpha"});
        break;
    }
    ASSERT_TRUE(menu_checked(workspace_submenu(), GetParam().how == InUse::AutoLoaded ? 2 : 0,
                             MF_BYPOSITION))
        << "the workspace is not marked as in use";
    drag_away();
    std::string bytes = sim_ini_bytes();
    sim_display_change();
    EXPECT_EQ(sim_wait_ticks(kSettleTicks, loaded), kSettleTicks);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());
    EXPECT_RECT_EQ(kByHand, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FollowMonitorsUnchanged,
    ::testing::Values(UnchangedCase{"AfterARestore", InUse::Restored},
                      UnchangedCase{"AfterASave", InUse::Saved},
                      UnchangedCase{"AfterAnAutoLoad", InUse::AutoLoaded}),
    [](const ::testing::TestParamInfo<UnchangedCase> &info) {
        return std::string(info.param.name);
    });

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

/* ---- Loading again once the second monitor is switched off ---- */

/* W has been loaded on both monitors, so it carries the mark, and its
 * window dragged away; the tests switch the second monitor off. */
class TwoMonitorsFollow : public TwoMonitorsTest {
protected:
    SimConfig Config() override { return following_host(); }

    void SetUp() override {
        TwoMonitorsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        wc::load_first_workspace();
        ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
        ASSERT_EQ(rect_text(kFromW), rect_text(window_rect(wc::filter_window(0))));
        drag_away();
        bytes = sim_ini_bytes();
    }

    /* The second monitor off, and the message Windows sends then. */
    static bool SecondOff() {
        if (!Switch(1)) return false;
        sim_display_change();
        return true;
    }

    std::string bytes;
};

TEST_F(TwoMonitorsFollow, LoadsTheMarkedWorkspaceOnceTheDisplaySettles) {
    ASSERT_TRUE(SecondOff());
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* Each change starts the count again: a tick after every one of five
 * changes, and the one load comes only two ticks after the last. */
TEST_F(TwoMonitorsFollow, ABurstOfChangesLoadsOnceAfterTheLast) {
    ASSERT_TRUE(Switch(1));
    for (int change = 1; change < 5; ++change) {
        sim_display_change();
        ASSERT_EQ(sim_wait_ticks(1, loaded), 1) << "change " << change;
        EXPECT_FALSE(loaded()) << "loaded during the burst, after change " << change;
    }
    sim_display_change();
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The workspace in use is the one carrying the mark, whatever its name now. */
TEST_F(TwoMonitorsFollow, LoadsTheWorkspaceInUseUnderItsNewName) {
    rename_in_manage(0, "W", "Desk");
    bytes = sim_ini_bytes();
    ASSERT_NE(bytes.find("[Desk]"), std::string::npos) << "W was not renamed";
    sim_clear_debug_strings();
    ASSERT_TRUE(SecondOff());
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"Desk"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* Once the marked workspace is deleted, none is in use: V stays unloaded. */
TEST_F(TwoMonitorsFollow, NothingMarkedLoadsNothing) {
    sim_send(WM_MENURBUTTONUP, 0, reinterpret_cast<LPARAM>(GetSubMenu(sim_plugin_menu(), 2)));
    ASSERT_EQ(sim_ini_bytes().find("[W]"), std::string::npos) << "W was not deleted";
    bytes = sim_ini_bytes();
    ASSERT_TRUE(SecondOff());
    EXPECT_EQ(sim_wait_ticks(kSettleTicks, loaded), kSettleTicks);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());
    EXPECT_RECT_EQ(kByHand, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* A save over V by mistake, taken back: W is in use again, and it is W
 * that the display change loads, not V. */
TEST_F(TwoMonitorsFollow, LoadsTheWorkspaceInUseBeforeAnUndoneSave) {
    ASSERT_EQ(save_as("V").error, "");
    ASSERT_NE(sim_ini_bytes(), bytes) << "the save wrote nothing";
    choose_undo();
    ASSERT_EQ(sim_ini_bytes(), bytes) << "the save was not taken back";
    sim_clear_debug_strings();
    ASSERT_TRUE(SecondOff());
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The load asks about the monitors as they are at the tick, not as they
 * were at the last message the plug-in window had: here a smaller monitor
 * takes the place of the one there was at the display change, while the
 * host is busy, and V's window, low on the large one, comes up onto it. */
TEST_F(TwoMonitorsFollow, LoadsForTheDisplayAsItIsAtTheTick) {
    open_workspace(1);
    ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"V"});
    ASSERT_EQ(rect_text(kFromV), rect_text(window_rect(wc::filter_window(0))));
    drag_away();
    ASSERT_TRUE(SecondOff());
    sim().context_busy = 1;
    bool smaller = Layout("DUMMY0=1024x768@0,0*", {{0, 0, 1024, 768}});
    sim().context_busy = 0;
    ASSERT_TRUE(smaller);
    EXPECT_LE(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"V"});
    EXPECT_RECT_EQ((RECT{600, 608, 840, 768}), window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The second monitor went and came back before the plug-in looked: the
 * monitors are those W was restored on, and the window stays. */
TEST_F(TwoMonitorsFollow, SecondOffAndOnAgainLoadsNothing) {
    ASSERT_TRUE(Switch(1));
    ASSERT_TRUE(Switch(2));
    sim_display_change();
    EXPECT_EQ(sim_wait_ticks(kSettleTicks, loaded), kSettleTicks);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());
    EXPECT_RECT_EQ(kByHand, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The load on one monitor is a restore like any other: the second
 * monitor's return is a change from it, and W is loaded again. */
TEST_F(TwoMonitorsFollow, LoadsAgainWhenTheSecondComesBack) {
    ASSERT_TRUE(SecondOff());
    ASSERT_EQ(wait_for_load(), kSettleTicks);
    ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    drag_away();
    ASSERT_TRUE(Switch(2));
    sim_display_change();
    EXPECT_EQ(wait_for_load(), kSettleTicks);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* ---- Held while the user or the host is at work ---- */

enum class Hold { Dialog, HostBusy, Menu, Move, Size, Button };

struct HoldCase {
    const char *name;
    Hold hold;
    UINT detail;             /* the command opening the dialog, or the
                                SendInput flag pressing the button */
};

void PrintTo(const HoldCase &c, std::ostream *os) { *os << c.name; }

/* `script` runs once from inside the modal loop `enter` runs (a menu's,
 * a move or size loop), on the first tick of a timer of its own there;
 * gives whether it ran. */
struct LoopRun {
    std::function<void()> script;
    UINT_PTR timer = 0;
    bool ran = false;
};
LoopRun *loop_run;

VOID CALLBACK loop_tick(HWND, UINT, UINT_PTR, DWORD) {
    LoopRun *run = loop_run;
    if (!run || run->ran) return;
    run->ran = true;
    KillTimer(nullptr, run->timer);
    run->script();
}

bool inside_loop(const std::function<void()> &enter, std::function<void()> script) {
    LoopRun run;
    run.script = std::move(script);
    loop_run = &run;
    run.timer = SetTimer(nullptr, 0, 20, loop_tick);
    if (run.timer) enter();
    KillTimer(nullptr, run.timer);
    loop_run = nullptr;
    return run.ran;
}

void send_mouse(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

/* A button pressed over no window of the host's. */
const POINT kNowhere = {1200, 1000};

DWORD released(DWORD pressed) {
    switch (pressed) {
    case MOUSEEVENTF_LEFTDOWN: return MOUSEEVENTF_LEFTUP;
    case MOUSEEVENTF_RIGHTDOWN: return MOUSEEVENTF_RIGHTUP;
    default: return MOUSEEVENTF_MIDDLEUP;
    }
}

class TwoMonitorsFollowHeld : public TwoMonitorsFollow,
                              public ::testing::WithParamInterface<HoldCase> {
protected:
    /* `during` runs while the hold lasts. */
    void HoldWhile(const std::function<void()> &during) {
        const HoldCase &c = GetParam();
        HWND window = wc::filter_window(0);
        switch (c.hold) {
        case Hold::Dialog: {
            SimDialogResult run = sim_run_with_dialog(
                [&] { sim_command(c.detail); },
                [&](HWND dialog) {
                    during();
                    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                });
            EXPECT_TRUE(run.error.empty()) << run.error;
            break;
        }
        case Hold::HostBusy:
            sim().context_busy = 1;
            during();
            sim().context_busy = 0;
            break;
        case Hold::Menu:
            EXPECT_TRUE(inside_loop(
                [] {
                    TrackPopupMenu(GetSubMenu(sim_plugin_menu(), 0), TPM_RETURNCMD, 200, 200,
                                   0, sim().plugin, nullptr);
                },
                [&] {
                    during();
                    EndMenu();
                }))
                << "no menu loop ran";
            break;
        case Hold::Move:
        case Hold::Size: {
            /* Escape ends the loop with the window where it was. */
            RECT r = window_rect(window);
            WPARAM command = c.hold == Hold::Move ? SC_MOVE : SC_SIZE | WMSZ_BOTTOMRIGHT;
            EXPECT_TRUE(inside_loop(
                [&] { SendMessageA(window, WM_SYSCOMMAND, command, MAKELPARAM(r.right - 1, r.bottom - 1)); },
                [&] {
                    during();
                    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
                }))
                << "no move or size loop ran";
            break;
        }
        case Hold::Button:
            SetCursorPos(kNowhere.x, kNowhere.y);
            send_mouse(c.detail);
            during();
            send_mouse(released(c.detail));
            sim_pump();
            break;
        }
    }
};

TEST_P(TwoMonitorsFollowHeld, LoadsOnlyOnceLetGo) {
    int held_ticks = 0;
    bool loaded_while_held = true;
    ASSERT_TRUE(Switch(1));
    HoldWhile([&] {
        sim_display_change();
        held_ticks = sim_wait_ticks(kHeldTicks, loaded);
        loaded_while_held = loaded();
    });
    EXPECT_EQ(held_ticks, kHeldTicks);
    EXPECT_FALSE(loaded_while_held);
    EXPECT_RECT_EQ(kByHand, window_rect(wc::filter_window(0)));
    EXPECT_EQ(wait_for_load(), 1) << "the display had settled long before";
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_RECT_EQ(kFromW, window_rect(wc::filter_window(0)));
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoMonitorsFollowHeld,
    ::testing::Values(HoldCase{"ManageDialog", Hold::Dialog, IDM_MANAGE_WORKSPACES},
                      HoldCase{"NameDialog", Hold::Dialog, IDM_SAVE_WORKSPACE},
                      HoldCase{"HostBusy", Hold::HostBusy, 0},
                      HoldCase{"MenuOpen", Hold::Menu, 0},
                      HoldCase{"WindowMoved", Hold::Move, 0},
                      HoldCase{"WindowSized", Hold::Size, 0},
                      HoldCase{"LeftButtonHeld", Hold::Button, MOUSEEVENTF_LEFTDOWN},
                      HoldCase{"RightButtonHeld", Hold::Button, MOUSEEVENTF_RIGHTDOWN},
                      HoldCase{"MiddleButtonHeld", Hold::Button, MOUSEEVENTF_MIDDLEDOWN}),
    [](const ::testing::TestParamInfo<HoldCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
