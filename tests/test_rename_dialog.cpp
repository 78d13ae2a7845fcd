/*
 * The rename dialog that the Manage workspaces dialog opens: its texts in
 * both languages, its place over the Manage dialog and within the work
 * area, the characters it refuses as typed (those the save's dialog
 * refuses), and the names it refuses at OK (pasted characters, control
 * characters, no name, a name another workspace has, a name longer than a
 * save takes), each leaving it open with the text selected and a line
 * saying why, until a good name is given; the ways to cancel it; and its
 * texts in Japanese on a system whose code page is not 932.
 */
#include "undo_ui.h"

namespace {

class RenameDialog : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"Alpha", "R&D", "C"}); }

    /* The rename dialog opened on row i of the Manage dialog; `script` gets
     * both. A rename dialog left open is cancelled. */
    static void in_rename_dialog(int i, std::function<void(HWND, HWND)> script) {
        in_manage_dialog([&](HWND manage) {
            select_row(manage, i);
            bool appeared = with_dialog_over(manage, IDC_MANAGE_RENAME, [&](HWND rename) {
                ASSERT_TRUE(rename_edit(rename)) << "not the rename dialog";
                script(manage, rename);
                if (dialog_open(rename)) click(rename, IDCANCEL);
            });
            EXPECT_TRUE(appeared);
        });
    }
};

std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

/* The whole text selected and the focus in the field. */
void expect_text_selected(HWND rename) {
    HWND edit = rename_edit(rename);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selection(edit),
              std::make_pair(DWORD(0), DWORD(window_wtext(edit).size())));
}

TEST_F(RenameDialog, NamesTheWorkspaceAndHoldsItsWholeName) {
    in_rename_dialog(1, [](HWND manage, HWND rename) {
        EXPECT_EQ(GetWindow(rename, GW_OWNER), manage);
        EXPECT_EQ(window_wtext(rename),
                  ui_wide(L"Rename workspace",
                          L"\u914D\u7F6E\u306E\u540D\u524D\u306E\u5909\u66F4"));
        HWND prompt = GetDlgItem(rename, IDC_RENAME_PROMPT);
        EXPECT_EQ(window_wtext(prompt), ui_wide(L"New name for \"R&D\":",
                                                L"\u300CR&D\u300D\u306E\u65B0\u3057\u3044"
                                                L"\u540D\u524D:"));
        /* The '&' shown as it is, and a long name ended with an ellipsis. */
        LONG style = GetWindowLongA(prompt, GWL_STYLE);
        EXPECT_TRUE(style & SS_NOPREFIX);
        EXPECT_EQ(style & SS_ELLIPSISMASK, SS_ENDELLIPSIS);
        HWND edit = rename_edit(rename);
        EXPECT_EQ(window_text(edit), "R&D");
        EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_AUTOHSCROLL);
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 256);
        expect_text_selected(rename);
        EXPECT_EQ(window_text(GetDlgItem(rename, IDC_RENAME_STATUS)), "");
        EXPECT_EQ(window_wtext(GetDlgItem(rename, IDOK)), L"OK");
        EXPECT_EQ(window_wtext(GetDlgItem(rename, IDCANCEL)),
                  ui_wide(L"Cancel", L"\u30AD\u30E3\u30F3\u30BB\u30EB"));
    });
}

/* Centred on the Manage dialog wherever that is; where that would put its
 * title bar out of the work area, moved back within it. */
struct PlaceCase {
    const char *label;
    /* Where the Manage dialog's top-left goes, from the work area and the
     * dialog's size. */
    std::function<POINT(const RECT &work, SIZE manage)> manage_at;
    bool centred_across, centred_down;
};
void PrintTo(const PlaceCase &c, std::ostream *out) { *out << c.label; }

