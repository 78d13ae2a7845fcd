/*
 * Helpers shared by the tests of the Workspace submenu, the name dialog and
 * Auto load: INI files whose workspaces each put the main window somewhere
 * of their own (so a load shows which workspace was applied), reading the
 * Workspace submenu and the INI's sections, and driving the name dialog.
 */
#ifndef QUILLORN_TEST_WORKSPACE_UI_H
#define QUILLORN_TEST_WORKSPACE_UI_H

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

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
    RECT r = workspace_rect(i);
    return "[" + name + "]\r\n/main=1 " + std::to_string(r.left) + " " +
           std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top) + "\r\n";
}

/* An INI with one section per name, in order. */
inline std::string ini_of(const std::vector<std::string> &names) {
    std::string ini;
    for (size_t i = 0; i < names.size(); ++i)
        ini += ini_section(names[i], static_cast<int>(i));
    return ini;
}

/* The first filter window of that name, or null. */
inline HWND filter_window(const std::string &name) {
    for (const SimFilter &filter : sim().filters)
        if (filter.name == name) return filter.window;
    return nullptr;
}

/* Loads the workspace at that position of the Workspace submenu. */
inline void open_workspace(int position) {
    sim_command(IDM_WORKSPACE_FIRST + position);
    sim_pump();
}

/* A host started over an INI file of exactly these bytes. */
inline SimConfig with_ini(const std::string &bytes, SimConfig config = SimConfig()) {
    config.has_ini = true;
    config.ini = bytes;
    return config;
}

inline RECT sized(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

inline SimConfig config_with_ini(const std::vector<std::string> &names,
                                 SimConfig config = SimConfig()) {
    return with_ini(ini_of(names), config);
}

inline RECT window_rect(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

inline bool same_rect(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right &&
           a.bottom == b.bottom;
}

inline std::string rect_text(const RECT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

/* Somewhere no workspace of ini_of() puts the main window. */
inline const RECT kAwayRect = {5, 6, 505, 406};

inline void move_window(HWND window, const RECT &r) {
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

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

/* The section names of the INI file, in file order, as raw bytes. */
inline std::vector<std::string> ini_sections() {
    std::vector<std::string> sections;
    for (const std::string &line : ini_lines())
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            sections.push_back(line.substr(1, line.size() - 2));
    return sections;
}

/* The right-click in the Workspace submenu on the item at `position`. */
inline void right_click_workspace(int position) {
    sim_send(WM_MENURBUTTONUP, position,
             reinterpret_cast<LPARAM>(workspace_submenu()));
}

/* The name dialog. */
inline HWND name_edit(HWND dialog) { return GetDlgItem(dialog, IDC_NAME_EDIT); }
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

/* Put text into the edit control the way a program would, with the caret
 * left at its end so that what is typed next is added there. */
inline void set_edit_text(HWND edit, const std::string &text) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit, EM_SETSEL, text.size(), text.size());
}
inline void set_edit_wtext(HWND edit, const std::wstring &text) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(edit, EM_SETSEL, text.size(), text.size());
}

/* A button press as the button itself reports it. */
inline void click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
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

/* Choose "Save Workspace" and run `script` inside the name dialog. */
inline SimDialogResult with_save_dialog(std::function<void(HWND)> script) {
    return sim_run_with_dialog([] { sim_command(IDM_SAVE_WORKSPACE); },
                               std::move(script));
}

/* Save the current arrangement under `name`, put into the field whole. */
inline SimDialogResult save_as(const std::string &name) {
    return with_save_dialog([name](HWND dialog) {
        set_edit_text(name_edit(dialog), name);
        click(dialog, IDOK);
    });
}

#endif
