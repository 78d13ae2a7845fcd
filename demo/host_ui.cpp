/*
 * The demo host's windows and menus on top of the simulated host: its own
 * menu bar (the fifth menu holds the profiles), the plug-in's registered
 * commands as menu items with keyboard shortcuts, labelled filter windows,
 * and the host state the plug-in asks about.
 */
#include "demo_host.h"
#include "host_resource.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Turns the bare simulated host into a usable demo by replacing the window procedures of its
// windows and giving it a menu bar. host_up starts the host, copies the commands the plug-in
// registered, then builds menus and accelerators from that copy; host_down takes it apart again,
// and a reload is one after the other. Menu items and shortcuts both arrive as WM_COMMAND in
// main_window_proc, which decodes the id back to a list index. This state outlives a reload, while
// sim() holds the running host's values, so the setters write to both. Messages have to pass
// through dispatch, or shortcuts and the reload do not work.
DemoState state;

/* The main window's menu bar, by position. The plug-in reads the fifth. */
enum { MENU_FILE, MENU_HOST, MENU_COMMANDS, MENU_WINDOWS, MENU_PROFILE,
       MENU_HELP };

// Converted to ANSI by the first host_up. The position in this list gives the menu id and is the
// number check_profile and checked_profile work with.
const wchar_t *const kProfiles[] = {L"Editing", L"Review", L"Color grading"};

/* Where the host opens its windows; a 1280 x 800 screen holds them all. */
const RECT kMainRect = {10, 10, 650, 450};
// Only the left and top count when positions are reset, since the dialog is moved there without
// being resized.
const RECT kExdlgRect = {670, 160, 890, 420};

/* The host's own position reset (WM_COMMAND 111 from the plug-in). */
const WPARAM kResetCommand = 111;

/* Posted to the thread: reload the plug-in once the current message is
 * done, since the windows that carry it go away. */
const UINT WM_DEMO_RELOAD = WM_APP + 1;

// Strings shared with the plug-in are ANSI, while menus and drawing use the wide API, so they are
// widened here just before display.
std::wstring wide_ansi(const std::string &text) { return sim_wide(text); }

// Converts to the system code page and, if asked, reports whether every character fitted. Under a
// UTF-8 code page the flag is not passed, so `lost` stays FALSE and the result counts as lossless.
std::string ansi(const std::wstring &text, bool *lossless) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) {
        if (lossless) *lossless = true;
        return std::string();
    }
    BOOL lost = FALSE;
    UINT page = GetACP();
    /* UTF-8 and UTF-7 refuse the lost-character flag. */
    BOOL *flag = (page == CP_UTF8 || page == CP_UTF7) ? nullptr : &lost;
    // The first call only measures and the second fills the buffer. The length is passed
    // explicitly, so no terminator is counted in n.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()),
                                nullptr, 0, nullptr, flag);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &out[0], n,
                        nullptr, flag);
    if (lossless) *lossless = !lost;
    return out;
}

std::wstring filter_label(size_t i) { return wide_ansi(demo_filter_name(i)); }

/* Tahoma by name: under a Japanese code page the stock fonts show the
 * backslash of a path as a yen sign. Japanese text still comes through the
 * system's font linking. */
HFONT ui_font(int height, int weight) {
    // Callers pass a negative height, which asks for a character height in pixels rather than a
    // cell height. The caller owns the font and must delete it.
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                       CLEARTYPE_QUALITY, 0, L"Tahoma");
}

