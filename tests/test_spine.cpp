/*
 * The plug-in's boundary with the host: the exported table, the life cycle
 * callbacks and what they ask of and leave with the host, and the menu bar
 * that init attaches, in the running UI language.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

DWORD word_at(const FilterTable &table, size_t offset) {
    DWORD word;
    std::memcpy(&word, reinterpret_cast<const char *>(&table) + offset, 4);
    return word;
}

bool inside_module(const void *address) {
    HMODULE owner = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCSTR>(address), &owner) &&
           owner == sim().module;
}

SimConfig without_update() {
    SimConfig config;
    config.call_update = false;
    return config;
}

}  // namespace

/* ---- The exported table as GetFilterTable returns it ---- */

class ExportedTable : public SimTest {};

TEST_F(ExportedTable, SizeWordsAndFlags) {
    const FilterTable &t = sim().exported_at_load;
    EXPECT_EQ(t.flags, 0x0004F004u);
    EXPECT_EQ(t.width, 0x30000000u);
    EXPECT_EQ(t.height,
              0x30000000u | static_cast<DWORD>(2 * GetSystemMetrics(SM_CYEDGE)));
}

TEST_F(ExportedTable, ReservedWordsAreZero) {
    /* Everything but flags, the size words, name, the four callbacks and
     * information; services, window and instance are the host's to fill. */
    const size_t used[] = {0x00, 0x04, 0x08, 0x0C, 0x34,
                           0x38, 0x3C, 0x40, 0x54};
    for (size_t offset = 0; offset < sizeof(FilterTable); offset += 4) {
        if (std::find(std::begin(used), std::end(used), offset) != std::end(used))
            continue;
        EXPECT_EQ(word_at(sim().exported_at_load, offset), 0u)
            << "word at byte offset 0x" << std::hex << offset;
    }
}

TEST_F(ExportedTable, CallbacksPointIntoTheLibrary) {
    const FilterTable &t = sim().exported_at_load;
    const void *callbacks[] = {
        reinterpret_cast<const void *>(t.init),
        reinterpret_cast<const void *>(t.exit),
        reinterpret_cast<const void *>(t.update),
        reinterpret_cast<const void *>(t.window_proc)};
    const char *names[] = {"init", "exit", "update", "window_proc"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(callbacks[i], nullptr) << names[i];
        EXPECT_TRUE(inside_module(callbacks[i])) << names[i];
    }
}

TEST_F(ExportedTable, NameIsQuillornInEveryLanguage) {
    ASSERT_NE(sim().exported->name, nullptr);
    EXPECT_STREQ(sim().exported->name, "Quillorn");
}

TEST_F(ExportedTable, InformationIsNotEmpty) {
    ASSERT_NE(sim().exported->information, nullptr);
    EXPECT_GT(std::strlen(sim().exported->information), 0u);
}

/* The texts are allocated copies, zero-filled to twice their UTF-16 length
 * plus two bytes, not pointers into the library's resources. */
TEST_F(ExportedTable, TextsAreZeroFilledCopies) {
    const char *texts[] = {sim().exported->name, sim().exported->information};
    for (const char *text : texts) {
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(inside_module(text)) << text;
        size_t units = sim_wide(text).size();
        SIZE_T size = GlobalSize(const_cast<char *>(text));
        EXPECT_GE(size, 2 * units + 2) << text;
        size_t length = std::strlen(text);
        for (size_t i = length; i < 2 * units + 2 && i < size; ++i)
            EXPECT_EQ(text[i], 0) << "byte " << i << " after " << text;
    }
}

TEST_F(ExportedTable, HostFieldsAreTheHostsAfterInit) {
    FilterTable *t = sim().table;
    EXPECT_EQ(t->services, reinterpret_cast<HostServices *>(sim().slots));
    EXPECT_EQ(t->window, sim().plugin);
    EXPECT_EQ(t->instance, sim().module);
}

/* ---- plugin_init ---- */

class Init : public SimTest {
protected:
    SimConfig Config() override { return without_update(); }
};

