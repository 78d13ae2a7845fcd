/*
 * The model a picture of an arrangement is drawn from: the monitors and,
 * for each window line, the window's normal rectangle, its state and the
 * name the List menu shows for it. A workspace's own lines fill it as they
 * were saved (workspace/preview_lines.cpp); a load that changes nothing
 * fills it with where it would put each window now, noted here by
 * apply_placement as it decides, so that the picture of a restore is the
 * restore's own computation.
 */
#include "quillorn.h"

/* The key's window: the main window, the dialog, or a filter named inside
 * its quotes, in the code page the file is read in. Whether that window
 * is there to be placed now. */
static BOOL label_of(const char *key, int length, PreviewWindow *window, BOOL *loaded)
{
    char *name = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    if (!name)
        return FALSE;
    lstrcpynA(name, key, length + 1);
    BOOL found = TRUE;
    BOOL main = lstrcmpiA(name, state.main_entry.name) == 0;
    window->label[0] = 0;
    if (main || lstrcmpiA(name, state.exdlg_entry.name) == 0) {
        *loaded = (main ? state.main_entry.window : state.exdlg_entry.window) != NULL;
        window->kind = main ? PREVIEW_MAIN : PREVIEW_EXDLG;
    } else if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
        name[length - 1] = 0;
        *loaded = find_filter_window(name + 1) != NULL;
        window->kind = PREVIEW_FILTER;
        /* Cut at the room, the drawing's ellipsis shows it. */
        found = MultiByteToWideChar(CP_ACP, 0, name + 1, -1, window->label,
                                    PREVIEW_LABEL_ROOM) > 0 ||
                GetLastError() == ERROR_INSUFFICIENT_BUFFER;
        window->label[PREVIEW_LABEL_ROOM - 1] = 0;
    } else {
        found = FALSE;
    }
    GlobalFree(name);
    return found;
}

BOOL add_preview_window(PreviewModel *model, const char *key, int key_length, const RECT *rect,
                        int flags)
{
    if (model->count == model->capacity) {
        int capacity = model->capacity ? 2 * model->capacity : 8;
        HGLOBAL grown =
            model->windows ? GlobalReAlloc(model->windows, capacity * sizeof(PreviewWindow),
                                           GMEM_MOVEABLE)
                           : GlobalAlloc(GMEM_FIXED, capacity * sizeof(PreviewWindow));
        if (!grown)
            return FALSE;
        model->windows = static_cast<PreviewWindow *>(grown);
        model->capacity = capacity;
    }
    PreviewWindow *window = &model->windows[model->count];
    BOOL loaded = TRUE;
    if (!label_of(key, key_length, window, &loaded))
        return FALSE;
    window->rect = *rect;
    window->flags = flags | (loaded ? 0 : PREVIEW_FAINT);
    model->count++;
    return TRUE;
}

void note_placement(const RECT *target, int flags)
{
    if (!state.preview)
        return;
    state.preview->next.rect = *target;
    state.preview->next.flags = flags;
    state.preview->noted = TRUE;
}

void release_preview(PreviewModel *model)
{
    if (model->windows)
        GlobalFree(model->windows);
    model->windows = NULL;
    model->count = model->capacity = 0;
}
