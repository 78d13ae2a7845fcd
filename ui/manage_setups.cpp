/*
 * The setups a workspace holds, as the Manage workspaces dialog shows them
 * under its list and offers them for deletion: each by its monitors'
 * sizes, in its setup line's order ("1920x1080 + 1280x1024"), the ordinary
 * arrangement first, then the variants, the most recent first.
 */
#include "quillorn.h"

#include "resource.h"

enum { PIECE_SIZE = 64 };

struct Pieces {
    char monitor[PIECE_SIZE];    /* a monitor's width and height */
    char joined[PIECE_SIZE];     /* between two monitors of a setup */
    char then[PIECE_SIZE];       /* between two setups */
};

static BOOL load_pieces(Pieces *p)
{
    return LoadStringA(state.instance, IDS_SETUP_MONITOR, p->monitor, PIECE_SIZE) &&
           LoadStringA(state.instance, IDS_SETUP_AND, p->joined, PIECE_SIZE) &&
           LoadStringA(state.instance, IDS_SETUP_THEN, p->then, PIECE_SIZE);
}

/* The bytes a setup's text may take, its NUL included: a number takes at
 * most 11 characters. */
static int setup_room(const Pieces *p, const HeldSetup *setup)
{
    return setup->count * (2 * 11 + lstrlenA(p->monitor) + lstrlenA(p->joined)) + 1;
}

static char *put(char *out, const char *text)
{
    lstrcpyA(out, text);
    return out + lstrlenA(out);
}

static char *put_setup(char *out, const Pieces *p, const HeldSetup *setup)
{
    for (int m = 0; m < setup->count; m++) {
        if (m)
            out = put(out, p->joined);
        out += wsprintfA(out, p->monitor, setup->sizes[m].cx, setup->sizes[m].cy);
    }
    return out;
}

/* "Setups: " and every setup, or nothing when there is none. */
void show_setups(HWND control, const HeldSetups *held)
{
    Pieces pieces;
    char label[PIECE_SIZE], unknown[PIECE_SIZE];
    BOOL loaded = (held->count || held->unknown_ordinary) && load_pieces(&pieces) &&
                  LoadStringA(state.instance, IDS_MANAGE_SETUPS, label, PIECE_SIZE) &&
                  LoadStringA(state.instance, IDS_SETUP_UNKNOWN, unknown, PIECE_SIZE);
    int room = 3 * PIECE_SIZE;
    for (int k = 0; loaded && k < held->count; k++)
        room += PIECE_SIZE + setup_room(&pieces, &held->setups[k]);
    char *text = loaded ? static_cast<char *>(GlobalAlloc(GPTR, room)) : NULL;
    if (text) {
        /* The latest save comes first, whatever monitors it was made on. */
        char *out = put(text, label);
        if (held->unknown_ordinary)
            out = put(out, unknown);
        for (int k = 0; k < held->count; k++)
            out = put_setup(k || held->unknown_ordinary ? put(out, pieces.then) : out, &pieces,
                            &held->setups[k]);
    }
    SetWindowTextA(control, text ? text : "");
    free_text(text);
}

/* A popup menu under the button, one item a setup, the ordinary one
 * marked as the latest: the index of the one chosen, or -1. */
int choose_setup(HWND button, const HeldSetups *held)
{
    Pieces pieces;
    char latest[PIECE_SIZE];
    RECT r;
    if (!load_pieces(&pieces) || !LoadStringA(state.instance, IDS_SETUP_LATEST, latest, PIECE_SIZE) ||
        !GetWindowRect(button, &r))
        return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return -1;
    BOOL filled = TRUE;
    for (int k = 0; filled && k < held->count; k++) {
        int room = setup_room(&pieces, &held->setups[k]);
        char *setup = static_cast<char *>(GlobalAlloc(GPTR, 2 * room + PIECE_SIZE));
        const char *item = setup;
        if (setup) {
            put_setup(setup, &pieces, &held->setups[k]);
            if (!held->setups[k].variant) {
                item = setup + room;
                wsprintfA(setup + room, latest, setup);
            }
        }
        filled = setup && AppendMenuA(menu, MF_STRING, k + 1, item);
        free_text(setup);
    }
    int chosen = filled ? static_cast<int>(TrackPopupMenu(
                              menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                              r.left, r.bottom, 0, GetParent(button), NULL))
                        : 0;
    DestroyMenu(menu);
    return chosen - 1;
}
