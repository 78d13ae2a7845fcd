/*
 * The picture in the Manage workspaces dialog: the selected workspace's
 * arrangement drawn to scale (ui/preview_draw.cpp), a choice of its setups
 * when it holds several, the one a restore would use today chosen first,
 * and the view "Where it will go", today's monitors with each window where
 * a restore would put it now, found by the load itself with nothing moved.
 *
 * Its record lives while the dialog is open, on the picture's control; the
 * dialog is told of display changes through state.manage_dialog, as it gets
 * no WM_DISPLAYCHANGE of its own. A hidden picture is not worked out at all.
 */
#include "quillorn.h"

#include "resource.h"

/* What the picture shows, kept between redraws. */
struct ManagePreview {
    char *lines;             /* the selected section's bytes, or null */
    DWORD size;              /* the bytes in lines */
    char *name;              /* its workspace's name, or null */
    PreviewModel model;      /* what the picture draws */
};

static HWND picture_of(HWND dialog)
{
    return GetDlgItem(dialog, IDC_MANAGE_PREVIEW);
}

static ManagePreview *record_of(HWND dialog)
{
    return reinterpret_cast<ManagePreview *>(GetWindowLongPtrW(picture_of(dialog), GWLP_USERDATA));
}

static BOOL where_view(HWND dialog)
{
    return IsDlgButtonChecked(dialog, IDC_MANAGE_WHERE) == BST_CHECKED;
}

/* The arrangement chosen, as the choice's item holds it; -1 for none. */
static int chosen_variant(HWND dialog)
{
    HWND choice = GetDlgItem(dialog, IDC_MANAGE_SETUP_CHOICE);
    LRESULT item = SendMessageW(choice, CB_GETCURSEL, 0, 0);
    return item == CB_ERR ? -1 : static_cast<int>(SendMessageW(choice, CB_GETITEMDATA, item, 0));
}

BOOL name_preview_windows(PreviewModel *model)
{
    for (int k = 0; k < model->count; k++) {
        PreviewWindow *window = &model->windows[k];
        if (window->kind != PREVIEW_FILTER &&
            LoadStringW(state.instance,
                        window->kind == PREVIEW_MAIN ? IDS_PREVIEW_MAIN : IDS_PREVIEW_EXDLG,
                        window->label, PREVIEW_LABEL_ROOM) <= 0)
            return FALSE;
    }
    return TRUE;
}

/* The model anew for the view and setup chosen; the picture redrawn. */
static void redraw(HWND dialog, ManagePreview *record)
{
    int variant = chosen_variant(dialog);
    record->model.count = record->model.setup.count = 0;
    if ((where_view(dialog) ? !(record->name && preview_restore(record->name, &record->model))
                            : !(record->lines && variant >= 0 &&
                                preview_saved(record->lines, record->size, variant,
                                              &record->model))) ||
        !name_preview_windows(&record->model))
        record->model.count = record->model.setup.count = 0;
    InvalidateRect(picture_of(dialog), NULL, FALSE);
}

/* One item a setup, named as every text names it, the ordinary lines of no
 * known setup first; the one `chosen` selected. */
static void fill_choice(HWND dialog, const HeldSetups *held, int chosen)
{
    HWND choice = GetDlgItem(dialog, IDC_MANAGE_SETUP_CHOICE);
    SendMessageW(choice, CB_RESETCONTENT, 0, 0);
    WCHAR *name = static_cast<WCHAR *>(GlobalAlloc(GPTR, SETUP_NAME_ROOM * sizeof(WCHAR)));
    if (!name)
        return;
    if (held->unknown_ordinary &&
        LoadStringW(state.instance, IDS_SETUP_UNKNOWN, name, SETUP_NAME_ROOM))
        SendMessageW(choice, CB_SETITEMDATA,
                     SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)), 0);
    for (int k = 0; k < held->count; k++) {
        if (!setup_name(&held->setups[k].setup, held, name, SETUP_NAME_ROOM))
            continue;
        LRESULT item = SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (item >= 0)
            SendMessageW(choice, CB_SETITEMDATA, item, held->setups[k].variant);
    }
    GlobalFree(name);
    int count = static_cast<int>(SendMessageW(choice, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; item++)
        if (SendMessageW(choice, CB_GETITEMDATA, item, 0) == chosen)
            SendMessageW(choice, CB_SETCURSEL, item, 0);
    /* A section of no setup line still has its lines to show. */
    if (!count) {
        SendMessageW(choice, CB_SETITEMDATA,
                     SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"")), 0);
        SendMessageW(choice, CB_SETCURSEL, 0, 0);
    }
    EnableWindow(choice, count >= 2 && !where_view(dialog));
}

