/*
 * The reports tried as a user would try to break them: names the host
 * takes but a report may mangle (the longest a section can have, double
 * bytes at the cut, format marks, quotes, an ampersand), a host whose own
 * title is long, and File > Last steps while steps go on without the user
 * (a monitor change) and after the kept reports have wrapped round. Each
 * is read through Windows: the title, and the dialog's text.
 */
#include <string>
#include <vector>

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

std::wstring title() { return window_wtext(sim().plugin); }

/* The name as the title shows it: its first 40 units and the cut mark. */
std::wstring in_title(const std::wstring &name) {
    return name.size() <= 40 ? name : filled(IDS_REPORT_CUT, name.substr(0, 40));
}

std::wstring dialog_text(HWND dialog) {
    HWND text = GetDlgItem(dialog, IDC_LAST_STEPS_TEXT);
    std::wstring out(GetWindowTextLengthW(text) + 1, L'\0');
    out.resize(GetWindowTextW(text, &out[0], static_cast<int>(out.size())));
    return out;
}

/* The text of Last steps, opened from the menu and closed with Close. */
std::wstring last_steps() {
    std::wstring shown;
    SimDialogResult run = sim_run_with_dialog([] { sim_command(IDM_LAST_STEPS); },
                                              [&](HWND dialog) {
                                                  shown = dialog_text(dialog);
                                                  click(dialog, IDCANCEL);
                                              });
    EXPECT_TRUE(run.appeared) << run.error;
    sim_pump();
    return shown;
}

std::wstring first_line(const std::wstring &text) { return text.substr(0, text.find(L"\r\n")); }

/* ---- Names ---- */

/* 129 double-byte characters and a last single byte: 259 bytes, the most
 * a section name holds, with a lead byte at every even offset. */
std::string long_japanese() {
    std::string name;
    for (int i = 0; i < 129; ++i) name += "\x82\xA0";
    return name + "x";
}

struct NameCase {
    const char *name;
    std::string (*workspace)();
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

const NameCase kNames[] = {
    {"Longest", [] { return std::string(259, 'n'); }},
    {"LongestDoubleByte", long_japanese},
    /* A double-byte character across the 40th unit's edge, in bytes. */
    {"DoubleByteAtTheCut",
     [] { return std::string(39, 'a') + "\x88\x9F\x88\xA0" + std::string(20, 'b'); }},
    {"Ampersand", [] { return std::string("Mix && Master & co"); }},
    {"FormatMarks", [] { return std::string("%1 %2 %s %d %% %n 100%"); }},
    {"Quotes", [] { return std::string("\"Take\" 'two'"); }},
    {"Japanese", japanese_name},
};

class ReportedNames : public SimTest, public ::testing::WithParamInterface<NameCase> {
protected:
    SimConfig Config() override { return config_with_ini({"A", GetParam().workspace()}); }
};

/* The title cuts the name after 40 units without garbling it; Last steps
 * holds it whole; a format mark in it stays text. */
TEST_P(ReportedNames, ReadAsTheyAreInTheTitleAndWholeInLastSteps) {
    const std::wstring name = sim_wide(GetParam().workspace());
    open_workspace(1);
    EXPECT_EQ(title(),
              filled(IDS_REPORT_TITLE, L"Quillorn", filled(IDS_REPORT_RESTORED, in_title(name))));
    right_click_workspace(1);
    EXPECT_EQ(title(),
              filled(IDS_REPORT_TITLE, L"Quillorn", filled(IDS_REPORT_DELETED, in_title(name))));
    EXPECT_EQ(last_steps(), filled(IDS_REPORT_DELETED, name) + L"\r\n" +
                                filled(IDS_REPORT_RESTORED, name));
}

INSTANTIATE_TEST_SUITE_P(Names, ReportedNames, ::testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.name); });

/* ---- A restore that finds nothing to read ---- */

/* The file is changed behind the menu's back: the section taken out by
 * another program, or the file held open by one that lets no one else in.
 * The restore moves nothing, and must not say it restored. */
struct UnreadCase {
    const char *name;
    HANDLE (*block)();   /* a handle to close afterwards, or null */
};

void PrintTo(const UnreadCase &c, std::ostream *os) { *os << c.name; }

const UnreadCase kUnread[] = {
    {"SectionTakenOut",
     [] {
         sim_write_ini(ini_of({"A"}));
         return HANDLE(nullptr);
     }},
    {"FileHeldByAnother",
     [] {
         return CreateFileA(sim_ini_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
     }},
};

class UnreadRestore : public SimTest, public ::testing::WithParamInterface<UnreadCase> {
protected:
    HANDLE handle = nullptr;
    SimConfig Config() override { return config_with_ini({"A", "B"}); }
    void TearDown() override {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        SimTest::TearDown();
    }
};

TEST_P(UnreadRestore, SaysItDidNotRestore) {
    open_workspace(0);
    handle = GetParam().block();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    open_workspace(1);
    const std::wstring report = filled(IDS_REPORT_NOT_RESTORED, L"B", L"Quillorn.ini");
    EXPECT_EQ(title(), filled(IDS_REPORT_TITLE, L"Quillorn", report));
    EXPECT_EQ(first_line(last_steps()), report);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadRestore, ::testing::ValuesIn(kUnread),
                         [](const auto &info) { return std::string(info.param.name); });

/* Auto load finds the checked entry's workspace in the menu, but no
 * longer in the file. */
class UnreadAutoLoad : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config = config_with_ini({"A", "Alpha"});
        config.settings["auto_load"] = MF_CHECKED;
        return config;
    }
};