// Fills the whole client area and centres two lines around its middle, the label above and the
// note below. For a client area 100 high the label's box ends at 54 and the note's begins at 60.
void paint_label(HWND window, COLORREF color, const std::wstring &label,
                 const std::wstring &note) {
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = ui_font(-20, FW_BOLD);
    HFONT small = ui_font(-12, FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text = client;
    text.bottom = (client.top + client.bottom) / 2 + 4;
    DrawTextW(dc, label.c_str(), -1, &text,
              DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, small);
    text = client;
    text.top = (client.top + client.bottom) / 2 + 10;
    DrawTextW(dc, note.c_str(), -1, &text,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // A font must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(small);
    EndPaint(window, &paint);
}

// Gives the window's outer rectangle in screen coordinates, the same measure the placements use. A
// window at {10, 470, 220, 610} reads "10, 470", then 210 by 140.
std::wstring size_note(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    wchar_t text[96];
    std::swprintf(text, 96, L"%ld, %ld  %ld \x00D7 %ld", rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    return text;
}

/* Filter windows and the extended-filter dialog: labelled, coloured client
 * areas, so that a screenshot shows which window went where. Everything
 * else goes to the simulated host's own procedure (WM_CLOSE toggles). */
WNDPROC exdlg_original;

// One procedure serves the filter windows and the dialog; the handle decides which saved procedure
// the rest is passed to.
LRESULT CALLBACK labelled_proc(HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam) {
    bool exdlg = window == sim().exdlg;
    WNDPROC original = exdlg ? exdlg_original : state.filter_proc;
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased, because paint_label fills the whole client area itself;
        // erasing first would only make it flicker.
        return 1;
    case WM_PAINT:
        if (exdlg) {
            paint_label(window, RGB(236, 236, 236), L"Extended filter",
                        size_note(window));
        } else {
            // The window's user data is read as its index into demo_filters(), and checked against
            // the list before it picks a colour and a name.
            LONG_PTR index = GetWindowLongPtrA(window, GWLP_USERDATA);
            if (index >= 0 && size_t(index) < demo_filters().size())
                paint_label(window, demo_filters()[index].color,
                            filter_label(size_t(index)), size_note(window));
        }
        return 0;
    case WM_WINDOWPOSCHANGED:
        // The note shows the position, and Windows does not repaint a window that merely moves, so
        // a repaint is asked for here. The message still goes on to the original procedure, which
        // lets WM_SIZE and WM_MOVE follow from it.
        InvalidateRect(window, nullptr, FALSE);
        break;
    }
    return CallWindowProcA(original, window, message, wparam, lparam);
}

// Must stay in step with modifier_flags: this is what the menu promises, the other is what the
// accelerator reacts to.
std::wstring modifier_text(int modifier) {
    switch (modifier) {
    case 3: return L"Ctrl+Shift+";
    case 4: return L"";
    default: return L"Alt+";
    }
}

// The accelerator side of modifier_text. Value 3 gives FCONTROL | FSHIFT, 4 gives no flag, and any
// other value gives FALT.
BYTE modifier_flags(int modifier) {
    switch (modifier) {
    case 3: return FCONTROL | FSHIFT;
    case 4: return 0;
    default: return FALT;
    }
}

// Names a virtual key code. VK_F1 is 0x70, so 0x73 gives "F4"; digits and capital letters have
// their character code as key code, so 0x4F gives "O". Anything else is shown as a number, such as
// "key 0xBB".
std::wstring key_text(int key_code) {
    if (key_code >= VK_F1 && key_code <= VK_F24)
        return L"F" + std::to_wstring(key_code - VK_F1 + 1);
    if ((key_code >= '0' && key_code <= '9') || (key_code >= 'A' && key_code <= 'Z'))
        return std::wstring(1, wchar_t(key_code));
    wchar_t text[16];
    std::swprintf(text, 16, L"key 0x%02X", key_code);
    return text;
}

// Item ids are ID_COMMAND_FIRST plus the index into state.commands, so the third command gets
// 3002. build_accelerators uses the same ids, and on_main_command subtracts the base again.
HMENU build_commands_menu() {
    HMENU menu = CreatePopupMenu();
    if (state.commands.empty())
        AppendMenuW(menu, MF_STRING | MF_GRAYED, ID_NO_COMMANDS,
                    L"(the plug-in registered no commands)");
    for (size_t i = 0; i < state.commands.size(); ++i)
        AppendMenuW(menu, MF_STRING, ID_COMMAND_FIRST + i,
                    command_menu_text(state.commands[i]).c_str());
    return menu;
}

HMENU build_windows_menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, ID_SHOW_PLUGIN, L"Quillorn window");
    AppendMenuW(menu, MF_STRING, ID_TOGGLE_EXDLG, L"Extended filter dialog");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < demo_filters().size(); ++i)
        AppendMenuW(menu, MF_STRING, ID_FILTER_FIRST + i, filter_label(i).c_str());
    return menu;
}

