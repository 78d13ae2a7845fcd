/*
 * The plug-in window's procedure and the commands that act on windows
 * alone: Open all, Close all, Reset position, the Auto load check, choosing
 * and right-clicking a List item, right-clicks elsewhere, and everything
 * that must do nothing (unknown ids, messages before the host's update).
 */
#include "window_control.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using wc::closes;
using wc::shown;

namespace {

std::string case_name(const char *name) { return name; }

/* Three shown and two hidden filter windows. */
SimConfig five_filters() {
    SimConfig config;
    config.filters = {wc::filter("S1", true), wc::filter("H1", false),
                      wc::filter("S2", true), wc::filter("H2", false),
                      wc::filter("S3", true)};
    return config;
}

void right_click(HMENU menu, int position) {
    sim_send(WM_MENURBUTTONUP, position, reinterpret_cast<LPARAM>(menu));
}

HMENU plugin_submenu(int position) { return GetSubMenu(sim_plugin_menu(), position); }

/* Everything a stray command could change, to compare before and after. */
struct Snapshot {
    std::vector<RECT> rects;
    std::vector<bool> visible;
    std::vector<int> closes;
    int main_closes;
    int exdlg_closes;
    bool auto_load;
    int workspace_items;
    std::string ini;

    static Snapshot take() {
        Snapshot s;
        std::vector<HWND> windows = {sim().main, sim().exdlg, sim().plugin};
        for (const SimFilter &f : sim().filters) windows.push_back(f.window);
        for (HWND w : windows) {
            s.rects.push_back(window_rect(w));
            s.visible.push_back(IsWindowVisible(w) != FALSE);
        }
        for (const SimFilter &f : sim().filters) s.closes.push_back(f.close_count);
        wc::count_closes(sim().main);
        wc::count_closes(sim().exdlg);
        s.main_closes = wc::counted_closes(sim().main);
        s.exdlg_closes = wc::counted_closes(sim().exdlg);
        s.auto_load = menu_checked(sim_plugin_menu(), IDM_AUTO_LOAD);
        s.workspace_items = GetMenuItemCount(plugin_submenu(2));
        s.ini = sim_ini_bytes();
        return s;
    }
};

void expect_unchanged(const Snapshot &before) {
    Snapshot after = Snapshot::take();
    ASSERT_EQ(before.rects.size(), after.rects.size());
    for (size_t i = 0; i < before.rects.size(); ++i) {
        EXPECT_RECT_EQ(before.rects[i], after.rects[i]) << "window " << i;
        EXPECT_EQ(before.visible[i], after.visible[i]) << "window " << i;
    }
    EXPECT_EQ(before.closes, after.closes);
    EXPECT_EQ(before.main_closes, after.main_closes);
    EXPECT_EQ(before.exdlg_closes, after.exdlg_closes);
    EXPECT_EQ(before.auto_load, after.auto_load);
    EXPECT_EQ(before.workspace_items, after.workspace_items);
    EXPECT_EQ(before.ini, after.ini);
    EXPECT_EQ(0, sim().reset_count);
    EXPECT_TRUE(sim_debug_strings().empty()) << "a workspace was loaded";
}

/* A workspace that would visibly move and toggle windows if it were loaded
 * by mistake. */
SimConfig five_filters_with_workspace() {
    return wc::with_workspace(five_filters(), {{"/main", "1 5 6 700 500"},
                                               {key_of("S1"), "0 7 8"},
                                               {key_of("H1"), "1 9 10"}});
}


/* ---- Open all and Close all ---- */

struct SenderCase {
    const char *name;
    UINT message;
    WPARAM high_word;   /* a notification code the id travels with */
};

void PrintTo(const SenderCase &c, std::ostream *os) { *os << c.name; }

class WindowCommandsOpenAll : public SimTest,
                              public ::testing::WithParamInterface<SenderCase> {
protected:
    SimConfig Config() override { return five_filters(); }
};

TEST_P(WindowCommandsOpenAll, ShowsEachHiddenWindowOnce) {
    sim_send(GetParam().message, MAKEWPARAM(IDM_OPEN_ALL, GetParam().high_word), 0);
    sim_pump();
    for (int i : {0, 2, 4}) {
        EXPECT_TRUE(shown(i)) << i;
        EXPECT_EQ(0, closes(i)) << i;
    }
    for (int i : {1, 3}) {
        EXPECT_TRUE(shown(i)) << i;
        EXPECT_EQ(1, closes(i)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, WindowCommandsOpenAll,
    ::testing::Values(SenderCase{"MenuCommand", WM_COMMAND, 0},
                      SenderCase{"Accelerator", WM_COMMAND, 1},
                      SenderCase{"HostCommand", WM_HOST_COMMAND, 0},
                      SenderCase{"HostCommandWithHighWord", WM_HOST_COMMAND, 0x1234}),
    [](const ::testing::TestParamInfo<SenderCase> &info) {
        return case_name(info.param.name);
    });

class WindowCommandsCloseAll : public SimTest {
protected:
    SimConfig Config() override { return five_filters(); }
};

TEST_F(WindowCommandsCloseAll, PostsOneCloseToEachShownWindow) {
    wc::count_closes(sim().main);
    wc::count_closes(sim().exdlg);
    sim_command(IDM_CLOSE_ALL);
    /* Posted, so nothing has happened yet. */
    EXPECT_EQ(0, total_closes());
    sim_pump();
    EXPECT_EQ(3, total_closes());
    for (int i : {0, 2, 4}) EXPECT_EQ(1, closes(i)) << i;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(shown(i)) << i;
    EXPECT_EQ(0, wc::counted_closes(sim().main));
    EXPECT_EQ(0, wc::counted_closes(sim().exdlg));
}

TEST_F(WindowCommandsCloseAll, HostCommandDoesTheSame) {
    sim_host_command(IDM_CLOSE_ALL);
    sim_pump();
    EXPECT_EQ(3, total_closes());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(shown(i)) << i;
}

TEST_F(WindowCommandsCloseAll, SecondCloseAllPostsNothing) {
    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    EXPECT_EQ(3, total_closes());
}

/* ---- Reset position: the host's own command, posted to the main window ---- */

class WindowCommandsReset : public SimTest {};

TEST_F(WindowCommandsReset, PostsCommand111ToTheMainWindow) {
    RECT main = window_rect(sim().main);
    sim_command(IDM_RESET_POSITION);
    EXPECT_EQ(0, sim().reset_count);
    sim_pump();
    EXPECT_EQ(1, sim().reset_count);
    EXPECT_RECT_EQ(main, window_rect(sim().main));
    EXPECT_EQ(0, total_closes());
}

class WindowCommandsBeforeUpdate : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config = five_filters_with_workspace();
        config.call_update = false;
        return config;
    }
};

TEST_F(WindowCommandsBeforeUpdate, WindowCommandsDoNothing) {
    Snapshot before = Snapshot::take();
    sim_command(IDM_RESET_POSITION);
    sim_command(IDM_OPEN_ALL);
    sim_host_command(IDM_CLOSE_ALL);
    sim_command(IDM_WINDOW_FIRST);
    sim_command(IDM_WINDOW_FIRST + 1);
    right_click(plugin_submenu(1), 0);
    right_click(plugin_submenu(1), 1);
    sim_pump();
    expect_unchanged(before);
}

TEST_F(WindowCommandsBeforeUpdate, WorkspaceLoadPlacesNothing) {
    Snapshot before = Snapshot::take();
    wc::load_first_workspace();
    sim_clear_debug_strings();
    expect_unchanged(before);
}

TEST_F(WindowCommandsBeforeUpdate, CommandsWorkOnceUpdated) {
    ASSERT_TRUE(sim_update());
    sim_command(IDM_RESET_POSITION);
    sim_command(IDM_OPEN_ALL);
    sim_pump();
    EXPECT_EQ(1, sim().reset_count);
    EXPECT_EQ(2, total_closes());
}

/* ---- The Auto load check ---- */

class WindowCommandsAutoLoad : public SimTest,
                               public ::testing::WithParamInterface<int> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.settings["auto_load"] = GetParam();
        return config;
    }
};

