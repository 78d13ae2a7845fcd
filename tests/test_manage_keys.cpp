/*
 * Ctrl+A in the Manage workspaces dialog selects every row of its list,
 * wherever the focus is in the dialog, for Export to take them all; the
 * buttons that act on one say so. The rename dialog over it keeps Ctrl+A
 * for its field.
 */
#include "file_dialogs.h"
#include "version.h"

#include <ostream>

namespace {

class ManageSelectAll : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

/* Where the focus is when Ctrl+A is pressed. */
struct FocusCase {
    const char *label;
    int focus;                  /* the control with the focus */
};
void PrintTo(const FocusCase &c, std::ostream *out) { *out << c.label; }

class ManageSelectAllKeys : public ManageSelectAll, public ::testing::WithParamInterface<FocusCase> {};

bool every_row_selected(HWND dialog) {
    HWND list = manage_list(dialog);
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++)
        if (SendMessageW(list, LB_GETSEL, i, 0) <= 0) return false;
    return count > 0;
}

TEST_P(ManageSelectAllKeys, CtrlASelectsEveryRowForExport) {
    const std::string before = sim_ini_bytes();
    const std::wstring path = folder_path(L"all.ini");
    const std::wstring one_only = ui_wide(L"Several workspaces are selected",
                                          L"\u8907\u6570\u306E\u914D\u7F6E\u304C\u9078\u629E");
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        press_with_ctrl(dialog, GetDlgItem(dialog, GetParam().focus), 'A');
        EXPECT_TRUE(every_row_selected(dialog));
        EXPECT_EQ(SendMessageW(manage_list(dialog), LB_GETSELCOUNT, 0, 0), 4);

        int unexpected = 0;
        EXPECT_EQ(run_chain(dialog, [&] { click(dialog, IDC_MANAGE_RENAME); }, {}, &unexpected),
                  0u) << "no rename dialog with every row selected";
        EXPECT_NE(window_wtext(GetDlgItem(dialog, IDC_MANAGE_STATUS)).find(one_only),
                  std::wstring::npos);
        EXPECT_TRUE(every_row_selected(dialog));

        EXPECT_EQ(run_chain(dialog, [&] { click(dialog, IDC_MANAGE_EXPORT); },
                            {[&](HWND save) { type_file_name_and_ok(save, path); }}),
                  1u);
    });
    EXPECT_EQ(sim_ini_bytes(), before);
    EXPECT_EQ(read_file_w(path),
              "; Workspaces exported by Quillorn " QUILLORN_VERSION "\r\n" + four_workspaces());
}

INSTANTIATE_TEST_SUITE_P(Focus, ManageSelectAllKeys,
                         ::testing::Values(FocusCase{"OnTheList", IDC_MANAGE_LIST},
                                           FocusCase{"OnRename", IDC_MANAGE_RENAME},
                                           FocusCase{"OnExport", IDC_MANAGE_EXPORT}),
                         [](const ::testing::TestParamInfo<FocusCase> &info) {
                             return info.param.label;
                         });

/* Over Manage, Ctrl+A selects the rename field's whole text and leaves
 * Manage's rows as they were. */
TEST_F(ManageSelectAll, TheRenameDialogKeepsCtrlA) {
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 2);
        bool appeared = with_dialog_over(dialog, IDC_MANAGE_RENAME, [&](HWND rename) {
            HWND edit = rename_edit(rename);
            SendMessageW(edit, EM_SETSEL, 1, 1);
            press_with_ctrl(rename, edit, 'A');
            sim_pump();
            DWORD start = 0, end = 0;
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(edit)));
            click(rename, IDCANCEL);
        });
        EXPECT_TRUE(appeared);
        EXPECT_EQ(SendMessageW(manage_list(dialog), LB_GETSELCOUNT, 0, 0), 1);
    });
}

}  // namespace
