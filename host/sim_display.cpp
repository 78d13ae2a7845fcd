/*
 * The displays the simulated host runs on: the monitors Windows reports
 * now, switching the test display's second monitor on and off or laying out
 * its outputs anew through the helper script named by QUILLORN_MONITORS,
 * and the WM_DISPLAYCHANGE that Windows sends top-level windows after a
 * change (Wine does not send it for a change made behind its back, so the
 * host sends it to the plug-in window itself, as Windows would, where it
 * means to, or, watching the display, whenever the monitors change), and
 * the primary monitor's work area that a taskbar leaves.
 */
#include "sim_internal.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info))
        reinterpret_cast<std::vector<SimMonitor> *>(data)->push_back(
            {info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

}  // namespace

std::vector<SimMonitor> sim_monitors() {
    std::vector<SimMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor,
                        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

bool sim_can_switch_monitors() {
    const char *helper = std::getenv("QUILLORN_MONITORS");
    return helper && *helper;
}

namespace {

/* Starts a helper of the test display, a Unix program: Wine starts it but
 * gives back no process to wait on, so the caller waits for its effect. */
bool start_helper(std::string command, std::string &error) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        error = "cannot start " + command + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    return true;
}

/* Waits until `reached` holds; a limit that only ends a stuck run: Wine
 * usually sees a change of the display within two seconds. */
bool wait_for(const std::function<bool()> &reached) {
    DWORD start = GetTickCount();
    while (!reached()) {
        if (GetTickCount() - start > 60000) return false;
        Sleep(20);
    }
    return true;
}

/* Waits until a change of the monitors has settled: Wine takes an X display
 * change in asynchronously, while the threads it reaches handle messages,
 * and a host torn down while it still is can hang the next start. So
 * messages are handled for about a second before each look, until Windows
 * reports what `reached` wants; the limit only ends a stuck run. */
bool settle(const std::function<bool()> &reached) {
    DWORD start = GetTickCount();
    do {
        DWORD round = GetTickCount();
        for (DWORD spent = 0; spent < 1000; spent = GetTickCount() - round) {
            sim_pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000 - spent, QS_ALLINPUT);
        }
        if (reached()) return true;
    } while (GetTickCount() - start < 60000);
    return false;
}

std::string rects_str(std::vector<RECT> rects) {
    std::sort(rects.begin(), rects.end(), [](const RECT &a, const RECT &b) {
        return std::make_tuple(a.left, a.top, a.right, a.bottom) <
               std::make_tuple(b.left, b.top, b.right, b.bottom);
    });
    std::string text;
    for (const RECT &r : rects)
        text += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
                std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    return text;
}

/* The monitors' rectangles Windows reports now, in one order whatever the
 * order it enumerates them in. */
std::string monitors_str() {
    std::vector<RECT> rects;
    for (const SimMonitor &m : sim_monitors()) rects.push_back(m.monitor);
    return rects_str(rects);
}

RECT primary_work_area(RECT *monitor = nullptr) {
    for (const SimMonitor &m : sim_monitors()) {
        if (!m.primary) continue;
        if (monitor) *monitor = m.monitor;
        return m.work;
    }
    return RECT{};
}

}  // namespace

bool sim_set_work_area(const RECT &work, std::string &error) {
    std::string helper = QUILLORN_SOURCE_DIR "/scripts/work-area.sh";
    for (char &c : helper)
        if (c == '/') c = '\\';
    std::string command = "Z:" + helper;
    if (IsRectEmpty(&work))
        command += " full";
    else
        for (LONG n : {work.left, work.top, work.right - work.left, work.bottom - work.top})
            command += " " + std::to_string(n);
    auto reached = [&work] {
        RECT monitor = {}, now = primary_work_area(&monitor);
        return EqualRect(&now, IsRectEmpty(&work) ? &monitor : &work) != FALSE;
    };
    /* Started for nothing, the helper would change the display later. */
    if (reached()) return true;
    if (!start_helper(command, error)) return false;
    if (wait_for(reached)) return true;
    RECT now = primary_work_area();
    error = "Windows still reports the work area (" + std::to_string(now.left) + "," +
            std::to_string(now.top) + ")-(" + std::to_string(now.right) + "," +
            std::to_string(now.bottom) + ") a minute after " + command;
    return false;
}

bool sim_switch_monitors(int count, std::string &error) {
    if (count != 1 && count != 2) {
        error = "the test display has one or two monitors, not " + std::to_string(count);
        return false;
    }
    if (static_cast<int>(sim_monitors().size()) != count) {
        if (!sim_can_switch_monitors()) {
            error = "QUILLORN_MONITORS names no helper to switch monitors with";
            return false;
        }
        std::string command = std::string(std::getenv("QUILLORN_MONITORS")) +
                              (count == 2 ? " two" : " one");
        if (!start_helper(command, error)) return false;
    }
    if (settle([count] { return static_cast<int>(sim_monitors().size()) == count; }))
        return true;
    error = "Windows still reports " + std::to_string(sim_monitors().size()) +
            " monitors a minute after switching to " + std::to_string(count);
    return false;
}

bool sim_set_layout(const std::string &words, const std::vector<RECT> &expected,
                    std::string &error) {
    const std::string wanted = rects_str(expected);
    auto reached = [&wanted] { return monitors_str() == wanted; };
    /* Started for nothing, the helper would change nothing Windows could
     * show, so there would be no telling when it is done. */
    if (reached()) return true;
    if (!sim_can_switch_monitors()) {
        error = "QUILLORN_MONITORS names no helper to lay out monitors with";
        return false;
    }
    std::string command = std::string(std::getenv("QUILLORN_MONITORS")) + " layout " + words;
    if (!start_helper(command, error)) return false;
    if (settle(reached)) return true;
    error = "Windows still reports the monitors" + monitors_str() + " a minute after " +
            command + ", not" + wanted;
    return false;
}

namespace {

enum { kWatchMs = 500 };
UINT_PTR display_watch = 0;
std::string watched_monitors;
int noticed_changes = 0;

VOID CALLBACK watch_tick(HWND, UINT, UINT_PTR, DWORD) {
    std::string now = monitors_str();
    if (now == watched_monitors) return;
    watched_monitors = now;
    ++noticed_changes;
    sim_display_change();
}

}  // namespace

void watch_display(bool watch) {
    if (display_watch) KillTimer(nullptr, display_watch);
    display_watch = 0;
    noticed_changes = 0;
    if (!watch) return;
    watched_monitors = monitors_str();
    display_watch = SetTimer(nullptr, 0, kWatchMs, watch_tick);
}

int sim_display_changes_noticed() { return noticed_changes; }

LRESULT sim_display_change() {
    HDC screen = GetDC(nullptr);
    int depth = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen) ReleaseDC(nullptr, screen);
    return sim_send(WM_DISPLAYCHANGE, depth,
                    MAKELPARAM(GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN)));
}
