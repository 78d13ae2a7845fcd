/*
 * Waiting in the simulated host: until every message a step queued has been
 * handled (sim_pump), until a modal dialog has appeared and its script has
 * done with it (sim_run_with_dialog), until the plug-in's timers have
 * ticked so often (sim_wait_ticks), and until the host's own timer ticks
 * (sim_host_timer_ticks). All wait for events, never for an amount of
 * time, so a busy machine makes a run slower but never changes what it
 * finds. Their only limits end a run that could never finish.
 */
#include "sim_internal.h"

#include <cstring>

namespace {

/* ---- The queue ---- */

/* A marker goes to a message-only window of its own, so that whichever loop
 * takes it from the queue, the pump's or a modal loop a handler opened on
 * the way, hands it to marker_proc and the pump learns it came back. Each
 * marker carries the next number, so one that comes back tells that all
 * before it did too (a pump run inside a handler posts its own). */
const char kMarkerClass[] = "QuillornSimMarker";
const UINT kMarkerMessage = WM_APP + 0x3A7;
HWND marker_window;
WPARAM markers_posted;
WPARAM marker_seen;

/* Rounds whose handlers kept posting further messages. A cascade of
 * toggles settles within a handful; this many only ends a pump that some
 * window keeps busy without end. A count, unlike a time, comes out the same
 * on any machine. */
const int kMaxRounds = 10000;

LRESULT CALLBACK marker_proc(HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam) {
    if (message == kMarkerMessage) {
        marker_seen = wparam;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND marker() {
    if (marker_window && IsWindow(marker_window)) return marker_window;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (!GetClassInfoA(instance, kMarkerClass, &wc)) {
        wc.lpfnWndProc = marker_proc;
        wc.hInstance = instance;
        wc.lpszClassName = kMarkerClass;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    marker_window = CreateWindowExA(0, kMarkerClass, "", 0, 0, 0, 0, 0,
                                    HWND_MESSAGE, nullptr, instance, nullptr);
    return marker_window;
}

using Dispatch = std::function<void(MSG &)>;

/* One round: pending paints, then a marker posted behind everything queued
 * and messages handled until it comes back, then the input waiting. Posted
 * messages come out of the queue in order, so when the marker is back, all
 * that was posted before it has been handled; keyboard and mouse input
 * comes out only after posted messages, so it is taken last. True when any
 * message besides the marker was handled: that one may have posted more
 * behind the marker. */
bool pump_round(HWND marker, const Dispatch &dispatch) {
    MSG msg;
    /* Paints come out of the queue only after posted messages, so they are
     * handled first, and what they post is in front of the marker. A window
     * proc that never validates would repaint for ever. */
    for (int paints = 0; paints < 256; ++paints) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) break;
        dispatch(msg);
    }
    bool handled = false;
    WPARAM token = ++markers_posted;
    if (!PostMessageA(marker, kMarkerMessage, token, 0)) return false;
    /* An empty queue before the marker is back means a loop removed it
     * without handing it on; everything before it was handled then too. */
    while (marker_seen < token && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == marker && msg.message == kMarkerMessage) {
            marker_seen = msg.wParam;
            continue;
        }
        handled = true;
        dispatch(msg);
    }
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
        handled = true;
        dispatch(msg);
    }
    return handled;
}

}  // namespace

void sim_pump_with(const std::function<void(MSG &msg)> &dispatch) {
    HWND window = marker();
    if (!window) {
        sim().faults.push_back("sim_pump: cannot create its marker window (error " +
                               std::to_string(GetLastError()) + ")");
        return;
    }
    for (int round = 0; round < kMaxRounds; ++round)
        if (!pump_round(window, dispatch)) return;
    sim().faults.push_back("sim_pump: the queue was not empty after " +
                           std::to_string(kMaxRounds) +
                           " rounds: something posts messages without end");
}

void sim_pump(HWND dialog) {
    sim_pump_with([dialog](MSG &msg) {
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    });
}

/* ---- The plug-in's timers ---- */

namespace {

const UINT kStuckAfterMs = 120000;

/* The plug-in's SetTimer and KillTimer go through these (sim_start). */
bool running(HWND window, UINT_PTR id) {
    for (const SimTimer &timer : sim().plugin_timers)
        if (timer.window == window && timer.id == id) return true;
    return false;
}

void forget(HWND window, UINT_PTR id) {
    std::vector<SimTimer> &timers = sim().plugin_timers;
    for (size_t i = 0; i < timers.size(); ++i)
        if (timers[i].window == window && timers[i].id == id) timers.erase(timers.begin() + i--);
}

UINT_PTR WINAPI plugin_set_timer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc) {
    UINT_PTR set = SetTimer(window, id, period, proc);
    if (set) {
        forget(window, window ? id : set);
        sim().plugin_timers.push_back({window, window ? id : set});
    }
    return set;
}

