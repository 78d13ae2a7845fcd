/*
 * The helpers tests of every kind share, defined here once: rectangles (a
 * window's, as text, compared), the host window a name or a workspace
 * line's key stands for, the lines of a workspace file (a placement value,
 * the sections and their lines), and saving the arrangement under a name
 * through the name dialog. The headers for one kind of test
 * (window_control.h, workspace_ui.h, undo_ui.h) build on these.
 */
#ifndef QUILLORN_TEST_HELPERS_H
#define QUILLORN_TEST_HELPERS_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

/* ---- Rectangles ---- */

inline RECT sized(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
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

/* Rectangles compare as text so that a failure shows both. */
#define EXPECT_RECT_EQ(expected, actual) EXPECT_EQ(rect_text(expected), rect_text(actual))

inline void move_window(HWND window, const RECT &r) {
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

/* ---- The host's windows ---- */

/* The first filter window of that name, or null. */
inline HWND filter_window(const std::string &name) {
    for (const SimFilter &filter : sim().filters)
        if (filter.name == name) return filter.window;
    return nullptr;
}

/* The window a workspace line's key stands for: "/main", "/exdlg", or a
 * filter's name, quoted as in the file or bare. */
inline HWND target_of(const std::string &key) {
    if (key == "/main") return sim().main;
    if (key == "/exdlg") return sim().exdlg;
    bool quoted = key.size() >= 2 && key.front() == '"' && key.back() == '"';
    return filter_window(quoted ? key.substr(1, key.size() - 2) : key);
}

/* ---- The workspace file ---- */

/* A host started over an INI file of exactly these bytes. */
inline SimConfig with_ini(const std::string &bytes, SimConfig config = SimConfig()) {
    config.has_ini = true;
    config.ini = bytes;
    return config;
}

/* A placement value as a save writes it: the shown field, the rectangle's
 * place and size, then `more` (further fields) when given. */
inline std::string placement_text(int shown, const RECT &r, const std::string &more = "") {
    return std::to_string(shown) + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
           " " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) +
           (more.empty() ? "" : " " + more);
}

/* The section names of the INI file, in file order, as raw bytes. */
inline std::vector<std::string> ini_sections() {
    std::vector<std::string> sections;
    for (const std::string &line : ini_lines())
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            sections.push_back(line.substr(1, line.size() - 2));
    return sections;
}

/* The "key=value" lines of section `name` in the INI file, in file order. */
inline std::vector<std::string> section_lines(const std::string &name) {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string &line : ini_lines()) {
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + name + "]";
            continue;
        }
        if (inside && !line.empty()) lines.push_back(line);
    }
    return lines;
}

/* The keys of section `name`, in file order. */
inline std::vector<std::string> section_keys(const std::string &name) {
    std::vector<std::string> keys;
    for (const std::string &line : section_lines(name))
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

/* The lines of section `name` as they stand in `bytes`, header included. */
inline std::string section_bytes(const std::string &bytes, const std::string &name) {
    const std::string header = "[" + name + "]\r\n";
    size_t start = bytes.compare(0, header.size(), header) == 0
                       ? 0
                       : bytes.find("\n" + header);
    if (start == std::string::npos) return std::string();
    if (start != 0) ++start;
    size_t end = bytes.find("\n[", start);
    return bytes.substr(start, end == std::string::npos ? end : end + 1 - start);
}

/* ---- Saving under a name ---- */

inline HWND name_edit(HWND dialog) { return GetDlgItem(dialog, IDC_NAME_EDIT); }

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
