/*
 * Setups put in their one order and compared, with no call into the system.
 */
#include "quillorn.h"

static BOOL comes_before(const RECT *a, const RECT *b)
{
    if (a->left != b->left)
        return a->left < b->left;
    if (a->top != b->top)
        return a->top < b->top;
    if (a->right != b->right)
        return a->right < b->right;
    return a->bottom < b->bottom;
}

static BOOL same_rect(const RECT *a, const RECT *b)
{
    return a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

/* Insertion sort: a setup holds a handful of monitors. The primary's index
 * moves with it. */
void sort_setup(Setup *setup)
{
    for (int i = 1; i < setup->count; i++) {
        SetupMonitor moving = setup->monitors[i];
        BOOL primary = setup->primary == i;
        int j = i;
        for (; j > 0 && comes_before(&moving.monitor, &setup->monitors[j - 1].monitor); j--) {
            setup->monitors[j] = setup->monitors[j - 1];
            if (setup->primary == j - 1)
                setup->primary = j;
        }
        setup->monitors[j] = moving;
        if (primary)
            setup->primary = j;
    }
}

/* Work areas are left out: a moved taskbar makes no other setup. */
BOOL same_setup(const Setup *a, const Setup *b)
{
    if (a->count != b->count || a->primary != b->primary)
        return FALSE;
    for (int i = 0; i < a->count; i++)
        if (!same_rect(&a->monitors[i].monitor, &b->monitors[i].monitor))
            return FALSE;
    return TRUE;
}
