/*
 * A simulated host for the Quillorn plug-in: real windows, a real service
 * table and the real built DLL, all on the calling thread. Tests and the demo
 * host drive it through plain functions over one global state record.
 *
 * Typical use:
 *
 *     SimConfig config;                        // defaults: see below
 *     config.settings["auto_load"] = 8;
 *     ASSERT_TRUE(sim_start(config)) << sim().error;
 *     sim_command(IDM_OPEN_ALL);               // WM_COMMAND to the plug-in
 *     sim_pump();                              // let posted WM_CLOSE toggles run
 *     EXPECT_TRUE(IsWindowVisible(sim().filters[0].window));
 *     sim_stop();                              // exit, destroy, unload, delete
 *     EXPECT_EQ(sim().settings["auto_load"], 8);
 *
 * Starting (sim_start):
 *   1. copies Quillorn.dll from the test executable's folder (or from
 *      SimConfig::dll_source) into a fresh temporary folder, under
 *      SimConfig::dll_name (or, with SimConfig::dll_in_place, uses it where
 *      it is), and writes SimConfig::ini beside it when set;
 *   2. creates the main window (with its menu bar), the filter windows, the
 *      optional "ExtendedFilterClass" window;
 *   3. LoadLibraryA, GetFilterTable, creates the plug-in window, fills the
 *      record's services / window / instance and calls init through it;
 *   4. when init returned TRUE and SimConfig::call_update is set, calls
 *      update through the record's slot once (only while it is non-null).
 * Stopping (sim_stop): exit through the record (only if init succeeded and
 * exit was not already called with sim_exit), destroy the windows, kill
 * any thread timer the plug-in left running (recorded in sim().faults: it
 * would call into the unloaded module), FreeLibrary until the module is
 * really gone, delete the folder. The state
 * (settings, commands, traps, faults, debug strings...) stays readable until
 * the next sim_start.
 *
 * Every service slot that the plug-in is not meant to call is a trap: a call
 * records its byte offset in sim().traps. Calls with the wrong context
 * handle, the wrong own record or an unexpected argument are recorded as
 * text in sim().faults. The test fixture fails a test when either is
 * non-empty.
 *
 * Threads: everything runs on the thread that called sim_start, which must
 * be the thread that pumps messages.
 */
#ifndef QUILLORN_SIM_HOST_H
#define QUILLORN_SIM_HOST_H

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "filter_table.h"

/* One host filter as the test describes it. */
struct SimFilterConfig {
    std::string name;          /* raw bytes in the ANSI code page */
    bool null_name = false;    /* the record's name pointer is null */
    bool has_window = true;    /* the record has a window */
    bool null_record = false;  /* filter_at returns null for this index */
    bool own_record = false;   /* filter_at returns the plug-in's own record */
    bool shown = true;
    bool sizable = true;       /* WS_THICKFRAME */
    RECT rect = {100, 100, 340, 260};
};

/* One item of the host's fifth top-level menu. */
struct SimMenuItem {
    std::string caption;
    bool checked = false;
    bool separator = false;
    int submenu_items = -1;  /* 0 or more: opens a submenu of that many items */
};

SimMenuItem sim_item(const std::string &caption, bool checked = false);
SimMenuItem sim_separator();
SimMenuItem sim_submenu(const std::string &caption, int items, bool checked = false);

struct SimConfig {
    /* Filters in host order; filter_at(i) serves filters[i]. */
    std::vector<SimFilterConfig> filters = default_filters();
    /* What query_system_info reports; -1 = filters.size(). Indices past the
     * list get null from filter_at. */
    int filter_count = -1;

    /* The DLL: where it comes from ("" = Quillorn.dll beside the running
     * executable), the file name it gets in the fresh folder, and an optional
     * sub-folder path (created) between the folder and the file. */
    std::string dll_source;
    std::string dll_name = "Quillorn.dll";
    std::string subfolder;
    /* Raw bytes written as the INI file beside the DLL before loading
     * (not written when has_ini is false or the INI path is the DLL's own). */
    bool has_ini = false;
    std::string ini;

    /* Host-stored integer settings, as the plug-in will find them. */
    std::map<std::string, int> settings;
    /* Context services. */
    bool has_context_name = false;
    std::string context_name = "context";
    int context_busy = 0;

    /* Windows. */
    bool exdlg = true;                      /* an "ExtendedFilterClass" window */
    RECT exdlg_rect = {400, 120, 640, 400};
    bool exdlg_shown = true;
    RECT main_rect = {20, 20, 820, 620};
    bool main_shown = true;
    bool plugin_shown = true;
    /* Below the main window, with room to its right and below for the
     * name dialog, which opens at the plug-in window's client origin. */
    RECT plugin_rect = {40, 640, 360, 760};
    /* Popups on the main window's menu bar; the fifth (position 4) holds
     * host_menu. 0 = no menu bar at all. */
    int main_menu_popups = 6;
    std::vector<SimMenuItem> host_menu = default_host_menu();