// Items follow the order of state.profiles, because check_profile and checked_profile find them by
// ID_PROFILE_FIRST plus index.
HMENU build_profile_menu() {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < state.profiles.size(); ++i)
        AppendMenuW(menu, MF_STRING, ID_PROFILE_FIRST + i,
                    wide_ansi(state.profiles[i]).c_str());
    /* The profiles end at the separator. */
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, ID_PROFILES_NOTE,
                L"Edit profiles...");
    return menu;
}

// Builds the whole bar anew for the current main window and checks the given profile, or none for
// -1. state.commands has to be filled before, as the Commands menu is made from it.
void build_menu_bar(int profile) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, ID_RELOAD, L"Reload the plug-in");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, ID_QUIT, L"Quit");
    HMENU host = CreatePopupMenu();
    AppendMenuW(host, MF_STRING, ID_CONTEXT, L"Context name...");
    AppendMenuW(host, MF_STRING, ID_BUSY, L"Busy");
    AppendMenuW(host, MF_STRING, ID_SIGNAL, L"Send the Auto load signal");
    AppendMenuW(host, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(host, MF_STRING, ID_SCRAMBLE, L"Scramble the windows");
    AppendMenuW(host, MF_STRING, ID_RESET_WINDOWS, L"Reset window positions");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, ID_ABOUT, L"About the demo host");

    state.host_menu = host;
    state.commands_menu = build_commands_menu();
    state.windows_menu = build_windows_menu();
    state.profile_menu = build_profile_menu();
    AppendMenuW(bar, MF_POPUP, UINT_PTR(file), L"File");
    AppendMenuW(bar, MF_POPUP, UINT_PTR(host), L"Host");
    AppendMenuW(bar, MF_POPUP, UINT_PTR(state.commands_menu), L"Commands");
    AppendMenuW(bar, MF_POPUP, UINT_PTR(state.windows_menu), L"Windows");
    // Has to remain the fifth popup, since the plug-in finds the profiles by position.
    AppendMenuW(bar, MF_POPUP, UINT_PTR(state.profile_menu), L"Profile");
    AppendMenuW(bar, MF_POPUP, UINT_PTR(help), L"Help");
    state.bar = bar;
    SetMenu(sim().main, bar);
    // The simulated host gets the new handles too, so that it refers to this bar and to the
    // profile menu in it.
    sim().main_menu = bar;
    sim().host_menu = state.profile_menu;
    // Comes last because check_profile does nothing until state.profile_menu is set.
    check_profile(profile);
}

// Makes one accelerator per registered command, carrying the id of its menu item, so that a
// shortcut and a click take the same path through on_main_command.
void build_accelerators() {
    std::vector<ACCEL> table;
    for (size_t i = 0; i < state.commands.size(); ++i) {
        const SimCommand &command = state.commands[i];
        ACCEL accel;
        // FVIRTKEY makes the key a virtual key code; without it the key would be read as a
        // character code.
        accel.fVirt = FVIRTKEY | modifier_flags(command.modifier);
        accel.key = WORD(command.key_code);
        accel.cmd = WORD(ID_COMMAND_FIRST + i);
        table.push_back(accel);
    }
    // Windows cannot create an empty accelerator table, so with no commands the handle is null and
    // dispatch skips the translation.
    state.accelerators =
        table.empty() ? nullptr : CreateAcceleratorTableA(table.data(), int(table.size()));
}

INT_PTR CALLBACK context_dialog_proc(HWND dialog, UINT message, WPARAM wparam,
                                     LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, IDC_HAS_CONTEXT,
                       state.has_context_name ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextW(dialog, IDC_CONTEXT_NAME,
                        wide_ansi(state.context_name).c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // Room for 259 characters and the terminator; a longer name is cut off.
            wchar_t text[260];
            GetDlgItemTextW(dialog, IDC_CONTEXT_NAME, text, 260);
            // No lossless flag is asked for, so characters the code page cannot hold are replaced
            // without notice.
            set_context_name(IsDlgButtonChecked(dialog, IDC_HAS_CONTEXT) == BST_CHECKED,
                             ansi(text, nullptr));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (LOWORD(wparam) == IDC_CONTEXT_NAME && HIWORD(wparam) == EN_CHANGE)
            CheckDlgButton(dialog, IDC_HAS_CONTEXT, BST_CHECKED);
        return FALSE;
    }
    return FALSE;
}

