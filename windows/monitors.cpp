/*
 * Today's setup, as Windows reports it, in the one order setups are kept in.
 */
#include "quillorn.h"

struct SetupReading {
    Setup *setup;
    BOOL failed;             /* a monitor unread, or more than can be kept */
};

static BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    SetupReading *reading = reinterpret_cast<SetupReading *>(data);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (reading->setup->count == SETUP_MONITORS || !GetMonitorInfoA(monitor, &info)) {
        reading->failed = TRUE;
        return FALSE;
    }
    SetupMonitor *kept = &reading->setup->monitors[reading->setup->count];
    kept->monitor = info.rcMonitor;
    kept->work = info.rcWork;
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        reading->setup->primary = reading->setup->count;
    reading->setup->count++;
    return TRUE;
}

BOOL read_setup(Setup *setup)
{
    SetupReading reading = {setup, FALSE};
    setup->count = 0;
    setup->primary = -1;
    if (!EnumDisplayMonitors(NULL, NULL, add_monitor, reinterpret_cast<LPARAM>(&reading)) ||
        reading.failed || !setup->count || setup->primary < 0)
        return FALSE;
    sort_setup(setup);
    return TRUE;
}
