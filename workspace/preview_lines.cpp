/*
 * An arrangement of a section as it was saved, for its picture: the
 * section's lines through the one reader, the setup line of the
 * arrangement through read_arrangements, each window line through the
 * placement text's reader. Nothing is mapped: the picture of where a
 * restore puts the windows today is the load's own (preview_restore).
 */
#include "quillorn.h"

/* The window line's rectangle and state as the line gives them; FALSE for
 * a line that sets no position. */
static BOOL placed(const SectionLine *line, RECT *rect, int *flags)
{
    const char *value;
    int length = unquoted_value(line->value, line->value_length, &value);
    Placement p;
    parse_placement(value, length, &p);
    if (p.count < 3)
        return FALSE;
    int shown = p.field[FIELD_SHOWN];
    /* Without a size the line keeps the window's, which the lines do not
     * tell: drawn as a point, its label still shows it. */
    int width = p.count >= 5 ? p.field[FIELD_WIDTH] : 0;
    int height = p.count >= 5 ? p.field[FIELD_HEIGHT] : 0;
    SetRect(rect, p.field[FIELD_LEFT], p.field[FIELD_TOP], p.field[FIELD_LEFT] + width,
            p.field[FIELD_TOP] + height);
    *flags = (shown & SHOWN_BIT ? PREVIEW_SHOWN : 0) |
             (shown & MAXIMIZED_BIT ? PREVIEW_MAXIMIZED : 0) |
             (shown & TOPMOST_BIT ? PREVIEW_TOPMOST : 0);
    return TRUE;
}

BOOL preview_saved(const char *bytes, DWORD size, int variant, PreviewModel *model)
{
    model->count = 0;
    model->chosen = variant;
    BYTE lead[256];
    fill_lead_bytes(lead);
    int count = 0, room = 0;
    SectionLine *lines = read_section_lines(bytes, size, 0, &count, &room, lead);
    if (!lines)
        return FALSE;
    Arrangements found;
    read_arrangements(lines, count, TRUE, &found);
    BOOL known = found.valid[variant];
    if (known)
        model->setup = found.setup[variant].setup;
    BOOL read = known || read_setup(&model->setup);
    for (int i = 0; read && i < count; i++) {
        const char *ordinary;
        int length;
        RECT rect;
        int flags;
        if (lines[i].key_length >= 0 && variant_of(&lines[i], &ordinary, &length) == variant &&
            is_window_key(ordinary, length) && placed(&lines[i], &rect, &flags))
            read = add_preview_window(model, ordinary, length, &rect, flags);
    }
    GlobalFree(lines);
    return read;
}