void start_preview(HWND dialog)
{
    ManagePreview *record = static_cast<ManagePreview *>(GlobalAlloc(GPTR, sizeof(ManagePreview)));
    if (!record)
        return;
    SetWindowLongPtrW(picture_of(dialog), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
}

void end_preview(HWND dialog)
{
    ManagePreview *record = record_of(dialog);
    if (!record)
        return;
    SetWindowLongPtrW(picture_of(dialog), GWLP_USERDATA, 0);
    free_text(record->lines);
    free_text(record->name);
    release_preview(&record->model);
    GlobalFree(record);
}

void show_preview(HWND dialog, const char *name, const char *lines, DWORD size,
                  const HeldSetups *held)
{
    ManagePreview *record = record_of(dialog);
    HWND picture = picture_of(dialog);
    if (!record || !IsWindowVisible(picture))
        return;
    free_text(record->lines);
    free_text(record->name);
    record->name = name ? copy_text(name) : NULL;
    record->lines = lines ? static_cast<char *>(GlobalAlloc(GMEM_FIXED, size + 1)) : NULL;
    record->size = record->lines ? size : 0;
    if (record->lines) {
        CopyMemory(record->lines, lines, size);
        record->lines[size] = 0;
    }
    /* The arrangement a restore would use today, found as the restore
     * finds it; which is the view "Where it will go" too. */
    BOOL restored = record->name && preview_restore(record->name, &record->model) &&
                    name_preview_windows(&record->model);
    fill_choice(dialog, held,
                restored ? record->model.chosen : held->count ? held->setups[0].variant : 0);
    WCHAR *text = load_wide_text(state.instance, name ? IDS_PREVIEW_OF : IDS_PREVIEW, name);
    SetWindowTextW(picture, text ? text : L"");
    free_text(text);
    if (!where_view(dialog))
        redraw(dialog, record);
    else if (!restored)
        record->model.count = record->model.setup.count = 0;
    InvalidateRect(picture, NULL, FALSE);
}

void refresh_preview(HWND dialog)
{
    ManagePreview *record = record_of(dialog);
    if (record && IsWindowVisible(picture_of(dialog)))
        redraw(dialog, record);
}

BOOL preview_command(HWND dialog, WPARAM wparam)
{
    if (LOWORD(wparam) == IDC_MANAGE_WHERE) {
        HWND choice = GetDlgItem(dialog, IDC_MANAGE_SETUP_CHOICE);
        EnableWindow(choice, !where_view(dialog) && SendMessageW(choice, CB_GETCOUNT, 0, 0) >= 2);
    } else if (LOWORD(wparam) != IDC_MANAGE_SETUP_CHOICE || HIWORD(wparam) != CBN_SELCHANGE) {
        return LOWORD(wparam) == IDC_MANAGE_SETUP_CHOICE;
    }
    refresh_preview(dialog);
    return TRUE;
}

BOOL draw_manage_preview(HWND dialog, const DRAWITEMSTRUCT *item)
{
    ManagePreview *record = record_of(dialog);
    if (item->CtlID != IDC_MANAGE_PREVIEW || !record)
        return FALSE;
    draw_preview_item(item, reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0)),
                      &record->model);
    return TRUE;
}
