/*
 * The setups the Manage workspaces dialog shows for the selected workspace,
 * and its Delete setup button's popup menu, read and chosen from as a user
 * does: the tests of the dialog's setups and of the arrangements a file
 * holds after other hands wrote it share them.
 */
#ifndef QUILLORN_TEST_SETUP_MENU_H
#define QUILLORN_TEST_SETUP_MENU_H

#include <functional>
#include <string>
#include <vector>

#include "undo_ui.h"

/* "Setups: " and the setups joined, in the UI language; "" for none. */
inline std::wstring setups_shown(const std::vector<std::string> &setups) {
    if (setups.empty()) return L"";
    std::wstring text = ui_wide(L"Setups: ", L"\u30E2\u30CB\u30BF\u30FC\u69CB\u6210: ");
    for (size_t k = 0; k < setups.size(); ++k)
        text += (k ? ui_wide(L"; ", L"\u3001") : L"") + sim_wide(setups[k]);
    return text;
}

inline std::wstring shown_setups(HWND dialog) {
    return window_wtext(GetDlgItem(dialog, IDC_MANAGE_SETUPS));
}

inline bool delete_setup_enabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_DELETE_SETUP)) != FALSE;
}

/* ---- The popup menu the button opens ---- */

struct PopupRun {
    std::function<void(HWND, HMENU)> script;
    bool appeared = false;
};
inline PopupRun *&popup_run() {
    static PopupRun *run = nullptr;
    return run;
}
inline BOOL CALLBACK find_popup(HWND window, LPARAM found) {
    char name[16];
    if (GetClassNameA(window, name, sizeof name) && std::string(name) == "#32768" &&
        IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}
/* The menu loop dispatches timer messages: the script runs once the menu
 * is up, and ends it itself. */
inline VOID CALLBACK popup_tick(HWND, UINT, UINT_PTR, DWORD) {
    PopupRun *run = popup_run();
    if (!run || run->appeared) return;
    HWND popup = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_popup, reinterpret_cast<LPARAM>(&popup));
    if (!popup) return;
    run->appeared = true;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    run->script(popup, menu);
}

/* Presses Delete setup and runs `script` in the popup menu; whether the
 * menu appeared. */
inline bool with_setup_menu(HWND dialog, std::function<void(HWND, HMENU)> script) {
    PopupRun run{std::move(script)};
    popup_run() = &run;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, popup_tick);
    click(dialog, IDC_MANAGE_DELETE_SETUP);
    KillTimer(nullptr, timer);
    popup_run() = nullptr;
    return run.appeared;
}

inline std::vector<std::wstring> menu_items(HMENU menu) {
    std::vector<std::wstring> items;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) items.push_back(menu_wtext(menu, k));
    return items;
}

/* Item k chosen from the keyboard, as the menu loop reads its keys. */
inline void choose_item(HWND popup, int k) {
    for (int n = 0; n <= k; ++n) PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
}

/* Row `row`'s setup `k` deleted through the popup menu; its items. */
inline std::vector<std::wstring> delete_setup(HWND dialog, int row, int k) {
    select_row(dialog, row);
    std::vector<std::wstring> items;
    EXPECT_TRUE(with_setup_menu(dialog, [&](HWND popup, HMENU menu) {
        items = menu_items(menu);
        choose_item(popup, k);
    }));
    return items;
}

inline std::wstring latest(const std::string &setup) {
    return sim_wide(setup) + ui_wide(L" (latest)", L" (\u6700\u65B0)");
}

#endif