TEST_P(WindowCommandsAutoLoad, EachChoiceTogglesTheCheck) {
    HMENU menu = sim_plugin_menu();
    bool initially = GetParam() == MF_CHECKED;
    ASSERT_EQ(initially, menu_checked(menu, IDM_AUTO_LOAD));
    sim_command(IDM_AUTO_LOAD);
    EXPECT_EQ(!initially, menu_checked(menu, IDM_AUTO_LOAD));
    sim_host_command(IDM_AUTO_LOAD);
    EXPECT_EQ(initially, menu_checked(menu, IDM_AUTO_LOAD));
}

INSTANTIATE_TEST_SUITE_P(StartStates, WindowCommandsAutoLoad,
                         ::testing::Values(0, MF_CHECKED),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param ? "Checked" : "Unchecked");
                         });

/* ---- Choosing a List item: show and raise ---- */

/* The raise is read the moment the choice returns. Under Wine the X server
 * moves windows in the z-order too: for each part of a window it reports
 * exposed, and for the window it reports under the pointer, Wine's X11
 * driver raises that window above the windows covering the spot, when the
 * thread next looks for messages. The host's start leaves such reports to
 * the test's first pump, and these filter windows lie on one rectangle, so
 * after a pump any of them could have been lifted over the chosen one; and
 * the host's toggle puts a window it shows on top whether or not the choice
 * raised it. Window calls take effect at once, and no report can come
 * between calls made without looking for messages in between: so the
 * chosen window is put below the others by a call, once the host's start
 * has been handled, and nothing looks for messages until the raise has
 * been read. On Windows nothing else moves the windows, and the read is
 * the z-order the choice leaves there too. */