TEST_F(Init, SucceedsAndAttachesTheMenu) {
    EXPECT_TRUE(sim().init_called);
    EXPECT_EQ(sim().init_result, TRUE);
    EXPECT_NE(sim_plugin_menu(), nullptr);
    EXPECT_EQ(GetMenuItemCount(sim_plugin_menu()), 4);
}

TEST_F(Init, AsksForTheFilterCountOnceAndReadsAutoLoad) {
    EXPECT_EQ(sim().system_info_calls, 1);
    EXPECT_EQ(sim().loaded_keys,
              (std::vector<std::string>{"auto_load", "keep_on_screen", "follow_monitors"}));
    EXPECT_TRUE(sim().saves.empty());
}

TEST_F(Init, AsksNothingOfTheFilterListBeforeUpdate) {
    /* The host calls nothing before update: the list is not filled yet. */
    EXPECT_EQ(sim().filter_at_calls, 0);
    EXPECT_EQ(sim().update_calls, 0);
    EXPECT_NE(sim().table->update, nullptr);
}

/* A filter count whose window list cannot be allocated: init fails at once
 * and nothing else happens, the menu included. */
class InitAllocationFailure : public SimTest,
                              public ::testing::WithParamInterface<int> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filter_count = GetParam();
        return config;
    }
};

TEST_P(InitAllocationFailure, ReturnsFalseAndAttachesNoMenu) {
    EXPECT_TRUE(sim().init_called);
    EXPECT_EQ(sim().init_result, FALSE);
    EXPECT_EQ(sim_plugin_menu(), nullptr);
    EXPECT_TRUE(sim().loaded_keys.empty());
    EXPECT_TRUE(sim().commands.empty());
    EXPECT_EQ(sim().filter_at_calls, 0);
    EXPECT_EQ(sim().system_info_calls, 1);
}

INSTANTIATE_TEST_SUITE_P(HugeCounts, InitAllocationFailure,
                         ::testing::Values(0x7FFFFFFF, 0x40000000, 0x20000000),
                         [](const ::testing::TestParamInfo<int> &info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "x%08X",
                                           static_cast<unsigned>(info.param));
                             return std::string(name);
                         });

/* The stored "auto_load" integer is the Auto load item's check state. */
struct AutoLoadStart {
    const char *label;
    bool stored;
    int value;
    bool checked;
};

class AutoLoadAtStart : public SimTest,
                        public ::testing::WithParamInterface<AutoLoadStart> {
protected:
    SimConfig Config() override {
        SimConfig config;
        if (GetParam().stored) config.settings["auto_load"] = GetParam().value;
        return config;
    }
};

TEST_P(AutoLoadAtStart, SetsTheCheck) {
    HMENU menu = sim_plugin_menu();
    ASSERT_NE(menu, nullptr);
    UINT state = GetMenuState(menu, IDM_AUTO_LOAD, MF_BYCOMMAND);
    ASSERT_NE(state, static_cast<UINT>(-1));
    EXPECT_EQ((state & MF_CHECKED) != 0, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, AutoLoadAtStart,
    ::testing::Values(AutoLoadStart{"Stored8", true, 8, true},
                      AutoLoadStart{"Stored0", true, 0, false},
                      AutoLoadStart{"Absent", false, 0, false}),
    [](const ::testing::TestParamInfo<AutoLoadStart> &info) {
        return std::string(info.param.label);
    });

/* ---- plugin_update ---- */

class Update : public SimTest {
protected:
    SimConfig Config() override { return without_update(); }
};

TEST_F(Update, ClearsItsOwnSlotAndReturnsFalse) {
    ASSERT_NE(sim().table->update, nullptr);
    EXPECT_TRUE(sim_update());
    EXPECT_EQ(sim().update_calls, 1);
    EXPECT_EQ(sim().update_result, FALSE);
    EXPECT_EQ(sim().table->update, nullptr);
}

TEST_F(Update, IsNeverCalledAgain) {
    EXPECT_TRUE(sim_update());
    EXPECT_FALSE(sim_update());
    EXPECT_FALSE(sim_update());
    EXPECT_EQ(sim().update_calls, 1);
}

TEST_F(Update, ClearsTheSlotOfTheRecordTheHostPassed) {
    SimConfig config = without_update();
    config.table_copy = true;
    ASSERT_TRUE(Restart(config));
    ASSERT_EQ(sim().table, &sim().copy);
    EXPECT_TRUE(sim_update());
    EXPECT_EQ(sim().copy.update, nullptr);
}

TEST_F(Update, DefaultStartCallsItOnce) {
    ASSERT_TRUE(Restart(SimConfig()));
    EXPECT_EQ(sim().update_calls, 1);
    EXPECT_EQ(sim().table->update, nullptr);
}

/* ---- plugin_exit ---- */

/* How the check changes between start and exit, and what exit stores. */
struct ExitCase {
    const char *label;
    bool stored;        /* an "auto_load" value exists at start */
    int start_value;
    int toggles;        /* WM_COMMAND IDM_AUTO_LOAD sent */
    int direct;         /* -1, or CheckMenuItem flags applied by hand */
    int expected;
    bool copy;          /* callbacks get a host copy of the table */
};

class Exit : public SimTest, public ::testing::WithParamInterface<ExitCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        if (GetParam().stored) config.settings["auto_load"] = GetParam().start_value;
        config.table_copy = GetParam().copy;
        return config;
    }
};

