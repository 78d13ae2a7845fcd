/*
 * The Manage workspaces dialog's Undo and Redo: each button says first
 * what it does, then the workspace's name on a line of its own, cut with
 * an ellipsis, the whole caption within the button, in both languages;
 * each does what File > Undo and File > Redo do and is grayed with them;
 * Ctrl+Z and Ctrl+Y press them while the dialog is active, wherever the
 * focus is in it.
 */
#include "undo_ui.h"

#include <ostream>

namespace {

const char kLongName[] = "Final colour pass for the client review, version two";

class ManageSteps : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"Alpha", kLongName, "R&D", "Gamma"}); }
};

HWND undo_button(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_UNDO); }
HWND redo_button(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_REDO); }

/* Room the button draws its text in: its client area less its edges. */
const int kMargin = 8;

/* Whether the caption, drawn as the button wraps it, fits the button
 * whole, and its last line (the name) needs no wrapping. */
::testing::AssertionResult fits(HWND button) {
    std::wstring caption = window_wtext(button);
    RECT client;
    GetClientRect(button, &client);
    HDC dc = GetDC(button);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT all = {0, 0, client.right - kMargin, 0};
    DrawTextW(dc, caption.c_str(), -1, &all, DT_CALCRECT | DT_WORDBREAK);
    std::wstring last = caption.substr(caption.rfind(L'\n') + 1);
    SIZE size = {};
    GetTextExtentPoint32W(dc, last.c_str(), static_cast<int>(last.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(button, dc);
    if (all.bottom > client.bottom || all.right > client.right - kMargin + 1 ||
        size.cx > client.right - kMargin)
        return ::testing::AssertionFailure()
               << "caption " << sim_ansi(caption) << " takes " << all.right << "x" << all.bottom
               << ", its name line " << size.cx << ", in " << client.right << "x" << client.bottom;
    return ::testing::AssertionSuccess();
}

/* The caption with the verb first and the name's line: the whole name
 * quoted, or, cut, its start and an ellipsis. */
void expect_caption(HWND button, const std::wstring &verb, const std::string &name, bool cut) {
    std::wstring caption = window_wtext(button);
    SCOPED_TRACE(sim_ansi(caption));
    size_t line = caption.find(L'\n');
    ASSERT_NE(line, std::wstring::npos);
    EXPECT_EQ(caption.substr(0, line), verb);
    std::wstring open = ui_wide(L"\"", L"\u300C"), close = ui_wide(L"\"", L"\u300D");
    std::wstring shown = caption.substr(line + 1);
    std::wstring wide = sim_wide(name);
    if (!cut) {
        EXPECT_EQ(shown, open + wide + close);
    } else {
        ASSERT_GT(shown.size(), open.size() + close.size() + 4) << "too little of the name";
        EXPECT_EQ(shown.substr(0, open.size()), open);
        EXPECT_EQ(shown.substr(shown.size() - 1 - close.size()), L"\u2026" + close);
        std::wstring start = shown.substr(open.size(), shown.size() - open.size() - 1 - close.size());
        EXPECT_EQ(wide.substr(0, start.size()), start);
    }
    EXPECT_TRUE(fits(button));
}

std::wstring plain(const wchar_t *english, const wchar_t *japanese) {
    return ui_wide(english, japanese);
}

/* One change made in the dialog; the buttons' verbs for it. */
struct StepCase {
    const char *label;
    int row;
    int button;                 /* pressed on that row */
    std::string name;           /* the name the buttons show, '&' doubled */
    bool cut;
    std::wstring undo_en, undo_ja, redo_en, redo_ja;
};
void PrintTo(const StepCase &c, std::ostream *out) { *out << c.label; }

class ManageStepsTable : public ManageSteps, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ManageStepsTable, ButtonsSayTheVerbFirstAndTheNameCutToFit) {
    const StepCase &c = GetParam();
    in_manage_dialog([&](HWND dialog) {
        EXPECT_EQ(window_wtext(undo_button(dialog)), plain(L"Undo", L"\u5143\u306B\u623B\u3059"));
        EXPECT_EQ(window_wtext(redo_button(dialog)), plain(L"Redo", L"\u3084\u308A\u76F4\u3059"));
        EXPECT_FALSE(IsWindowEnabled(undo_button(dialog)));
        EXPECT_FALSE(IsWindowEnabled(redo_button(dialog)));
        select_row(dialog, c.row);
        const std::string before = sim_ini_bytes();
        click(dialog, c.button);
        const std::string after = sim_ini_bytes();
        ASSERT_NE(before, after);

        expect_caption(undo_button(dialog), ui_wide(c.undo_en, c.undo_ja), c.name, c.cut);
        EXPECT_TRUE(IsWindowEnabled(undo_button(dialog)));
        EXPECT_FALSE(IsWindowEnabled(redo_button(dialog)));

        click(dialog, IDC_MANAGE_UNDO);
        EXPECT_EQ(sim_ini_bytes(), before);
        EXPECT_EQ(window_wtext(undo_button(dialog)), plain(L"Undo", L"\u5143\u306B\u623B\u3059"));
        EXPECT_FALSE(IsWindowEnabled(undo_button(dialog)));
        expect_caption(redo_button(dialog), ui_wide(c.redo_en, c.redo_ja), c.name, c.cut);
        EXPECT_TRUE(IsWindowEnabled(redo_button(dialog)));

        click(dialog, IDC_MANAGE_REDO);
        EXPECT_EQ(sim_ini_bytes(), after);
        expect_caption(undo_button(dialog), ui_wide(c.undo_en, c.undo_ja), c.name, c.cut);
        EXPECT_EQ(window_wtext(redo_button(dialog)), plain(L"Redo", L"\u3084\u308A\u76F4\u3059"));
        EXPECT_FALSE(IsWindowEnabled(redo_button(dialog)));
    });
}

const std::wstring kUndoJa = L"\u5143\u306B\u623B\u3059: ", kRedoJa = L"\u3084\u308A\u76F4\u3059: ";

INSTANTIATE_TEST_SUITE_P(
    Steps, ManageStepsTable,
    ::testing::Values(
        StepCase{"DeleteLongName", 1, IDC_MANAGE_DELETE, kLongName, true, L"Undo delete",
                 kUndoJa + L"\u524A\u9664", L"Redo delete", kRedoJa + L"\u524A\u9664"},
        StepCase{"MoveLongName", 1, IDC_MANAGE_DOWN, kLongName, true, L"Undo move",
                 kUndoJa + L"\u79FB\u52D5", L"Redo move", kRedoJa + L"\u79FB\u52D5"},
        StepCase{"LockAmpersand", 2, IDC_MANAGE_LOCKED, "R&&D", false, L"Undo lock",
                 kUndoJa + L"\u30ED\u30C3\u30AF", L"Redo lock", kRedoJa + L"\u30ED\u30C3\u30AF"},
        StepCase{"DeleteShortName", 3, IDC_MANAGE_DELETE, "Gamma", false, L"Undo delete",
                 kUndoJa + L"\u524A\u9664", L"Redo delete", kRedoJa + L"\u524A\u9664"}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.label; });

/* Where the focus is when the keys are pressed. */
struct KeyCase {
    const char *label;
    int focus;                  /* the control with the focus */
};
void PrintTo(const KeyCase &c, std::ostream *out) { *out << c.label; }

class ManageStepsKeys : public ManageSteps, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ManageStepsKeys, CtrlZUndoesAndCtrlYRedoes) {
    in_manage_dialog([&](HWND dialog) {
        HWND focus = GetDlgItem(dialog, GetParam().focus);
        const std::string before = sim_ini_bytes();
        /* Nothing to undo or redo: nothing happens. */
        press_with_ctrl(dialog, focus, 'Z');
        press_with_ctrl(dialog, focus, 'Y');
        EXPECT_EQ(sim_ini_bytes(), before);
        EXPECT_EQ(manage_rows(dialog).size(), 4u);

        select_row(dialog, 3);
        click(dialog, IDC_MANAGE_DELETE);
        const std::string deleted = sim_ini_bytes();
        ASSERT_EQ(manage_rows(dialog).size(), 3u);

        press_with_ctrl(dialog, GetDlgItem(dialog, GetParam().focus), 'Z');
        EXPECT_EQ(sim_ini_bytes(), before);
        EXPECT_EQ(manage_rows(dialog).size(), 4u);
        EXPECT_TRUE(IsWindowEnabled(redo_button(dialog)));

        /* A key held down repeats: one press, one step. */
        press_with_ctrl(dialog, GetDlgItem(dialog, GetParam().focus), 'Y');
        press_with_ctrl(dialog, GetDlgItem(dialog, GetParam().focus), 'Z', true);
        EXPECT_EQ(sim_ini_bytes(), deleted);
        EXPECT_EQ(manage_rows(dialog).size(), 3u);
        EXPECT_FALSE(IsWindowEnabled(redo_button(dialog)));
    });
}

INSTANTIATE_TEST_SUITE_P(Focus, ManageStepsKeys,
                         ::testing::Values(KeyCase{"OnTheList", IDC_MANAGE_LIST},
                                           KeyCase{"OnRename", IDC_MANAGE_RENAME},
                                           KeyCase{"OnLocked", IDC_MANAGE_LOCKED}),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             return info.param.label;
                         });

/* Over the Manage dialog, the rename dialog keeps Ctrl+Z for its field:
 * nothing in the file is undone. */
TEST_F(ManageSteps, TheRenameDialogKeepsCtrlZ) {
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 3);
        click(dialog, IDC_MANAGE_DELETE);
        const std::string deleted = sim_ini_bytes();
        select_row(dialog, 0);
        bool appeared = with_dialog_over(dialog, IDC_MANAGE_RENAME, [&](HWND rename) {
            press_with_ctrl(rename, rename_edit(rename), 'Z');
            EXPECT_EQ(sim_ini_bytes(), deleted);
            click(rename, IDCANCEL);
        });
        EXPECT_TRUE(appeared);
        EXPECT_EQ(manage_rows(dialog).size(), 3u);
    });
}

}  // namespace
