/*
 * Today's setup, as Windows reports it.
 */
#include "quillorn.h"

static BOOL CALLBACK note_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    Setup *setup = reinterpret_cast<Setup *>(data);
    MONITORINFO info = {sizeof info};
    if (!GetMonitorInfoA(monitor, &info) || setup->count >= SETUP_MONITORS) {
        setup->count = -1;
        return FALSE;
    }
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        setup->primary = setup->count;
    setup->monitors[setup->count].monitor = info.rcMonitor;
    setup->monitors[setup->count++].work = info.rcWork;
    return TRUE;
}

BOOL read_setup(Setup *setup)
{
    setup->count = 0;
    setup->primary = -1;
    if (!EnumDisplayMonitors(NULL, NULL, note_monitor, reinterpret_cast<LPARAM>(setup)) ||
        setup->count <= 0 || setup->primary < 0)
        return FALSE;
    sort_setup(setup);
    return TRUE;
}