    /* The host's own timer on the plug-in window, id 1 (kSimHostTimer), as a
     * host may run one there for its own work: its period in milliseconds,
     * set before init; 0 for none. */
    UINT host_timer_ms = 0;
    /* Whether the host notices a change of the monitors by itself, as the
     * demo host does: it reads the monitor list about twice a second and
     * sends the plug-in window WM_DISPLAYCHANGE when the list changed, as
     * Windows would (Wine sends none for a change made behind its back).
     * The tests leave it off and send the message where they mean to. */
    bool watch_display = false;

    /* Lifecycle. */
    bool call_update = true;   /* update once after a successful init */
    bool table_copy = false;   /* callbacks get a host copy of the exported
                                  table instead of the exported table itself */
    bool keep_folder = false;  /* leave the temporary folder for inspection */
    /* Load the DLL where it is (dll_source, or beside the running
     * executable), as the real host loads a plug-in from its own folder:
     * no temporary folder, nothing copied, nothing deleted at the stop.
     * dll_name and subfolder are not used then. */
    bool dll_in_place = false;
    /* With dll_in_place: the DLL's UTF-16 path, loaded as it is, for folder
     * names the code page cannot hold. dll_path then holds its ANSI form,
     * which may name no file. */
    std::wstring dll_wide_path;

    static std::vector<SimFilterConfig> default_filters();
    static std::vector<SimMenuItem> default_host_menu();
};

/* A filter as the host holds it. The record's name points into `name`. */
struct SimFilter {
    SimFilterConfig config;
    FilterTable record;
    std::string name;
    HWND window = nullptr;
    int close_count = 0;     /* WM_CLOSE messages handled */
};

/* One register_command call; the text was copied during the call. */
struct SimCommand {
    std::string text;
    HWND window;
    int id;
    int key_code;
    int modifier;
};

/* One save_int_setting call, in order. */
struct SimSave {
    std::string key;
    int value;
};

/* The plug-in's deferred window positioning, once sim_watch_batches has
 * been called: the calls it made, and the ones to fail (counted from 1;
 * 0 fails none). */
struct SimBatches {
    int begins = 0;          /* BeginDeferWindowPos */
    int defers = 0;          /* DeferWindowPos */
    int ends = 0;            /* EndDeferWindowPos */
    int failing_defer = 0;   /* this DeferWindowPos gives NULL */
    int failing_end = 0;     /* this EndDeferWindowPos makes no move, FALSE */
    int reorders = 0;        /* entries of the batch under way without
                                SWP_NOZORDER */
    int most_reorders = 0;   /* the most of them any batch had */
};

/* The plug-in's writes of files, once sim_watch_writes has been called:
 * each call that rewrites a whole file; and its reads, each call that
 * reads one through. */
struct SimWrites {
    int profile_strings = 0;   /* WritePrivateProfileStringA */
    int profile_sections = 0;  /* WritePrivateProfileSectionA */
    int renames = 0;           /* MoveFileExA, ReplaceFileA */
    int total() const { return profile_strings + profile_sections + renames; }
    int profile_reads = 0;     /* GetPrivateProfileStringA, GetPrivateProfileSectionA */
    int opened_to_read = 0;    /* CreateFileA asking for GENERIC_READ */
    int reads() const { return profile_reads + opened_to_read; }
};

/* A timer the plug-in set: on a window, or on the thread (window null). */
struct SimTimer {
    HWND window;
    UINT_PTR id;
};

/* What Windows told one of the host's windows about its moves, from its
 * creation on: each WM_WINDOWPOSCHANGING's flags, in order, and how often
 * it was asked for its size limits (WM_GETMINMAXINFO), which Windows asks
 * for a size to be given and not for a move that keeps the size. */
struct SimPositionMessages {
    std::vector<UINT> changing_flags;
    int min_max_queries = 0;
};

struct SimHost {
    SimConfig config;
    bool started = false;
    std::string error;        /* why sim_start failed */

    /* Files. */
    std::string folder;       /* the fresh temporary folder */
    std::string dll_path;     /* the loaded copy */
    HMODULE module = nullptr;

    /* The plug-in's records. */
    FilterTable *exported = nullptr;  /* what GetFilterTable returned */
    FilterTable *table = nullptr;     /* what the callbacks get */
    FilterTable copy = {};            /* storage when config.table_copy */
    FilterTable exported_at_load = {};/* the exported words right after
                                         GetFilterTable, before the host
                                         touched anything */
    void *slots[80] = {};             /* the HostServices table */
    void *context = nullptr;          /* the opaque context handle */

