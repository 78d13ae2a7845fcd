/*
 * File > Update workspace and locked workspaces. The Update item's caption,
 * set as the File menu opens, says what a load of the workspace in use
 * would change (a table of arrangements: in place, moved, hidden, a filter
 * not loaded, a variant of today's setup, one mapped from another setup,
 * hand-edited lines), and the check itself changes no byte, no window and
 * not the title. Update writes the bytes a save under the same name writes,
 * and Undo and Redo give them back. A workspace whose section holds
 * "/locked=1" is refused by every path that would write it, its bytes left
 * as they are; Manage locks and unlocks it, undoably; damaged lock lines
 * read as unlocked, and the line is passed by as any unknown key.
 */
#include <functional>
#include <string>
#include <vector>

#include "setups.h"
#include "undo_ui.h"

namespace {

const std::string kName = "Editing";

/* Every window of the test host where its line puts it. */
const std::string kLines =
    "/main=1 30 25 640 480\r\n"
    "/exdlg=1 400 120 240 280\r\n"
    "\"Levels\"=1 60 80 240 200\r\n"
    "\"Sharpen\"=0 320 90 200 160\r\n"
    "\"Noise Reduction\"=1 540 100 260 230\r\n";

/* The same keys, somewhere else. */
const std::string kElsewhere =
    "/main=1 130 125 600 400\r\n"
    "/exdlg=1 450 150 240 280\r\n"
    "\"Levels\"=1 160 180 250 210\r\n"
    "\"Sharpen\"=1 420 190 200 160\r\n"
    "\"Noise Reduction\"=0 640 200 270 240\r\n";

const std::string kOther = "[Other]\r\n/main=1 52 43 646 484\r\n";

const ::Setup kWide = setups::made_up({{0, 0, 1920, 1080}});
const ::Setup kLarge = setups::made_up({{0, 0, 2560, 1440}});

/* `lines` under variant n's keys (0: the ordinary ones), with the setup
 * line vouching for them. */
std::string arrangement(const std::string &lines, DWORD sequence, const ::Setup &setup,
                        int n = 0) {
    std::string out;
    std::string all = lines + "/setup=" + setups::value(lines, sequence, setup) + "\r\n";
    for (const auto &[key, value] : setups::split(all))
        out += (n ? "/" + std::to_string(n) : std::string()) + key + "=" + value + "\r\n";
    return out;
}

HWND levels() { return filter_window("Levels"); }
HWND noise() { return filter_window("Noise Reduction"); }

std::wstring update_caption() {
    return menu_wtext(sim_plugin_menu(), IDM_UPDATE_WORKSPACE, MF_BYCOMMAND);
}
bool update_grayed() {
    UINT item = GetMenuState(sim_plugin_menu(), IDM_UPDATE_WORKSPACE, MF_BYCOMMAND);
    return item != static_cast<UINT>(-1) && (item & MF_GRAYED);
}

std::wstring outcome(int moved) {
    std::wstring n = std::to_wstring(moved);
    if (moved == 0) return ui_wide(L"unchanged", L"\u5909\u66F4\u306A\u3057");
    const std::wstring windows = L" \u30A6\u30A3\u30F3\u30C9\u30A6\u79FB\u52D5";
    if (moved == 1) return ui_wide(L"1 window moved", L"1" + windows);
    return ui_wide(n + L" windows moved", n + windows);
}

/* The caption for the workspace (its caption, '&' doubled, as ANSI
 * bytes). */
std::wstring update_for(const std::string &caption, int moved, bool locked = false) {
    std::wstring found = outcome(moved), name = sim_wide(caption);
    if (locked) found = ui_wide(L"locked, ", L"\u30ED\u30C3\u30AF\u4E2D\u3001") + found;
    return ui_wide(L"Update \"" + name + L"\" (" + found + L")",
                   L"\u300C" + name + L"\u300D\u3092\u66F4\u65B0 (" + found + L")");
}

std::wstring title() { return window_wtext(sim().plugin); }
std::wstring titled(const std::wstring &report) { return L"Quillorn - " + report; }

/* What a save's report adds where it kept another setup's arrangement. */
std::wstring kept_for(const wchar_t *setup) {
    if (!setup) return L"";
    return ui_wide(std::wstring(L", kept the arrangement for ") + setup,
                   std::wstring(L"\uFF08") + setup +
                       L" \u306E\u914D\u7F6E\u3082\u6B8B\u3057\u307E\u3057\u305F\uFF09");
}

std::wstring locked_report(const std::string &name) {
    std::wstring w = sim_wide(name);
    return titled(ui_wide(
        L"Not changed: locked (clear Locked in File > Manage workspaces to change it): \"" + w +
            L"\"",
        L"\u5909\u66F4\u3057\u3066\u3044\u307E\u305B\u3093: \u30ED\u30C3\u30AF\u3055\u308C"
        L"\u3066\u3044\u307E\u3059\uFF08\u300C\u914D\u7F6E\u306E\u7BA1\u7406\u300D\u3067"
        L"\u300C\u30ED\u30C3\u30AF\u300D\u3092\u30AA\u30D5\u306B\u3059\u308B\u3068\u5909"
        L"\u66F4\u3067\u304D\u307E\u3059\uFF09: \u300C" +
            w + L"\u300D"));
}

/* What the check must leave as it was: the file, every window and the
 * title. */
struct Scene {
    std::string bytes;
    std::wstring title;
    std::vector<std::string> windows;
};
Scene scene() {
    Scene s{sim_ini_bytes(), title(), {}};
    std::vector<HWND> windows = {sim().main, sim().exdlg};
    for (const SimFilter &filter : sim().filters) windows.push_back(filter.window);
    for (HWND window : windows) {
        RECT r = window_rect(window);
        BYTE alpha = 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
        s.windows.push_back(rect_text(r) + " shown " + std::to_string(IsWindowVisible(window)) +
                            " ex " + std::to_string(GetWindowLongA(window, GWL_EXSTYLE)) +
                            " alpha " + std::to_string(alpha));
    }
    return s;
}

/* ---- Changed or not, and Update ---- */

struct CheckCase {
    const char *label;
    std::function<std::string()> lines;    /* the workspace's, after its name */
    std::function<void()> change;          /* made after it was restored */
    int moved;                             /* the windows a load would move */
    const wchar_t *kept = nullptr;         /* the setup whose arrangement a
                                              save keeps beside today's */
};
void PrintTo(const CheckCase &c, std::ostream *out) { *out << c.label; }

void nothing() {}

/* Levels' line with a topmost bit and an opacity added by hand. */
std::string hand_edited() {
    std::string lines = kLines;
    lines.replace(lines.find("\"Levels\"=1 60 80 240 200"), 24, "\"Levels\"=3 60 80 240 200 128");
    return lines;
}
void move_main() { move_window(sim().main, kAwayRect); }
void move_levels() { move_window(levels(), sized(70, 95, 240, 200)); }

const CheckCase kCheckCases[] = {
    {"NothingMoved", [] { return setups::saved(kLines); }, nothing, 0},
    {"OneWindowMoved", [] { return setups::saved(kLines); }, move_main, 1},
    {"TwoWindowsMoved", [] { return setups::saved(kLines); },
     [] {
         move_main();
         move_window(noise(), sized(500, 300, 260, 230));
     },
     2},
    {"OneResized", [] { return setups::saved(kLines); },
     [] { move_window(levels(), sized(60, 80, 300, 200)); }, 1},
    {"OneHidden", [] { return setups::saved(kLines); },
     [] { ShowWindow(levels(), SW_HIDE); }, 1},
    {"AFilterNotLoaded",
     [] { return setups::saved(kLines + "\"Gone filter\"=1 11 21 200 160\r\n"); }, nothing, 0},
    {"VariantOfTodaysSetup",
     [] {
         return arrangement(kElsewhere, 5, kWide) + arrangement(kLines, 4, setups::today(), 1);
     },
     nothing, 0, L"1920x1080"},
    {"VariantOfTodaysSetupOneMoved",
     [] {
         return arrangement(kElsewhere, 5, kWide) + arrangement(kLines, 4, setups::today(), 1);
     },
     move_levels, 1, L"1920x1080"},
    {"MappedFromAnotherSetup", [] { return arrangement(kLines, 3, kLarge); }, nothing, 0,
     L"2560x1440"},
    {"MappedFromAnotherSetupOneMoved", [] { return arrangement(kLines, 3, kLarge); }, move_main,
     1, L"2560x1440"},
    {"HandEditedTopmostAndOpacity", hand_edited, nothing, 0},
    {"HandEditedOpacityChanged", hand_edited,
     [] { SetLayeredWindowAttributes(levels(), 0, 255, LWA_ALPHA); }, 1},
    {"HandEditedNoLongerTopmost",
     [] {
         std::string lines = kLines;
         lines.replace(lines.find("\"Levels\"=1"), 10, "\"Levels\"=3");
         return lines;
     },
     [] {
         SetWindowPos(levels(), HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
     },
     1},
};

class UpdateCheck : public SimTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    SimConfig Config() override {
        return with_ini("[" + Name() + "]\r\n" + GetParam().lines() + kOther);
    }
    virtual std::string Name() const { return kName; }

    /* The workspace restored, so that it is the one in use, then changed. */
    void Restore() {
        open_workspace(0);
        GetParam().change();
        sim_pump();
    }
};

TEST_P(UpdateCheck, CaptionSaysWhatALoadWouldChangeAndChangesNothing) {
    Restore();
    Scene before = scene();
    open_file_menu();
    EXPECT_EQ(update_caption(), update_for(kName, GetParam().moved));
    EXPECT_EQ(update_grayed(), GetParam().moved == 0);
    sim_pump();
    EXPECT_EQ(scene().windows, before.windows);
    EXPECT_EQ(title(), before.title);
    EXPECT_EQ(sim_ini_bytes(), before.bytes);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, UpdateCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.label); });