// Writes the current host state into the main window. Nothing here is cached, so whatever changes
// a displayed value has to invalidate the window, as set_busy, set_context_name and check_profile
// do.
void paint_main(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // A system colour index plus one stands for a system brush, which must not be deleted.
    FillRect(dc, &client, HBRUSH(COLOR_APPWORKSPACE + 1));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HFONT font = ui_font(-12, FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, font);
    int profile = checked_profile();
    std::wstring lines =
        L"Quillorn demo host\n\n"
        L"Plug-in: " + wide_ansi(sim().dll_path) + L"\n"
        L"Workspace file: " + wide_ansi(sim_ini_path()) + L"\n\n"
        L"Context name: " +
        (state.has_context_name ? wide_ansi(state.context_name)
                                : std::wstring(L"(none: saving proposes the default name)")) +
        L"\nBusy: " + (state.busy ? L"yes (Auto load waits)" : L"no") +
        L"\nChecked profile: " +
        (profile >= 0 ? wide_ansi(state.profiles[profile]) : std::wstring(L"(none)")) +
        L"\n\nThe Quillorn window's menus save and restore workspaces."
        L"\nCommands lists what the plug-in registered, with its shortcuts."
        L"\nHost sets the context name and the busy state, and sends the Auto load signal."
        L"\nProfile is the host's fifth menu: Auto load restores the workspace named"
        L"\nlike its checked entry.";
    RECT text = client;
    InflateRect(&text, -14, -12);
    // DT_NOPREFIX keeps an ampersand in a path or name as it is instead of turning it into an
    // underline.
    DrawTextW(dc, lines.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(window, &paint);
}

// Posts the close message rather than sending it, so the visibility changes only when the queue is
// next handled.
void toggle_filter(size_t i) {
    if (i < sim().filters.size() && sim().filters[i].window)
        PostMessageA(sim().filters[i].window, WM_CLOSE, 0, 0);
}

// Decodes the indexed id ranges first, each bounded by the length of its list, then the fixed ids.
// Id 3002 is command 2, 1004 is filter 4 and 2001 is profile 1.
void on_main_command(HWND window, UINT id) {
    if (id >= ID_COMMAND_FIRST && id < ID_COMMAND_FIRST + state.commands.size()) {
        const SimCommand &command = state.commands[id - ID_COMMAND_FIRST];
        // Sent, not posted, so the plug-in has finished the command when this returns. The
        // plug-in's own command id goes along, not the menu id.
        SendMessageA(command.window, WM_HOST_COMMAND, WPARAM(command.id), 0);
        return;
    }
    if (id >= ID_FILTER_FIRST && id < ID_FILTER_FIRST + demo_filters().size()) {
        toggle_filter(id - ID_FILTER_FIRST);
        return;
    }
    if (id >= ID_PROFILE_FIRST && id < ID_PROFILE_FIRST + state.profiles.size()) {
        check_profile(int(id - ID_PROFILE_FIRST));
        return;
    }
    switch (id) {
    case ID_QUIT:
        PostQuitMessage(0);
        return;
    case ID_RELOAD:
        PostThreadMessageA(GetCurrentThreadId(), WM_DEMO_RELOAD, 0, 0);
        return;
    case ID_CONTEXT:
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CONTEXT),
                        window, context_dialog_proc, 0);
        return;
    case ID_BUSY:
        set_busy(!state.busy);
        return;
    case ID_SIGNAL:
        send_auto_load_signal();
        return;
    case ID_SCRAMBLE: {
        // Counts up with each use, so the item alternates between the two layouts.
        static int variant;
        scramble_windows(variant++);
        return;
    }
    case ID_RESET_WINDOWS:
        host_reset_positions();
        return;
    case ID_SHOW_PLUGIN:
        ShowWindow(sim().plugin, SW_SHOWNORMAL);
        SetForegroundWindow(sim().plugin);
        return;
    case ID_TOGGLE_EXDLG:
        ShowWindow(sim().exdlg, IsWindowVisible(sim().exdlg) ? SW_HIDE : SW_SHOWNA);
        return;
    case ID_ABOUT:
        MessageBoxW(window,
                    L"A stand-in for the host application, so that Quillorn can be "
                    L"tried without it. It loads Quillorn.dll from its own folder, "
                    L"gives it a window (the \"Quillorn\" window with the plug-in's "
                    L"menus) and shows what it registers under Commands.\n\n"
                    L"Shortcut modifiers of this host: value 3 is Ctrl+Shift, "
                    L"value 4 is the plain key.",
                    L"Quillorn demo host", MB_OK | MB_ICONINFORMATION);
        return;
    }
}