class WindowCommandsListChoice : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A", false), wc::filter("B", true),
                          wc::filter("C", true)};
        return config;
    }

    /* Choose filter i's List item with its window below the other filter
     * windows; the choice must leave it above every other host window. */
    void choose_from_below(int i) {
        HWND chosen = wc::filter_window(i);
        SetWindowPos(chosen, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        std::vector<std::pair<HWND, std::string>> others = {
            {sim().main, "main"}, {sim().exdlg, "exdlg"}, {sim().plugin, "plugin"}};
        for (int k = 0; k < static_cast<int>(sim().filters.size()); ++k) {
            if (k == i) continue;
            ASSERT_TRUE(wc::above(wc::filter_window(k), chosen)) << "filter " << k;
            others.emplace_back(wc::filter_window(k), "filter " + std::to_string(k));
        }
        sim_command(IDM_WINDOW_FIRST + i);
        for (const auto &other : others)
            EXPECT_TRUE(wc::above(chosen, other.first)) << "below " << other.second;
    }
};

TEST_F(WindowCommandsListChoice, ShowsAHiddenWindowAndRaisesIt) {
    HWND a = wc::filter_window(0);
    RECT before = window_rect(a);
    ASSERT_NO_FATAL_FAILURE(choose_from_below(0));
    sim_pump();
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(1, closes(0));
    EXPECT_RECT_EQ(before, window_rect(a));
    EXPECT_EQ(0, closes(1) + closes(2));
}

TEST_F(WindowCommandsListChoice, RaisesAShownWindowWithoutToggling) {
    ASSERT_NO_FATAL_FAILURE(choose_from_below(1));
    sim_pump();
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(0, total_closes());
}

TEST_F(WindowCommandsListChoice, IdPastTheEntriesDoesNothing) {
    Snapshot before = Snapshot::take();
    sim_command(IDM_WINDOW_FIRST + 3);
    sim_command(IDM_WINDOW_FIRST + 5);
    sim_command(IDM_WINDOW_LIMIT - 1);
    sim_pump();
    expect_unchanged(before);
}

/* ---- Right-clicks ---- */

/* A right-click on a List item brings its window, lost somewhere off the
 * screen, back to the middle of it, shown and with its size kept. A shown
 * window is also activated; a hidden one is shown by the host's toggle, so
 * it must not be shown before that toggle runs, or the toggle would hide
 * it again. */
class WindowCommandsRightClickList : public SimTest,
                                     public ::testing::WithParamInterface<bool> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A"),
                          wc::filter("Lost", GetParam(), true, RECT{3000, 2500, 3250, 2670})};
        return config;
    }
};