/* A name of double-byte characters, so that the bytes compared hold them. */
class UpdateSave : public UpdateCheck {
protected:
    std::string Name() const override { return japanese_name(); }
};

TEST_P(UpdateSave, WritesWhatASaveUnderItsNameWritesAndIsUndoneAsOne) {
    Restore();
    std::string before = sim_ini_bytes();
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    std::string updated = sim_ini_bytes();
    int windows = 2 + static_cast<int>(sim().filters.size());
    EXPECT_EQ(title(), titled(ui_wide(L"Saved over (" + std::to_wstring(windows) +
                                          L" windows): \"" + sim_wide(Name()) + L"\"",
                                      L"\u4E0A\u66F8\u304D\u4FDD\u5B58\u3057\u307E\u3057\u305F"
                                      L"\uFF08" +
                                          std::to_wstring(windows) +
                                          L" \u30A6\u30A3\u30F3\u30C9\u30A6\uFF09: \u300C" +
                                          sim_wide(Name()) + L"\u300D") +
                              kept_for(GetParam().kept)));
    EXPECT_EQ(undo_caption(), undo_caption_for("save", Name()));
    if (GetParam().moved) {
        EXPECT_NE(updated, before);
    }
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), before);
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), updated);
    choose_undo();
    ASSERT_EQ(sim_ini_bytes(), before);
    SimDialogResult saved = save_as(Name());
    ASSERT_TRUE(saved.appeared) << saved.error;
    EXPECT_EQ(sim_ini_bytes(), updated);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, UpdateSave, ::testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return std::string(info.param.label); });

