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

static int add_key(SavedKey *keys, int count, const char *key, HWND window)
{
    keys[count].key = key;
    keys[count].window = window;
    keys[count].readable = format_placement(window, keys[count].value);
    return count + 1;
}

/* The keys a save writes, in the order it writes them; the filter keys are
 * allocated and released by the caller. */
static int collect_keys(SavedKey *keys)
{
    int count = 0;
    if (state.main_entry.window)
        count = add_key(keys, count, state.main_entry.name, state.main_entry.window);
    if (state.exdlg_entry.window)
        count = add_key(keys, count, state.exdlg_entry.name, state.exdlg_entry.window);
    for (int k = 0; k < state.entry_count; k++) {
        HWND window = entry_window(k);
        char *key = window ? quote_key(entry_name(k)) : NULL;
        if (key)
            count = add_key(keys, count, key, window);
    }
    return count;
}

/* Keys of an earlier save that are not written again stay in the section.
 * `file` holds the file's bytes as read for the save and `raw` their scan
 * for the name, both null when the file could not be read or scanned:
 * then the save goes key by key. SAVE_REFUSED when an arrangement would
 * have been lost, and nothing was written. */
int save_workspace(const char *name, WorkspaceFile *file, const RawSection *raw)
{
    SavedKey *keys = static_cast<SavedKey *>(
        GlobalAlloc(GPTR, (state.entry_count + 2) * sizeof(SavedKey)));
    if (!keys)
        return 0;
    int count = collect_keys(keys);
    int windows = 0;
    for (int k = 0; k < count; k++)
        windows += keys[k].readable;
    int written = windows ? save_section(name, file, raw, keys, count) : SAVE_FAILED;
    if (written == SAVE_BY_PROFILE || written == SAVE_BY_REWRITE)
        written = save_by_profile(name, keys, count);
    for (int k = 0; k < count; k++)
        if (keys[k].key != state.main_entry.name && keys[k].key != state.exdlg_entry.name)
            free_text(const_cast<char *>(keys[k].key));
    GlobalFree(keys);
    if (written == SAVE_REFUSED)
        return SAVE_REFUSED;
    return written == SAVE_WRITTEN ? windows : 0;
}

/* The lines are read whole before any is applied, so that the arrangement
 * is chosen from all of them, as a whole-section read chooses it. */
static BOOL load_key_by_key(const char *name)
{
    char *keys = read_profile_text(name, NULL);
    if (!keys)
        return FALSE;
    int count = 0;
    for (const char *key = keys; *key; key += lstrlenA(key) + 1)
        count++;
    SectionLine *lines = static_cast<SectionLine *>(GlobalAlloc(GPTR, (count + 1) * sizeof(SectionLine)));
    if (!lines) {
        free_text(keys);
        return FALSE;
    }
    int longest = longest_window_key();
    int read = 0;
    for (const char *key = keys; *key; key += lstrlenA(key) + 1) {
        const char *ordinary;
        int length = lstrlenA(key);
        key_variant(key, length, &ordinary);
        BOOL named = length - (ordinary - key) <= longest || is_lock_key(key, length);
        char *value = named ? read_profile_text(name, key) : NULL;
        if (!value)
            continue;
        lines[read].key = key;
        lines[read].key_length = length;
        lines[read].value = value;
        lines[read++].value_length = lstrlenA(value);
    }
    apply_arrangement(lines, read, FALSE);
    for (int i = 0; i < read; i++)
        free_text(const_cast<char *>(lines[i].value));
    GlobalFree(lines);
    free_text(keys);
    return TRUE;
}

static BOOL apply_section(const char *name)
{
    order_entries_by_name();
    BOOL read = load_section(name) || load_key_by_key(name);
    release_entry_order();
    return read;
}

/* The name goes to the debugger output once the section could be read,
 * found or not. The windows the lines move, move together. */
BOOL load_workspace(const char *name)
{
    begin_moves();
    BOOL read = apply_section(name);
    end_moves();
    if (read)
        OutputDebugStringA(name);
    return read;
}

/* The comparison is the load itself, every decision made as a load makes
 * it, the arrangement chosen and mapped alike; only each call that would
 * change a window is counted instead of made. So it reads what a load in
 * place reads, and no more. */
int windows_to_change(const char *name, BOOL *locked)
{
    state.comparing = TRUE;
    state.changed_windows = 0;
    state.last_changed = NULL;
    state.compared_locked = FALSE;
    state.compared_lines = 0;
    BOOL read = apply_section(name);
    state.comparing = FALSE;
    *locked = state.compared_locked;
    /* A workspace the file no longer holds (renamed or deleted by hand) is
     * not unchanged: its Update saves it again. */
    return read && state.compared_lines ? state.changed_windows : -1;
}

/* The same load, each window's target noted into `model` with today's
 * monitors and the arrangement chosen. FALSE when the section could not
 * be read or is no longer in the file. */
BOOL preview_restore(const char *name, PreviewModel *model)
{
    model->count = 0;
    model->chosen = 0;
    if (!read_setup(&model->setup))
        return FALSE;
    state.preview = model;
    BOOL locked;
    BOOL read = windows_to_change(name, &locked) >= 0;
    state.preview = NULL;
    return read;
}

/* A window's calls come one after another, so the last one counted is
 * enough to count each window once. */
BOOL change_noted(HWND window)
{
    if (!state.comparing)
        return FALSE;
    if (window != state.last_changed)
        state.changed_windows++;
    state.last_changed = window;
    return TRUE;
}

void apply_entry(const char *key, const char *value, const LineMapping *mapping)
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
    if (state.preview)
        state.preview->noted = FALSE;
    apply_placement(target, value, extra_flags, apply_shown, mapping);
    if (state.preview && state.preview->noted)
        add_preview_window(state.preview, key, lstrlenA(key), &state.preview->next.rect,
                           state.preview->next.flags);
    if (same_bytes(key, transparent_key) &&
        !has_alpha(target, GetWindowLongA(target, GWL_EXSTYLE), 0) && !change_noted(target)) {
        SetWindowLongA(target, GWL_EXSTYLE,
                       GetWindowLongA(target, GWL_EXSTYLE) | WS_EX_LAYERED);
        SetLayeredWindowAttributes(target, 0, 0, LWA_ALPHA);
    }
}