TEST_F(UnreadAutoLoad, SaysItFoundNoWorkspace) {
    sim_write_ini(ini_of({"A"}));
    sim_notify(0);
    sim_pump();
    EXPECT_EQ(title(), filled(IDS_REPORT_TITLE, L"Quillorn",
                              filled(IDS_REPORT_AUTO_MISSING, L"Alpha")));
}

/* ---- Failures in a UTF-16 file, with a long double-byte name ---- */

/* A UTF-16 file is written through the profile functions, another path
 * than an ANSI file's: its failures must read as an ANSI file's do, with
 * the name cut in the title, whole in Last steps. */
struct Utf16FailureCase {
    const char *name;
    bool read_only;   /* else held open by another for reading only */
    void (*step)(const std::string &name);
    UINT report;
};

void PrintTo(const Utf16FailureCase &c, std::ostream *os) { *os << c.name; }

const Utf16FailureCase kUtf16Failures[] = {
    {"SaveToAReadOnlyFile", true, [](const std::string &name) { save_as(name); },
     IDS_REPORT_SAVE_FAILED},
    {"DeleteFromAReadOnlyFile", true, [](const std::string &) { right_click_workspace(1); },
     IDS_REPORT_DELETE_FAILED},
    {"SaveToAFileInUse", false, [](const std::string &name) { save_as(name); },
     IDS_REPORT_SAVE_FAILED},
};

/* A name the name dialog takes, double bytes where the code page has them. */
std::string double_byte_name() {
    return GetACP() == 932 ? sim_ansi(std::wstring(50, L'編')) : std::string(50, 'e');
}

class Utf16Failures : public SimTest, public ::testing::WithParamInterface<Utf16FailureCase> {
protected:
    HANDLE handle = INVALID_HANDLE_VALUE;
    SimConfig Config() override {
        return with_ini(utf16_file(ini_of({"A", double_byte_name()})));
    }
    void TearDown() override {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        if (!sim().folder.empty())
            SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
        SimTest::TearDown();
    }
};

TEST_P(Utf16Failures, SayWhyWithTheNameCutInTheTitleAndWholeInLastSteps) {
    const Utf16FailureCase &c = GetParam();
    if (c.read_only) {
        ASSERT_TRUE(SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY));
    }
    handle = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::string before = sim_ini_bytes();
    c.step(double_byte_name());
    EXPECT_EQ(sim_ini_bytes(), before);
    const std::wstring name = sim_wide(double_byte_name());
    const std::wstring outcome = resource(c.report).substr(0, resource(c.report).find(L'%'));
    const std::wstring report = title().substr(std::wstring(L"Quillorn - ").size());
    EXPECT_EQ(report.substr(0, outcome.size()), outcome);
    EXPECT_NE(report.find(in_title(name)), std::wstring::npos);
    if (c.read_only) {
        EXPECT_EQ(report,
                  filled(c.report, in_title(name), filled(IDS_REASON_READ_ONLY, L"Quillorn.ini")));
    }
    const std::wstring whole = first_line(last_steps());
    EXPECT_EQ(whole.substr(0, outcome.size()), outcome);
    EXPECT_NE(whole.find(name), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Writes, Utf16Failures, ::testing::ValuesIn(kUtf16Failures),
                         [](const auto &info) { return std::string(info.param.name); });

/* ---- The host's part ---- */

class ReportsAfterALongHostTitle : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B"}); }
};

TEST_F(ReportsAfterALongHostTitle, GoAfterItWholeAndReplaceEachOther) {
    const std::wstring host(1000, L'h');
    ASSERT_TRUE(SetWindowTextW(sim().plugin, host.c_str()));
    open_workspace(0);
    open_workspace(1);
    EXPECT_EQ(title(), filled(IDS_REPORT_TITLE, host, filled(IDS_REPORT_RESTORED, L"B")));
}

/* ---- Last steps while steps go on ---- */

class LastStepsOpen : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B"}); }
};

/* Keep windows on screen moves windows by itself on a monitor change,
 * with Last steps open: its report is the newest there is. */
TEST_F(LastStepsOpen, ShowsAReportMadeWhileItIsOpen) {
    open_workspace(0);
    std::wstring before, after;
    SimDialogResult run = sim_run_with_dialog(
        [] { sim_command(IDM_LAST_STEPS); },
        [&](HWND dialog) {
            before = dialog_text(dialog);
            move_window(sim().main, sized(-5000, -5000, 800, 600));
            sim_display_change();
            sim_pump();
            after = dialog_text(dialog);
            click(dialog, IDCANCEL);
        });
    ASSERT_TRUE(run.appeared) << run.error;
    sim_pump();
    const std::wstring rescued = resource(IDS_REPORT_RESCUED_ONE);
    EXPECT_EQ(before, filled(IDS_REPORT_RESTORED, L"A"));
    EXPECT_EQ(title(), filled(IDS_REPORT_TITLE, L"Quillorn", rescued));
    EXPECT_EQ(first_line(after), rescued);
    EXPECT_EQ(first_line(last_steps()), rescued);
}

/* Past sixteen, round the ring twice: the newest sixteen, newest first. */
TEST_F(LastStepsOpen, KeepsTheNewestSixteenAfterWrappingTwice) {
    for (int i = 0; i < 40; ++i) open_workspace(i % 2);
    std::wstring expected;
    for (int i = 39; i >= 24; --i)
        expected += (expected.empty() ? L"" : L"\r\n") +
                    filled(IDS_REPORT_RESTORED, i % 2 ? L"B" : L"A");
    EXPECT_EQ(last_steps(), expected);
    EXPECT_EQ(last_steps(), expected);
}

}  // namespace