// Sets the check marks just before a menu opens, so windows that were shown or hidden by the
// plug-in or by their close button still appear correctly.
void on_init_menu(HMENU menu) {
    if (menu == state.host_menu)
        CheckMenuItem(menu, ID_BUSY, state.busy ? MF_CHECKED : MF_UNCHECKED);
    if (menu == state.windows_menu) {
        CheckMenuItem(menu, ID_SHOW_PLUGIN,
                      IsWindowVisible(sim().plugin) ? MF_CHECKED : MF_UNCHECKED);
        CheckMenuItem(menu, ID_TOGGLE_EXDLG,
                      sim().exdlg && IsWindowVisible(sim().exdlg) ? MF_CHECKED : MF_UNCHECKED);
        for (size_t i = 0; i < sim().filters.size(); ++i)
            CheckMenuItem(menu, UINT(ID_FILTER_FIRST + i),
                          IsWindowVisible(sim().filters[i].window) ? MF_CHECKED
                                                                   : MF_UNCHECKED);
    }
}

// Takes over commands, menu check marks, painting and closing; other messages go on to the
// simulated host's procedure.
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam) {
    switch (message) {
    case WM_COMMAND:
        // Compares the whole wparam, not just its low word, so only a command with a zero high
        // word counts as the reset.
        if (wparam == kResetCommand) {
            /* Counted by the simulated host, carried out here. */
            CallWindowProcA(state.main_proc, window, message, wparam, lparam);
            host_reset_positions();
            return 0;
        }
        // The high word is 1 when the command comes from a shortcut and 0 from a menu, so it is
        // cut off here.
        on_main_command(window, LOWORD(wparam));
        return 0;
    case WM_INITMENUPOPUP:
        on_init_menu(HMENU(wparam));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint_main(window);
        return 0;
    case WM_SIZE:
        // The text wraps at the window's width, so a new size needs a full repaint and not just
        // the uncovered strip.
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_CLOSE:
        // Only ends the message loop. The windows stay until host_down, so the plug-in's exit can
        // still find them.
        PostQuitMessage(0);
        return 0;
    }
    return CallWindowProcA(state.main_proc, window, message, wparam, lparam);
}

// Fills in the stored value only if the file has one; a missing or empty entry leaves the map
// without the key instead of setting it to 0.
void load_settings() {
    if (state.settings_path.empty()) return;
    char value[32];
    if (GetPrivateProfileStringA("settings", "auto_load", "", value, sizeof value,
                                 state.settings_path.c_str()) > 0)
        state.settings["auto_load"] = std::atoi(value);
}

// An auto_load value that is not in the map is left untouched in the file. An empty settings path
// means nothing is written.
void store_settings() {
    if (state.settings_path.empty()) return;
    auto found = state.settings.find("auto_load");
    if (found != state.settings.end())
        WritePrivateProfileStringA("settings", "auto_load",
                                   std::to_string(found->second).c_str(),
                                   state.settings_path.c_str());
    WritePrivateProfileStringA("host", "profile",
                               std::to_string(checked_profile()).c_str(),
                               state.settings_path.c_str());
}

int stored_profile() {
    if (state.settings_path.empty()) return -1;
    // The function returns an unsigned number, so the default comes back as 4294967295 and the
    // cast makes it -1 again. An index past the end of the list is harmless, as check_profile then
    // matches no entry.
    return int(GetPrivateProfileIntA("host", "profile", -1, state.settings_path.c_str()));
}