TEST_P(Exit, StoresTheCheckAndReleasesTheTexts) {
    const ExitCase &c = GetParam();
    HMENU menu = sim_plugin_menu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < c.toggles; ++i) sim_command(IDM_AUTO_LOAD);
    if (c.direct >= 0) CheckMenuItem(menu, IDM_AUTO_LOAD, MF_BYCOMMAND | c.direct);
    sim().saves.clear();

    EXPECT_EQ(sim_exit(), TRUE);
    ASSERT_EQ(sim().saves.size(), 3u);
    EXPECT_EQ(sim().saves[0].key, "auto_load");
    EXPECT_EQ(sim().saves[1].key, "keep_on_screen");
    EXPECT_EQ(sim().saves[2].key, "follow_monitors");
    EXPECT_EQ(sim().saves[0].value, c.expected);
    EXPECT_EQ(sim().settings["auto_load"], c.expected);

    EXPECT_EQ(sim().exported->name, nullptr);
    EXPECT_EQ(sim().exported->information, nullptr);
    /* The menu stays with the window, which is the host's to destroy. */
    EXPECT_EQ(GetMenu(sim().plugin), menu);
    EXPECT_TRUE(IsMenu(menu));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, Exit,
    ::testing::Values(
        ExitCase{"Absent", false, 0, 0, -1, 0, false},
        ExitCase{"Unchecked", true, 0, 0, -1, 0, false},
        ExitCase{"Checked", true, 8, 0, -1, 8, false},
        ExitCase{"CheckedByCommand", true, 0, 1, -1, 8, false},
        ExitCase{"UncheckedByCommand", true, 8, 1, -1, 0, false},
        ExitCase{"ToggledTwice", true, 8, 2, -1, 8, false},
        ExitCase{"CheckedByHand", false, 0, 0, MF_CHECKED, 8, false},
        ExitCase{"UncheckedByHand", true, 8, 0, MF_UNCHECKED, 0, false},
        ExitCase{"CheckedWithCopy", true, 8, 0, -1, 8, true},
        ExitCase{"CheckedByCommandWithCopy", true, 0, 1, -1, 8, true}),
    [](const ::testing::TestParamInfo<ExitCase> &info) {
        return std::string(info.param.label);
    });

class Stop : public SimTest {};

TEST_F(Stop, StoresThroughTheHostOnceOnAnOrdinaryStop) {
    sim_command(IDM_AUTO_LOAD);
    sim_stop();
    EXPECT_TRUE(sim().exit_called);
    EXPECT_EQ(sim().exit_result, TRUE);
    ASSERT_EQ(sim().saves.size(), 3u);
    EXPECT_EQ(sim().settings["auto_load"], 8);
}

TEST_F(Stop, UnloadsWithOneFreeLibrary) {
    std::string path = sim().dll_path;
    sim_stop();
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
    EXPECT_TRUE(sim().faults.empty());
}