class RenameDialogPlace : public RenameDialog, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(RenameDialogPlace, IsCentredOnTheManageDialogWithinReach) {
    const PlaceCase &c = GetParam();
    in_manage_dialog([&](HWND manage) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(manage, MONITOR_DEFAULTTOPRIMARY),
                                    &monitor));
        const RECT work = monitor.rcWork;
        RECT m = window_rect(manage);
        POINT at = c.manage_at(work, {m.right - m.left, m.bottom - m.top});
        SetWindowPos(manage, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m = window_rect(manage);
        select_row(manage, 0);
        bool appeared = with_dialog_over(manage, IDC_MANAGE_RENAME, [&](HWND rename) {
            RECT r = window_rect(rename);
            SCOPED_TRACE(rect_text(m) + " " + rect_text(r) + " in " + rect_text(work));
            if (c.centred_across) {
                EXPECT_LE(std::abs((r.left + r.right) - (m.left + m.right)), 2);
            }
            if (c.centred_down) {
                EXPECT_LE(std::abs((r.top + r.bottom) - (m.top + m.bottom)), 2);
            }
            EXPECT_GE(r.left, work.left);
            EXPECT_LE(r.right, work.right);
            EXPECT_GE(r.top, work.top);
            EXPECT_LE(r.top + GetSystemMetrics(SM_CYCAPTION), work.bottom);
            click(rename, IDCANCEL);
        });
        EXPECT_TRUE(appeared);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Places, RenameDialogPlace,
    ::testing::Values(
        PlaceCase{"InTheWorkArea",
                  [](const RECT &w, SIZE) { return POINT{w.left + 120, w.top + 90}; }, true,
                  true},
        PlaceCase{"AboveItsTop",
                  [](const RECT &w, SIZE s) { return POINT{w.left + 120, w.top - s.cy + 30}; },
                  true, false},
        PlaceCase{"PastItsRight",
                  [](const RECT &w, SIZE) { return POINT{w.right - 40, w.top + 90}; }, false,
                  true},
        PlaceCase{"BelowItsBottom",
                  [](const RECT &w, SIZE) { return POINT{w.left + 120, w.bottom - 20}; }, true,
                  false}),
    [](const ::testing::TestParamInfo<PlaceCase> &info) { return info.param.label; });

/* As the save's dialog: the characters a section name has no place for are
 * dropped as they are typed, and so is one the code page cannot hold. */
TEST_F(RenameDialog, RefusesAsTypedWhatTheSaveDialogRefuses) {
    const wchar_t outside = GetACP() == 932 ? L'\u00E9' : L'\u8868';
    in_rename_dialog(0, [&](HWND, HWND rename) {
        HWND edit = rename_edit(rename);
        set_edit_text(edit, "");
        for (wchar_t c : std::wstring(L"a\\/:*?\"<>|[]b") + outside + L"- c")
            SendMessageW(edit, WM_CHAR, c, 1);
        EXPECT_EQ(window_wtext(edit), L"ab- c");
    });
}

/* What the typing filter never saw (a paste, a text set by a program) is
 * judged at OK: the dialog stays open, says why, and selects the text; the
 * file and the list are as they were, until a good name is given. */
struct RefusalCase {
    const char *label;
    int row;
    std::wstring text;
    bool pasted;                              /* else set as a program sets it */
    std::function<std::wstring()> reason;
};
void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.label; }

class RenameDialogRefusal : public RenameDialog,
                            public ::testing::WithParamInterface<RefusalCase> {};

std::wstring cannot_hold(const std::wstring &c) {
    return ui_wide(L"A workspace name cannot hold \"" + c + L"\".",
                   L"\u300C" + c + L"\u300D\u306F\u914D\u7F6E\u306E\u540D\u524D\u306B\u4F7F"
                                   L"\u3048\u307E\u305B\u3093\u3002");
}
std::wstring empty_name() {
    return ui_wide(L"The name is empty: type a name for the workspace.",
                   L"\u540D\u524D\u304C\u7A7A\u3067\u3059\u3002\u914D"
                   L"\u7F6E\u306E\u540D\u524D\u3092\u5165\u529B\u3057"
                   L"\u3066\u304F\u3060\u3055\u3044\u3002");
}
std::wstring wide_outside() { return GetACP() == 932 ? L"\u00E9" : L"\u8868"; }
std::wstring too_long() { return rename_too_long(); }
/* `bytes` bytes of the code page in characters that take more than one
 * byte where it has them (a full-width one, two bytes in code page 932),
 * else in accented letters of one byte each; one ASCII letter ends an odd
 * count of double bytes. */
std::wstring non_ascii(int bytes) {
    if (GetACP() != 932) return std::wstring(bytes, L'\u00E9');
    return std::wstring(bytes / 2, L'\u8868') + (bytes % 2 ? L"x" : L"");
}

