/*
 * The placement text, "shown left top width height" with an optional sixth
 * opacity field: its one reader, and what a save keeps of a line it
 * replaces. Lines come from a file users edit by hand, so the reader takes
 * whatever it is given: each field is read the way StrToIntA reads it, and
 * fields past the sixth are never looked at. Field 0 holds bits: shown,
 * topmost (only ever written by hand) and maximized; readers older than
 * the maximized bit look at the first two alone.
 */
#include "quillorn.h"
#include <shlwapi.h>

/* Where StrChrA(cursor, ' ') stops: it steps over a double-byte character
 * whole, so a space that is the second byte of one is no separator. Only a
 * byte from 0x80 up can lead one in any code page. */
static const char *next_space(const char *cursor)
{
    for (; *cursor; cursor++) {
        BYTE c = *cursor;
        if (c == ' ')
            return cursor;
        if (c >= 0x80 && IsDBCSLeadByte(c) && cursor[1])
            cursor++;
    }
    return NULL;
}

int plain_field(const char *text, const char *end, int *value)
{
    const char *digits = text + (text != end && *text == '-');
    const char *p = digits;
    int n = 0;
    while (p != end && p - digits < 9 && *p >= '0' && *p <= '9')
        n = n * 10 + (*p++ - '0');
    if (p == digits || (p != end && *p && *p != ' '))
        return 0;
    *value = digits > text ? -n : n;
    return static_cast<int>(p - text);
}

/* Reads the field at `cursor` as StrToIntA does and returns the space
 * after it, or NULL. A save reads two lines a window, and calls into
 * SHLWAPI for each field would cost more than the rest of the save: so the
 * fields a save writes are read here, where StrToIntA could give no other
 * value. All else (signs, blanks, runs that overflow, hex) only a hand
 * edit leaves, and StrToIntA reads it as ever. */
static const char *read_field(const char *cursor, int *value)
{
    int length = plain_field(cursor, NULL, value);
    if (length)
        return cursor[length] ? cursor + length : NULL;
    *value = StrToIntA(cursor);
    return next_space(cursor);
}

/* Reads the fields of the first `length` bytes of `text`; a field that
 * starts inside them is read whole. */
void parse_placement(const char *text, int length, Placement *placement)
{
    *placement = Placement();
    const char *cursor = text;
    while (cursor && cursor < text + length && *cursor && placement->count < FIELD_COUNT) {
        cursor = read_field(cursor, &placement->field[placement->count++]);
        if (cursor)
            cursor++;
    }
}

/* A save writes field 0 as shown and maximized, and five fields: a topmost
 * bit or a sixth field that the user put into the line the save replaces
 * would be lost, so they are carried into the new `value`. A value read
 * with its section may still hold the one pair of enclosing quotes that a
 * read of the value alone takes off (`quoted`). The longest result, 61
 * characters, fits. */
void keep_hand_edits(char value[64], const char *old, BOOL quoted)
{
    if (!old)
        return;
    int length = lstrlenA(old);
    if (quoted)
        length = unquoted_value(old, length, &old);
    Placement kept;
    parse_placement(old, length, &kept);
    if (!(kept.field[FIELD_SHOWN] & TOPMOST_BIT) && kept.count < FIELD_COUNT)
        return;
    Placement p;
    parse_placement(value, lstrlenA(value), &p);
    p.field[FIELD_SHOWN] |= kept.field[FIELD_SHOWN] & TOPMOST_BIT;
    int n = wsprintfA(value, "%d %d %d %d %d", p.field[FIELD_SHOWN], p.field[FIELD_LEFT],
                      p.field[FIELD_TOP], p.field[FIELD_WIDTH], p.field[FIELD_HEIGHT]);
    if (kept.count == FIELD_COUNT)
        wsprintfA(value + n, " %d", kept.field[FIELD_OPACITY]);
}

/* Whether the line carries a topmost bit or a sixth field, which only a
 * hand edit puts there. */
BOOL has_hand_edits(const char *value, int length)
{
    Placement p;
    parse_placement(value, length, &p);
    return (p.field[FIELD_SHOWN] & TOPMOST_BIT) || p.count == FIELD_COUNT;
}