BOOL WINAPI plugin_kill_timer(HWND window, UINT_PTR id) {
    forget(window, id);
    return KillTimer(window, id);
}

/* A timer the plug-in set with a procedure. Only the ids it set tell: the
 * message carries the procedure as Windows gives its address but Wine a
 * handle of it; a host's timer of the same id on the same window carries
 * none. */
bool plugin_tick(const MSG &msg) {
    return msg.message == WM_TIMER && msg.lParam && running(msg.hwnd, msg.wParam);
}

}  // namespace

int sim_wait_ticks(int ticks, const std::function<bool()> &reached) {
    int seen = 0;
    UINT_PTR guard = SetTimer(nullptr, 0, kStuckAfterMs, nullptr);
    MSG msg;
    while (seen < ticks && !(reached && reached())) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == guard) {
            sim().faults.push_back("sim_wait_ticks: " + std::to_string(seen) + " of " +
                                   std::to_string(ticks) +
                                   " ticks of the plug-in's timers came in two minutes");
            break;
        }
        if (plugin_tick(msg)) ++seen;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (guard) KillTimer(nullptr, guard);
    return seen;
}

namespace sim_detail {

void watch_plugin_timers(HMODULE module) {
    redirect_import(module, "SetTimer", reinterpret_cast<void *>(plugin_set_timer));
    redirect_import(module, "KillTimer", reinterpret_cast<void *>(plugin_kill_timer));
}

}  // namespace sim_detail

bool sim_host_timer_ticks() {
    SimHost &host = sim();
    if (!host.config.host_timer_ms || !host.plugin) return false;
    int before = host.host_timer_ticks;
    UINT_PTR guard = SetTimer(nullptr, 0, 2 * host.config.host_timer_ms, nullptr);
    if (!guard) return false;
    MSG msg;
    while (host.host_timer_ticks == before && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == guard) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, guard);
    return host.host_timer_ticks != before;
}

/* ---- Modal dialogs ----
 *
 * A thread timer keeps firing inside the dialog's own message loop. The
 * first tick that finds the dialog shown runs the script. A timer message
 * comes out of the queue only when no posted or input message is waiting,
 * so a later tick that still finds the dialog open comes when everything
 * the script queued has been handled and nothing is left that could end
 * it: the dialog is ended then, and the result says so. A test can fail,
 * but never hang, and never wait on the clock. */
namespace {

struct DialogRun {
    std::function<void(HWND)> script;
    bool in_script = false;
    SimDialogResult result;
};

DialogRun *current_run;

BOOL CALLBACK find_dialog(HWND window, LPARAM found) {
    char name[16];
    if (GetClassNameA(window, name, sizeof name) &&
        std::strcmp(name, "#32770") == 0) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

VOID CALLBACK dialog_tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogRun *run = current_run;
    if (!run || run->in_script) return;
    if (!run->result.appeared) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), find_dialog,
                          reinterpret_cast<LPARAM>(&dialog));
        /* Windows shows a modal dialog once its loop first finds the queue
         * empty; the script gets it as the user would, on the screen. */
        if (!dialog || !IsWindowVisible(dialog)) return;
        run->result.appeared = true;
        run->result.dialog = dialog;
        run->in_script = true;
        if (run->script) run->script(dialog);
        run->in_script = false;
        return;
    }
    HWND dialog = run->result.dialog;
    if (IsWindow(dialog)) {
        run->result.timed_out = true;
        EndDialog(dialog, IDCANCEL);
    }
}

}  // namespace

SimDialogResult sim_run_with_dialog(std::function<void()> trigger,
                                    std::function<void(HWND dialog)> script,
                                    DWORD) {
    DialogRun run;
    run.script = std::move(script);
    DialogRun *outer = current_run;
    current_run = &run;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, dialog_tick);
    if (trigger) trigger();
    KillTimer(nullptr, timer);
    current_run = outer;
    if (!run.result.appeared)
        run.result.error = "no dialog appeared";
    else if (run.result.timed_out)
        run.result.error =
            "the dialog was still open when its script had returned and "
            "everything queued had been handled; it was ended with IDCANCEL";
    /* A tick may already be queued; drop it with the timer gone. */
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (msg.hwnd || msg.lParam != reinterpret_cast<LPARAM>(dialog_tick)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return run.result;
}
