/*
 * Every step reports, outcome first: a table of steps, each success and
 * each failure it can have, each checked through the plug-in window's
 * title in the run's language. The report starts with the outcome's words,
 * replaces the one before it whole (the title is the host's part and one
 * report, no more), and a step that did not do what was asked reads apart
 * from one that did within the first dozen characters. Steps that are not
 * steps (opening a menu, a busy host while Auto load is off) leave the
 * report as it is. File > Last steps shows the last reports whole, newest
 * first, driven as a user would: chosen from the menu, read through
 * Windows, closed.
 */
#include <string>
#include <vector>

#include "monitors.h"
#include "setups.h"
#include "undo_ui.h"
#include "window_control.h"

namespace {

std::wstring resource(UINT id) {
    const wchar_t *text = nullptr;
    int n = LoadStringW(sim().module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 ? std::wstring(text, n) : L"<no string " + std::to_wstring(id) + L">";
}

/* The resource string with %1 and %2 replaced. */
std::wstring filled(UINT id, const std::wstring &first = L"", const std::wstring &second = L"") {
    std::wstring format = resource(id), text;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() &&
            (format[i + 1] == L'1' || format[i + 1] == L'2')) {
            text += format[i + 1] == L'1' ? first : second;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::wstring titled(const std::wstring &report) {
    return filled(IDS_REPORT_TITLE, L"Quillorn", report);
}

std::wstring title() { return window_wtext(sim().plugin); }

/* The report part of the title: what follows the host's part. */
std::wstring report_now() {
    std::wstring now = title(), host = L"Quillorn - ";
    return now.compare(0, host.size(), host) == 0 ? now.substr(host.size()) : now;
}

void gather() {
    sim_command(IDM_GATHER_WINDOWS);
    sim_pump();
}

void command(UINT id) {
    sim_command(id);
    sim_pump();
}

/* A made-up monitor of 1600x1000, on which a workspace was saved. */
const ::Setup kOther = setups::made_up({{0, 0, 1600, 1000}});

/* `lines` with the setup line of a save on kOther vouching for them. */
std::string saved_on_other(const std::string &lines) {
    return lines + "/setup=" + setups::value(lines, 3, kOther) + "\r\n";
}

const char kLines[] = "/main=1 30 25 640 480\r\n\"Levels\"=1 10 20 300 200\r\n";

SimConfig levels_host(const std::string &ini) {
    SimConfig config = with_ini(ini);
    config.filters = {wc::filter("Levels")};
    return config;
}

SimConfig three() { return config_with_ini({"A", "B", "C"}); }

/* Filters whose windows start shown or hidden as `shown` says. */
SimConfig shown_as(std::vector<bool> shown) {
    SimConfig config = three();
    config.filters.clear();
    for (size_t i = 0; i < shown.size(); ++i)
        config.filters.push_back(wc::filter("F" + std::to_string(i), shown[i]));
    return config;
}

SimConfig auto_load(std::vector<std::string> names, int busy = 0) {
    SimConfig config = config_with_ini(names);
    config.settings["auto_load"] = MF_CHECKED;
    config.context_busy = busy;
    return config;
}

/* ---- The table ---- */

enum class Outcome { Done, NotDone };

struct StepCase {
    const char *name;
    SimConfig (*config)();
    void (*step)();
    std::wstring (*report)();
    Outcome outcome;
    const wchar_t *english, *japanese;   /* the report's first words */
    bool read_only = false;              /* Quillorn.ini read-only first, and
                                            open to others for reading only,
                                            as the attribute alone does not
                                            stop an administrator */
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

const StepCase kSteps[] = {
    {"ResetPosition", three, [] { command(IDM_RESET_POSITION); },
     [] { return resource(IDS_REPORT_RESET); }, Outcome::Done, L"Reset position:",
     L"\u4F4D\u7F6E\u3092\u521D\u671F\u5316\u3057\u307E\u3057\u305F"},
    {"ResetBeforeTheMainWindowIsKnown",
     [] {
         SimConfig config = three();
         config.call_update = false;
         return config;
     },
     [] { command(IDM_RESET_POSITION); }, [] { return resource(IDS_REPORT_NOT_RESET); },
     Outcome::NotDone, L"Not reset:", L"\u521D\u671F\u5316\u3067\u304D\u307E\u305B\u3093"},
    {"OpenAllShowsTwo", [] { return shown_as({false, true, false}); },
     [] { command(IDM_OPEN_ALL); }, [] { return filled(IDS_REPORT_OPENED, L"2"); },
     Outcome::Done, L"Opened 2 windows", L"\u958B\u304D\u307E\u3057\u305F: 2"},
    {"OpenAllShowsOne", [] { return shown_as({true, false}); }, [] { command(IDM_OPEN_ALL); },
     [] { return resource(IDS_REPORT_OPENED_ONE); }, Outcome::Done, L"Opened 1 window",
     L"\u958B\u304D\u307E\u3057\u305F: 1"},
    {"OpenAllWithEveryWindowShown", [] { return shown_as({true, true}); },
     [] { command(IDM_OPEN_ALL); }, [] { return resource(IDS_REPORT_NOTHING_OPENED); },
     Outcome::NotDone, L"Nothing to open:",
     L"\u958B\u304F\u3082\u306E\u306F\u3042\u308A\u307E\u305B\u3093"},
    {"CloseAllHidesTwo", [] { return shown_as({true, false, true}); },
     [] { sim_host_command(IDM_CLOSE_ALL); sim_pump(); },
     [] { return filled(IDS_REPORT_CLOSED, L"2"); }, Outcome::Done, L"Closed 2 windows",
     L"\u9589\u3058\u307E\u3057\u305F: 2"},
    {"CloseAllWithEveryWindowHidden", [] { return shown_as({false}); },
     [] { command(IDM_CLOSE_ALL); }, [] { return resource(IDS_REPORT_NOTHING_CLOSED); },
     Outcome::NotDone, L"Nothing to close:",
     L"\u9589\u3058\u308B\u3082\u306E\u306F\u3042\u308A\u307E\u305B\u3093"},
    {"AutoLoadRestores", [] { return auto_load({"A", "Alpha"}); },
     [] { sim_notify(0); sim_pump(); }, [] { return filled(IDS_REPORT_AUTO_LOADED, L"Alpha"); },
     Outcome::Done, L"Auto loaded:",
     L"\u81EA\u52D5\u8AAD\u8FBC\u3067\u5FA9\u5143\u3057\u307E\u3057\u305F"},
    {"AutoLoadFindsNoWorkspace", [] { return auto_load({"A", "B"}); },
     [] { sim_notify(0); sim_pump(); }, [] { return filled(IDS_REPORT_AUTO_MISSING, L"Alpha"); },
     Outcome::NotDone, L"Not auto loaded:",
     L"\u81EA\u52D5\u8AAD\u8FBC\u3067\u304D\u307E\u305B\u3093"},
    {"AutoLoadWhileTheHostIsBusy", [] { return auto_load({"A", "Alpha"}, 1); },
     [] { sim_notify(0); sim_pump(); }, [] { return resource(IDS_REPORT_AUTO_BUSY); },
     Outcome::NotDone, L"Auto load skipped:",
     L"\u81EA\u52D5\u8AAD\u8FBC\u3092\u898B\u9001\u308A\u307E\u3057\u305F"},
    {"UndoWithNothingToUndo", three, [] { command(IDM_UNDO); },
     [] { return resource(IDS_REPORT_NOTHING_TO_UNDO); }, Outcome::NotDone, L"Nothing to undo",
     L"\u5143\u306B\u623B\u3059\u64CD\u4F5C\u306F\u3042\u308A\u307E\u305B\u3093"},
    {"RedoWithNothingToRedo", three, [] { command(IDM_REDO); },
     [] { return resource(IDS_REPORT_NOTHING_TO_REDO); }, Outcome::NotDone, L"Nothing to redo",
     L"\u3084\u308A\u76F4\u3059\u64CD\u4F5C\u306F\u3042\u308A\u307E\u305B\u3093"},
    {"UndoOfADelete", three, [] { right_click_workspace(1); choose_undo(); },
     [] { return filled(IDS_REPORT_UNDONE_DELETE, L"B"); }, Outcome::Done, L"Undone: delete",
     L"\u5143\u306B\u623B\u3057\u307E\u3057\u305F"},
    {"GatherBringsBackOne", three,
     [] {
         move_window(sim().main, sized(-5000, -5000, 800, 600));
         gather();
     },
     [] { return resource(IDS_REPORT_GATHERED_ONE); }, Outcome::Done, L"Brought back 1 window",
     L"\u753B\u9762\u5185\u306B\u623B\u3057\u307E\u3057\u305F: 1"},
    {"GatherWithEveryWindowInReach", three, gather,
     [] { return resource(IDS_REPORT_NOTHING_GATHERED); }, Outcome::NotDone,
     L"Nothing to bring back:", L"\u623B\u3059\u3082\u306E\u306F\u3042\u308A\u307E\u305B\u3093"},
    /* Keep windows on screen, on from the start, moves them by itself. */
    {"RescueAfterAMonitorChange", three,
     [] {
         move_window(sim().main, sized(-5000, -5000, 800, 600));
         move_window(sim().filters[1].window, sized(9000, 100, 260, 230));
         sim_display_change();
         sim_pump();
     },
     [] { return filled(IDS_REPORT_RESCUED, L"2"); }, Outcome::Done,
     L"Brought back 2 windows after a monitor change",
     L"\u753B\u9762\u5185\u306B\u623B\u3057\u307E\u3057\u305F\uFF08\u30E2\u30CB\u30BF\u30FC"},
    {"SaveNew", three, [] { save_as("Review"); },
     [] { return filled(IDS_REPORT_SAVED, L"Review", std::to_wstring(2 + sim().filters.size())); },
     Outcome::Done, L"Saved (", L"\u4FDD\u5B58\u3057\u307E\u3057\u305F\uFF08"},
    {"SaveOverAWorkspace", three, [] { save_as("B"); },
     [] {
         return filled(IDS_REPORT_SAVED_OVER, L"B", std::to_wstring(2 + sim().filters.size()));
     },
     Outcome::Done, L"Saved over (",
     L"\u4E0A\u66F8\u304D\u4FDD\u5B58\u3057\u307E\u3057\u305F\uFF08"},
    {"SaveOverRenamesToTheCaseTyped", [] { return config_with_ini({"editing", "B"}); },
     [] { save_as("Editing"); },
     [] {
         return filled(IDS_REPORT_SAVED_OVER, L"Editing",
                       std::to_wstring(2 + sim().filters.size())) +
                filled(IDS_REPORT_RENAMED_FROM, L"editing");
     },
     Outcome::Done, L"Saved over (",
     L"\u4E0A\u66F8\u304D\u4FDD\u5B58\u3057\u307E\u3057\u305F\uFF08"},
    {"SaveKeepsAnotherSetupsArrangement",
     [] { return levels_host("[Desk]\r\n" + saved_on_other(kLines)); }, [] { save_as("Desk"); },
     [] {
         return filled(IDS_REPORT_SAVED_OVER, L"Desk", L"3") +
                filled(IDS_REPORT_KEPT_FOR, L"", L"1600x1000");
     },
     Outcome::Done, L"Saved over (3 windows): \"Desk\", kept the arrangement for 1600x1000",
     L"\u4E0A\u66F8\u304D\u4FDD\u5B58\u3057\u307E\u3057\u305F\uFF083"},
    {"SaveToAReadOnlyFile", three, [] { save_as("X"); },
     [] {
         return filled(IDS_REPORT_SAVE_FAILED, L"X",
                       filled(IDS_REASON_READ_ONLY, L"Quillorn.ini"));
     },
     Outcome::NotDone, L"Not saved: Quillorn.ini is read-only: \"X\"",
     L"\u4FDD\u5B58\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F: Quillorn.ini", true},
    {"Restore", three, [] { open_workspace(1); },
     [] { return filled(IDS_REPORT_RESTORED, L"B"); }, Outcome::Done, L"Restored: \"B\"",
     L"\u5FA9\u5143\u3057\u307E\u3057\u305F: \u300CB\u300D"},
    {"RestoreOfAnArrangementOfOtherMonitors",
     [] { return levels_host("[Desk]\r\n" + saved_on_other(kLines)); },
     [] { open_workspace(0); },
     [] { return filled(IDS_REPORT_RESTORED_MAPPED, L"Desk", L"1600x1000"); }, Outcome::Done,
     L"Restored for these monitors (from 1600x1000): \"Desk\"",
     L"\u5FA9\u5143\uFF081600x1000 \u304B\u3089\u3053\u306E\u30E2\u30CB\u30BF\u30FC"},
    {"Delete", three, [] { right_click_workspace(2); },
     [] { return filled(IDS_REPORT_DELETED, L"C"); }, Outcome::Done, L"Deleted: \"C\"",
     L"\u524A\u9664\u3057\u307E\u3057\u305F: \u300CC\u300D"},
    {"DeleteFromAReadOnlyFile", three, [] { right_click_workspace(2); },
     [] {
         return filled(IDS_REPORT_DELETE_FAILED, L"C",
                       filled(IDS_REASON_READ_ONLY, L"Quillorn.ini"));
     },
     Outcome::NotDone, L"Not deleted:",
     L"\u524A\u9664\u3067\u304D\u307E\u305B\u3093\u3067\u3057\u305F", true},
};

class StepReports : public SimTest, public ::testing::WithParamInterface<StepCase> {
protected:
    HANDLE handle = INVALID_HANDLE_VALUE;

    SimConfig Config() override { return GetParam().config(); }
    void TearDown() override {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        if (!sim().folder.empty())
            SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
        SimTest::TearDown();
    }
};

/* A report stands before the step, which replaces it whole. */
TEST_P(StepReports, OutcomeFirstAndNothingStale) {
    const StepCase &c = GetParam();
    bool undo_first = c.report() != resource(IDS_REPORT_NOTHING_TO_UNDO);
    UINT earlier = undo_first ? IDS_REPORT_NOTHING_TO_UNDO : IDS_REPORT_NOTHING_TO_REDO;
    command(undo_first ? IDM_UNDO : IDM_REDO);
    const std::wstring before = report_now();
    ASSERT_EQ(title(), titled(resource(earlier)));
    if (c.read_only) {
        ASSERT_TRUE(SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY));
        handle = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
    c.step();
    EXPECT_EQ(title(), titled(c.report()));
    const std::wstring now = report_now();
    const std::wstring first = ui_wide(c.english, c.japanese);
    EXPECT_EQ(now.substr(0, first.size()), first);
    EXPECT_EQ(title().find(before), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepReports, ::testing::ValuesIn(kSteps),
                         [](const auto &info) { return std::string(info.param.name); });

/* What the table's steps report, with their names, in the run's language:
 * no step that did not do what was asked starts its report as one that
 * did, over the first dozen characters. */
class StepReportsApart : public SimTest {
protected:
    SimConfig Config() override { return three(); }
};

TEST_F(StepReportsApart, FailuresReadApartFromSuccessesInTheirFirstDozenCharacters) {
    std::vector<std::wstring> done, not_done;
    for (const StepCase &c : kSteps)
        (c.outcome == Outcome::Done ? done : not_done).push_back(c.report().substr(0, 12));
    for (const std::wstring &failure : not_done)
        for (const std::wstring &success : done)
            EXPECT_NE(failure, success);
}

/* ---- Not steps ---- */

class NotSteps : public SimTest {
protected:
    SimConfig Config() override { return auto_load({"A", "Alpha"}); }
};

/* Opening the File menu refreshes its items and says nothing; a busy host
 * with Auto load off is asked as often as ever and leaves the report. */
TEST_F(NotSteps, LeaveTheReportAsItIs) {
    open_workspace(0);
    const std::wstring restored = titled(filled(IDS_REPORT_RESTORED, L"A"));
    ASSERT_EQ(title(), restored);
    open_file_menu();
    EXPECT_EQ(title(), restored);
    command(IDM_AUTO_LOAD);  // off now
    sim().context_busy = 1;
    int asked = sim().context_busy_calls;
    sim_notify(0);
    sim_pump();
    EXPECT_EQ(sim().context_busy_calls, asked + 1);
    EXPECT_EQ(title(), restored);
}

/* With Auto load on, the busy host is asked once as before, and Auto load
 * says it skipped. */
TEST_F(NotSteps, ABusyHostIsAskedNoMoreThanBefore) {
    sim().context_busy = 1;
    int asked = sim().context_busy_calls;
    sim_notify(0);
    sim_notify(0x10000);
    sim_pump();
    EXPECT_EQ(sim().context_busy_calls, asked + 1);
    EXPECT_EQ(title(), titled(resource(IDS_REPORT_AUTO_BUSY)));
    EXPECT_TRUE(sim_debug_strings().empty());
}

/* ---- File > Last steps ---- */

HMENU file_menu() { return GetSubMenu(sim_plugin_menu(), 0); }

std::wstring dialog_text(HWND dialog) {
    HWND text = GetDlgItem(dialog, IDC_LAST_STEPS_TEXT);
    std::wstring out(GetWindowTextLengthW(text) + 1, L'\0');
    out.resize(GetWindowTextW(text, &out[0], static_cast<int>(out.size())));
    return out;
}

/* Opens the dialog from the menu, reads it and closes it with its Close
 * button; the text it showed. */
std::wstring read_last_steps() {
    std::wstring shown, caption;
    SimDialogResult run = sim_run_with_dialog([] { sim_command(IDM_LAST_STEPS); },
                                              [&](HWND dialog) {
                                                  shown = dialog_text(dialog);
                                                  caption = window_wtext(dialog);
                                                  click(dialog, IDCANCEL);
                                              });
    EXPECT_TRUE(run.appeared) << run.error;
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(caption, ui_wide(L"Last steps", L"\u6700\u8FD1\u306E\u64CD\u4F5C"));
    sim_pump();
    return shown;
}

/* Longer than the title shows, shorter than any name is cut to elsewhere. */
const std::string kLongName(200, 'x');

class LastSteps : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", kLongName}); }
};

TEST_F(LastSteps, IsTheFileMenusLastItem) {
    HMENU menu = file_menu();
    int last = GetMenuItemCount(menu) - 1;
    EXPECT_EQ(GetMenuItemID(menu, last), static_cast<UINT>(IDM_LAST_STEPS));
    EXPECT_EQ(GetMenuItemID(menu, last - 1), static_cast<UINT>(IDM_IMPORT_WORKSPACES));
    EXPECT_EQ(GetMenuItemID(menu, last - 2), static_cast<UINT>(IDM_UPDATE_WORKSPACE));
    EXPECT_EQ(menu_wtext(menu, last),
              ui_wide(L"Last steps...", L"\u6700\u8FD1\u306E\u64CD\u4F5C..."));
}

TEST_F(LastSteps, SaysSoBeforeAnyStep) {
    EXPECT_EQ(read_last_steps(), resource(IDS_LAST_STEPS_NONE));
    EXPECT_EQ(title(), L"Quillorn");
}

/* Newest first, one a line, the long name whole where the title cut it;
 * opening the dialog is not a step. */
TEST_F(LastSteps, ShowsTheLastReportsWholeNewestFirst) {
    open_workspace(1);
    const std::wstring cut = title();
    ASSERT_EQ(cut, titled(filled(IDS_REPORT_RESTORED,
                                 filled(IDS_REPORT_CUT, std::wstring(40, L'x')))));
    open_workspace(0);
    command(IDM_UNDO);
    EXPECT_EQ(read_last_steps(), resource(IDS_REPORT_NOTHING_TO_UNDO) + L"\r\n" +
                                     filled(IDS_REPORT_RESTORED, L"A") + L"\r\n" +
                                     filled(IDS_REPORT_RESTORED, std::wstring(200, L'x')));
    EXPECT_EQ(title(), titled(resource(IDS_REPORT_NOTHING_TO_UNDO)));
}

/* A bounded number of reports: the oldest make room. */
TEST_F(LastSteps, KeepsTheLastSixteen) {
    for (int i = 0; i < 20; ++i) open_workspace(i % 2 ? 1 : 0);
    command(IDM_REDO);
    std::wstring expected = resource(IDS_REPORT_NOTHING_TO_REDO);
    for (int i = 19; i > 4; --i)
        expected +=
            L"\r\n" + filled(IDS_REPORT_RESTORED, i % 2 ? std::wstring(200, L'x') : L"A");
    EXPECT_EQ(read_last_steps(), expected);
}

/* Enter closes it as Close does. */
TEST_F(LastSteps, EnterClosesIt) {
    SimDialogResult run = sim_run_with_dialog([] { sim_command(IDM_LAST_STEPS); },
                                              [](HWND dialog) {
                                                  sim_key(dialog, GetDlgItem(dialog, IDCANCEL),
                                                          VK_RETURN);
                                              });
    EXPECT_TRUE(run.appeared) << run.error;
    EXPECT_FALSE(run.timed_out);
}

/* ---- Follow monitor changes, on the display of scripts/two-monitors.sh ---- */

class TwoMonitorsStepReports : public TwoMonitorsTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters = {wc::filter("A")};
        config.exdlg = false;
        config.settings["follow_monitors"] = MF_CHECKED;
        config.has_ini = true;
        config.ini = "[W]\r\n\"A\"=1 500 300 240 160\r\n";
        return config;
    }
};

TEST_F(TwoMonitorsStepReports, FollowSaysItRestoredAfterAMonitorChange) {
    wc::load_first_workspace();
    sim_clear_debug_strings();
    ASSERT_TRUE(Switch(1));
    sim_display_change();
    sim_wait_ticks(8, [] { return !sim_debug_strings().empty(); });
    sim_pump();
    ASSERT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
    EXPECT_EQ(title(), titled(filled(IDS_REPORT_RESTORED_FOLLOWED, L"W")));
}

}  // namespace