TEST_P(RenameDialogRefusal, LeavesTheDialogOpenSayingWhy) {
    const RefusalCase &c = GetParam();
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    std::vector<std::string> names = ini_sections(), rows;
    in_manage_dialog([&](HWND manage) {
        rows = manage_rows(manage);
        select_row(manage, c.row);
        bool appeared = with_dialog_over(manage, IDC_MANAGE_RENAME, [&](HWND rename) {
            HWND edit = rename_edit(rename);
            if (c.pasted) {
                ASSERT_TRUE(put_on_clipboard(rename, c.text));
                SendMessageA(edit, EM_SETSEL, 0, -1);
                SendMessageA(edit, WM_PASTE, 0, 0);
            } else {
                set_edit_wtext(edit, c.text);
            }
            ASSERT_EQ(window_wtext(edit), c.text);
            click(rename, IDOK);
            ASSERT_TRUE(dialog_open(rename));
            EXPECT_EQ(window_wtext(GetDlgItem(rename, IDC_RENAME_STATUS)), c.reason());
            EXPECT_EQ(window_wtext(edit), c.text);
            expect_text_selected(rename);
            expect_snapshot(before);
            EXPECT_EQ(manage_rows(manage), rows);

            /* Typed over the selection, a good name is taken with Enter. */
            sim_type(edit, "Fine");
            EXPECT_EQ(window_text(edit), "Fine");
            sim_key(rename, edit, VK_RETURN);
            EXPECT_FALSE(dialog_open(rename)) << window_text(GetDlgItem(rename, IDC_RENAME_STATUS));
        });
        EXPECT_TRUE(appeared);
        EXPECT_EQ(manage_rows(manage)[c.row], "\tF" + std::to_string(c.row + 1) + "\tFine");
    });
    names[c.row] = "Fine";
    EXPECT_EQ(ini_sections(), names);
    EXPECT_EQ(undo_caption(), undo_caption_for("rename", "Fine"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameDialogRefusal,
    ::testing::Values(
        RefusalCase{"PastedColon", 0, L"x:y", true, [] { return cannot_hold(L":"); }},
        RefusalCase{"PastedBracket", 2, L"[x]", true, [] { return cannot_hold(L"["); }},
        RefusalCase{"PastedOutsideTheCodePage", 0, L"ab" + wide_outside(), true,
                    [] { return cannot_hold(wide_outside()); }},
        RefusalCase{"ControlCharacter", 0, L"P\tQ", false,
                    [] {
                        return ui_wide(L"A workspace name cannot hold line breaks, tabs or "
                                       L"other control characters.",
                                       L"\u914D\u7F6E\u306E\u540D\u524D\u306B\u6539\u884C"
                                       L"\u3084\u30BF\u30D6\u306A\u3069\u306E\u5236\u5FA1"
                                       L"\u6587\u5B57\u306F\u4F7F\u3048\u307E\u305B"
                                       L"\u3093\u3002");
                    }},
        RefusalCase{"Empty", 1, L"", false,
                    [] { return empty_name(); }},
        RefusalCase{"SpacesAlone", 1, L"   ", false,
                    [] { return empty_name(); }},
        /* A save over it would refuse it: the save's buffer holds 259
         * bytes of the code page and its end. */
        RefusalCase{"LongerThanASaveTakes", 0, std::wstring(260, L'x'), false, too_long},
        RefusalCase{"NonAsciiLongerThanASaveTakes", 2, non_ascii(260), false, too_long},
        /* Named as the file has it, not as typed. */
        RefusalCase{"TakenInAnotherCase", 0, L"r&d", false,
                    [] {
                        return ui_wide(L"Another workspace is already called \"R&D\".",
                                       L"\u300CR&D\u300D\u3068\u3044\u3046\u540D\u524D\u306E"
                                       L"\u914D\u7F6E\u306F\u3059\u3067\u306B\u3042\u308A"
                                       L"\u307E\u3059\u3002");
                    }}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return info.param.label; });

/* At the limit, a name is renamed to and can be saved over afterwards. */
struct LimitCase {
    const char *label;
    std::wstring name;
};
void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.label; }

class RenameDialogLimit : public RenameDialog, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RenameDialogLimit, TakesWhatASaveTakes) {
    const std::string name = sim_ansi(GetParam().name);
    ASSERT_EQ(sim_wide(name), GetParam().name);
    ASSERT_EQ(name.size(), 259u);
    in_manage_dialog([&](HWND manage) {
        select_row(manage, 0);
        EXPECT_TRUE(with_dialog_over(manage, IDC_MANAGE_RENAME, [&](HWND rename) {
            set_edit_wtext(rename_edit(rename), GetParam().name);
            click(rename, IDOK);
            EXPECT_FALSE(dialog_open(rename)) << sim_ansi(
                window_wtext(GetDlgItem(rename, IDC_RENAME_STATUS)));
        }));
    });
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{name, "R&D", "C"}));
    move_window(sim().main, kAwayRect);
    ASSERT_EQ(save_as(name).error, "");
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{name, "R&D", "C"}));
    EXPECT_EQ(undo_caption(), undo_caption_for("save", name));
}

