/*
 * The report of the last step, in the plug-in window's title after the
 * title the host gave it. The window has no client area to draw in, and a
 * title goes away by itself at the next step, so it is where a step that
 * gives no other sign says what it did, or why it could not: nothing to
 * close, and no write made or left out because of it.
 *
 * The host may title the window anew at any time, with a title that holds
 * " - " itself: any title other than the one the plug-in set last is the
 * host's, whole, and the next report goes after it.
 *
 * Setting a shown window's title repaints its caption there and then, a
 * cost as large as a small step's own. So a report is kept until the end
 * of the message that made it, and set once, after the step's work is
 * done: the last report of the message is the one shown.
 *
 * Reports are put together in UTF-16 from the resources in the UI
 * language: its texts need not fit the ANSI code page, while the names
 * put into them are ANSI bytes in that code page.
 *
 * A report says first what happened, then the names: the title is cut at
 * the window's edge, so the outcome is what stays in sight, and a failure
 * reads apart from a success in its first words. The title's names are
 * cut short; the last reports are kept whole, with their names, for File >
 * Last steps (ui/last_steps.cpp).
 */
#include "quillorn.h"
#include <shlwapi.h>

#include "resource.h"

/* Longer than any name the name dialog takes: a name longer still was
 * made by hand. In the title a name is cut sooner, to leave the window's
 * width to the outcome. */
enum { NAME_LIMIT = MAX_PATH, TITLE_NAME_LIMIT = 40, MESSAGE_SIZE = 512 };

/* The text with %1 and %2 replaced by the parts (null ones by nothing);
 * `out` null only measures. The length, without a NUL. */
static int fill(const WCHAR *format, int length, const WCHAR *const parts[2], WCHAR *out)
{
    int n = 0;
    for (int i = 0; i < length; i++) {
        int k = format[i] == L'%' && i + 1 < length ? format[i + 1] - L'1' : -1;
        if (k != 0 && k != 1) {
            if (out)
                out[n] = format[i];
            n++;
            continue;
        }
        for (const WCHAR *p = parts[k]; p && *p; p++, n++)
            if (out)
                out[n] = *p;
        i++;
    }
    return n;
}

/* The resource string with its parts in, allocated; null on no memory. */
WCHAR *compose(UINT id, const WCHAR *const parts[2])
{
    /* With a buffer size of 0, LoadStringW gives a read-only pointer to the
     * text, which is not NUL-terminated, and its length. */
    const WCHAR *format = NULL;
    int length = LoadStringW(state.instance, id, reinterpret_cast<LPWSTR>(&format), 0);
    if (length <= 0)
        return NULL;
    int size = fill(format, length, parts, NULL) + 1;
    WCHAR *text = static_cast<WCHAR *>(GlobalAlloc(GPTR, size * sizeof(WCHAR)));
    if (text)
        fill(format, length, parts, text);
    return text;
}

/* The name whole, or its first `limit` units and a mark that it goes on:
 * never half of a surrogate pair. Null for a null name. */
static WCHAR *shown_name(const char *name, int limit)
{
    WCHAR *wide = name ? wide_copy(name) : NULL;
    if (!wide || lstrlenW(wide) <= limit)
        return wide;
    int cut = IS_HIGH_SURROGATE(wide[limit - 1]) ? limit - 1 : limit;
    wide[cut] = L'\0';
    const WCHAR *parts[2] = {wide, NULL};
    WCHAR *shown = compose(IDS_REPORT_CUT, parts);
    GlobalFree(wide);
    return shown;
}

/* The host's window may be an ANSI one, whose procedure would be given
 * the title in the ANSI code page, which may lack characters of the UI
 * language's texts: such a window's title is set as its default procedure
 * sets it, in UTF-16. */
static void set_title(const WCHAR *title)
{
    if (IsWindowUnicode(state.plugin_window))
        SetWindowTextW(state.plugin_window, title);
    else
        DefWindowProcW(state.plugin_window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
}

/* The title as the window holds it, read as set_title sets it: through an
 * ANSI window's procedure it would come back through the code page. */
static WCHAR *read_title(void)
{
    HWND window = state.plugin_window;
    BOOL wide = IsWindowUnicode(window);
    int length = wide ? GetWindowTextLengthW(window)
                      : static_cast<int>(DefWindowProcW(window, WM_GETTEXTLENGTH, 0, 0));
    WCHAR *title = static_cast<WCHAR *>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
    if (title && wide)
        GetWindowTextW(window, title, length + 1);
    else if (title)
        DefWindowProcW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(title));
    return title;
}

