/*
 * The demo host: the simulated host made into a program a person can use.
 * It loads Quillorn.dll from its own folder, shows the host's windows (a
 * main window with a menu bar whose fifth menu holds the profiles, the
 * extended-filter dialog, eight filter tool windows and the plug-in's own
 * window), turns the commands the plug-in registers into menu items with
 * working keyboard shortcuts, and offers menus for the host state the
 * plug-in asks about (context name, busy) and for the Auto load signal.
 * It watches the monitors and tells the plug-in window of a change with
 * WM_DISPLAYCHANGE, as Windows does and Wine does not.
 *
 * Modifier values the plug-in passes with its commands: 3 is Ctrl+Shift,
 * 4 is no modifier (the plain key), anything else Alt.
 */
#ifndef QUILLORN_DEMO_HOST_H
#define QUILLORN_DEMO_HOST_H

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim_host.h"

/* A filter of the demo host. Names are kept as UTF-16 and given to the
 * plug-in in the ANSI code page; where that cannot hold them, the English
 * fallback is used instead. */
struct DemoFilter {
    const wchar_t *name;
    const char *fallback;
    RECT rect;          /* where the host opens it */
    bool shown;
    bool sizable;
    COLORREF color;     /* its client area, to tell the windows apart */
};

/* One window a workspace covers, by its INI key. */
struct DemoWindow {
    std::string key;    /* "/main", "/exdlg" or the quoted filter name (ANSI) */
    HWND window;
    int filter;         /* index into sim().filters, or -1 */
};

/* A placement as the plug-in writes it. */
struct DemoPlacement {
    int shown = 0;
    RECT rect = {};
};

struct DemoState {
    bool scripted = false;
    std::string settings_path;          /* the host's own settings file (ANSI), or "" */
    HACCEL accelerators = nullptr;
    std::vector<SimCommand> commands;   /* as registered at the plug-in's load */
    HMENU bar = nullptr;
    HMENU commands_menu = nullptr;
    HMENU windows_menu = nullptr;
    HMENU profile_menu = nullptr;
    HMENU host_menu = nullptr;
    WNDPROC main_proc = nullptr;        /* the simulated host's own procedures */
    WNDPROC filter_proc = nullptr;
    std::vector<std::string> profiles;  /* the fifth menu's entries, ANSI */
    /* Stored host settings survive a reload of the plug-in. */
    std::map<std::string, int> settings;
    bool has_context_name = false;
    std::string context_name;           /* ANSI */
    bool busy = false;
};

DemoState &demo();

/* The host's filters, in host order. */
const std::vector<DemoFilter> &demo_filters();
/* The ANSI name the host gives filter i. */
std::string demo_filter_name(size_t i);
/* Start the simulated host in the demo's shape and load the plug-in; false
 * with sim().error set on failure. */
bool host_up();
/* Unload the plug-in (its exit runs) and close the host's windows. */
void host_down();
/* Put the host's windows where the host opens them. */
void host_reset_positions();

/* The windows the plug-in manages, in the order it saves them. */
std::vector<DemoWindow> managed_windows();
DemoPlacement observe(HWND window);
/* Move and resize the host's windows out of any workspace's order, and
 * show or hide some of them; two variants. */
void scramble_windows(int variant);
/* Show or hide a filter window the way the host does: WM_CLOSE toggles. */
void set_filter_shown(size_t filter, bool shown);

void set_context_name(bool has, const std::string &ansi_name);
void set_busy(bool busy);
void send_auto_load_signal();
/* Check one profile entry of the fifth menu and uncheck the others;
 * -1 unchecks all. */
void check_profile(int index);
int checked_profile();

/* The menu text of a registered command: "Open all\tCtrl+Shift+O". */
std::wstring command_menu_text(const SimCommand &command);
std::string shortcut_text(int key_code, int modifier);

/* Messages: one message through the host's keyboard shortcuts, then on. */
void dispatch(MSG &msg);
/* Handle whatever is queued; false once WM_QUIT was seen. */
bool pump_pending();
/* Pump until `done` holds or the time is up; returns `done`'s last value.
 * The scripted session gives it a limit that only ends a stuck step. */
bool pump_until(const std::function<bool()> &done, DWORD timeout_ms);
/* Pump for that long: only a pause for a person watching. */
void pump_for(DWORD ms);
/* Handle everything queued, and what that queues in turn, through the
 * host's shortcuts (sim_pump_with). */
void settle();

/* Text. */
std::string utf8(const std::wstring &text);
std::string ansi_to_utf8(const std::string &ansi);
std::wstring widen_utf8(const std::string &text);

/* The scripted session (script.cpp); returns the process exit code. */
struct ScriptOptions {
    std::string out_dir;      /* log and screenshot requests */
    std::string session = "full";  /* "full", "menus" or "monitors" */
    bool shots = false;       /* ask scripts/demo.sh for screenshots */
    DWORD step_delay = 0;     /* a pause after each step, for a watcher */
};
int run_script(const ScriptOptions &options);

#endif