// Carries the checked entry from one menu bar to the next: host_down sets it and host_up passes it
// to build_menu_bar.
int profile_to_restore = -1;

}  // namespace

DemoState &demo() { return state; }

// The index into this list is shared by the menu ids, the simulated host's filters and the
// windows' user data, so the order must match everywhere. The list is built once, and references
// to its entries stay valid.
const std::vector<DemoFilter> &demo_filters() {
    // A hex escape takes in every hex digit that follows it, so a plain letter from a to f or a
    // digit right after one would change the character.
    static const std::vector<DemoFilter> filters = {
        {L"Levels", "Levels", {10, 470, 220, 610}, true, true, RGB(255, 224, 178)},
        {L"Sharpen", "Sharpen", {230, 470, 440, 610}, true, false, RGB(200, 230, 201)},
        {L"\x8272\x8ABF\x88DC\x6B63", "Color correction", {450, 470, 660, 610},
         true, true, RGB(187, 222, 251)},
        {L"Noise Reduction", "Noise Reduction", {670, 440, 880, 580}, false, true,
         RGB(225, 190, 231)},
        {L"\x307C\x304B\x3057", "Blur", {900, 160, 1110, 300}, true, true,
         RGB(255, 205, 210)},
        {L"Crop", "Crop", {900, 310, 1110, 450}, false, true, RGB(178, 235, 242)},
        {L"\x97F3\x58F0\x6CE2\x5F62", "Audio waveform", {900, 460, 1110, 600}, true,
         true, RGB(240, 244, 195)},
        {L"\x7E01\x53D6\x308A", "Border", {10, 620, 220, 760}, false, true,
         RGB(215, 204, 200)},
    };
    return filters;
}

// Under code page 1252 the third filter becomes "Color correction", while code page 932 can hold
// its Japanese name and keeps it.
std::string demo_filter_name(size_t i) {
    const DemoFilter &filter = demo_filters()[i];
    bool lossless = false;
    std::string name = ansi(filter.name, &lossless);
    return lossless ? name : std::string(filter.fallback);
}

bool host_up() {
    if (state.profiles.empty()) {
        for (const wchar_t *profile : kProfiles) state.profiles.push_back(ansi(profile, nullptr));
        load_settings();
        profile_to_restore = stored_profile();
    }
    SimConfig config;
    config.dll_in_place = true;
    config.filters.clear();
    for (size_t i = 0; i < demo_filters().size(); ++i) {
        const DemoFilter &filter = demo_filters()[i];
        SimFilterConfig one;
        one.name = demo_filter_name(i);
        one.rect = filter.rect;
        one.shown = filter.shown;
        one.sizable = filter.sizable;
        config.filters.push_back(one);
    }
    config.main_rect = kMainRect;
    config.exdlg_rect = kExdlgRect;
    config.main_menu_popups = 0;   /* the demo's own menu bar, below */
    config.settings = state.settings;
    config.has_context_name = state.has_context_name;
    config.context_name = state.context_name;
    config.context_busy = state.busy ? 1 : 0;
    /* Docking, or scripts/two-monitors.sh one and two, reaches the plug-in
     * as it would under Windows. */
    config.watch_display = true;
    if (!sim_start(config)) return false;

    SimHost &host = sim();
    SetWindowTextW(host.main, L"Quillorn demo host");
    state.main_proc = WNDPROC(SetWindowLongPtrA(host.main, GWLP_WNDPROC,
                                                LONG_PTR(main_window_proc)));
    for (SimFilter &filter : host.filters)
        if (filter.window)
            state.filter_proc = WNDPROC(SetWindowLongPtrA(
                filter.window, GWLP_WNDPROC, LONG_PTR(labelled_proc)));
    if (host.exdlg)
        exdlg_original = WNDPROC(SetWindowLongPtrA(host.exdlg, GWLP_WNDPROC,
                                                   LONG_PTR(labelled_proc)));
    state.commands = host.commands;
    build_menu_bar(profile_to_restore);
    build_accelerators();
    DrawMenuBar(host.main);
    for (SimFilter &filter : host.filters)
        if (filter.window) InvalidateRect(filter.window, nullptr, TRUE);
    if (host.exdlg) InvalidateRect(host.exdlg, nullptr, TRUE);
    InvalidateRect(host.main, nullptr, TRUE);
    return true;
}