class UpdateItem : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[A&B]\r\n" + setups::saved(kLines) + kOther);
    }
};

TEST_F(UpdateItem, IsPlainAndGrayedUntilAWorkspaceIsInUse) {
    std::string before = sim_ini_bytes();
    open_file_menu();
    EXPECT_EQ(update_caption(), ui_wide(L"Update workspace", L"\u914D\u7F6E\u3092\u66F4\u65B0"));
    EXPECT_TRUE(update_grayed());
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), before);
}

TEST_F(UpdateItem, NamesTheWorkspaceInUseAsItsItemDoes) {
    open_workspace(1);
    move_main();
    open_file_menu();
    EXPECT_EQ(update_caption(), update_for("Other", 1));
    EXPECT_FALSE(update_grayed());
    open_workspace(0);
    open_file_menu();
    EXPECT_EQ(update_caption(), update_for("A&&B", 0));
    EXPECT_TRUE(update_grayed());
}

/* ---- Locked workspaces ---- */

/* A section of two setups, locked. */
std::string locked_lines() {
    return arrangement(kLines, 2, setups::today()) + arrangement(kElsewhere, 1, kWide, 1) +
           "/locked=1\r\n";
}

bool menu_came_up;
VOID CALLBACK end_any_menu(HWND, UINT, UINT_PTR, DWORD) {
    char name[16];
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (GetClassNameA(window, name, sizeof name) && std::string(name) == "#32768" &&
            IsWindowVisible(window)) {
            menu_came_up = true;
            EndMenu();
        }
}

