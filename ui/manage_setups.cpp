/*
 * The setups a workspace holds, as the Manage workspaces dialog shows them
 * under its list and offers them for deletion, the ordinary arrangement
 * first, then the variants, the most recent first; the one name every
 * text gives a setup, and the report that names the one deleted.
 *
 * A name gives the primary monitor's size, then each other monitor's in the
 * setup's order with where it stands from the primary ("1920x1080 +
 * 1920x1080 on the left"), so that a twin monitor on the right, on the left
 * and above read apart. Two setups of a workspace that still read alike
 * have each of their other monitors named with its place as well ("on the
 * right at 1920,-200"), which no two setups share. Texts go through the
 * wide calls, so that a Japanese UI reads right on any code page.
 */
#include "quillorn.h"

#include "resource.h"

/* A string of the resources; a name with the mark or separator it takes. */
enum { PIECE_SIZE = 64, ITEM_ROOM = SETUP_NAME_ROOM + PIECE_SIZE };

/* Text written on at the end of `out`, which holds `room` characters. */
struct Writer {
    WCHAR *out;
    int room;
    int length;
};

static BOOL put(Writer *w, const WCHAR *text)
{
    int length = lstrlenW(text);
    if (w->length + length >= w->room)
        return FALSE;
    lstrcpyW(w->out + w->length, text);
    w->length += length;
    return TRUE;
}

static BOOL put_string(Writer *w, UINT id)
{
    WCHAR text[PIECE_SIZE];
    return LoadStringW(state.instance, id, text, PIECE_SIZE) && put(w, text);
}

/* `format` with `text` for its "%s": a name may be longer than wsprintfW
 * writes. */
static BOOL put_in(Writer *w, const WCHAR *format, const WCHAR *text)
{
    for (const WCHAR *f = format; *f; f++) {
        WCHAR one[2] = {*f, 0};
        if (f[0] == '%' && f[1] == 's') {
            if (!put(w, text))
                return FALSE;
            f++;
        } else if (!put(w, one)) {
            return FALSE;
        }
    }
    return TRUE;
}

/* Monitor m's size and where it stands; `placed`, with its place too,
 * which for the primary is told only away from the origin. A monitor
 * centred on the primary has no side, only its place. */
static BOOL put_monitor(Writer *w, const Setup *setup, int m, BOOL placed)
{
    const RECT *r = &setup->monitors[m].monitor;
    int side = m == setup->primary ? SIDE_NONE : monitor_side(setup, m);
    UINT id = side ? (placed ? IDS_SETUP_LEFT_AT : IDS_SETUP_LEFT) + side - SIDE_LEFT
              : m != setup->primary || (placed && (r->left || r->top)) ? IDS_SETUP_AT
                                                                      : 0;
    WCHAR format[PIECE_SIZE], size[2 * PIECE_SIZE], text[4 * PIECE_SIZE];
    if (!LoadStringW(state.instance, IDS_SETUP_MONITOR, format, PIECE_SIZE))
        return FALSE;
    wsprintfW(size, format, static_cast<DWORD>(r->right) - r->left,
              static_cast<DWORD>(r->bottom) - r->top);
    if (!id)
        return put(w, size);
    if (!LoadStringW(state.instance, id, format, PIECE_SIZE))
        return FALSE;
    wsprintfW(text, format, size, r->left, r->top);
    return put(w, text);
}

static BOOL name_of(const Setup *setup, BOOL placed, WCHAR *out, int room)
{
    Writer w = {out, room, 0};
    out[0] = 0;
    if (!put_monitor(&w, setup, setup->primary, placed))
        return FALSE;
    for (int m = 0; m < setup->count; m++)
        if (m != setup->primary &&
            !(put_string(&w, IDS_SETUP_AND) && put_monitor(&w, setup, m, placed)))
            return FALSE;
    return TRUE;
}

/* Another arrangement of the very same setup reads alike whatever is
 * said; only the latest mark tells it apart. */
