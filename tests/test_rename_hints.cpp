/*
 * What the rename dialog tells the user as the name is typed: a character
 * refused as it is typed is explained on the status line (the symbols a
 * name cannot hold, or the code page), the line saying why a name was
 * refused goes as soon as the text changes, and Ctrl+A selects the whole
 * field. What it refuses and where it stands is tests/test_rename_dialog.cpp's.
 */
#include "undo_ui.h"

#include <ostream>

namespace {

class RenameHints : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"Alpha", "Beta"}); }

    /* The rename dialog on row 0; `script` gets its field and status line. */
    static void in_rename_dialog(std::function<void(HWND rename, HWND edit, HWND status)> script) {
        in_manage_dialog([&](HWND manage) {
            select_row(manage, 0);
            bool appeared = with_dialog_over(manage, IDC_MANAGE_RENAME, [&](HWND rename) {
                ASSERT_TRUE(rename_edit(rename)) << "not the rename dialog";
                script(rename, rename_edit(rename), GetDlgItem(rename, IDC_RENAME_STATUS));
                if (dialog_open(rename)) click(rename, IDCANCEL);
            });
            EXPECT_TRUE(appeared);
        });
    }
};

void type(HWND edit, const std::wstring &text) {
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

const std::wstring kSymbols = L"\\ / : * ? \" < > | [ ]";

std::wstring symbol_hint(const std::wstring &c) {
    return ui_wide(L"A workspace name cannot hold \"" + c + L"\", nor any of " + kSymbols + L".",
                   L"\u300C" + c + L"\u300D\u306F\u914D\u7F6E\u306E\u540D\u524D\u306B\u4F7F"
                   L"\u3048\u307E\u305B\u3093\uFF08" + kSymbols +
                   L" \u306F\u4F7F\u3048\u307E\u305B\u3093\uFF09\u3002");
}

std::wstring code_page_hint(const std::wstring &c) {
    return ui_wide(L"A workspace name cannot hold \"" + c +
                       L"\": this system's code page has no such character.",
                   L"\u300C" + c + L"\u300D\u306F\u914D\u7F6E\u306E\u540D\u524D\u306B\u4F7F"
                   L"\u3048\u307E\u305B\u3093\uFF08\u3053\u306E\u30B7\u30B9\u30C6\u30E0\u306E"
                   L"\u6587\u5B57\u30B3\u30FC\u30C9\u306B\u306A\u3044\u6587\u5B57\u3067\u3059"
                   L"\uFF09\u3002");
}

/* A character the system's code page cannot hold. */
std::wstring outside_code_page() { return GetACP() == 932 ? L"\u00E9" : L"\u8868"; }

/* Each refused character typed: the text stays, the caret where it was,
 * and the line says why; the next character typed clears the line. */
struct TypedCase {
    const char *label;
    std::function<std::wstring()> character;
    bool symbol;
};
void PrintTo(const TypedCase &c, std::ostream *out) { *out << c.label; }

class RenameHintsTyped : public RenameHints, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RenameHintsTyped, ARefusedCharacterSaysWhyUntilTheTextChanges) {
    const std::wstring c = GetParam().character();
    in_rename_dialog([&](HWND, HWND edit, HWND status) {
        set_edit_wtext(edit, L"Gamma");
        type(edit, c);
        EXPECT_EQ(window_wtext(edit), L"Gamma");
        EXPECT_EQ(selection(edit), std::make_pair(DWORD(5), DWORD(5)));
        EXPECT_EQ(window_wtext(status), GetParam().symbol ? symbol_hint(c) : code_page_hint(c));
        type(edit, L"s");
        EXPECT_EQ(window_wtext(edit), L"Gammas");
        EXPECT_EQ(window_wtext(status), L"");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RenameHintsTyped,
    ::testing::Values(TypedCase{"Backslash", [] { return std::wstring(L"\\"); }, true},
                      TypedCase{"Star", [] { return std::wstring(L"*"); }, true},
                      TypedCase{"Quote", [] { return std::wstring(L"\""); }, true},
                      TypedCase{"Bracket", [] { return std::wstring(L"]"); }, true},
                      TypedCase{"OutsideTheCodePage", outside_code_page, false}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return info.param.label; });

/* The line saying why OK refused a name goes as soon as the text changes,
 * typed, deleted or set; until then it stays, whatever else happens. */
struct ChangeCase {
    const char *label;
    std::function<void(HWND edit)> change;
};
void PrintTo(const ChangeCase &c, std::ostream *out) { *out << c.label; }

class RenameHintsCleared : public RenameHints,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RenameHintsCleared, TheRefusalLineGoesWhenTheTextChanges) {
    in_rename_dialog([&](HWND rename, HWND edit, HWND status) {
        set_edit_text(edit, "Beta");
        click(rename, IDOK);
        ASSERT_TRUE(dialog_open(rename));
        const std::wstring refusal = window_wtext(status);
        ASSERT_NE(refusal, L"");
        /* Selecting, or a refused character's own line, is no change. */
        SendMessageW(edit, EM_SETSEL, 1, 2);
        EXPECT_EQ(window_wtext(status), refusal);
        GetParam().change(edit);
        EXPECT_EQ(window_wtext(status), L"");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RenameHintsCleared,
    ::testing::Values(
        ChangeCase{"Typed", [](HWND edit) { type(edit, L"x"); }},
        ChangeCase{"Deleted", [](HWND edit) { SendMessageW(edit, WM_CHAR, VK_BACK, 1); }},
        ChangeCase{"Set", [](HWND edit) { set_edit_text(edit, "Delta"); }}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return info.param.label; });

/* Ctrl+A selects the whole field, wherever the caret was, and changes
 * nothing in it. */
TEST_F(RenameHints, CtrlASelectsTheWholeField) {
    in_rename_dialog([&](HWND, HWND edit, HWND status) {
        set_edit_wtext(edit, L"Gamma ray");
        SendMessageW(edit, EM_SETSEL, 2, 2);
        type(edit, L"\x01");
        EXPECT_EQ(window_wtext(edit), L"Gamma ray");
        EXPECT_EQ(selection(edit), std::make_pair(DWORD(0), DWORD(9)));
        EXPECT_EQ(window_wtext(status), L"");
        type(edit, L"Z");
        EXPECT_EQ(window_wtext(edit), L"Z");
    });
}

}  // namespace
