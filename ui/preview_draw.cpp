/*
 * The picture of an arrangement: its monitors to scale, each with its work
 * area, the primary's outline twice as thick, and each window as a rectangle at
 * its place and size with its name. Shown windows are filled, hidden ones
 * outlined only, maximized ones fill their monitor's work area, topmost
 * ones carry a mark in their top right corner, and those of filters not
 * loaded now are drawn faint. One function, which knows only the model, a
 * rectangle and a device context with the font to write in selected: the
 * Manage workspaces dialog draws with it, and so could any other.
 *
 * The colours are the system's, so that a high-contrast theme reads. The
 * whole arrangement is scaled into the rectangle less a margin, centred,
 * the monitors and every window that is not maximized taken in: a window
 * on a monitor that is gone is still seen where it would be.
 */
#include "quillorn.h"

enum { MARGIN = 4, LABEL_INSET = 2 };

struct Scale {
    RECT bounds;             /* the arrangement's, screen coordinates */
    int num, den;            /* pixels per screen pixel */
    int x, y;                /* where bounds' top left corner is drawn */
};

static int width(const RECT *r)
{
    return r->right - r->left;
}

static int height(const RECT *r)
{
    return r->bottom - r->top;
}

/* Not UnionRect, which passes over an empty rectangle: a window line
 * without a size, or with a negative one, is still drawn, as a point. */
static void take_in(RECT *bounds, const RECT *r, BOOL *any)
{
    if (!*any)
        SetRect(bounds, r->left, r->top, r->left, r->top);
    *any = TRUE;
    const LONG x[2] = {r->left, r->right}, y[2] = {r->top, r->bottom};
    for (int i = 0; i < 2; i++) {
        bounds->left = x[i] < bounds->left ? x[i] : bounds->left;
        bounds->right = x[i] > bounds->right ? x[i] : bounds->right;
        bounds->top = y[i] < bounds->top ? y[i] : bounds->top;
        bounds->bottom = y[i] > bounds->bottom ? y[i] : bounds->bottom;
    }
}