INSTANTIATE_TEST_SUITE_P(Names, RenameDialogLimit,
                         ::testing::Values(LimitCase{"Ascii", std::wstring(259, L'x')},
                                           LimitCase{"NonAscii", non_ascii(259)}),
                         [](const ::testing::TestParamInfo<LimitCase> &info) {
                             return info.param.label;
                         });

/* Every text the dialog shows, in the UI language whatever the code page:
 * on a Western system a Japanese text through the ANSI calls turns into
 * question marks. */
using RenameDialogJapaneseOn1252 = RenameDialog;

TEST_F(RenameDialogJapaneseOn1252, ShowsEveryTextWhole) {
    in_rename_dialog(1, [](HWND, HWND rename) {
        EXPECT_EQ(window_wtext(rename),
                  ui_wide(L"Rename workspace",
                          L"\u914D\u7F6E\u306E\u540D\u524D\u306E\u5909\u66F4"));
        EXPECT_EQ(window_wtext(GetDlgItem(rename, IDC_RENAME_PROMPT)),
                  ui_wide(L"New name for \"R&D\":",
                          L"\u300CR&D\u300D\u306E\u65B0\u3057\u3044\u540D\u524D:"));
        EXPECT_EQ(window_wtext(GetDlgItem(rename, IDCANCEL)),
                  ui_wide(L"Cancel", L"\u30AD\u30E3\u30F3\u30BB\u30EB"));
        const std::pair<std::wstring, std::wstring> refusals[] = {
            {L"", empty_name()},
            {L"alpha", ui_wide(L"Another workspace is already called \"Alpha\".",
                               L"\u300CAlpha\u300D\u3068\u3044\u3046\u540D\u524D\u306E"
                               L"\u914D\u7F6E\u306F\u3059\u3067\u306B\u3042\u308A"
                               L"\u307E\u3059\u3002")},
            {std::wstring(260, L'x'), too_long()},
            {L"x:y", cannot_hold(L":")},
        };
        for (const auto &[typed, said] : refusals) {
            set_edit_wtext(rename_edit(rename), typed);
            click(rename, IDOK);
            ASSERT_TRUE(dialog_open(rename));
            EXPECT_EQ(window_wtext(GetDlgItem(rename, IDC_RENAME_STATUS)), said);
        }
    });
}

/* Cancel, Escape and the title bar's close change nothing and say nothing,
 * whatever was typed. */
struct CancelCase {
    const char *label;
    std::function<void(HWND)> cancel;
};
void PrintTo(const CancelCase &c, std::ostream *out) { *out << c.label; }

class RenameDialogCancel : public RenameDialog,
                           public ::testing::WithParamInterface<CancelCase> {};

TEST_P(RenameDialogCancel, ChangesNothing) {
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_rename_dialog(0, [&](HWND manage, HWND rename) {
        set_edit_text(rename_edit(rename), "Other");
        GetParam().cancel(rename);
        EXPECT_FALSE(dialog_open(rename));
        EXPECT_TRUE(dialog_open(manage));
    });
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RenameDialogCancel,
    ::testing::Values(
        CancelCase{"CancelButton", [](HWND rename) { click(rename, IDCANCEL); }},
        CancelCase{"Escape",
                   [](HWND rename) { sim_key(rename, rename_edit(rename), VK_ESCAPE); }},
        CancelCase{"Close", [](HWND rename) { SendMessageA(rename, WM_CLOSE, 0, 0); }}),
    [](const ::testing::TestParamInfo<CancelCase> &info) { return info.param.label; });

}  // namespace