TEST_P(WindowCommandsRightClickList, CentresAndShowsTheWindow) {
    HWND lost = wc::filter_window(1);
    RECT a = window_rect(wc::filter_window(0));
    right_click(plugin_submenu(1), 1);

    int x = GetSystemMetrics(SM_CXFULLSCREEN) / 2 - 250 / 2;
    int y = GetSystemMetrics(SM_CYFULLSCREEN) / 2 - 170 / 2;
    EXPECT_RECT_EQ((RECT{x, y, x + 250, y + 170}), window_rect(lost));
    EXPECT_EQ(GetParam(), !!IsWindowVisible(lost));
    if (GetParam()) {
        EXPECT_EQ(lost, GetActiveWindow());
    }
    sim_pump();
    EXPECT_TRUE(IsWindowVisible(lost));
    EXPECT_RECT_EQ((RECT{x, y, x + 250, y + 170}), window_rect(lost));
    /* A toggle is asked for only when the window was hidden. */
    EXPECT_EQ(GetParam() ? 0 : 1, closes(1));
    EXPECT_EQ(0, closes(0));
    EXPECT_RECT_EQ(a, window_rect(wc::filter_window(0)));
}

INSTANTIATE_TEST_SUITE_P(StartStates, WindowCommandsRightClickList, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Shown" : "Hidden");
                         });

/* Right-clicks anywhere but the List and Workspace submenus do nothing,
 * even at positions where those submenus have items. */
struct ElsewhereCase {
    const char *name;
    int submenu;    /* position in the plug-in menu bar; -1: the bar itself,
                       -2: the main window's bar, -3: no menu */
    int position;
};

void PrintTo(const ElsewhereCase &c, std::ostream *os) { *os << c.name; }

class WindowCommandsRightClickElsewhere
    : public SimTest, public ::testing::WithParamInterface<ElsewhereCase> {
protected:
    SimConfig Config() override {
        SimConfig config = five_filters_with_workspace();
        config.ini += "[Second]\r\n/main=1 50 60 640 480\r\n";
        return config;
    }
};

TEST_P(WindowCommandsRightClickElsewhere, DoesNothing) {
    const ElsewhereCase &c = GetParam();
    HMENU menu = c.submenu >= 0    ? plugin_submenu(c.submenu)
                 : c.submenu == -1 ? sim_plugin_menu()
                 : c.submenu == -2 ? sim().main_menu
                                   : nullptr;
    ASSERT_TRUE(menu || c.submenu == -3);
    Snapshot before = Snapshot::take();
    ASSERT_EQ(2, before.workspace_items);
    right_click(menu, c.position);
    sim_pump();
    expect_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowCommandsRightClickElsewhere,
    ::testing::Values(ElsewhereCase{"FileFirstItem", 0, 0},
                      ElsewhereCase{"FileSecondItem", 0, 1},
                      ElsewhereCase{"FileLastItem", 0, 5},
                      ElsewhereCase{"OptionsAutoLoad", 3, 0},
                      ElsewhereCase{"MenuBar", -1, 1},
                      ElsewhereCase{"HostMenuBar", -2, 1},
                      ElsewhereCase{"NoMenu", -3, 0}),
    [](const ::testing::TestParamInfo<ElsewhereCase> &info) {
        return case_name(info.param.name);
    });

class WindowCommandsRightClickWorkspace : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.has_ini = true;
        config.ini = "[A]\r\n/main=1 5 6 700 500\r\n[B]\r\n/main=1 7 8 700 500\r\n"
                     "[C]\r\n/main=1 9 10 700 500\r\n";
        return config;
    }
};

TEST_F(WindowCommandsRightClickWorkspace, DeletesThatWorkspace) {
    HMENU workspaces = plugin_submenu(2);
    RECT main = window_rect(sim().main);
    right_click(workspaces, 1);

    ASSERT_EQ(2, GetMenuItemCount(workspaces));
    EXPECT_EQ("A", menu_text(workspaces, 0));
    EXPECT_EQ("C", menu_text(workspaces, 1));
    std::string ini = sim_ini_bytes();
    EXPECT_EQ(std::string::npos, ini.find("[B]")) << ini;
    EXPECT_NE(std::string::npos, ini.find("[A]")) << ini;
    EXPECT_NE(std::string::npos, ini.find("[C]")) << ini;
    /* Deleting is not loading. */
    EXPECT_RECT_EQ(main, window_rect(sim().main));
}