struct LockPath {
    const char *label;
    std::function<void()> act;
};
void PrintTo(const LockPath &p, std::ostream *out) { *out << p.label; }

std::string locked_status() {
    return ui_ansi(L"\"" + sim_wide(kName) + L"\" is locked: nothing was changed. Clear Locked "
                                              L"to change it.",
                   L"\u300C" + sim_wide(kName) +
                       L"\u300D\u306F\u30ED\u30C3\u30AF\u3055\u308C\u3066\u3044\u308B\u305F"
                       L"\u3081\u3001\u4F55\u3082\u5909\u66F4\u3057\u3066\u3044\u307E\u305B"
                       L"\u3093\u3002\u5909\u66F4\u3059\u308B\u306B\u306F\u300C\u30ED\u30C3"
                       L"\u30AF\u300D\u3092\u30AA\u30D5\u306B\u3057\u3066\u304F\u3060\u3055"
                       L"\u3044\u3002");
}

const LockPath kLockPaths[] = {
    {"SaveUnderItsName", [] { save_as(kName); }},
    {"SaveUnderItsNameInAnotherCase", [] { save_as("EDITING"); }},
    {"Update",
     [] {
         open_workspace(0);
         move_main();
         open_file_menu();
         EXPECT_EQ(update_caption(), update_for(kName, 1, true));
         EXPECT_TRUE(update_grayed());
         sim_command(IDM_UPDATE_WORKSPACE);
     }},
    {"RightClickDelete", [] { right_click_workspace(0); }},
    {"ManageDelete", [] { press_in_manage(0, IDC_MANAGE_DELETE); }},
    {"ManageRename",
     [] {
         in_manage_dialog([](HWND dialog) {
             select_row(dialog, 0);
             EXPECT_FALSE(with_dialog_over(dialog, IDC_MANAGE_RENAME,
                                           [](HWND names) { click(names, IDCANCEL); }));
             EXPECT_EQ(manage_status(dialog), locked_status());
         });
     }},
    {"ManageDeleteSetup",
     [] {
         in_manage_dialog([](HWND dialog) {
             select_row(dialog, 0);
             menu_came_up = false;
             UINT_PTR timer = SetTimer(nullptr, 0, 20, end_any_menu);
             click(dialog, IDC_MANAGE_DELETE_SETUP);
             KillTimer(nullptr, timer);
             EXPECT_FALSE(menu_came_up);
             EXPECT_EQ(manage_status(dialog), locked_status());
         });
     }},
};

class LockRefuses : public SimTest, public ::testing::WithParamInterface<LockPath> {
protected:
    SimConfig Config() override { return with_ini("[" + kName + "]\r\n" + locked_lines() + kOther); }
};

TEST_P(LockRefuses, EveryPathThatWouldWriteIt) {
    std::string before = sim_ini_bytes();
    std::vector<std::string> captions = workspace_captions();
    GetParam().act();
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), before);
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_EQ(title(), locked_report(kName));
}

INSTANTIATE_TEST_SUITE_P(Paths, LockRefuses, ::testing::ValuesIn(kLockPaths),
                         [](const auto &info) { return std::string(info.param.label); });

class LockedWorkspace : public SimTest {
protected:
    SimConfig Config() override { return with_ini("[" + kName + "]\r\n" + locked_lines() + kOther); }
};

TEST_F(LockedWorkspace, IsRestoredAsUsual) {
    move_main();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(30, 25, 640, 480)))
        << rect_text(window_rect(sim().main));
    EXPECT_TRUE(menu_checked(workspace_submenu(), 0, MF_BYPOSITION));
}

TEST_F(LockedWorkspace, MovesDownWithItsLockLine) {
    std::string section = "[" + kName + "]\r\n" + locked_lines();
    press_in_manage(0, IDC_MANAGE_DOWN);
    EXPECT_EQ(sim_ini_bytes(), kOther + section);
}

/* Locked on the file by another program's hand that neither its size nor
 * its time shows: the padding comment gives way to the lock line. */
const std::string kPadding = ";padding!";
const std::string kLockLine = "/locked=1";

