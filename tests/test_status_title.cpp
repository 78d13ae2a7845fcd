/*
 * The plug-in window's title: the host's title, then the report of the
 * last step, in the UI language. Each report is compared with the text
 * built from the DLL's own resource strings, so the English and the
 * Japanese run each check theirs; two are also checked word for word,
 * as a user reads them. Failed steps must say why and leave every byte
 * of the file as it was.
 */
#include <string>
#include <vector>

#include "fixture.h"
#include "undo_ui.h"
#include "workspace_ui.h"

namespace {

// Returns the text without copying through a buffer, and a missing id becomes a visible marker
// holding its number. A comparison then fails on that marker instead of quietly matching an empty
// text.
std::wstring resource(UINT id) {
    const wchar_t *text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in `text` and
    // returns its length. Resource strings need not end in a null, so the wstring must be built
    // with that length.
    int n = LoadStringW(sim().module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 ? std::wstring(text, n) : L"<no string " + std::to_wstring(id) + L">";
}

/* The resource string with %1 and %2 replaced. */
std::wstring filled(UINT id, const std::wstring &first = L"", const std::wstring &second = L"") {
    // One pass over the format, so inserted text is not scanned again and a name that itself holds
    // "%1" stays as it is. For instance, "%1: %2" with A and B gives "A: B". A percent sign before
    // anything but 1 or 2 is copied through.
    std::wstring format = resource(id), text;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() &&
            (format[i + 1] == L'1' || format[i + 1] == L'2')) {
            text += format[i + 1] == L'1' ? first : second;
            // Steps over the digit; the loop's own increment steps over the percent sign.
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::wstring wide(const std::string &ansi) { return sim_wide(ansi); }

/* The host names the plug-in window after the plug-in. */
std::wstring titled(const std::wstring &report) {
    // The finished report goes in as %2 of the title format, so callers pass a text whose own
    // placeholders are already filled.
    return filled(IDS_REPORT_TITLE, L"Quillorn", report);
}

std::wstring title() { return window_wtext(sim().plugin); }

/* Windows' words for an error, as the UI language or else the default
 * languages have them, on one line. */
std::wstring system_message(DWORD error) {
    wchar_t text[512];
    // No insert arguments are passed, so placeholders in the system's text must be left alone. The
    // width mask turns the message's own line breaks into spaces, which is why the loop below has
    // trailing blanks to strip.
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK;
    DWORD n = FormatMessageW(flags, nullptr, error, GetUserDefaultUILanguage(), text, 512, nullptr);
    // Language 0 lets Windows search its own order of languages when the UI language has no text
    // for this error. If that fails too, n is 0 and the message is empty.
    if (!n) n = FormatMessageW(flags, nullptr, error, 0, text, 512, nullptr);
    std::wstring message(text, n);
    while (!message.empty() && (message.back() == L' ' || message.back() == L'\r' ||
                                message.back() == L'\n'))
        message.pop_back();
    return message;
}

std::wstring read_only_reason() { return filled(IDS_REASON_READ_ONLY, L"Quillorn.ini"); }
std::wstring system_reason(DWORD error) {
    return filled(IDS_REASON_SYSTEM, L"Quillorn.ini", system_message(error));
}

/* Filters whose windows a save writes, with the main window and the
 * extended-filter dialog: `count` of them. */
std::vector<SimFilterConfig> filters(int count) {
    // Each window is offset by 20 and 10 from the one before, so no two share a position: Filter 0
    // is at 60, 80 and Filter 1 at 80, 90.
    std::vector<SimFilterConfig> list;
    for (int i = 0; i < count; ++i)
        list.push_back(filter_config("Filter " + std::to_string(i),
                                     sized(60 + 20 * i, 80 + 10 * i, 240, 200)));
    return list;
}

// The order matters: steps pick workspaces by index, so 0 is A, 1 is B and 2 is the Japanese name.
SimConfig three_workspaces() { return config_with_ini({"A", "B", japanese_name()}); }

void gather() {
    sim_command(IDM_GATHER_WINDOWS);
    sim_pump();
}



// Base of the undo, redo and failure suites as well, so their cases can rely on the same three
// workspaces without a configuration of their own.
class StatusTitle : public SimTest {
protected:
    SimConfig Config() override { return three_workspaces(); }
};

TEST_F(StatusTitle, IsTheHostsTitleUntilAStepIsTaken) {
    EXPECT_EQ(title(), L"Quillorn");
}

/* Word for word, in the language of the run. */
TEST_F(StatusTitle, ReadsAsWrittenInEitherLanguage) {
    // The fixture has already started a host with its default filters, so a different set needs a
    // restart.
    SimConfig config = three_workspaces();
    // Eight filters, the main window and the extended-filter dialog make the 10 windows in the
    // expected title.
    config.filters = filters(8);
    ASSERT_TRUE(Restart(config));
    ASSERT_EQ(save_as("Review").error, "");
    EXPECT_EQ(title(), ui_wide(L"Quillorn - Saved \"Review\" (10 windows)",
                               L"Quillorn - \u300CReview\u300D\u3092\u4FDD\u5B58\u3057\u307E"
                               L"\u3057\u305F\uFF0810 \u30A6\u30A3\u30F3\u30C9\u30A6\uFF09"));
    open_workspace(1);
    EXPECT_EQ(title(), ui_wide(L"Quillorn - Restored \"B\"",
                               L"Quillorn - \u300CB\u300D\u3092\u5FA9\u5143\u3057\u307E\u3057\u305F"));
    sim_notify(0);  // Auto load is off: nothing happens, nothing is said
    // The earlier report must remain: a step that does nothing neither replaces nor clears it.
    EXPECT_EQ(title(), ui_wide(L"Quillorn - Restored \"B\"",
                               L"Quillorn - \u300CB\u300D\u3092\u5FA9\u5143\u3057\u307E\u3057\u305F"));
}

/* ---- A table of steps and their reports ---- */

struct StepCase {
    // The members are functions, not values, because the table is built before a test has started
    // a host, while resource() needs the loaded module. `config` runs before the start, `step`
    // while the host is running and `report` after the step.
    const char *name;
    SimConfig (*config)();
    void (*step)();
    std::wstring (*report)();
};

// googletest finds this by argument-dependent lookup and prints the case name on failure in place
// of the struct's raw bytes.
void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class StatusTitleStep : public SimTest, public ::testing::WithParamInterface<StepCase> {
protected:
    SimConfig Config() override { return GetParam().config(); }
};

TEST_P(StatusTitleStep, ReportsWhatItDid) {
    GetParam().step();
    EXPECT_EQ(title(), titled(GetParam().report()));
}

// The setting holds the menu item's check state, so MF_CHECKED, which is 8, turns Auto load on.
SimConfig auto_load_config(const std::vector<std::string> &names) {
    SimConfig config = config_with_ini(names);
    config.settings["auto_load"] = MF_CHECKED;
    return config;
}

// Saved names match without regard to case: "Review" replaces "review" and is reported as typed.
// For the same reason a delete is refused where the sections "A" and "a" both exist. Window counts
// include the main window and the dialog, so two filters are reported as 4.
const StepCase kStepCases[] = {
    {"SaveNewCountsTheWindowsWritten",
     [] {
         SimConfig config = three_workspaces();
         config.filters = filters(2);
         return config;
     },
     [] { save_as("Review"); },
     [] { return filled(IDS_REPORT_SAVED, L"Review", L"4"); }},
    {"SaveOfOneWindow",
     [] {
         // With no filters and no dialog only the main window is left to write, which selects the
         // separate string for one window.
         SimConfig config = three_workspaces();
         config.filters.clear();
         config.exdlg = false;
         return config;
     },
     [] { save_as("Solo"); },
     [] { return filled(IDS_REPORT_SAVED_ONE, L"Solo"); }},
    {"SaveOverAWorkspaceNamesItAsTyped", [] { return config_with_ini({"review", "B"}); },
     [] { save_as("Review"); },
     [] { return filled(IDS_REPORT_SAVED, L"Review", L"5"); }},
    {"RestoreFromTheMenu", three_workspaces, [] { open_workspace(1); },
     [] { return filled(IDS_REPORT_RESTORED, L"B"); }},
    {"RestoreByShortcut", three_workspaces,
     [] {
         // Workspace command ids run on in list order from IDM_WORKSPACE_FIRST, so + 2 is the
         // third one, the Japanese name.
         sim_host_command(IDM_WORKSPACE_FIRST + 2);
         sim_pump();
     },
     [] { return filled(IDS_REPORT_RESTORED, wide(japanese_name())); }},
    {"RestoreShowsTheNameNotItsCaption", [] { return config_with_ini({"R&D", "B"}); },
     [] { open_workspace(0); },
     [] { return filled(IDS_REPORT_RESTORED, L"R&D"); }},
    {"AutoLoadRestores", [] { return auto_load_config({"A", "Alpha"}); },
     [] { sim_notify(0); },
     [] { return filled(IDS_REPORT_AUTO_LOADED, L"Alpha"); }},
    {"AutoLoadFindsNoWorkspace", [] { return auto_load_config({"A", "B"}); },
     [] { sim_notify(0); },
     [] { return filled(IDS_REPORT_AUTO_MISSING, L"Alpha"); }},
    {"GatherBringsBackTwo", three_workspaces,
     [] {
         // Two windows are moved far away in different directions and the others are left alone,
         // so the count must be 2.
         move_window(sim().main, sized(-5000, -5000, 800, 600));
         move_window(sim().filters[2].window, sized(9000, 100, 260, 230));
         gather();
     },
     [] { return filled(IDS_REPORT_GATHERED, L"2"); }},
    {"GatherFindsNothingOutOfReach", three_workspaces, gather,
     [] { return resource(IDS_REPORT_NOTHING_GATHERED); }},
    {"DeleteByRightClick", three_workspaces, [] { right_click_workspace(1); },
     [] { return filled(IDS_REPORT_DELETED, L"B"); }},
    {"DeleteOfAnItemWhoseSectionIsGone", three_workspaces,
     [] {
         // The file loses B while the menu still lists it at index 1. The report must name the
         // item that was clicked, not the Japanese name that is now second in the file.
         sim_write_ini(ini_of({"A", japanese_name()}));
         right_click_workspace(1);
     },
     [] { return filled(IDS_REPORT_DELETED, L"B"); }},
    {"DeleteRefusedWhereANameIsShared",
     [] { return with_ini(utf16_file(ini_section("A", 0) + ini_section("a", 1))); },
     [] { right_click_workspace(0); },
     [] { return filled(IDS_REPORT_NOT_DELETED_SHARED, L"A"); }},
    {"RenameInManage", three_workspaces, [] { rename_in_manage(0, "A", "Edit 2"); },
     [] { return filled(IDS_REPORT_RENAMED, L"A", L"Edit 2"); }},
    {"MoveUpInManage", three_workspaces, [] { press_in_manage(1, IDC_MANAGE_UP); },
     [] { return filled(IDS_REPORT_MOVED_UP, L"B"); }},
    {"MoveDownInManage", three_workspaces, [] { press_in_manage(1, IDC_MANAGE_DOWN); },
     [] { return filled(IDS_REPORT_MOVED_DOWN, L"B"); }},
    {"DeleteInManage", three_workspaces, [] { press_in_manage(2, IDC_MANAGE_DELETE); },
     [] { return filled(IDS_REPORT_DELETED, wide(japanese_name())); }},
    {"ALongNameIsCut",
     [] { return config_with_ini({"A", std::string(300, 'x')}); },
     [] { open_workspace(1); },
     [] {
         // The name has 300 characters and only the first MAX_PATH, 260, are expected. The cut
         // text is built first and then inserted as the name in the restore report.
         return filled(IDS_REPORT_RESTORED,
                       filled(IDS_REPORT_CUT, std::wstring(MAX_PATH, L'x')));
     }},
    {"OnlyTheLastStepIsReported", three_workspaces,
     [] {
         // Saving over B adds no item, so index 0 is still A when the delete comes.
         open_workspace(0);
         save_as("B");
         right_click_workspace(0);
     },
     [] { return filled(IDS_REPORT_DELETED, L"A"); }},
};

INSTANTIATE_TEST_SUITE_P(Steps, StatusTitleStep, ::testing::ValuesIn(kStepCases),
                         [](const auto &info) { return std::string(info.param.name); });

/* ---- Undo of each kind ---- */

struct UndoReportCase {
    // Serves both undo and redo. There is no configuration member, since StatusTitle supplies the
    // workspaces.
    const char *name;
    void (*change)();
    std::wstring (*report)();
};

void PrintTo(const UndoReportCase &c, std::ostream *os) { *os << c.name; }

class StatusTitleUndo : public StatusTitle,
                        public ::testing::WithParamInterface<UndoReportCase> {};

TEST_P(StatusTitleUndo, NamesTheChangeTakenBack) {
    GetParam().change();
    choose_undo();
    EXPECT_EQ(title(), titled(GetParam().report()));
}

// The rename case passes the new name first and the old one second, the same order as the report
// of the rename's redo below.
const UndoReportCase kUndoCases[] = {
    {"Delete", [] { right_click_workspace(1); },
     [] { return filled(IDS_REPORT_UNDONE_DELETE, L"B"); }},
    {"SaveOfANewWorkspace", [] { save_as("Edit 2"); },
     [] { return filled(IDS_REPORT_UNDONE_SAVE, L"Edit 2"); }},
    {"SaveOverAWorkspace", [] { save_as("A"); },
     [] { return filled(IDS_REPORT_UNDONE_SAVE, L"A"); }},
    {"Rename", [] { rename_in_manage(0, "A", "Edit 2"); },
     [] { return filled(IDS_REPORT_UNDONE_RENAME, L"Edit 2", L"A"); }},
    {"Move", [] { press_in_manage(0, IDC_MANAGE_DOWN); },
     [] { return filled(IDS_REPORT_UNDONE_MOVE, L"A"); }},
    {"OfAWorkspaceOtherHandsTookAway",
     [] {
         // The new section is renamed in the file's bytes, so the Undo of its save no longer finds
         // "Edit 2". Both headers are 8 bytes long. If the header were absent, find would return
         // npos and replace would throw, so the case cannot pass by accident.
         save_as("Edit 2");
         std::string edited = sim_ini_bytes();
         edited.replace(edited.find("[Edit 2]"), 8, "[Edit 3]");
         write_unseen(edited);
     },
     [] { return filled(IDS_REPORT_UNDO_GONE, L"Edit 2", L"Quillorn.ini"); }},
    {"AfterOtherHandsRewroteTheFile",
     [] {
         // The delete leaves something to undo before the file is rewritten. The expected report
         // names only the file, not B.
         right_click_workspace(1);
         write_by_hand(ini_of({"A"}));
     },
     [] { return filled(IDS_REPORT_UNDO_DROPPED, L"Quillorn.ini"); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, StatusTitleUndo, ::testing::ValuesIn(kUndoCases),
                         [](const auto &info) { return std::string(info.param.name); });

/* Redo names the change it makes again as Undo named the one it took back. */
using StatusTitleRedo = StatusTitleUndo;

// The alias shares the fixture class, but googletest takes the suite name from the token written
// here, so the redo cases stay apart from the undo ones.
TEST_P(StatusTitleRedo, NamesTheChangeMadeAgain) {
    GetParam().change();
    choose_undo();
    // Redo has something to make again only after an Undo, so the three steps must keep this
    // order.
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(title(), titled(GetParam().report()));
}

// The same five changes as in the undo table. The two cases there in which Undo takes nothing back
// have no counterpart here.
const UndoReportCase kRedoCases[] = {
    {"Delete", [] { right_click_workspace(1); },
     [] { return filled(IDS_REPORT_REDONE_DELETE, L"B"); }},
    {"SaveOfANewWorkspace", [] { save_as("Edit 2"); },
     [] { return filled(IDS_REPORT_REDONE_SAVE, L"Edit 2"); }},
    {"SaveOverAWorkspace", [] { save_as("A"); },
     [] { return filled(IDS_REPORT_REDONE_SAVE, L"A"); }},
    {"Rename", [] { rename_in_manage(0, "A", "Edit 2"); },
     [] { return filled(IDS_REPORT_REDONE_RENAME, L"Edit 2", L"A"); }},
    {"Move", [] { press_in_manage(0, IDC_MANAGE_DOWN); },
     [] { return filled(IDS_REPORT_REDONE_MOVE, L"A"); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, StatusTitleRedo, ::testing::ValuesIn(kRedoCases),
                         [](const auto &info) { return std::string(info.param.name); });

/* ---- Steps that could not write ---- */

/* How the file is kept from being written: the read-only attribute (with
 * a handle that lets others only read, as the attribute alone does not
 * stop an administrator), or that handle alone, which leaves the reason
 * to Windows. */
enum class Block { ReadOnly, Shared };

// `report` receives the reason as an argument, because the expected wording depends on `block`
// and, for a shared file, on Windows' own message.
struct FailureCase {
    const char *name;
    Block block;
    void (*step)();
    std::wstring (*report)(const std::wstring &reason);
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class StatusTitleFailure : public StatusTitle,
                           public ::testing::WithParamInterface<FailureCase> {
protected:
    // A member rather than a local, so that TearDown closes it even when an ASSERT leaves the test
    // body early.
    HANDLE handle = INVALID_HANDLE_VALUE;

    void TearDown() override {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        // The folder is empty when no host folder was set up, and then there is no file to reset.
        // The handle and the attribute both go before the base class tears down, as either could
        // keep the file from being deleted.
        if (!sim().folder.empty())
            SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
        StatusTitle::TearDown();
    }
};

TEST_P(StatusTitleFailure, SaysWhyAndChangesNoByte) {
    const FailureCase &c = GetParam();
    if (c.block == Block::ReadOnly)
        SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY);
    // Opening for reading works on a read-only file too. Sharing only reads makes another open for
    // writing fail with ERROR_SHARING_VIOLATION, while the test can still read the bytes to
    // compare.
    handle = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // Both snapshots are taken with the block in place and before the step, so any difference
    // afterwards comes from the step.
    const std::string before = sim_ini_bytes();
    const std::vector<std::string> captions = workspace_captions();
    c.step();
    EXPECT_EQ(sim_ini_bytes(), before);
    // The menu must not run ahead of the file: a refused change may not show in the captions
    // either.
    EXPECT_EQ(workspace_captions(), captions);
    // In the read-only cases the open handle would block the write as well, yet the read-only
    // reason is the one expected.
    EXPECT_EQ(title(), titled(c.report(c.block == Block::ReadOnly
                                           ? read_only_reason()
                                           : system_reason(ERROR_SHARING_VIOLATION))));
}

// A refused rename is reported under A, the name the workspace still has, not under "Edit 2".
const FailureCase kFailureCases[] = {
    {"SaveToAReadOnlyFile", Block::ReadOnly, [] { save_as("X"); },
     [](const std::wstring &why) { return filled(IDS_REPORT_SAVE_FAILED, L"X", why); }},
    {"SaveOverToAReadOnlyFile", Block::ReadOnly, [] { save_as("A"); },
     [](const std::wstring &why) { return filled(IDS_REPORT_SAVE_FAILED, L"A", why); }},
    {"SaveToAFileInUse", Block::Shared, [] { save_as("X"); },
     [](const std::wstring &why) { return filled(IDS_REPORT_SAVE_FAILED, L"X", why); }},
    {"DeleteFromAReadOnlyFile", Block::ReadOnly, [] { right_click_workspace(1); },
     [](const std::wstring &why) { return filled(IDS_REPORT_DELETE_FAILED, L"B", why); }},
    {"RenameInAReadOnlyFile", Block::ReadOnly, [] { rename_in_manage(0, "A", "Edit 2"); },
     [](const std::wstring &why) { return filled(IDS_REPORT_RENAME_FAILED, L"A", why); }},
    {"MoveInAReadOnlyFile", Block::ReadOnly, [] { press_in_manage(0, IDC_MANAGE_DOWN); },
     [](const std::wstring &why) { return filled(IDS_REPORT_MOVE_FAILED, L"A", why); }},
    {"DeleteInManageFromAReadOnlyFile", Block::ReadOnly,
     [] { press_in_manage(0, IDC_MANAGE_DELETE); },
     [](const std::wstring &why) { return filled(IDS_REPORT_DELETE_FAILED, L"A", why); }},
};

INSTANTIATE_TEST_SUITE_P(Writes, StatusTitleFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

/* An Undo the file refuses stays on the list, and says why. */
TEST_F(StatusTitle, AnUndoThatCannotBeWrittenSaysWhy) {
    right_click_workspace(1);
    // Taken after the delete: the refused Undo must leave the file in this state, with B still
    // gone.
    const std::string deleted = sim_ini_bytes();
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), deleted);
    EXPECT_EQ(title(), titled(filled(IDS_REPORT_UNDO_FAILED, L"B", read_only_reason())));
    lock.unlock();
    // No new change is made in between, so this can succeed only if the refused Undo was kept.
    choose_undo();
    EXPECT_EQ(title(), titled(filled(IDS_REPORT_UNDONE_DELETE, L"B")));
}

}  // namespace