/* ---- What the procedure returns, and ids no command carries ---- */

struct MessageCase {
    const char *name;
    UINT message;
    WPARAM wparam;
    int submenu;   /* >= 0: lparam is that submenu of the plug-in menu bar */
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

class WindowCommandsResult : public SimTest,
                             public ::testing::WithParamInterface<MessageCase> {
protected:
    SimConfig Config() override { return five_filters_with_workspace(); }
};

TEST_P(WindowCommandsResult, IsFalse) {
    const MessageCase &c = GetParam();
    LPARAM lparam = c.submenu >= 0 ? reinterpret_cast<LPARAM>(plugin_submenu(c.submenu)) : 0;
    sim_send(c.message, c.wparam, lparam);
    EXPECT_FALSE(sim_last_proc_result());
    sim_pump();
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowCommandsResult,
    ::testing::Values(
        MessageCase{"OpenAll", WM_COMMAND, IDM_OPEN_ALL, -1},
        MessageCase{"CloseAll", WM_HOST_COMMAND, IDM_CLOSE_ALL, -1},
        MessageCase{"ResetPosition", WM_COMMAND, IDM_RESET_POSITION, -1},
        MessageCase{"AutoLoad", WM_COMMAND, IDM_AUTO_LOAD, -1},
        MessageCase{"Workspace", WM_COMMAND, IDM_WORKSPACE_FIRST, -1},
        MessageCase{"ListItem", WM_COMMAND, IDM_WINDOW_FIRST, -1},
        MessageCase{"UnknownId", WM_COMMAND, 0x1234, -1},
        MessageCase{"RightClickList", WM_MENURBUTTONUP, 0, 1},
        MessageCase{"RightClickWorkspace", WM_MENURBUTTONUP, 0, 2},
        MessageCase{"RightClickFile", WM_MENURBUTTONUP, 0, 0},
        MessageCase{"NotifyZero", WM_HOST_NOTIFY, 0, -1},
        MessageCase{"NotifyOther", WM_HOST_NOTIFY, 0x10000, -1},
        MessageCase{"Null", WM_NULL, 0, -1},
        MessageCase{"MouseMove", WM_MOUSEMOVE, 0, -1},
        MessageCase{"User", WM_USER + 100, 7, -1}),
    [](const ::testing::TestParamInfo<MessageCase> &info) {
        return case_name(info.param.name);
    });

TEST_F(WindowCommandsResult, IsFalseForSaveToo) {
    SimDialogResult dialog = sim_run_with_dialog(
        [] { sim_command(IDM_SAVE_WORKSPACE); },
        [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    ASSERT_TRUE(dialog.error.empty()) << dialog.error;
    EXPECT_FALSE(sim_last_proc_result());
}

class WindowCommandsUnknownIds : public SimTest,
                                 public ::testing::WithParamInterface<UINT> {
protected:
    SimConfig Config() override { return five_filters_with_workspace(); }
};

TEST_P(WindowCommandsUnknownIds, DoNothing) {
    Snapshot before = Snapshot::take();
    sim_command(GetParam());
    sim_host_command(GetParam());
    sim_pump();
    expect_unchanged(before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowCommandsUnknownIds,
    ::testing::Values(0x0000u, 0x0001u, 0x006Fu, 0x7FFFu,
                      /* a workspace id no item carries */ 0x8001u, 0x8FFFu,
                      /* a List id past the five entries */ 0x9005u,
                      0xA001u, 0xA00Fu, 0xA013u, 0xA04Fu, 0xA051u, 0xFFFFu),
    [](const ::testing::TestParamInfo<UINT> &info) {
        char name[16];
        snprintf(name, sizeof name, "Id%04X", info.param);
        return std::string(name);
    });

}  // namespace
