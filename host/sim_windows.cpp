/*
 * The simulated host's windows: the main window with its menu bar, the
 * filter windows that WM_CLOSE toggles, the extended-filter window and the
 * plug-in window, whose messages go on to the plug-in's window_proc. Each
 * notes what Windows tells it about its moves (sim().position_messages).
 */
#include "sim_internal.h"

namespace sim_detail {

// While this is false, plugin_proc gives messages only the window's own handling and the plug-in's
// window_proc is not called.
bool forwarding = false;
// What window_proc returned last. A message that is not forwarded leaves it as it was. When one
// message is sent inside another's handling, the outer call returns later, so its result is the
// one that stays.
BOOL last_proc_result = FALSE;

namespace {

const char kMainClass[] = "QuillornSimMain";
const char kFilterClass[] = "QuillornSimFilter";
const char kExdlgClass[] = "ExtendedFilterClass";
const char kPluginClass[] = "QuillornSimPlugin";

/* The host's own position reset arrives as this command. */
const WPARAM kResetCommand = 111;

void note_position_message(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_WINDOWPOSCHANGING)
        sim().position_messages[window].changing_flags.push_back(
            reinterpret_cast<const WINDOWPOS *>(lparam)->flags);
    else if (message == WM_GETMINMAXINFO)
        sim().position_messages[window].min_max_queries++;
}

LRESULT CALLBACK main_proc(HWND window, UINT message, WPARAM wparam,
                           LPARAM lparam) {
    note_position_message(window, message, lparam);
    switch (message) {
    case WM_COMMAND:
        if (wparam == kResetCommand) sim().reset_count++;
        return 0;
    case WM_CLOSE:
        return 0;  /* the host closes only when it stops */
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void toggle(HWND window) {
    // SW_SHOWNA shows the window without activating it, so a toggle does not move the activation.
    ShowWindow(window, IsWindowVisible(window) ? SW_HIDE : SW_SHOWNA);
}

LRESULT CALLBACK filter_proc(HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    note_position_message(window, message, lparam);
    if (sim().on_filter_message) sim().on_filter_message(window, message);
    if (message == WM_CLOSE) {
        /* The host's filter windows never close: WM_CLOSE shows or hides. */
        LONG_PTR index = GetWindowLongPtrA(window, GWLP_USERDATA);
        SimHost &host = sim();
        if (index >= 0 && index < static_cast<LONG_PTR>(host.filters.size()) &&
            host.filters[index].window == window)
            host.filters[index].close_count++;
        toggle(window);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK exdlg_proc(HWND window, UINT message, WPARAM wparam,
                            LPARAM lparam) {
    note_position_message(window, message, lparam);
    if (message == WM_CLOSE) {
        ShowWindow(window, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK plugin_proc(HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    note_position_message(window, message, lparam);
    SimHost &host = sim();
    /* One the plug-in set with the host's id and a procedure of its own
     * goes to that procedure, never here. */
    if (message == WM_TIMER && wparam == kSimHostTimer && !lparam) host.host_timer_ticks++;
    if (forwarding && host.table && host.table->window_proc)
        last_proc_result = host.table->window_proc(
            window, message, wparam, lparam, host.context, host.table);
    if (message == WM_CLOSE) {
        ShowWindow(window, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool register_one(const char *name, WNDPROC proc, std::string &error) {
    WNDCLASSA wc = {};
    // A class stays registered for the life of the process, so a repeated call finds it here and
    // succeeds. Registering the same name again would fail.
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // A system colour given as a class brush must be its index plus one, so that index 0 is not
    // taken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    if (RegisterClassA(&wc)) return true;
    error = std::string("cannot register window class ") + name;
    return false;
}

// The rectangle's right and bottom are exclusive: left 100 and right 500 make a width of 400. No
// caller passes WS_VISIBLE, so each window starts hidden and is shown afterwards if its
// configuration asks for it.
HWND create(DWORD ex_style, const char *cls, const char *title, DWORD style,
            const RECT &rect, HWND owner) {
    return CreateWindowExA(ex_style, cls, title, style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top,
                           owner, nullptr, GetModuleHandleA(nullptr), nullptr);
}

const char *const kPopupCaptions[] = {"File", "Edit", "View", "Settings",
                                      "Profile", "Window", "Help"};

}  // namespace

// Stops at the first class that fails, with `error` naming it; on success `error` is left
// untouched.
bool register_classes(std::string &error) {
    return register_one(kMainClass, main_proc, error) &&
           register_one(kFilterClass, filter_proc, error) &&
           register_one(kExdlgClass, exdlg_proc, error) &&
           register_one(kPluginClass, plugin_proc, error);
}

HWND create_main_window(const SimConfig &config) {
    HWND window = create(0, kMainClass, "Simulated host", WS_OVERLAPPEDWINDOW,
                         config.main_rect, nullptr);
    if (window && config.main_shown) ShowWindow(window, SW_SHOWNA);
    return window;
}

// The bar is returned unattached. `*fifth` stays null when fewer than five popups are configured.
HMENU build_main_menu(const SimConfig &config, HMENU *fifth) {
    HMENU bar = CreateMenu();
    *fifth = nullptr;
    for (int p = 0; p < config.main_menu_popups; ++p) {
        HMENU popup = CreatePopupMenu();
        if (p == 4) {
            *fifth = popup;
            // Only plain items use up an id: a plain item, a separator, a submenu and another
            // plain item give 5000, none, none and 5001.
            UINT id = 5000;
            for (const SimMenuItem &item : config.host_menu) {
                // A separator wins over the item's other fields. After that, submenu_items of 0 or
                // more makes a submenu, an empty one for 0, and a negative count makes a plain
                // item.
                if (item.separator) {
                    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
                } else if (item.submenu_items >= 0) {
                    HMENU sub = CreatePopupMenu();
                    // Numbering starts at 6000 in each submenu, so two submenus hold the same ids.
                    for (int k = 0; k < item.submenu_items; ++k)
                        AppendMenuA(sub, MF_STRING, 6000 + k, "Sub");
                    AppendMenuA(popup,
                                MF_POPUP | (item.checked ? MF_CHECKED : 0),
                                reinterpret_cast<UINT_PTR>(sub),
                                item.caption.c_str());
                } else {
                    AppendMenuA(popup,
                                MF_STRING | (item.checked ? MF_CHECKED : 0),
                                id++, item.caption.c_str());
                }
            }
        } else {
            AppendMenuA(popup, MF_STRING, 4000 + p, "Item");
        }
        // The table has seven captions, so popups from p = 7 on are all called "More".
        const char *caption =
            p < static_cast<int>(sizeof kPopupCaptions / sizeof *kPopupCaptions)
                ? kPopupCaptions[p]
                : "More";
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), caption);
    }
    return bar;
}

HWND create_exdlg(const SimConfig &config, HWND owner) {
    HWND window = create(WS_EX_TOOLWINDOW, kExdlgClass, "Extended filter",
                         WS_POPUP | WS_CAPTION | WS_SYSMENU, config.exdlg_rect,
                         owner);
    if (window && config.exdlg_shown) ShowWindow(window, SW_SHOWNA);
    return window;
}

HWND create_filter_window(const SimFilterConfig &config, HWND owner,
                          int index) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (config.sizable) style |= WS_THICKFRAME;
    HWND window = create(0, kFilterClass,
                         config.null_name ? "" : config.name.c_str(), style,
                         config.rect, owner);
    if (!window) return nullptr;
    // Stored before the window is shown, so that a WM_CLOSE from then on finds its index.
    SetWindowLongPtrA(window, GWLP_USERDATA, index);
    if (config.shown) ShowWindow(window, SW_SHOWNA);
    return window;
}

HWND create_plugin_window(const SimConfig &config, HWND owner,
                          const char *title) {
    HWND window = create(WS_EX_TOOLWINDOW, kPluginClass, title,
                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                         config.plugin_rect, owner);
    // Showing the window sends it messages, which reach the plug-in too if `forwarding` is already
    // set.
    if (window && config.plugin_shown) ShowWindow(window, SW_SHOWNA);
    return window;
}

}  // namespace sim_detail
