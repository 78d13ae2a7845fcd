/*
 * Helpers shared by the tests of window placement, window discovery and the
 * window commands: hosts whose filter windows sit at known places, one-section
 * workspace files that place them, and readers for the window state that a
 * placement or a command changes (topmost, layered opacity, z-order, the
 * List submenu, the fields of a placement line). Rectangles, saving under
 * a name and the sections of the file are test_helpers.h's.
 */
#ifndef QUILLORN_TEST_WINDOW_CONTROL_H
#define QUILLORN_TEST_WINDOW_CONTROL_H

#include <string>
#include <utility>
#include <vector>

#include <shlwapi.h>

#include "test_helpers.h"

namespace wc {

/* Where test filter windows start: 240 x 160, well inside the screen. */
inline const RECT kStartRect = {100, 100, 340, 260};

inline SimFilterConfig filter(const std::string &name, bool shown = true,
                              bool sizable = true, RECT rect = kStartRect) {
    return filter_config(name, rect, shown, sizable);
}

/* One INI line, "key=value". */
struct Line {
    std::string key;
    std::string value;
};

/* A file with the one workspace "W", listed first, so loading it is
 * command 0x8000. */
inline std::string one_workspace(const std::vector<Line> &lines) {
    std::string ini = "[W]\r\n";
    for (const Line &line : lines) ini += line.key + "=" + line.value + "\r\n";
    return ini;
}

inline SimConfig with_workspace(SimConfig config, const std::vector<Line> &lines) {
    config.has_ini = true;
    config.ini = one_workspace(lines);
    return config;
}

/* Load the first workspace of the submenu and let the posted toggles run. */
inline void load_first_workspace() {
    sim_command(IDM_WORKSPACE_FIRST);
    sim_pump();
}

inline RECT moved(const RECT &r, int x, int y) {
    return {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
}

inline bool topmost(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

inline bool layered(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

/* The layered alpha, or -1 when the window has none to report. */
inline int alpha(HWND window) {
    BYTE value = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &value, &flags) ||
        !(flags & LWA_ALPHA))
        return -1;
    return value;
}

inline void make_topmost(HWND window) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

inline void make_translucent(HWND window, BYTE value) {
    SetWindowLongA(window, GWL_EXSTYLE,
                   GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, value, LWA_ALPHA);
}

inline void make_sizable(HWND window) {
    SetWindowLongA(window, GWL_STYLE,
                   GetWindowLongA(window, GWL_STYLE) | WS_THICKFRAME);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     SWP_FRAMECHANGED);
}

/* Whether `upper` comes before `lower` in the z-order of top-level windows. */
inline bool above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower) return true;
    return false;
}

inline HWND filter_window(int i) { return sim().filters[i].window; }
inline int closes(int i) { return sim().filters[i].close_count; }
inline bool shown(int i) { return IsWindowVisible(filter_window(i)) != FALSE; }

/* The states a test puts a window in before a load or a gather. */
enum class Start { Normal, Maximized, Minimized, MinimizedFromMaximized, Hidden, HiddenMaximized };

inline void bring_to(HWND window, Start start) {
    switch (start) {
    case Start::Normal: break;
    case Start::Maximized: ShowWindow(window, SW_MAXIMIZE); break;
    case Start::Minimized: ShowWindow(window, SW_SHOWMINNOACTIVE); break;
    case Start::MinimizedFromMaximized:
        ShowWindow(window, SW_MAXIMIZE);
        ShowWindow(window, SW_SHOWMINNOACTIVE);
        break;
    case Start::Hidden: ShowWindow(window, SW_HIDE); break;
    case Start::HiddenMaximized:
        ShowWindow(window, SW_MAXIMIZE);
        ShowWindow(window, SW_HIDE);
        break;
    }
}

inline WINDOWPLACEMENT placement_of(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement;
}

/* The normal rectangle in screen coordinates: the test displays have no
 * taskbar, so workspace and screen coordinates are the same. */
inline RECT normal_rect(HWND window) { return placement_of(window).rcNormalPosition; }

inline bool restores_maximized(HWND window) {
    return (placement_of(window).flags & WPF_RESTORETOMAXIMIZED) != 0;
}

/* Gives the window `rect` as its normal rectangle in whatever state it is,
 * as a display change or an earlier placement may have left it. */
inline void set_normal_rect(HWND window, const RECT &rect) {
    WINDOWPLACEMENT placement = placement_of(window);
    placement.rcNormalPosition = rect;
    placement.showCmd = IsWindowVisible(window) ? SW_SHOWNA : SW_HIDE;
    SetWindowPlacement(window, &placement);
}

/* Where the window stands once the user has restored it, a minimized one
 * that comes back maximized restored twice. */
inline RECT restored_rect(HWND window) {
    for (int i = 0; i < 2 && (IsIconic(window) || IsZoomed(window)); ++i)
        ShowWindow(window, SW_RESTORE);
    return window_rect(window);
}

/* The show commands of the minimizing and maximizing calls made while it
 * lives, as Windows reports them to a CBT hook, for one window. */