static BOOL find_scale(const RECT *target, const PreviewModel *model, Scale *s)
{
    BOOL any = FALSE;
    for (int m = 0; m < model->setup.count; m++)
        take_in(&s->bounds, &model->setup.monitors[m].monitor, &any);
    for (int k = 0; k < model->count; k++)
        if (!(model->windows[k].flags & PREVIEW_MAXIMIZED))
            take_in(&s->bounds, &model->windows[k].rect, &any);
    int w = width(target) - 2 * MARGIN, h = height(target) - 2 * MARGIN;
    int bw = width(&s->bounds), bh = height(&s->bounds);
    if (!any || w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return FALSE;
    /* The side that fits the tighter sets the scale. */
    BOOL by_width = static_cast<LONGLONG>(w) * bh <= static_cast<LONGLONG>(h) * bw;
    s->num = by_width ? w : h;
    s->den = by_width ? bw : bh;
    s->x = target->left + MARGIN + (w - MulDiv(bw, s->num, s->den)) / 2;
    s->y = target->top + MARGIN + (h - MulDiv(bh, s->num, s->den)) / 2;
    return TRUE;
}

static void scaled(const Scale *s, const RECT *r, RECT *out)
{
    out->left = s->x + MulDiv(r->left - s->bounds.left, s->num, s->den);
    out->top = s->y + MulDiv(r->top - s->bounds.top, s->num, s->den);
    out->right = s->x + MulDiv(r->right - s->bounds.left, s->num, s->den);
    out->bottom = s->y + MulDiv(r->bottom - s->bounds.top, s->num, s->den);
    /* Every window is seen, however small. */
    if (out->right < out->left + 2)
        out->right = out->left + 2;
    if (out->bottom < out->top + 2)
        out->bottom = out->top + 2;
}

/* The work area a maximized window fills: that of the monitor holding
 * most of its normal rectangle, else the primary's. */
static const RECT *maximized_on(const Setup *setup, const RECT *r)
{
    int best = setup->primary;
    LONGLONG most = 0;
    for (int m = 0; m < setup->count; m++) {
        RECT common;
        if (!IntersectRect(&common, r, &setup->monitors[m].monitor))
            continue;
        LONGLONG area = static_cast<LONGLONG>(width(&common)) * height(&common);
        if (area > most) {
            most = area;
            best = m;
        }
    }
    return &setup->monitors[best].work;
}

static void frame(HDC dc, const RECT *r, int colour, int thickness)
{
    RECT edge = *r;
    for (int t = 0; t < thickness; t++) {
        FrameRect(dc, &edge, GetSysColorBrush(colour));
        InflateRect(&edge, -1, -1);
    }
}

/* The monitors' ground under the windows; their outlines over them, so
 * that a maximized window leaves the primary's mark in sight. The mark is
 * in the text colour, which no window fills with. */
static void draw_monitors(HDC dc, const Scale *s, const Setup *setup, BOOL outlines)
{
    for (int m = 0; m < setup->count; m++) {
        RECT monitor, work;
        scaled(s, &setup->monitors[m].monitor, &monitor);
        scaled(s, &setup->monitors[m].work, &work);
        BOOL primary = m == setup->primary;
        if (outlines) {
            frame(dc, &monitor, COLOR_WINDOWTEXT, primary ? 2 : 1);
        } else {
            FillRect(dc, &monitor, GetSysColorBrush(COLOR_3DSHADOW));
            FillRect(dc, &work, GetSysColorBrush(COLOR_WINDOW));
        }
    }
}

/* The window's rectangle as drawn; its colours: outline, fill (or -1 for
 * none), text. */
struct Drawn {
    RECT rect;
    int line, fill, text;
};

static void drawn_of(const Scale *s, const Setup *setup, const PreviewWindow *w, Drawn *d)
{
    const RECT *at = w->flags & PREVIEW_MAXIMIZED && setup->count ? maximized_on(setup, &w->rect)
                                                                  : &w->rect;
    scaled(s, at, &d->rect);
    BOOL faint = w->flags & PREVIEW_FAINT, shown = w->flags & PREVIEW_SHOWN;
    d->line = faint ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    d->fill = !shown ? -1 : faint ? COLOR_3DFACE : COLOR_HIGHLIGHT;
    d->text = faint ? COLOR_GRAYTEXT : shown ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
}

static void draw_window(HDC dc, const Drawn *d, BOOL topmost, int mark)
{
    if (d->fill >= 0)
        FillRect(dc, &d->rect, GetSysColorBrush(d->fill));
    frame(dc, &d->rect, d->line, 1);
    if (!topmost)
        return;
    RECT corner = {d->rect.right - 1 - mark, d->rect.top + 1, d->rect.right - 1,
                   d->rect.top + 1 + mark};
    FillRect(dc, &corner, GetSysColorBrush(d->text));
}

/* The label inside the window's top edge, clear of the topmost mark, on
 * its own ground; moved down past any label drawn before it, and left out
 * where the window has no room left for a line. */
static void draw_label(HDC dc, const Drawn *d, const WCHAR *label, int line, int mark,
                       RECT *labels, int *label_count)
{
    RECT r = {d->rect.left + LABEL_INSET, d->rect.top + LABEL_INSET,
              d->rect.right - LABEL_INSET - mark - 1, d->rect.top + LABEL_INSET + line};
    for (int k = 0; k < *label_count && r.bottom <= d->rect.bottom - 1; k++) {
        RECT common;
        if (IntersectRect(&common, &r, &labels[k])) {
            OffsetRect(&r, 0, labels[k].bottom - r.top);
            k = -1;
        }
    }
    if (r.bottom > d->rect.bottom - 1 || width(&r) <= 0)
        return;
    labels[(*label_count)++] = r;
    FillRect(dc, &r, GetSysColorBrush(d->fill >= 0 ? d->fill : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(d->text));
    DrawTextW(dc, label, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT | DT_TOP);
}

void draw_preview(HDC dc, const RECT *target, const PreviewModel *model)
{
    FillRect(dc, target, GetSysColorBrush(COLOR_3DFACE));
    Scale s;
    TEXTMETRICW metrics;
    if (!find_scale(target, model, &s) || !GetTextMetricsW(dc, &metrics))
        return;
    int line = metrics.tmHeight, mark = (line + 1) / 2;
    HRGN clip = CreateRectRgnIndirect(target);
    if (!clip)
        return;
    int saved = SaveDC(dc);
    if (!saved) {
        DeleteObject(clip);
        return;
    }
    SelectClipRgn(dc, clip);
    SetBkMode(dc, TRANSPARENT);
    draw_monitors(dc, &s, &model->setup, FALSE);
    for (int k = 0; k < model->count; k++) {
        Drawn d;
        drawn_of(&s, &model->setup, &model->windows[k], &d);
        draw_window(dc, &d, model->windows[k].flags & PREVIEW_TOPMOST, mark);
    }
    draw_monitors(dc, &s, &model->setup, TRUE);
    RECT *labels = model->count ? static_cast<RECT *>(
                                      GlobalAlloc(GMEM_FIXED, model->count * sizeof(RECT)))
                                : NULL;
    int label_count = 0;
    for (int k = 0; labels && k < model->count; k++) {
        Drawn d;
        drawn_of(&s, &model->setup, &model->windows[k], &d);
        draw_label(dc, &d, model->windows[k].label, line,
                   model->windows[k].flags & PREVIEW_TOPMOST ? mark : 0, labels, &label_count);
    }
    if (labels)
        GlobalFree(labels);
    RestoreDC(dc, saved);
    DeleteObject(clip);
}

/* Drawn whole into a bitmap, then put on the screen at once: no flicker.
 * In the dialog's font, which scales with the system's. */
void draw_preview_item(const DRAWITEMSTRUCT *item, HGDIOBJ font, const PreviewModel *model)
{
    int w = width(&item->rcItem), h = item->rcItem.bottom - item->rcItem.top;
    HDC memory = CreateCompatibleDC(item->hDC);
    if (!memory)
        return;
    HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, w, h);
    if (bitmap) {
        HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
        HGDIOBJ old_font = font ? SelectObject(memory, font) : NULL;
        RECT target = {0, 0, w, h};
        draw_preview(memory, &target, model);
        BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
        if (old_font)
            SelectObject(memory, old_font);
        SelectObject(memory, old_bitmap);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
}