/* A title the plug-in did not set is the host's; a host that left the
 * window without one gets the name the plug-in gave it. Takes `now`. */
static void take_host_title(WCHAR *now)
{
    free_text(state.title);
    state.title = now[0] ? now : wide_copy(exported_table.name);
    if (!now[0])
        GlobalFree(now);
}

/* Unit by unit: lstrcmpW compares as the locale sorts, where texts that
 * differ may compare equal. */
static BOOL same_text(const WCHAR *a, const WCHAR *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

void show_report(void)
{
    WCHAR *report = state.report;
    state.report = NULL;
    WCHAR *now = report && state.plugin_window ? read_title() : NULL;
    if (now) {
        BOOL ours = state.shown_title && same_text(now, state.shown_title);
        if (ours)
            GlobalFree(now);
        else
            take_host_title(now);
        const WCHAR *parts[2] = {state.title, report};
        WCHAR *title = state.title ? compose(IDS_REPORT_TITLE, parts) : NULL;
        if (title && !(ours && same_text(title, state.shown_title)))
            set_title(title);
        if (title) {
            free_text(state.shown_title);
            state.shown_title = title;
        }
    }
    free_text(report);
}

/* The report goes whole among the last steps, the oldest of them making
 * room, and into Last steps if it is open; the title's form is shown at
 * the end of the message, or at once outside the plug-in window's messages
 * (at a timer's tick). Takes both. */
static void keep(WCHAR *whole, WCHAR *brief)
{
    if (!whole || !brief) {
        free_text(whole);
        free_text(brief);
        return;
    }
    free_text(state.recent[state.recent_next]);
    state.recent[state.recent_next] = whole;
    state.recent_next = (state.recent_next + 1) % RECENT_REPORTS;
    refresh_last_steps();
    free_text(state.report);
    state.report = brief;
    if (!state.messages)
        show_report();
}

/* `format` with the name for %1 and, for %2, `extra` as it is or else the
 * second name: whole in *whole, with the names cut for the title in
 * *brief. Both null on no memory. */
static void compose_both(UINT format, const char *first, const char *second,
                         const WCHAR *extra, WCHAR **whole, WCHAR **brief)
{
    WCHAR *names[4] = {shown_name(first, NAME_LIMIT), shown_name(second, NAME_LIMIT),
                       shown_name(first, TITLE_NAME_LIMIT),
                       shown_name(second, TITLE_NAME_LIMIT)};
    *whole = *brief = NULL;
    if ((!first || (names[0] && names[2])) && (extra || !second || (names[1] && names[3]))) {
        const WCHAR *parts[2] = {names[0], extra ? extra : names[1]};
        *whole = compose(format, parts);
        parts[0] = names[2];
        parts[1] = extra ? extra : names[3];
        *brief = compose(format, parts);
    }
    for (int k = 0; k < 4; k++)
        free_text(names[k]);
    if (!*whole || !*brief) {
        free_text(*whole);
        free_text(*brief);
        *whole = *brief = NULL;
    }
}

/* The two texts one after the other, allocated; null on no memory. Takes
 * both, and a null second gives the first as it is. */
static WCHAR *joined(WCHAR *first, WCHAR *second)
{
    if (!first || !second) {
        free_text(second);
        return first;
    }
    int length = lstrlenW(first);
    WCHAR *text = static_cast<WCHAR *>(
        GlobalAlloc(GPTR, (length + lstrlenW(second) + 1) * sizeof(WCHAR)));
    if (text) {
        lstrcpyW(text, first);
        lstrcpyW(text + length, second);
    }
    free_text(first);
    free_text(second);
    return text;
}

/* The title is read when a report is shown: the host may give another
 * one at any time. */
void remember_title(HWND window)
{
    state.plugin_window = window;
}

void release_title(void)
{
    free_text(state.title);
    free_text(state.shown_title);
    free_text(state.report);
    for (int k = 0; k < RECENT_REPORTS; k++) {
        free_text(state.recent[k]);
        state.recent[k] = NULL;
    }
    state.recent_next = 0;
    state.title = NULL;
    state.shown_title = NULL;
    state.report = NULL;
    state.plugin_window = NULL;
}

void report(UINT format, const char *first, const char *second)
{
    WCHAR *whole, *brief;
    compose_both(format, first, second, NULL, &whole, &brief);
    keep(whole, brief);
}

void report_with(UINT format, const char *name, const WCHAR *extra)
{
    WCHAR *whole, *brief;
    compose_both(format, name, NULL, extra, &whole, &brief);
    keep(whole, brief);
}

/* What the save did, then the name; a section that took the case typed
 * says the name it had, and an arrangement of other monitors kept says
 * whose. */
void report_saved(const char *name, int windows, BOOL over, const char *old_name,
                  const WCHAR *kept_for)
{
    char number[12];
    wsprintfA(number, "%d", windows);
    UINT format = over ? (windows == 1 ? IDS_REPORT_SAVED_OVER_ONE : IDS_REPORT_SAVED_OVER)
                       : (windows == 1 ? IDS_REPORT_SAVED_ONE : IDS_REPORT_SAVED);
    WCHAR *whole, *brief, *more_whole = NULL, *more_brief = NULL;
    compose_both(format, name, number, NULL, &whole, &brief);
    if (old_name) {
        compose_both(IDS_REPORT_RENAMED_FROM, old_name, NULL, NULL, &more_whole, &more_brief);
        whole = joined(whole, more_whole);
        brief = joined(brief, more_brief);
    }
    if (kept_for) {
        compose_both(IDS_REPORT_KEPT_FOR, NULL, NULL, kept_for, &more_whole, &more_brief);
        whole = joined(whole, more_whole);
        brief = joined(brief, more_brief);
    }
    keep(whole, brief);
}

/* A count of windows in the format for one or for several, or the one for
 * none. */
void report_count(UINT several, UINT one, UINT none, int windows)
{
    char number[12];
    wsprintfA(number, "%d", windows);
    report(windows > 1 ? several : windows ? one : none, number, NULL);
}

/* Windows' own words for the error, in the UI language where Windows has
 * them; else (language 0) in the thread's, the user's or the system's
 * default language, whichever it has first. */
static BOOL system_message(DWORD error, WCHAR message[MESSAGE_SIZE])
{
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK;
    DWORD length = FormatMessageW(flags, NULL, error, GetUserDefaultUILanguage(), message,
                                  MESSAGE_SIZE, NULL);
    if (!length)
        length = FormatMessageW(flags, NULL, error, 0, message, MESSAGE_SIZE, NULL);
    while (length > 0 && (message[length - 1] == L' ' || message[length - 1] == L'\r' ||
                          message[length - 1] == L'\n'))
        length--;
    message[length] = L'\0';
    return length > 0;
}

/* `format` with the name and, for %2, the INI file's. */
void report_in_file(UINT format, const char *name)
{
    WCHAR *file = wide_copy(PathFindFileNameA(state.ini_path));
    if (file)
        report_with(format, name, file);
    free_text(file);
}

/* A read-only file is the one reason the user can put right from its
 * properties, and the rewrite refuses it before any call could fail, so
 * it is told by the attribute, not by the error. */
void report_failure(UINT format, const char *name, DWORD error)
{
    WCHAR message[MESSAGE_SIZE] = L"";
    DWORD attributes = GetFileAttributesA(state.ini_path);
    UINT why = IDS_REASON_UNKNOWN;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        why = IDS_REASON_READ_ONLY;
    else if (error && system_message(error, message))
        why = IDS_REASON_SYSTEM;
    WCHAR *file = wide_copy(PathFindFileNameA(state.ini_path));
    const WCHAR *reason_parts[2] = {file, message};
    WCHAR *reason = file ? compose(why, reason_parts) : NULL;
    if (reason)
        report_with(format, name, reason);
    free_text(file);
    free_text(reason);
}
