/*
 * Which host windows the plug-in manages, as found at the host's one
 * update: the List submenu, the keys of a save and the windows that "Close
 * all" reaches show which filter records became entries, in which order.
 */
#include "window_control.h"

#include <algorithm>
#include <string>
#include <vector>

using wc::item;

namespace {

// The name stays valid, so the missing window alone decides that the record is left out.
SimFilterConfig without_window(const std::string &name) {
    SimFilterConfig f = wc::filter(name);
    f.has_window = false;
    return f;
}

SimFilterConfig null_record() {
    SimFilterConfig f = wc::filter("Hidden behind a null record");
    f.null_record = true;
    return f;
}

// Tried apart from the empty name in ManagedDiscovery: there the record has a name of no
// characters, here it is marked as having none.
SimFilterConfig null_name() {
    SimFilterConfig f = wc::filter("");
    f.null_name = true;
    return f;
}

// Starts from a blank config instead of wc::filter() because the name is not chosen here; the test
// reads it from the exported record.
SimFilterConfig own_record() {
    SimFilterConfig f;
    f.own_record = true;
    return f;
}

std::vector<std::string> saved_keys() {
    SimDialogResult dialog = save_as("Saved");
    EXPECT_TRUE(dialog.error.empty()) << dialog.error;
    return wc::section_keys("Saved");
}


/* ---- Filter records without a window or a name are not entries ---- */

class ManagedDiscovery : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        // Host indices 0 to 3: B has a name but no window, index 2 has a window but an empty name.
        // Only indices 0 and 3 can become entries.
        config.filters = {wc::filter("A"), without_window("B"), wc::filter(""),
                          wc::filter("D")};
        return config;
    }
};

TEST_F(ManagedDiscovery, ListsNamedWindowsInHostOrder) {
    // Ids count entries, not host indices: D is at host index 3 but is the second entry, so it
    // gets IDM_WINDOW_FIRST + 1.
    std::vector<std::pair<UINT, std::string>> expected = {
        item(IDM_WINDOW_FIRST, "A"), item(IDM_WINDOW_FIRST + 1, "D")};
    EXPECT_EQ(expected, wc::list_items());
}

TEST_F(ManagedDiscovery, SaveWritesOneKeyPerEntry) {
    std::vector<std::string> expected = {"/main", "/exdlg", key_of("A"), key_of("D"), "/setup"};
    EXPECT_EQ(expected, saved_keys()) << sim_ini_bytes();
}

TEST_F(ManagedDiscovery, WindowWithoutANameIsNotManaged) {
    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    // closes() and shown() take host indices, so D is 3 here although it is the second List item.
    // Index 1 is not asked about, having no window.
    EXPECT_EQ(1, wc::closes(0));
    EXPECT_EQ(0, wc::closes(2));
    EXPECT_TRUE(wc::shown(2));
    EXPECT_EQ(1, wc::closes(3));
}

class ManagedNullRecords : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        // E stands behind both unusable records, so a scan that ended at the first null would lose
        // it. With three records and a count of 5, indices 3 and 4 are the ones past the list.
        config.filters = {null_record(), null_name(), wc::filter("E")};
        /* Indices past the host's list get null records too. */
        config.filter_count = 5;
        return config;
    }
};

TEST_F(ManagedNullRecords, AreSkipped) {
    std::vector<std::pair<UINT, std::string>> expected = {item(IDM_WINDOW_FIRST, "E")};
    EXPECT_EQ(expected, wc::list_items());

    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    EXPECT_EQ(0, wc::closes(0));
    EXPECT_EQ(0, wc::closes(1));
    EXPECT_EQ(1, wc::closes(2));
}

/* ---- Two filters of one name ---- */

class ManagedDuplicateNames : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        // The two differ in rectangle and shown state, so a test can tell which one was touched
        // although their names and keys are equal. The saved value has a shown flag, a left and a
        // top but no size, so a load moves the window and keeps its size.
        config.filters = {wc::filter("A", true, true, RECT{100, 100, 340, 260}),
                          wc::filter("A", false, true, RECT{500, 300, 700, 450})};
        return wc::with_workspace(config, {{key_of("A"), "1 10 20"}});
    }
};

TEST_F(ManagedDuplicateNames, BothAreListed) {
    std::vector<std::pair<UINT, std::string>> expected = {
        item(IDM_WINDOW_FIRST, "A"), item(IDM_WINDOW_FIRST + 1, "A")};
    EXPECT_EQ(expected, wc::list_items());
}

TEST_F(ManagedDuplicateNames, LoadPlacesOnlyTheFirst) {
    RECT second = window_rect(wc::filter_window(1));
    wc::load_first_workspace();
    EXPECT_RECT_EQ(wc::moved(wc::kStartRect, 10, 20), window_rect(wc::filter_window(0)));
    EXPECT_RECT_EQ(second, window_rect(wc::filter_window(1)));
    /* Shown state enforced on the first only: the hidden second stays so. */
    EXPECT_FALSE(wc::shown(1));
    EXPECT_EQ(0, total_closes());
}