BOOL setup_name(const Setup *setup, const HeldSetups *among, WCHAR *out, int room)
{
    if (room < 1 || !name_of(setup, FALSE, out, room))
        return FALSE;
    int count = among ? among->count : 0;
    WCHAR *other = count ? static_cast<WCHAR *>(GlobalAlloc(GPTR, room * sizeof(WCHAR))) : NULL;
    if (count && !other)
        return FALSE;
    BOOL placed = FALSE;
    for (int k = 0; k < count && !placed; k++) {
        const Setup *that = &among->setups[k].setup;
        placed = !same_setup(that, setup) && name_of(that, FALSE, other, room) &&
                 lstrcmpW(other, out) == 0;
    }
    free_text(other);
    return !placed || name_of(setup, TRUE, out, room);
}

static WCHAR *wide_room(int characters)
{
    return static_cast<WCHAR *>(GlobalAlloc(GPTR, characters * sizeof(WCHAR)));
}

/* "Setups: " and every setup, or nothing when there is none. */
void show_setups(HWND control, const HeldSetups *held)
{
    int room = 2 * PIECE_SIZE + held->count * ITEM_ROOM;
    BOOL any = held->count || held->unknown_ordinary;
    WCHAR *name = any ? wide_room(SETUP_NAME_ROOM) : NULL;
    WCHAR *text = name ? wide_room(room) : NULL;
    Writer w = {text, room, 0};
    BOOL named = text && put_string(&w, IDS_MANAGE_SETUPS);
    /* The latest save comes first, whatever monitors it was made on. */
    if (named && held->unknown_ordinary)
        named = put_string(&w, IDS_SETUP_UNKNOWN);
    for (int k = 0; named && k < held->count; k++)
        named = (!(k || held->unknown_ordinary) || put_string(&w, IDS_SETUP_THEN)) &&
                setup_name(&held->setups[k].setup, held, name, SETUP_NAME_ROOM) &&
                put(&w, name);
    SetWindowTextW(control, named ? text : L"");
    free_text(text);
    free_text(name);
}

/* A popup menu under the button, one item a setup, the ordinary one
 * marked as the latest: the index of the one chosen, or -1. */
int choose_setup(HWND button, const HeldSetups *held)
{
    WCHAR latest[PIECE_SIZE];
    RECT r;
    if (!LoadStringW(state.instance, IDS_SETUP_LATEST, latest, PIECE_SIZE) ||
        !GetWindowRect(button, &r))
        return -1;
    WCHAR *name = wide_room(SETUP_NAME_ROOM), *marked = wide_room(ITEM_ROOM);
    HMENU menu = name && marked ? CreatePopupMenu() : NULL;
    BOOL filled = menu != NULL;
    for (int k = 0; filled && k < held->count; k++) {
        Writer w = {marked, ITEM_ROOM, 0};
        BOOL ordinary = !held->setups[k].variant;
        filled = setup_name(&held->setups[k].setup, held, name, SETUP_NAME_ROOM) &&
                 (!ordinary || put_in(&w, latest, name)) &&
                 AppendMenuW(menu, MF_STRING, k + 1, ordinary ? marked : name);
    }
    int chosen = filled ? static_cast<int>(TrackPopupMenu(
                              menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                              r.left, r.bottom, 0, GetParent(button), NULL))
                        : 0;
    if (menu)
        DestroyMenu(menu);
    free_text(marked);
    free_text(name);
    return chosen - 1;
}

/* The report names the setup as the list under the workspaces did. */
void report_setup_deleted(const char *name, const HeldSetups *held, int k)
{
    WCHAR *setup = wide_room(SETUP_NAME_ROOM);
    if (setup && setup_name(&held->setups[k].setup, held, setup, SETUP_NAME_ROOM))
        report_with(IDS_REPORT_SETUP_DELETED, name, setup);
    free_text(setup);
}
