/*
 * The Manage workspaces dialog's line for a change the file did not take:
 * it names the reason (the file read-only, held by another program), in
 * both languages, and fits the status line whole; a file with no reason
 * to find keeps the plain line.
 */
#include "undo_ui.h"

#include <ostream>

namespace {

class ManageFailure : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B", "C"}); }
};

/* Whether the status line's text, wrapped as the static control wraps it,
 * fits the control. */
::testing::AssertionResult fits_status(HWND dialog) {
    HWND status = GetDlgItem(dialog, IDC_MANAGE_STATUS);
    std::wstring text = window_wtext(status);
    RECT client;
    GetClientRect(status, &client);
    HDC dc = GetDC(status);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(status, WM_GETFONT, 0, 0)));
    RECT needed = {0, 0, client.right, 0};
    DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(status, dc);
    if (needed.bottom > client.bottom || needed.right > client.right)
        return ::testing::AssertionFailure() << sim_ansi(text) << " takes " << needed.right << "x"
                                             << needed.bottom << " of " << client.right << "x"
                                             << client.bottom;
    return ::testing::AssertionSuccess();
}

/* How the file is kept from being written, and what the line says. */
struct FailureCase {
    const char *label;
    bool read_only;
    bool held;                 /* open elsewhere, shared for reading only */
    std::wstring english, japanese;
};
void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.label; }

class ManageFailureTable : public ManageFailure,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ManageFailureTable, TheLineNamesTheReasonAndFits) {
    const FailureCase &c = GetParam();
    const std::string before = sim_ini_bytes();
    in_manage_dialog([&](HWND dialog) {
        if (c.read_only) SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY);
        HANDLE held = c.held ? CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                           nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.held, held != INVALID_HANDLE_VALUE);
        /* Each change the dialog makes: a move, a lock, a deletion. */
        for (int button : {IDC_MANAGE_DOWN, IDC_MANAGE_LOCKED, IDC_MANAGE_DELETE}) {
            SCOPED_TRACE(button);
            select_row(dialog, 1);
            click(dialog, button);
            EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_STATUS)),
                      ui_wide(c.english, c.japanese));
            EXPECT_TRUE(fits_status(dialog));
        }
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
    });
    EXPECT_EQ(sim_ini_bytes(), before);
}

const std::wstring kNotChangedJa = L"\u5909\u66F4\u3057\u3066\u3044\u307E\u305B\u3093: ";

INSTANTIATE_TEST_SUITE_P(
    Reasons, ManageFailureTable,
    ::testing::Values(
        FailureCase{"ReadOnly", true, false, L"Not changed: Quillorn.ini is read-only.",
                    kNotChangedJa + L"Quillorn.ini \u306F\u8AAD\u307F\u53D6\u308A\u5C02\u7528"
                                    L"\u3067\u3059\u3002"},
        FailureCase{"ReadOnlyAndHeld", true, true, L"Not changed: Quillorn.ini is read-only.",
                    kNotChangedJa + L"Quillorn.ini \u306F\u8AAD\u307F\u53D6\u308A\u5C02\u7528"
                                    L"\u3067\u3059\u3002"},
        FailureCase{"Held", false, true,
                    L"Not changed: Quillorn.ini is in use by another program.",
                    kNotChangedJa + L"Quillorn.ini \u306F\u4ED6\u306E\u30D7\u30ED\u30B0\u30E9"
                                    L"\u30E0\u304C\u4F7F\u7528\u4E2D\u3067\u3059\u3002"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.label; });

/* A row the file no longer has there is no write that failed: the plain
 * line, which fits too. */
TEST_F(ManageFailure, AListTheFileNoLongerMatchesKeepsThePlainLine) {
    in_manage_dialog([&](HWND dialog) {
        std::string bytes = sim_ini_bytes();
        bytes.replace(bytes.find("[B]"), 3, "[Bee]");
        write_by_hand(bytes);
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_DELETE);
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_STATUS)),
                  ui_wide(L"The workspace file could not be changed: nothing was done.",
                          L"\u914D\u7F6E\u30D5\u30A1\u30A4\u30EB\u3092\u5909\u66F4\u3067\u304D"
                          L"\u307E\u305B\u3093\u3067\u3057\u305F\u3002\u4F55\u3082\u5909\u66F4"
                          L"\u3057\u3066\u3044\u307E\u305B\u3093\u3002"));
        EXPECT_TRUE(fits_status(dialog));
    });
}

}  // namespace