/* Each start loads a fresh module: nothing of a previous run survives. */
TEST_F(Stop, NextStartBeginsAfresh) {
    sim_command(IDM_AUTO_LOAD);
    sim_stop();
    SimConfig config;
    config.settings["auto_load"] = 0;
    ASSERT_TRUE(Restart(config));
    EXPECT_FALSE(menu_checked(sim_plugin_menu(), IDM_AUTO_LOAD));
    ASSERT_NE(sim().exported->name, nullptr);
    EXPECT_STREQ(sim().exported->name, "Quillorn");
}

/* ---- The menu bar: the live one in the running UI language, and the
 * resource in both languages ---- */

struct MenuItemText {
    UINT id;                  /* 0 for a separator */
    const wchar_t *english;
    const wchar_t *japanese;
    bool live_checked = false;  /* checked in the live menu of a fresh host */
};

struct MenuPopupText {
    const wchar_t *english;
    const wchar_t *japanese;
    std::vector<MenuItemText> items;
    /* The Workspace placeholder is gone from the live menu once init has
     * read the file; the List one stays until update. */
    bool live_items;
};

const std::vector<MenuPopupText> &expected_menu() {
    static const MenuItemText separator = {0, nullptr, nullptr};
    static const std::vector<MenuPopupText> menu = {
        {L"File", L"\u64CD\u4F5C",
         {{IDM_SAVE_WORKSPACE, L"Save\u3000Workspace",
           L"\u73FE\u5728\u306E\u914D\u7F6E\u3092\u4FDD\u5B58"},
          separator,
          {IDM_OPEN_ALL, L"Open all", L"\u3059\u3079\u3066\u958B\u304F"},
          {IDM_CLOSE_ALL, L"Close all",
           L"\u3059\u3079\u3066\u9589\u3058\u308B"},
          separator,
          {IDM_RESET_POSITION, L"Reset position",
           L"\u4F4D\u7F6E\u3092\u521D\u671F\u5316"},
          separator,
          {IDM_GATHER_WINDOWS, L"Gather windows",
           L"\u30A6\u30A3\u30F3\u30C9\u30A6\u3092\u753B\u9762\u5185"
           L"\u306B\u96C6\u3081\u308B"},
          separator,
          {IDM_UNDO, L"Undo", L"\u5143\u306B\u623B\u3059"},
          {IDM_REDO, L"Redo", L"\u3084\u308A\u76F4\u3059"},
          {IDM_MANAGE_WORKSPACES, L"Manage workspaces...",
           L"\u914D\u7F6E\u306E\u7BA1\u7406..."},
          {IDM_UPDATE_WORKSPACE, L"Update workspace",
           L"\u914D\u7F6E\u3092\u66F4\u65B0"},
          {IDM_IMPORT_WORKSPACES, L"Import workspaces...",
           L"\u914D\u7F6E\u306E\u30A4\u30F3\u30DD\u30FC\u30C8..."},
          {IDM_LAST_STEPS, L"Last steps...",
           L"\u6700\u8FD1\u306E\u64CD\u4F5C..."}},
         true},
        {L"List", L"\u4E00\u89A7", {separator}, true},
        {L"Workspace", L"\u914D\u7F6E", {separator}, false},
        {L"Options", L"\u8A2D\u5B9A",
         {{IDM_AUTO_LOAD, L"Auto load", L"\u81EA\u52D5\u8AAD\u8FBC"},
          {IDM_KEEP_ON_SCREEN, L"Keep windows on screen",
           L"\u30A6\u30A3\u30F3\u30C9\u30A6\u3092\u753B\u9762\u5185"
           L"\u306B\u4FDD\u3064",
           true},
          {IDM_FOLLOW_MONITORS, L"Follow monitor changes",
           L"\u30E2\u30CB\u30BF\u30FC\u306E\u5909\u5316\u306B"
           L"\u5408\u308F\u305B\u308B"}},
         true},
    };
    return menu;
}