TEST_F(ManagedDuplicateNames, ListItemNamesItsOwnWindow) {
    // The second item belongs to the hidden window. Looking the window up by name would find the
    // first "A" and toggle that one instead.
    sim_command(IDM_WINDOW_FIRST + 1);
    sim_pump();
    EXPECT_EQ(0, wc::closes(0));
    EXPECT_EQ(1, wc::closes(1));
    EXPECT_TRUE(wc::shown(1));
}

/* ---- Names in the system code page ---- */

/* 表 is 0x95 0x5C in code page 932: its trail byte is a backslash. */
class ManagedJapaneseName : public SimTest {
protected:
    // Set while the fixture is constructed, hence before Config() uses it for both the filter and
    // its key.
    std::string name_ = sim_ansi(L"表示フィルタ");

    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A"), wc::filter(name_)};
        return wc::with_workspace(config, {{key_of(name_), "1 10 20"}});
    }
};

TEST_F(ManagedJapaneseName, IsListedLoadedAndSavedByteForByte) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932";
    ASSERT_EQ("95 5C", hex_bytes(name_.substr(0, 2)));

    std::vector<std::pair<UINT, std::string>> items = wc::list_items();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(static_cast<UINT>(IDM_WINDOW_FIRST + 1), items[1].first);
    EXPECT_EQ(hex_bytes(name_), hex_bytes(items[1].second));

    wc::load_first_workspace();
    EXPECT_RECT_EQ(wc::moved(wc::kStartRect, 10, 20), window_rect(wc::filter_window(1)));
    EXPECT_RECT_EQ(wc::kStartRect, window_rect(wc::filter_window(0)));

    std::vector<std::string> keys = saved_keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), key_of(name_)), keys.end())
        << sim_ini_bytes();
}

/* ---- The plug-in's own record in the host's list ---- */

class ManagedOwnRecord : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        // Placed between two ordinary filters, so both its place in the order and the id of the
        // entry after it are checked.
        config.filters = {wc::filter("X"), own_record(), wc::filter("Y")};
        return config;
    }
};

TEST_F(ManagedOwnRecord, IsListedLikeAnyOtherFilter) {
    ASSERT_NE(nullptr, sim().exported->name);
    std::string own = sim().exported->name;
    std::vector<std::pair<UINT, std::string>> expected = {
        item(IDM_WINDOW_FIRST, "X"), item(IDM_WINDOW_FIRST + 1, own),
        item(IDM_WINDOW_FIRST + 2, "Y")};
    EXPECT_EQ(expected, wc::list_items());

    RECT r = window_rect(sim().plugin);
    std::string line = key_of(own) + "=" + placement_text(1, r);
    saved_keys();
    std::vector<std::string> lines = wc::section_lines("Saved");
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << "no line " << line << " in\n" << sim_ini_bytes();
}

TEST_F(ManagedOwnRecord, CloseAllReachesThePluginWindow) {
    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    EXPECT_FALSE(IsWindowVisible(sim().plugin));
    EXPECT_EQ(1, wc::closes(0));
    EXPECT_EQ(1, wc::closes(2));
}

/* ---- The extended-filter dialog ---- */

class ManagedNoExdlg : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        return config;
    }
};

TEST_F(ManagedNoExdlg, SaveWritesNoExdlgKey) {
    std::vector<std::string> expected = {"/main", key_of("Levels"), key_of("Sharpen"),
                                         key_of("Noise Reduction"), "/setup"};
    EXPECT_EQ(expected, saved_keys()) << sim_ini_bytes();
}

TEST_F(ManagedNoExdlg, DialogOpenedAfterTheUpdateIsNotPickedUp) {
    // Has the dialog's window class and stays open during the save, so a save that searched for
    // the dialog again would find it and write its key.
    HWND late = CreateWindowExA(0, "ExtendedFilterClass", "Late", WS_POPUP | WS_CAPTION,
                                400, 120, 240, 280, sim().main, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, late);
    std::vector<std::string> keys = saved_keys();
    DestroyWindow(late);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "/exdlg"), keys.end())
        << sim_ini_bytes();
}

/* ---- More named filters than the List can give ids to ---- */

/* Thousands of real host windows take minutes under Wine, so all but the
 * last few entries share one message-only window, which only counts the
 * WM_CLOSE toggles it gets. */
int shared_closes;

// WM_CLOSE must not reach DefWindowProcA, which would destroy the window and leave every entry
// that shares it with a dead handle.
LRESULT CALLBACK shared_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) {
        ++shared_closes;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND create_shared_window() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = shared_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuillornTestSharedFilter";
    RegisterClassA(&wc);
    // Created without WS_VISIBLE and never shown, so the entries that share it count as hidden.
    return CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                           nullptr, wc.hInstance, nullptr);
}

