/*
 * File > Last steps: the title shows only the last step's report, cut at
 * the window's edge and with its names cut short, so this small dialog
 * shows the last reports whole, the newest first, one a line. Opening it is
 * not a step: the title's report stays as it is. Steps the plug-in takes by
 * itself go on while it is open, and their reports join it at the top.
 */
#include "quillorn.h"
#include "resource.h"

/* The kept reports, newest first, each on a line of its own; allocated,
 * null on no memory or with none kept. */
static WCHAR *recent_text(void)
{
    int length = 0;
    for (int k = 0; k < RECENT_REPORTS; k++)
        if (state.recent[k])
            length += lstrlenW(state.recent[k]) + 2;
    if (!length)
        return NULL;
    WCHAR *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
    if (!text)
        return NULL;
    WCHAR *end = text;
    for (int k = 1; k <= RECENT_REPORTS; k++) {
        const WCHAR *one = state.recent[(state.recent_next - k + RECENT_REPORTS) % RECENT_REPORTS];
        if (!one)
            continue;
        if (end != text) {
            lstrcpyW(end, L"\r\n");
            end += 2;
        }
        lstrcpyW(end, one);
        end += lstrlenW(one);
    }
    return text;
}

/* A step the plug-in takes by itself (a monitor change, the host's
 * notice) may report while the dialog is open: it shows that report too,
 * newest first as ever. */
void refresh_last_steps(void)
{
    if (!state.last_steps)
        return;
    WCHAR *text = recent_text();
    WCHAR none[128];
    if (text)
        SetDlgItemTextW(state.last_steps, IDC_LAST_STEPS_TEXT, text);
    else if (LoadStringW(state.instance, IDS_LAST_STEPS_NONE, none, 128))
        SetDlgItemTextW(state.last_steps, IDC_LAST_STEPS_TEXT, none);
    free_text(text);
}

static INT_PTR CALLBACK last_steps_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        state.last_steps = dialog;
        refresh_last_steps();
        /* The Close button takes the keys: Enter and Esc both close. */
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void show_last_steps(FilterTable *table)
{
    state.open_dialogs++;
    DialogBoxParamW(state.instance, MAKEINTRESOURCEW(IDD_LAST_STEPS), table->window,
                    last_steps_proc, 0);
    state.open_dialogs--;
    state.last_steps = NULL;
}
