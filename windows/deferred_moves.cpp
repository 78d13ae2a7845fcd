/*
 * The moves of a load or of a gather, made together: BeginDeferWindowPos,
 * DeferWindowPos for each window, EndDeferWindowPos. Windows then moves,
 * sizes and reorders them all in one screen refresh, instead of redrawing
 * after each SetWindowPos, where the user would see the windows jump one
 * after another.
 *
 * The moves are kept until the batch is made, and after it too when it
 * fails as a whole: DeferWindowPos may give NULL, and the batch is gone
 * then and must not be ended; EndDeferWindowPos may fail having made some
 * of the moves or none. Each move kept is then made with its own
 * SetWindowPos, as it was before there were batches, so that no load ends
 * half-applied. A window already where its move puts it is left out, as a
 * load leaves it out; a change in the z-order cannot be seen to have been
 * made, so it is made again, and made in the same order it comes to the
 * same z-order.
 *
 * The batch has the same outcome as those calls one by one, made at the
 * moment each was added, because nothing in between reads what a move
 * changes, and three things end the batch before they would:
 * - a line for a window the batch already moves reads that window, which
 *   must be as the earlier line left it (Windows does not say what a
 *   second entry for one window in a batch does);
 * - a maximize, restore or minimize through the placement record may bring
 *   windows to the top and activate them, so reorders gathered before it
 *   take effect before it, as they did;
 * - Windows requires all windows of a batch to have the same parent.
 * Every entry carries SWP_NOACTIVATE, and a window whose z-order does not
 * change carries SWP_NOZORDER, so that its hWndInsertAfter is ignored.
 *
 * A move names only what it changes: SWP_NOSIZE for a window that keeps
 * its size, SWP_NOMOVE for one that keeps its place, and a move that
 * changes neither, nor the z-order, is no entry at all. Either flag keeps
 * the size or the place as it is, as the same numbers would; given a size,
 * though, Windows asks the window for its limits (WM_GETMINMAXINFO) and
 * holds the size to them, and Wine works out the window's frame and
 * monitor again: most of what a move costs there. A window whose size is
 * already outside its limits keeps it, as it did when a load found the
 * window in place.
 */
#include "quillorn.h"

struct DeferredMove {
    HWND window;
    HWND insert_after;
    int x, y, cx, cy;
    UINT flags;
};

/* Sizes in unsigned arithmetic, as the load counts them. */
static DWORD width(const RECT *rect)
{
    return static_cast<DWORD>(rect->right) - static_cast<DWORD>(rect->left);
}

static DWORD height(const RECT *rect)
{
    return static_cast<DWORD>(rect->bottom) - static_cast<DWORD>(rect->top);
}

UINT kept_parts(const RECT *now, const RECT *target)
{
    UINT flags = 0;
    if (target->left == now->left && target->top == now->top)
        flags |= SWP_NOMOVE;
    if (width(target) == width(now) && height(target) == height(now))
        flags |= SWP_NOSIZE;
    return flags;
}

static BOOL in_place(const DeferredMove *move)
{
    RECT now;
    return GetWindowRect(move->window, &now) && now.left == move->x && now.top == move->y &&
           width(&now) == static_cast<DWORD>(move->cx) &&
           height(&now) == static_cast<DWORD>(move->cy);
}

/* The moves kept, each with its own call; those in place left out. */
static void move_each(void)
{
    for (int i = 0; i < state.move_count; i++) {
        const DeferredMove *move = &state.moves[i];
        if (!(move->flags & SWP_NOZORDER) || !in_place(move))
            SetWindowPos(move->window, move->insert_after, move->x, move->y, move->cx, move->cy,
                         move->flags);
    }
    state.move_count = 0;
}

/* Microsoft documents where one reorder puts its window, but not in which
 * order a batch makes its entries, nor where a window goes that is put
 * right after one the same batch makes topmost. So a batch holds at most
 * one reorder: with more, it moves and sizes every window, and the
 * reorders follow it one by one in the order the lines asked for them,
 * as the calls one by one made them. */
static int reorders(void)
{
    int count = 0;
    for (int i = 0; i < state.move_count; i++)
        count += !(state.moves[i].flags & SWP_NOZORDER);
    return count;
}

static void reorder_each(void)
{
    for (int i = 0; i < state.move_count; i++) {
        const DeferredMove *move = &state.moves[i];
        if (!(move->flags & SWP_NOZORDER))
            SetWindowPos(move->window, move->insert_after, 0, 0, 0, 0,
                         (move->flags | SWP_NOMOVE | SWP_NOSIZE) & ~SWP_FRAMECHANGED);
    }
}

/* The moves kept, made together, or one by one when the batch fails. */
static void make_moves(void)
{
    if (!state.move_count)
        return;
    UINT apart = reorders() > 1 ? SWP_NOZORDER : 0;
    HDWP batch = BeginDeferWindowPos(state.move_count);
    for (int i = 0; i < state.move_count && batch; i++) {
        const DeferredMove *move = &state.moves[i];
        batch = DeferWindowPos(batch, move->window, move->insert_after, move->x, move->y,
                               move->cx, move->cy, move->flags | apart);
    }
    /* A batch DeferWindowPos failed is gone, and is not ended. */
    if (batch && EndDeferWindowPos(batch)) {
        if (apart)
            reorder_each();
        state.move_count = 0;
    }
    move_each();
}

/* Without the memory to keep the moves, each is made at once. A gather
 * that a display change brings in the middle of a load shares the load's
 * moves, and makes them when it ends; the load's moves after it are made
 * at once. */
void begin_moves(void)
{
    if (state.moves)
        return;
    state.move_count = 0;
    state.move_capacity = state.entry_count + 2;
    state.moves = static_cast<DeferredMove *>(
        GlobalAlloc(GMEM_FIXED, state.move_capacity * sizeof(DeferredMove)));
}

void defer_move(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags)
{
    const UINT unchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if ((flags & unchanged) == unchanged || change_noted(window))
        return;
    HWND parent = GetAncestor(window, GA_PARENT);
    if (state.move_count &&
        (parent != state.batch_parent || state.move_count == state.move_capacity))
        make_moves();
    if (!state.moves) {
        SetWindowPos(window, insert_after, x, y, cx, cy, flags);
        return;
    }
    DeferredMove move = {window, insert_after, x, y, cx, cy, flags};
    state.moves[state.move_count++] = move;
    state.batch_parent = parent;
}

void settle_moves(HWND window, BOOL reorders)
{
    for (int i = 0; i < state.move_count; i++)
        if (state.moves[i].window == window ||
            (reorders && !(state.moves[i].flags & SWP_NOZORDER))) {
            make_moves();
            return;
        }
}

void end_moves(void)
{
    make_moves();
    if (state.moves)
        GlobalFree(state.moves);
    state.moves = NULL;
    state.move_capacity = 0;
}