class ManagedListLimit : public SimTest {
protected:
    // The limit is exclusive. With 4096 ids, kFilters is 4100 and kFirstReal 4095: F0 to F4094
    // share one window, F4095 to F4099 have their own.
    static constexpr int kListed = IDM_WINDOW_LIMIT - IDM_WINDOW_FIRST;
    static constexpr int kFilters = kListed + 4;
    /* The last listed entry and the four past the limit are real windows. */
    static constexpr int kFirstReal = kListed - 1;

    SimConfig Config() override {
        SimConfig config;
        // The update is held back because the shared handle is not in the records yet; SetUp()
        // puts it there and then runs the update itself.
        config.call_update = false;
        config.filters.clear();
        for (int i = 0; i < kFilters; ++i) {
            SimFilterConfig f = wc::filter("F" + std::to_string(i), false, false);
            f.has_window = i >= kFirstReal;
            config.filters.push_back(f);
        }
        // F4099 is the last filter, three places past the first unlisted one, so loading this
        // workspace tests an entry that has no List item.
        return wc::with_workspace(config, {{key_of("F4099"), "1 10 20"}});
    }

    // The order matters: the host must exist before its records can be changed, and the records
    // must have their handles before sim_update() looks for windows. A failed ASSERT in the base
    // SetUp() only leaves that function, hence the check after it. The counter is global and would
    // otherwise carry over from the test before.
    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        shared_closes = 0;
        shared_ = create_shared_window();
        ASSERT_NE(nullptr, shared_);
        for (int i = 0; i < kFirstReal; ++i) sim().filters[i].record.window = shared_;
        ASSERT_TRUE(sim_update());
    }

    // The host goes first, so the window its records refer to outlives it. shared_ is still null
    // when SetUp() ended early.
    void TearDown() override {
        SimTest::TearDown();
        if (shared_) DestroyWindow(shared_);
    }

    HWND shared_ = nullptr;
};

TEST_F(ManagedListLimit, ListsTheFirst4096) {
    HMENU list = wc::list_submenu();
    // Stops the test on a wrong count, since the checks of the last item rely on that position.
    ASSERT_EQ(kListed, GetMenuItemCount(list));
    EXPECT_EQ(static_cast<UINT>(IDM_WINDOW_FIRST), GetMenuItemID(list, 0));
    EXPECT_EQ("F0", menu_text(list, 0));
    EXPECT_EQ(static_cast<UINT>(IDM_WINDOW_LIMIT - 1), GetMenuItemID(list, kListed - 1));
    EXPECT_EQ("F4095", menu_text(list, kListed - 1));
    /* No List item took a fixed command's id. */
    for (UINT id : {IDM_SAVE_WORKSPACE, IDM_CLOSE_ALL, IDM_OPEN_ALL, IDM_RESET_POSITION})
        EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(list, id, MF_BYCOMMAND)) << id;
}

TEST_F(ManagedListLimit, LastListItemShowsItsWindow) {
    sim_command(IDM_WINDOW_LIMIT - 1);
    sim_pump();
    EXPECT_EQ(1, wc::closes(kListed - 1));
    EXPECT_EQ(1, total_closes());
    EXPECT_EQ(0, shared_closes);
}

TEST_F(ManagedListLimit, UnlistedEntriesAreStillShownHiddenAndRestored) {
    sim_command(IDM_OPEN_ALL);
    sim_pump();
    EXPECT_EQ(kFirstReal, shared_closes);
    for (int i = kFirstReal; i < kFilters; ++i) {
        EXPECT_EQ(1, wc::closes(i)) << i;
        EXPECT_TRUE(wc::shown(i)) << i;
    }

    sim_command(IDM_CLOSE_ALL);
    sim_pump();
    for (int i = kFirstReal; i < kFilters; ++i) EXPECT_FALSE(wc::shown(i)) << i;

    wc::load_first_workspace();
    EXPECT_TRUE(wc::shown(kFilters - 1));
    EXPECT_RECT_EQ(wc::moved(wc::kStartRect, 10, 20),
                   window_rect(wc::filter_window(kFilters - 1)));
}

TEST_F(ManagedListLimit, UnlistedEntriesAreSaved) {
    std::vector<std::string> keys = saved_keys();
    // Both sides of the limit: the first and last listed entries, then the first and last unlisted
    // ones.
    for (const char *name : {"F0", "F4095", "F4096", "F4099"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key_of(name)), keys.end()) << name;
    /* The sums of so many lines are more than one value can carry: they
     * are left of no known setup, and load as written. */
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "/setup"), keys.end());
}

}  // namespace