class ShowCommands {
public:
    explicit ShowCommands(HWND window) : window_(window) {
        current() = this;
        hook_ = SetWindowsHookExA(WH_CBT, &ShowCommands::proc, nullptr, GetCurrentThreadId());
    }
    ~ShowCommands() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current() = nullptr;
    }
    ShowCommands(const ShowCommands &) = delete;
    ShowCommands &operator=(const ShowCommands &) = delete;

    bool hooked() const { return hook_ != nullptr; }
    const std::vector<int> &seen() const { return seen_; }

private:
    static ShowCommands *&current() {
        static ShowCommands *recorder = nullptr;
        return recorder;
    }
    static LRESULT CALLBACK proc(int code, WPARAM wparam, LPARAM lparam) {
        ShowCommands *recorder = current();
        if (code == HCBT_MINMAX && recorder &&
            reinterpret_cast<HWND>(wparam) == recorder->window_)
            recorder->seen_.push_back(LOWORD(lparam));
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    HWND window_;
    HHOOK hook_ = nullptr;
    std::vector<int> seen_;
};

/* Makes `window` the active and foreground one, as the user's click would. */
inline bool activate(HWND window) {
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return GetActiveWindow() == window && GetForegroundWindow() == window;
}

/* Lets the window take any size, as a window that answers WM_GETMINMAXINFO
 * so does: windows are otherwise kept a little larger than the screen at
 * most. */
inline LRESULT CALLBACK any_size_proc(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) {
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetPropA(window, "QuillornTestProc"));
    if (message == WM_NCDESTROY) RemovePropA(window, "QuillornTestProc");
    LRESULT result = CallWindowProcA(previous, window, message, wparam, lparam);
    if (message == WM_GETMINMAXINFO)
        reinterpret_cast<MINMAXINFO *>(lparam)->ptMaxTrackSize = {8000, 8000};
    return result;
}

inline void resize_freely(HWND window, int width, int height) {
    if (!GetPropA(window, "QuillornTestProc")) {
        SetPropA(window, "QuillornTestProc",
                 reinterpret_cast<HANDLE>(GetWindowLongPtrA(window, GWLP_WNDPROC)));
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&any_size_proc));
    }
    SetWindowPos(window, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* WM_CLOSE messages that reach the host's main window or extended-filter
 * dialog. The host would take one as a request to close that window for
 * good, so the plug-in must never send it there; the simulated windows
 * swallow or half-handle it, so it is counted here on the way in. */
struct CloseCounter {
    HWND window;
    WNDPROC previous;
    int count;
};

inline std::vector<CloseCounter> &close_counters() {
    static std::vector<CloseCounter> counters;
    return counters;
}

inline LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) {
    for (CloseCounter &c : close_counters()) {
        if (c.window != window) continue;
        if (message == WM_CLOSE) ++c.count;
        return CallWindowProcA(c.previous, window, message, wparam, lparam);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

/* Start counting (once per window); counters of windows that are gone are
 * dropped. */
inline void count_closes(HWND window) {
    std::vector<CloseCounter> &counters = close_counters();
    for (size_t i = counters.size(); i-- > 0;)
        if (!IsWindow(counters[i].window)) counters.erase(counters.begin() + i);
    for (const CloseCounter &c : counters)
        if (c.window == window) return;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    counters.push_back({window, previous, 0});
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_proc));
}

inline int counted_closes(HWND window) {
    for (const CloseCounter &c : close_counters())
        if (c.window == window) return c.count;
    return -1;
}

inline HMENU list_submenu() { return GetSubMenu(sim_plugin_menu(), 1); }

/* The List submenu as (id, caption) pairs, in order. */
inline std::vector<std::pair<UINT, std::string>> list_items() {
    std::vector<std::pair<UINT, std::string>> items;
    HMENU menu = list_submenu();
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        items.emplace_back(GetMenuItemID(menu, i), menu_text(menu, i));
    return items;
}

inline std::pair<UINT, std::string> item(UINT id, const std::string &caption) {
    return {id, caption};
}

/* The window tests' spelling of the shared section readers. */
using ::section_keys;
using ::section_lines;

/* The fields of a placement line as the plug-in reads them, through the
 * calls it has always read them with: up to six, each StrToIntA's reading
 * of the text from its start or from past the space StrChrA finds after
 * the field before. The calls themselves, not a model of them, answer for
 * whatever a hand edit leaves: blanks, signs, runs of digits past an int,
 * double-byte characters. */
struct Fields {
    int field[6] = {};
    int count = 0;
};

inline Fields parse_fields(const std::string &text) {
    Fields f;
    const char *start = text.c_str(), *end = start + text.size();
    for (const char *at = start; at && at < end && *at && f.count < 6;) {
        f.field[f.count++] = StrToIntA(at);
        at = StrChrA(at, ' ');
        if (at) ++at;
    }
    return f;
}

/* What a save writes over the line `old` when the window's own placement
 * is `value`: a topmost bit and a sixth field that the user put into the
 * old line are kept. */
inline std::string with_hand_edits(const std::string &value, const std::string &old) {
    Fields kept = parse_fields(old);
    if (!(kept.field[0] & 2) && kept.count < 6) return value;
    Fields f = parse_fields(value);
    std::string text = std::to_string(f.field[0] | (kept.field[0] & 2));
    for (int i = 1; i < 5; ++i) text += " " + std::to_string(f.field[i]);
    if (kept.count == 6) text += " " + std::to_string(kept.field[5]);
    return text;
}

}  // namespace wc

#endif