class LockUnseen : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + kLines + kPadding + "\r\n" + kOther);
    }
    void LockByHand() {
        std::string bytes = sim_ini_bytes();
        size_t at = bytes.find(kPadding);
        ASSERT_NE(at, std::string::npos);
        write_unseen(bytes.replace(at, kPadding.size(), kLockLine));
    }
};

TEST_F(LockUnseen, RefusesAnUndoOfAnEarlierSave) {
    move_main();
    save_as(kName);
    LockByHand();
    std::string locked = sim_ini_bytes();
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), locked);
    EXPECT_EQ(title(), locked_report(kName));
    EXPECT_EQ(undo_caption(), undo_caption_for("save", kName));
}

TEST_F(LockUnseen, RefusesARedoOfAnUndoneSave) {
    move_main();
    save_as(kName);
    choose_undo();
    LockByHand();
    std::string locked = sim_ini_bytes();
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), locked);
    EXPECT_EQ(title(), locked_report(kName));
}

/* ---- Locking and unlocking ---- */

HWND lock_box(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_LOCKED); }
bool lock_checked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_MANAGE_LOCKED) == BST_CHECKED; }
std::string lock_mark() { return ui_ansi(L"Locked", L"\u30ED\u30C3\u30AF"); }

std::wstring lock_caption(const wchar_t *verb, const wchar_t *japanese_verb, bool unlock) {
    std::wstring w = sim_wide(kName);
    return ui_wide(std::wstring(verb) + (unlock ? L" unlock \"" : L" lock \"") + w + L"\"",
                   L"\u300C" + w + L"\u300D\u306E\u30ED\u30C3\u30AF" +
                       (unlock ? L"\u89E3\u9664" : L"") + L"\u3092" + japanese_verb);
}

class Locking : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + setups::saved(kLines) + "\r\n" + kOther);
    }
};

TEST_F(Locking, PutsTheLineAfterTheSectionsLastAndTakesItAwayUndoably) {
    const std::string open = sim_ini_bytes();
    const std::string section = setups::saved(kLines);
    const std::string locked =
        "[" + kName + "]\r\n" + section + kLockLine + "\r\n\r\n" + kOther;
    open_workspace(0);
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_TRUE(IsWindowEnabled(lock_box(dialog)));
        EXPECT_FALSE(lock_checked(dialog));
        click(dialog, IDC_MANAGE_LOCKED);
        EXPECT_EQ(sim_ini_bytes(), locked);
        EXPECT_TRUE(lock_checked(dialog));
        std::vector<std::string> rows = manage_rows(dialog);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], in_use_mark() + " " + lock_mark() + "\tF1\t" + kName);
        EXPECT_EQ(rows[1], manage_row("F2", "Other"));
        EXPECT_EQ(title(), titled(ui_wide(L"Locked: \"" + sim_wide(kName) + L"\"",
                                          L"\u30ED\u30C3\u30AF\u3057\u307E\u3057\u305F: \u300C" +
                                              sim_wide(kName) + L"\u300D")));
    });
    EXPECT_EQ(undo_caption(), lock_caption(L"Undo", L"\u5143\u306B\u623B\u3059", false));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), open);
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), locked);
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_TRUE(lock_checked(dialog));
        click(dialog, IDC_MANAGE_LOCKED);
        EXPECT_EQ(sim_ini_bytes(), open);
        EXPECT_FALSE(lock_checked(dialog));
        EXPECT_EQ(manage_rows(dialog)[0], manage_row("F1", kName, true));
        EXPECT_EQ(title(), titled(ui_wide(L"Unlocked: \"" + sim_wide(kName) + L"\"",
                                          L"\u30ED\u30C3\u30AF\u3092\u89E3\u9664\u3057\u307E"
                                          L"\u3057\u305F: \u300C" +
                                              sim_wide(kName) + L"\u300D")));
    });
    EXPECT_EQ(undo_caption(), lock_caption(L"Undo", L"\u5143\u306B\u623B\u3059", true));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), locked);
    /* Undone, the unlock locks again: a save is refused. */
    move_main();
    save_as(kName);
    EXPECT_EQ(sim_ini_bytes(), locked);
}

/* ---- Lock lines as hands leave them ---- */

struct LockLineCase {
    const char *label;
    std::string lines;   /* after the windows' lines */
    bool locked;
};
void PrintTo(const LockLineCase &c, std::ostream *out) { *out << c.label; }