    /* Windows. */
    HWND main = nullptr;
    HMENU main_menu = nullptr;        /* the main window's menu bar */
    HMENU host_menu = nullptr;        /* its fifth popup, or null */
    HWND exdlg = nullptr;
    HWND plugin = nullptr;
    std::vector<SimFilter> filters;   /* never resized after start */

    /* Results of the callbacks. */
    bool init_called = false;
    BOOL init_result = FALSE;
    int update_calls = 0;
    BOOL update_result = FALSE;
    bool exit_called = false;
    BOOL exit_result = FALSE;

    /* What the plug-in did through the services and to the host windows. */
    std::map<std::string, int> settings;
    std::vector<std::string> loaded_keys;  /* load_int_setting keys, in order */
    std::vector<SimSave> saves;
    std::vector<SimCommand> commands;
    bool has_context_name = false;
    std::string context_name;
    int context_busy = 0;
    int has_context_name_calls = 0;
    int context_busy_calls = 0;
    int context_name_calls = 0;
    int system_info_calls = 0;
    int filter_at_calls = 0;
    int reset_count = 0;               /* WM_COMMAND 111 to the main window */
    int host_timer_ticks = 0;          /* WM_TIMER of the host's own timer
                                          that the plug-in window's procedure
                                          had */
    std::vector<SimTimer> plugin_timers; /* those the plug-in runs, as its
                                          SetTimer and KillTimer calls
                                          left them */
    std::vector<int> traps;            /* byte offsets of trap slots called */
    std::vector<std::string> faults;   /* bad arguments and host troubles */

    /* A test's hand inside the host while the plug-in runs: called with
     * every message a filter window gets, before the host handles it (to
     * destroy a window in the middle of a load, say). */
    std::function<void(HWND window, UINT message)> on_filter_message;
    SimBatches batches;
    SimWrites writes;
    /* Every host window's (main, dialog, filters, plug-in); a test clears
     * it to watch what comes after. */
    std::map<HWND, SimPositionMessages> position_messages;
};

/* The one host. Valid before, during and after a run. */
SimHost &sim();

/* Start a host with the plug-in; false with sim().error set on failure.
 * A running host is stopped first. */
bool sim_start(const SimConfig &config = SimConfig());
/* Call exit through the record now, keeping the module loaded (so the
 * exported table can still be read). sim_stop then skips exit. */
BOOL sim_exit();
/* Stop the host; safe to call when not started. */
void sim_stop();
/* Call update through the record's slot if it is non-null; returns whether
 * it was called. sim_start already does this once by default. */
bool sim_update();

/* Messages to the plug-in window (through its window procedure into the
 * plug-in's window_proc). Returns SendMessage's result. */
LRESULT sim_send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
LRESULT sim_command(UINT id);        /* WM_COMMAND, id in wparam */
LRESULT sim_host_command(UINT id);   /* WM_HOST_COMMAND, id in wparam */
LRESULT sim_notify(WPARAM wparam);   /* WM_HOST_NOTIFY */
/* What the plug-in's window_proc itself returned for the last message. */
BOOL sim_last_proc_result();

/* Handle every message queued so far and every message their handlers
 * post in turn, however long that takes: each round posts a marker behind
 * what is queued and handles messages until it comes back, until a round
 * finds nothing to handle besides its marker. With a dialog, its keyboard
 * messages go through IsDialogMessage first. A queue that never settles
 * (something posting without end) is recorded in sim().faults. */
void sim_pump(HWND dialog = nullptr);
/* The same, each message handled by `dispatch` (a host with keyboard
 * accelerators of its own, say). Keyboard and mouse input waiting in the
 * queue is handled too, after what was posted. */
void sim_pump_with(const std::function<void(MSG &msg)> &dispatch);

/* Handle messages as they come, the plug-in's timer messages included,
 * until `reached` holds or the plug-in's timers (those it set with a
 * procedure, on a window or on the thread) have ticked `ticks` times;
 * gives the number they did. Those ticks set the pace, so a test counts
 * them, never time. A limit of two minutes only ends a run that is stuck
 * (no tick ever comes), recorded in sim().faults. */
int sim_wait_ticks(int ticks, const std::function<bool()> &reached = nullptr);

/* The id of the host's own timer on the plug-in window. */
const UINT_PTR kSimHostTimer = 1;
/* Handle messages until the host's own timer (SimConfig::host_timer_ms)
 * reaches the plug-in window's procedure once more. False when a timer of
 * twice its period, set as the wait begins, comes first: the host's timer
 * is gone, or a procedure of someone else's takes its ticks. Timers that
 * are due come out of the queue in the order they fell due, so a running
 * one, due within its period, always comes before. */
bool sim_host_timer_ticks();

/* Route the loaded plug-in's BeginDeferWindowPos, DeferWindowPos and
 * EndDeferWindowPos through sim().batches (sim_batches.cpp); false when
 * its imports could not be changed. Lasts while the module is loaded. */