/* Texts are compared both as the system code page's bytes and as UTF-16:
 * a text with no ANSI form on this code page (the English U+3000, Japanese
 * on a Western system) is exact only in UTF-16, while its ANSI bytes must
 * still be what the system's conversion makes of it. */
void expect_text(HMENU menu, int position, const wchar_t *expected) {
    std::string ansi = sim_ansi(expected);
    std::string actual = menu_text(menu, static_cast<UINT>(position));
    EXPECT_EQ(actual, ansi) << hex_bytes(actual) << " vs " << hex_bytes(ansi);
    EXPECT_EQ(menu_wtext(menu, static_cast<UINT>(position)),
              std::wstring(expected));
}

void expect_menu(HMENU bar, bool japanese, bool live) {
    ASSERT_NE(bar, nullptr);
    const auto &menu = expected_menu();
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(menu.size()));
    for (size_t p = 0; p < menu.size(); ++p) {
        SCOPED_TRACE("popup " + std::to_string(p));
        int position = static_cast<int>(p);
        expect_text(bar, position, japanese ? menu[p].japanese : menu[p].english);
        HMENU popup = GetSubMenu(bar, position);
        ASSERT_NE(popup, nullptr);
        if (live && !menu[p].live_items) continue;
        const auto &items = menu[p].items;
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            int item = static_cast<int>(i);
            if (!items[i].id) {
                EXPECT_TRUE(menu_separator(popup, item));
                continue;
            }
            EXPECT_FALSE(menu_separator(popup, item));
            EXPECT_EQ(GetMenuItemID(popup, item), items[i].id);
            EXPECT_EQ(menu_checked(popup, item, MF_BYPOSITION),
                      live && items[i].live_checked);
            expect_text(popup, item,
                        japanese ? items[i].japanese : items[i].english);
        }
    }
}

class MenuBar : public SimTest {
protected:
    SimConfig Config() override { return without_update(); }
};

TEST_F(MenuBar, MatchesTheUiLanguage) {
    expect_menu(sim_plugin_menu(), sim_japanese_ui(), true);
}

/* Both language versions of the menu resource, whatever the UI language. */
class MenuResourceTest : public SimTest {
protected:
    static HMENU LoadByLanguage(LANGID language) {
        HRSRC found = FindResourceExA(sim().module, RT_MENU,
                                      MAKEINTRESOURCEA(IDR_MAIN_MENU), language);
        if (!found) return nullptr;
        HGLOBAL loaded = LoadResource(sim().module, found);
        return loaded ? LoadMenuIndirectA(LockResource(loaded)) : nullptr;
    }
};

class MenuResource : public MenuResourceTest,
                     public ::testing::WithParamInterface<LANGID> {};

TEST_P(MenuResource, HoldsTheTexts) {
    HMENU menu = LoadByLanguage(GetParam());
    ASSERT_NE(menu, nullptr) << "no menu resource in language " << GetParam();
    expect_menu(menu, PRIMARYLANGID(GetParam()) == LANG_JAPANESE, false);
    DestroyMenu(menu);
}

/* The English item's two words stand apart by U+3000, not an ASCII space;
 * on code page 932 its ANSI form is the double-byte space 81 40. */
TEST_F(MenuResourceTest, EnglishSaveWorkspaceSpacing) {
    HMENU menu = LoadByLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu_wtext(menu, IDM_SAVE_WORKSPACE, MF_BYCOMMAND),
              std::wstring(L"Save\u3000Workspace"));
    std::string ansi = menu_text(menu, IDM_SAVE_WORKSPACE, MF_BYCOMMAND);
    /* Elsewhere the ANSI form is the system's own conversion of it (a
     * best-fit space on code page 1252). */
    std::string expected = GetACP() == 932 ? std::string("Save\x81\x40Workspace")
                                           : sim_ansi(L"Save\u3000Workspace");
    EXPECT_EQ(ansi, expected) << hex_bytes(ansi);
    DestroyMenu(menu);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MenuResource,
    ::testing::Values(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                      MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
    [](const ::testing::TestParamInfo<LANGID> &info) {
        return std::string(PRIMARYLANGID(info.param) == LANG_JAPANESE
                               ? "Japanese1041"
                               : "English1033");
    });