void host_down() {
    // Read while the profile menu still exists; without a menu checked_profile answers -1.
    profile_to_restore = checked_profile();
    if (state.accelerators) DestroyAcceleratorTable(state.accelerators);
    state.accelerators = nullptr;
    sim_stop();
    /* What the plug-in stored at its exit is the host's to keep. */
    state.settings = sim().settings;
    // A menu attached to a window is destroyed along with it, so the handles are only cleared
    // here, which also turns check_profile into a no-op until the next start.
    state.bar = state.commands_menu = state.windows_menu = nullptr;
    state.profile_menu = state.host_menu = nullptr;
    store_settings();
}

// Restores position, and size where the window allows it. Visibility, stacking order and focus
// stay as they are.
void host_reset_positions() {
    SimHost &host = sim();
    auto place = [](HWND window, const RECT &rect, bool size) {
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (size ? 0 : SWP_NOSIZE));
    };
    place(host.main, kMainRect, true);
    if (host.exdlg) place(host.exdlg, kExdlgRect, false);
    for (size_t i = 0; i < host.filters.size(); ++i)
        if (host.filters[i].window)
            place(host.filters[i].window, demo_filters()[i].rect,
                  demo_filters()[i].sizable);
}

// Gives the main window, the dialog, then the filters in host order, leaving out those without a
// window. The filter index still counts the ones left out, so it remains valid for sim().filters.
std::vector<DemoWindow> managed_windows() {
    std::vector<DemoWindow> windows;
    SimHost &host = sim();
    if (host.main) windows.push_back({"/main", host.main, -1});
    if (host.exdlg) windows.push_back({"/exdlg", host.exdlg, -1});
    for (size_t i = 0; i < host.filters.size(); ++i)
        if (host.filters[i].window)
            windows.push_back({"\"" + host.filters[i].name + "\"",
                               host.filters[i].window, int(i)});
    return windows;
}

DemoPlacement observe(HWND window) {
    DemoPlacement placement;
    placement.shown = IsWindowVisible(window) ? 1 : 0;
    // Also filled in for a hidden window, so a placement has a usable rectangle when `shown` is 0.
    GetWindowRect(window, &placement.rect);
    return placement;
}

