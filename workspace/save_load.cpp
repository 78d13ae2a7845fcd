/*
 * Saving writes every managed window's placement into one section of the
 * workspace file; loading applies each key of a section to the window it
 * names. The main window and the extended filter dialog are placed but
 * never shown or hidden by a workspace; filter windows are.
 */
#include "quillorn.h"
#include <shlwapi.h>

/* One host filter's window is always made fully transparent. Its key is
 * the filter's name in double quotes, in code page 932. */
static const char transparent_key[] = {
    0x22, '\x83', 0x7D, '\x83', 0x6A, '\x83', '\x85', '\x83', 0x41,
    '\x83', '\x8B', 0x32, 0x34, 0x66, 0x70, 0x73, 0x22, 0};

static BOOL same_bytes(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

/* Keys of an earlier save that are not written again stay in the section.
 * Succeeds when at least one key was written. */
BOOL save_workspace(const char *name)
{
    BOOL written = FALSE;
    if (state.main_entry.window)
        written |= write_placement(name, state.main_entry.name, state.main_entry.window);
    if (state.exdlg_entry.window)
        written |= write_placement(name, state.exdlg_entry.name, state.exdlg_entry.window);
    for (int k = 0; k < state.entry_count; k++) {
        HWND window = entry_window(k);
        if (!window)
            continue;
        char *key = quote_key(entry_name(k));
        if (!key)
            continue;
        written |= write_placement(name, key, window);
        free_text(key);
    }
    return written;
}

void load_workspace(const char *name)
{
    char *keys = read_profile_text(name, NULL);
    for (const char *key = keys; key && *key; key += lstrlenA(key) + 1) {
        char *value = read_profile_text(name, key);
        if (!value)
            continue;
        apply_entry(key, value);
        free_text(value);
    }
    free_text(keys);
    OutputDebugStringA(name);
}

void apply_entry(const char *key, const char *value)
{
    HWND target = NULL;
    UINT extra_flags = 0;
    BOOL apply_shown = FALSE;
    if (key[0] == '/') {
        if (same_bytes(key, state.main_entry.name)) {
            target = state.main_entry.window;
        } else if (same_bytes(key, state.exdlg_entry.name)) {
            target = state.exdlg_entry.window;
            extra_flags = SWP_NOSIZE;
        }
    } else if (key[0] == '"') {
        char *name = copy_text(key);
        if (!name)
            return;
        PathUnquoteSpacesA(name);
        target = find_filter_window(name);
        free_text(name);
        apply_shown = TRUE;
    }
    if (!target)
        return;
    apply_placement(target, value, extra_flags, apply_shown);
    if (same_bytes(key, transparent_key)) {
        SetWindowLongA(target, GWL_EXSTYLE,
                       GetWindowLongA(target, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(target, 0, 0, LWA_ALPHA);
    }
}
