/*
 * The words a row of the Manage workspaces list shows before its keys
 * ("In use", "Locked") read as the names do, and the column they take
 * leaves the name's column in sight: for the widest row a workspace can
 * have, in use, locked and moved, whose keys change with the next start.
 */
#include "undo_ui.h"

namespace {

class ManageMarks : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

int text_width(HDC dc, const std::wstring &text) {
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

TEST_F(ManageMarks, TheWordsFitBeforeTheNamesColumn) {
    open_workspace(0);
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
        click(dialog, IDC_MANAGE_DOWN);
        std::vector<std::wstring> rows = manage_wrows(dialog);
        ASSERT_EQ(rows.size(), 4u);
        const std::wstring row = rows[1];
        const std::wstring words = sim_wide(in_use_mark()) + L" " +
                                   ui_wide(L"Locked", L"\u30ED\u30C3\u30AF") + L"\t";
        ASSERT_EQ(row.substr(0, words.size()), words) << sim_ansi(row);

        HWND list = manage_list(dialog);
        size_t name_at = row.rfind(L'\t') + 1;
        std::wstring marks = row.substr(0, row.find(L'\t'));
        std::wstring keys = row.substr(words.size(), name_at - 1 - words.size());
        HDC dc = GetDC(list);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
        int marks_width = text_width(dc, marks), keys_width = text_width(dc, keys);
        int widest_name = 0;
        for (const std::wstring &r : rows)
            widest_name = std::max(widest_name, text_width(dc, r.substr(r.rfind(L'\t') + 1)));
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
        RECT client;
        GetClientRect(list, &client);
        /* The list scrolls sideways as far as its widest name reaches and
         * a character beyond: the names' column starts there less both. */
        RECT character = {0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(dialog, &character));
        int extent = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
        int names_start = extent - widest_name - character.right;
        SCOPED_TRACE(sim_ansi(row) + ": words " + std::to_string(marks_width) + ", keys " +
                     std::to_string(keys_width) + ", names from " + std::to_string(names_start) +
                     " in " + std::to_string(client.right));
        EXPECT_GT(names_start, marks_width + keys_width) << "the columns overlap";
        EXPECT_LT(names_start, client.right * 4 / 5) << "too little of the names in sight";
    });
}

}  // namespace
