/*
 * The displays the simulated host runs on: the monitors Windows reports
 * now, switching the test display's second monitor on and off through the
 * helper script named by QUILLORN_MONITORS, and the WM_DISPLAYCHANGE that
 * Windows sends top-level windows after a change (Wine does not send it for
 * a change made behind its back, so the host sends it to the plug-in window
 * itself, as Windows would).
 */
#include "sim_internal.h"

#include <cstdlib>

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
        /* The helper is a Unix program: Wine starts it but gives back no
         * process to wait on, so the monitor count itself is waited for. */
        std::string command = std::string(std::getenv("QUILLORN_MONITORS")) +
                              (count == 2 ? " two" : " one");
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, &startup, &process)) {
            error = "cannot start " + command + " (error " +
                    std::to_string(GetLastError()) + ")";
            return false;
        }
        if (process.hThread) CloseHandle(process.hThread);
        if (process.hProcess) CloseHandle(process.hProcess);
    }
    /* A limit that only ends a stuck run: Wine usually sees the change
     * within two seconds. */
    DWORD start = GetTickCount();
    while (static_cast<int>(sim_monitors().size()) != count) {
        if (GetTickCount() - start > 60000) {
            error = "Windows still reports " + std::to_string(sim_monitors().size()) +
                    " monitors a minute after switching to " + std::to_string(count);
            return false;
        }
        Sleep(20);
    }
    return true;
}

LRESULT sim_display_change() {
    HDC screen = GetDC(nullptr);
    int depth = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
    if (screen) ReleaseDC(nullptr, screen);
    return sim_send(WM_DISPLAYCHANGE, depth,
                    MAKELPARAM(GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN)));
}
