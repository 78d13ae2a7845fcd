/*
 * The windows the plug-in manages: the host's main window, its extended
 * filter dialog and every filter window that has a name. They are found
 * once, at the host's one update; filter entries borrow the host's own
 * records, so names and windows are always read fresh from the host.
 */
#include "quillorn.h"

static const char exdlg_class[] = "ExtendedFilterClass";

static BOOL CALLBACK find_exdlg(HWND window, LPARAM found)
{
    char class_name[MAX_PATH];
    if (!GetClassNameA(window, class_name, MAX_PATH) ||
        lstrcmpA(class_name, exdlg_class) != 0)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

void discover_windows(FilterTable *table)
{
    state.main_entry.window = GetWindow(table->window, GW_OWNER);

    HWND exdlg = NULL;
    DWORD thread = GetWindowThreadProcessId(table->window, NULL);
    if (thread)
        EnumThreadWindows(thread, find_exdlg, reinterpret_cast<LPARAM>(&exdlg));
    state.exdlg_entry.window = exdlg;

    int k = 0;
    for (int i = 0; state.entries && i < state.entry_count; i++) {
        FilterTable *record = table->services->filter_at(i);
        if (!record || !record->window || !record->name || !record->name[0])
            continue;
        state.entries[k++] = record;
    }
    state.entry_count = k;
}

HWND entry_window(int k)
{
    if (k < 0 || k >= state.entry_count || !state.entries || !state.entries[k])
        return NULL;
    return state.entries[k]->window;
}

const char *entry_name(int k)
{
    if (k < 0 || k >= state.entry_count || !state.entries || !state.entries[k])
        return NULL;
    return state.entries[k]->name;
}

/* Entries in name order, ties in list order; an entry without a name is
 * left out, as the walk below passes over it. */
static int compare_entries(int a, int b)
{
    int order = lstrcmpA(entry_name(a), entry_name(b));
    return order ? order : a - b;
}

static void sift_down(int *order, int root, int count)
{
    for (int child; (child = 2 * root + 1) < count; root = child) {
        if (child + 1 < count && compare_entries(order[child], order[child + 1]) < 0)
            child++;
        if (compare_entries(order[root], order[child]) >= 0)
            return;
        int swap = order[root];
        order[root] = order[child];
        order[child] = swap;
    }
}

/* A load looks up one name per key: with the entries sorted once, each
 * lookup is a binary search instead of a walk over every entry. Without
 * the memory for it, lookups walk. */
void order_entries_by_name(void)
{
    release_entry_order();
    if (state.entry_count <= 0)
        return;
    int *order = static_cast<int *>(GlobalAlloc(GPTR, state.entry_count * sizeof(int)));
    if (!order)
        return;
    int count = 0;
    for (int k = 0; k < state.entry_count; k++)
        if (entry_name(k))
            order[count++] = k;
    for (int root = count / 2 - 1; root >= 0; root--)
        sift_down(order, root, count);
    for (int end = count - 1; end > 0; end--) {
        int swap = order[0];
        order[0] = order[end];
        order[end] = swap;
        sift_down(order, 0, end);
    }
    state.name_order = order;
    state.name_order_count = count;
}

void release_entry_order(void)
{
    if (state.name_order)
        GlobalFree(state.name_order);
    state.name_order = NULL;
    state.name_order_count = 0;
}

/* The first entry whose name equals `name` under lstrcmpA: in the sorted
 * order, the first of the run of equal names. */
static HWND find_in_order(const char *name)
{
    int low = 0, high = state.name_order_count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (lstrcmpA(entry_name(state.name_order[middle]), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == state.name_order_count ||
        lstrcmpA(entry_name(state.name_order[low]), name) != 0)
        return NULL;
    return state.entries[state.name_order[low]]->window;
}

HWND find_filter_window(const char *name)
{
    if (state.name_order)
        return find_in_order(name);
    for (int k = 0; k < state.entry_count; k++) {
        const char *entry = entry_name(k);
        if (entry && lstrcmpA(entry, name) == 0)
            return state.entries[k]->window;
    }
    return NULL;
}
