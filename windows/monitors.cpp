/*
 * Today's setup, as Windows reports it to the host: in the host's own
 * coordinates, which for a host that is not DPI-aware are the virtualized
 * ones on a desk of mixed DPI. They are stored and compared as they are.
 */
#include "quillorn.h"

struct SetupReading {
    Setup *setup;
    int primaries;
    BOOL unusable;           /* a monitor not read, or one too many */
};

static BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    SetupReading *reading = reinterpret_cast<SetupReading *>(data);
    Setup *setup = reading->setup;
    MONITORINFO info;
    info.cbSize = sizeof info;
    if (setup->count == SETUP_MONITORS || !GetMonitorInfoA(monitor, &info)) {
        reading->unusable = TRUE;
        return FALSE;
    }
    if (info.dwFlags & MONITORINFOF_PRIMARY) {
        setup->primary = setup->count;
        reading->primaries++;
    }
    setup->monitors[setup->count].monitor = info.rcMonitor;
    setup->monitors[setup->count].work = info.rcWork;
    setup->count++;
    return TRUE;
}

/* A setup names exactly one primary; a reading without one is no setup. */
BOOL read_setup(Setup *setup)
{
    SetupReading reading = {setup, 0, FALSE};
    setup->count = 0;
    setup->primary = 0;
    if (!EnumDisplayMonitors(NULL, NULL, add_monitor, reinterpret_cast<LPARAM>(&reading)) ||
        reading.unusable || setup->count == 0 || reading.primaries != 1)
        return FALSE;
    sort_setup(setup);
    return TRUE;
}