// Even variants cascade the filters down in host order and show all of them; odd ones reverse the
// cascade and show only indices 0, 2, 4 and 6 of the eight.
void scramble_windows(int variant) {
    SimHost &host = sim();
    bool second = variant % 2 != 0;
    SetWindowPos(host.main, nullptr, second ? 420 : 240, second ? 260 : 150,
                 second ? 560 : 700, second ? 380 : 520, SWP_NOZORDER | SWP_NOACTIVATE);
    if (host.exdlg)
        SetWindowPos(host.exdlg, nullptr, second ? 60 : 1000, second ? 80 : 420, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    int count = int(host.filters.size());
    for (int i = 0; i < count; ++i) {
        // In the first layout filter 7 lands at 120 + 364 = 484, 110 + 266 = 376; in the second
        // that place goes to filter 0.
        int step = second ? count - 1 - i : i;
        // Without SWP_NOZORDER each window is put on top of the one before, so the stacking order
        // follows the index in both variants.
        SetWindowPos(host.filters[i].window, HWND_TOP, 120 + 52 * step,
                     110 + 38 * step, second ? 190 : 280, second ? 120 : 180,
                     SWP_NOACTIVATE | (demo_filters()[i].sizable ? 0 : SWP_NOSIZE));
        /* Everything shown, or every other one. */
        set_filter_shown(size_t(i), second ? i % 2 == 0 : true);
    }
}

// WM_CLOSE toggles, so it is posted only if the present state differs; the two negations reduce
// BOOL and bool to comparable values. The queue must be handled before a second call for the same
// filter, which would otherwise see the old state and post a toggle that undoes the first.
void set_filter_shown(size_t filter, bool shown) {
    HWND window = sim().filters[filter].window;
    if (window && !IsWindowVisible(window) != !shown)
        PostMessageA(window, WM_CLOSE, 0, 0);
}

// The copy in sim() takes effect for the running plug-in, and the one in state is handed over at
// the next host_up.
void set_context_name(bool has, const std::string &ansi_name) {
    state.has_context_name = has;
    state.context_name = ansi_name;
    sim().has_context_name = has;
    sim().context_name = ansi_name;
    if (sim().main) InvalidateRect(sim().main, nullptr, FALSE);
}

void set_busy(bool busy) {
    state.busy = busy;
    sim().context_busy = busy ? 1 : 0;
    if (sim().main) InvalidateRect(sim().main, nullptr, FALSE);
}

void send_auto_load_signal() { sim_notify(0); }

// Matches at most one entry, so an index outside the list clears them all just as -1 does.
void check_profile(int index) {
    if (!state.profile_menu) return;
    for (size_t i = 0; i < state.profiles.size(); ++i)
        CheckMenuItem(state.profile_menu, UINT(ID_PROFILE_FIRST + i),
                      int(i) == index ? MF_CHECKED : MF_UNCHECKED);
    if (sim().main) InvalidateRect(sim().main, nullptr, FALSE);
}

// The menu's check mark is the record of the choice. GetMenuState answers -1 for an id it does not
// find, which would pass the MF_CHECKED test, so the menu must have an item for each entry of
// state.profiles.
int checked_profile() {
    if (!state.profile_menu) return -1;
    for (size_t i = 0; i < state.profiles.size(); ++i)
        if (GetMenuState(state.profile_menu, UINT(ID_PROFILE_FIRST + i), MF_BYCOMMAND) &
            MF_CHECKED)
            return int(i);
    return -1;
}

// Key code 0x4F with modifier 3 gives "Ctrl+Shift+O".
std::string shortcut_text(int key_code, int modifier) {
    return utf8(modifier_text(modifier) + key_text(key_code));
}

// The tab makes Windows set the shortcut in its own column at the right of the menu.
std::wstring command_menu_text(const SimCommand &command) {
    return wide_ansi(command.text) + L"\t" + modifier_text(command.modifier) +
           key_text(command.key_code);
}

void dispatch(MSG &msg) {
    // A message posted to the thread has no window, so DispatchMessage would drop it; it has to be
    // caught here. By now the menu command that posted it has returned, and its window can be
    // destroyed.
    if (msg.message == WM_DEMO_RELOAD && !msg.hwnd) {
        host_down();
        if (!host_up())
            MessageBoxA(nullptr, sim().error.c_str(), "Quillorn demo host", MB_OK);
        return;
    }
    // The command goes to the main window whichever window had the key press, so shortcuts also
    // work from a filter window. A translated key must not be dispatched too, or it would be
    // handled twice.
    if (state.accelerators && sim().main &&
        TranslateAcceleratorA(sim().main, state.accelerators, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

bool pump_pending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        dispatch(msg);
    }
    return true;
}

// Handles the queue before each test, since the condition usually depends on messages having run.
// With a limit of 0 it still pumps and tests once.
bool pump_until(const std::function<bool()> &done, DWORD timeout_ms) {
    DWORD start = GetTickCount();
    for (;;) {
        pump_pending();
        if (done()) return true;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The condition is tested a last time so that a late success counts.
        if (GetTickCount() - start >= timeout_ms) return done();
        // Wakes for new input or after 10 ms, so a condition that changes without any message is
        // noticed as well.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void pump_for(DWORD ms) {
    pump_until([] { return false; }, ms);
}

void settle() { sim_pump_with(dispatch); }

// Measures, then converts, with an explicit length, so embedded null characters survive and no
// terminator is added.
std::string utf8(const std::wstring &text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr,
                                0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n,
                        nullptr, nullptr);
    return out;
}

std::string ansi_to_utf8(const std::string &text) { return utf8(sim_wide(text)); }

// The reverse of utf8, again with empty text answered first because a length of 0 is an error. No
// strict flag is passed, so malformed bytes do not make the conversion fail.
std::wstring widen_utf8(const std::string &text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n);
    return out;
}