bool sim_watch_batches();
/* Point the loaded plug-in's import of `name` from USER32 at
 * `replacement`, a function of the same type (which may pass the call on
 * to the original); false when the import could not be changed. Lasts
 * while the module is loaded. */
bool sim_redirect_user32_import(const char *name, void *replacement);

/* Count the loaded plug-in's file writes and reads in sim().writes
 * (sim_writes.cpp), from zero; false when its imports could not be changed. Lasts while the
 * module is loaded. */
bool sim_watch_writes();

/* Destroy filter `index`'s window, as a host may while the plug-in runs;
 * its record has no window from then on. */
void sim_destroy_filter(size_t index);

/* The plug-in's menu bar (GetMenu of the plug-in window). */
HMENU sim_plugin_menu();

/* Monitors, as Windows reports them now (sim_display.cpp). */
struct SimMonitor {
    RECT monitor;
    RECT work;
    bool primary;
};
std::vector<SimMonitor> sim_monitors();
/* Whether the test display's second monitor can be switched: the
 * environment variable QUILLORN_MONITORS names the helper (the Windows path
 * of scripts/two-monitors.sh, which scripts/test.sh sets). */
bool sim_can_switch_monitors();
/* Switch to `count` (1 or 2) monitors and wait until Windows reports them
 * and the change has settled; false with `error` set when that cannot be
 * done. */
bool sim_switch_monitors(int count, std::string &error);
/* Lay out the test display's outputs as `words` says, in the words of
 * `scripts/two-monitors.sh layout` (e.g. "DUMMY0=1280x1024@0,0*
 * DUMMY1=1024x768@-1024,0"), and wait until Windows reports exactly the
 * monitors `expected` (in any order) and the change has settled; false
 * with `error` set when that cannot be done. Nothing is started when
 * Windows reports them already. */
bool sim_set_layout(const std::string &words, const std::vector<RECT> &expected,
                    std::string &error);
/* Give the primary monitor the work area `work`, as a taskbar along one of
 * its edges leaves it, or the whole monitor again when `work` is empty, and
 * wait until Windows reports it; false with `error` set when that cannot be
 * done. Only for the one-monitor test display of scripts/test.sh: the
 * helper scripts/work-area.sh changes the X display's work area. */
bool sim_set_work_area(const RECT &work, std::string &error);
/* WM_DISPLAYCHANGE to the plug-in window, with the depth and the primary
 * monitor's size of now, as Windows sends it after a display change. */
LRESULT sim_display_change();
/* The WM_DISPLAYCHANGE messages a host with watch_display sent since it
 * started. */
int sim_display_changes_noticed();

/* The plug-in's debugger output since start (or the last clear). */
const std::vector<std::string> &sim_debug_strings();
void sim_clear_debug_strings();

/* The INI file beside the loaded DLL: same path, extension ".ini". */
std::string sim_ini_path();
std::string sim_ini_bytes();            /* "" when there is no file */
bool sim_ini_exists();
void sim_write_ini(const std::string &bytes);
/* Plain file helpers. */
bool sim_read_file(const std::string &path, std::string &bytes);
bool sim_write_file(const std::string &path, const std::string &bytes);
std::string sim_exe_folder();           /* with a trailing backslash */

/* Modal dialogs: run `trigger` (which opens a modal dialog and returns when
 * it ends); once a dialog of class "#32770" of this thread is shown,
 * `script` runs inside the dialog's own loop with the dialog handle. If the
 * dialog is still open after the script returned and everything it queued
 * was handled, nothing is left that could end it: it is ended with IDCANCEL
 * and the result says so. No clock is involved; `timeout_ms` is what
 * earlier callers passed as a limit and is not used. When no dialog
 * appears while the trigger runs, the result says so too. */
struct SimDialogResult {
    bool appeared = false;    /* the script ran */
    bool timed_out = false;   /* the dialog was left open and had to be ended
                                 by force */
    HWND dialog = nullptr;    /* no longer valid afterwards */
    std::string error;        /* empty when all went well */
};
SimDialogResult sim_run_with_dialog(std::function<void()> trigger,
                                    std::function<void(HWND dialog)> script,
                                    DWORD timeout_ms = 5000);
/* Type text into a control as WM_CHAR messages (sent, one per byte). */
void sim_type(HWND control, const std::string &text);
/* Send a key press (WM_KEYDOWN + WM_KEYUP) through the dialog's keyboard
 * handling, as if typed while `control` had the focus. */
void sim_key(HWND dialog, HWND control, UINT virtual_key);

/* Text helpers. */
std::string sim_ansi(const std::wstring &text);   /* UTF-16 -> CP_ACP */
std::wstring sim_wide(const std::string &text);   /* CP_ACP -> UTF-16 */
bool sim_japanese_ui();   /* the resource loader picks 1041 */

#endif
