/*
 * Helpers shared by the tests of the Workspace submenu, the name dialog and
 * Auto load: INI files whose workspaces each put the main window somewhere
 * of their own (so a load shows which workspace was applied), reading the
 * Workspace submenu, and driving the name dialog. Rectangles, saving under
 * a name and the sections of the file are test_helpers.h's.
 */
#ifndef QUILLORN_TEST_WORKSPACE_UI_H
#define QUILLORN_TEST_WORKSPACE_UI_H

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "test_helpers.h"

/* The host commands registered before the workspaces' shortcuts: Open all,
 * Close all and Gather windows. */
constexpr size_t kFileCommands = 3;

/* Where workspace number i of ini_of() puts the main window. */
inline RECT workspace_rect(int i) {
    int left = 30 + 11 * i, top = 25 + 9 * i;
    return {left, top, left + 640 + 3 * i, top + 480 + 2 * i};
}

/* Section i of ini_of(): the name's line and a "/main" line placing the
 * main window at workspace_rect(i). */
inline std::string ini_section(const std::string &name, int i) {
    return "[" + name + "]\r\n/main=" + placement_text(1, workspace_rect(i)) + "\r\n";
}

/* An INI with one section per name, in order. */
inline std::string ini_of(const std::vector<std::string> &names) {
    std::string ini;
    for (size_t i = 0; i < names.size(); ++i)
        ini += ini_section(names[i], static_cast<int>(i));
    return ini;
}

/* Loads the workspace at that position of the Workspace submenu. */
inline void open_workspace(int position) {
    sim_command(IDM_WORKSPACE_FIRST + position);
    sim_pump();
}

inline SimConfig config_with_ini(const std::vector<std::string> &names,
                                 SimConfig config = SimConfig()) {
    return with_ini(ini_of(names), config);
}

/* Somewhere no workspace of ini_of() puts the main window. */
inline const RECT kAwayRect = {5, 6, 505, 406};

/* The names in `folder`, as FindFirstFile lists them. */
inline std::set<std::string> files_in(const std::string &folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

inline HMENU workspace_submenu() { return GetSubMenu(sim_plugin_menu(), 2); }

inline std::vector<std::string> workspace_captions() {
    std::vector<std::string> captions;
    HMENU menu = workspace_submenu();
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        captions.push_back(menu_text(menu, i));
    return captions;
}

inline std::vector<UINT> workspace_ids() {
    std::vector<UINT> ids;
    HMENU menu = workspace_submenu();
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

/* The right-click in the Workspace submenu on the item at `position`. */
inline void right_click_workspace(int position) {
    sim_send(WM_MENURBUTTONUP, position,
             reinterpret_cast<LPARAM>(workspace_submenu()));
}

/* The name dialog. */
inline HWND ok_button(HWND dialog) { return GetDlgItem(dialog, IDOK); }
inline bool ok_enabled(HWND dialog) {
    return IsWindowEnabled(ok_button(dialog)) != FALSE;
}

inline std::string window_text(HWND window) {
    int n = GetWindowTextLengthA(window);
    std::string text(n + 1, '\0');
    n = GetWindowTextA(window, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

inline std::wstring window_wtext(HWND window) {
    int n = GetWindowTextLengthW(window);
    std::wstring text(n + 1, L'\0');
    n = GetWindowTextW(window, &text[0], n + 1);
    text.resize(n > 0 ? n : 0);
    return text;
}

/* The dialog is still up: EndDialog hides it at once. */
inline bool dialog_open(HWND dialog) {
    return IsWindow(dialog) && IsWindowVisible(dialog);
}

/* Text put on the clipboard as a program puts it there, in UTF-16; false
 * when the clipboard cannot be had. */
inline bool put_on_clipboard(HWND owner, const std::wstring &text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    size_t size = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    bool placed = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), text.c_str(), size);
        GlobalUnlock(memory);
        placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!placed) GlobalFree(memory);
    }
    CloseClipboard();
    return placed;
}
inline bool put_on_clipboard(HWND owner, const std::string &text) {
    return put_on_clipboard(owner, sim_wide(text));
}

#endif