const LockLineCase kLockLineCases[] = {
    {"EarlierVersionsFileWithoutOne", "", false},
    {"One", "/locked=1\r\n", true},
    {"InAnotherCase", "/LOCKED=1\r\n", true},
    {"WithBlanksAndQuotes", "  /locked = \"1\"  \r\n", true},
    {"Zero", "/locked=0\r\n", false},
    {"AWord", "/locked=yes\r\n", false},
    {"Empty", "/locked=\r\n", false},
    {"TwoFields", "/locked=1 1\r\n", false},
    {"WithoutEquals", "/locked\r\n", false},
    {"AVariantsKey", "/1/locked=1\r\n", false},
    {"AZeroFirstThenAOne", "/locked=0\r\n/locked=1\r\n", false},
    {"ACommentedOne", ";/locked=1\r\n", false},
};

class LockLine : public SimTest, public ::testing::WithParamInterface<LockLineCase> {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + kLines + GetParam().lines + kOther);
    }
};

TEST_P(LockLine, ReadsAsLockedOnlyWhenItsValueIsOne) {
    std::string before = sim_ini_bytes();
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        EXPECT_EQ(lock_checked(dialog), GetParam().locked);
    });
    move_main();
    save_as(kName);
    std::string after = sim_ini_bytes();
    if (GetParam().locked) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(title(), locked_report(kName));
    } else {
        EXPECT_NE(after, before);
        /* The save keeps the line in place, as any key it does not write. */
        EXPECT_NE(after.find(GetParam().lines), std::string::npos) << after;
        open_workspace(0);
        EXPECT_TRUE(same_rect(window_rect(sim().main), kAwayRect));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LockLine, ::testing::ValuesIn(kLockLineCases),
                         [](const auto &info) { return std::string(info.param.label); });

/* A save on today's setup over lines of another keeps those as a variant:
 * the lock line, of neither, stays where it was and is not copied. */
class LockLineBesideVariants : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + arrangement(kElsewhere, 3, kWide) +
                        "/locked=0\r\n" + kOther);
    }
};

TEST_F(LockLineBesideVariants, IsNeverCopiedIntoOne) {
    save_as(kName);
    std::string bytes = sim_ini_bytes();
    EXPECT_NE(bytes.find("/1/setup="), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("/1/locked"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\n/locked=0\r\n"), std::string::npos) << bytes;
}

/* A section that only the key-by-key read takes (a key given twice), on
 * a host whose filter names are all shorter than the lock's
 * key, which that read passes by for a window's: the comparison finds the
 * lock there too. */
class LockReadKeyByKey : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config("Fx", sized(60, 80, 240, 200))};
        return with_ini("[" + kName + "]\r\n" + kLines + "/main=1 5 5 500 400\r\n/Locked=1\r\n" +
                            kOther,
                        config);
    }
};

TEST_F(LockReadKeyByKey, ShowsInTheUpdateCaption) {
    open_workspace(0);
    move_main();
    open_file_menu();
    EXPECT_EQ(update_caption(), update_for(kName, 1, true));
    EXPECT_TRUE(update_grayed());
}

/* Delete setup of the latest arrangement leaves the lock line, of no
 * arrangement, where it was. The setup is chosen in the popup menu the
 * button opens, from the keyboard, once the menu loop is up. */
bool popup_done;
VOID CALLBACK choose_first_setup(HWND, UINT, UINT_PTR, DWORD) {
    char name[16];
    for (HWND window = GetTopWindow(nullptr); window && !popup_done;
         window = GetWindow(window, GW_HWNDNEXT))
        if (GetClassNameA(window, name, sizeof name) && std::string(name) == "#32768" &&
            IsWindowVisible(window)) {
            popup_done = true;
            PostMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
        }
}

class LockLineBesideSetups : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + arrangement(kLines, 2, setups::today()) +
                        "/locked=0\r\n" + arrangement(kElsewhere, 1, kWide, 1) + kOther);
    }
};

TEST_F(LockLineBesideSetups, StaysWhenASetupIsDeleted) {
    std::string before = sim_ini_bytes();
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        popup_done = false;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, choose_first_setup);
        click(dialog, IDC_MANAGE_DELETE_SETUP);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(popup_done);
    });
    std::string after = sim_ini_bytes();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.find("/1/"), std::string::npos) << after;
    EXPECT_NE(after.find("\r\n/locked=0\r\n"), std::string::npos) << after;
}

}  // namespace
