/*
 * Import: workspaces read from a file that came from elsewhere, and the
 * workspace file's new bytes with them in it. The file is input from
 * another machine or another hand, so it is read only as the workspace
 * file itself is read (its split into sections and the one reader of a
 * section's lines) and refused whole, with the reason, when any of it
 * would be read otherwise: nothing of a file half understood is written.
 *
 * Imported sections go after the existing ones, their bytes as the file
 * holds them; one that replaces a workspace takes its place and keeps its
 * header line, so the workspace keeps its name and its item; one kept
 * beside a workspace of a name alike gets a header with a free name.
 */
#include "quillorn.h"

enum { IMPORT_LIMIT = 64 * 1048576, NAME_BYTES = MAX_PATH - 1, NUMBER_ROOM = 16 };

/* The file's bytes, NUL after them, read with the wide functions: the path
 * may be one the code page cannot name. */
static int read_bytes(const WCHAR *path, WorkspaceFile *import)
{
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return IMPORT_UNREADABLE;
    LARGE_INTEGER size;
    int refusal = IMPORT_READ;
    if (!GetFileSizeEx(handle, &size))
        refusal = IMPORT_UNREADABLE;
    else if (size.QuadPart > IMPORT_LIMIT)
        refusal = IMPORT_TOO_LARGE;
    else if (size.QuadPart == 0)
        refusal = IMPORT_EMPTY;
    if (!refusal) {
        import->size = static_cast<DWORD>(size.QuadPart);
        import->capacity = import->size + 1;
        import->bytes = static_cast<char *>(GlobalAlloc(GPTR, import->capacity));
        DWORD done = 0;
        if (!import->bytes || !ReadFile(handle, import->bytes, import->size, &done, NULL) ||
            done != import->size)
            refusal = IMPORT_UNREADABLE;
    }
    CloseHandle(handle);
    return refusal;
}

/* A section's name as the file names it: no control character, and no
 * longer than a save takes. */
static int check_name(const WorkspaceFile *import, int k)
{
    const SectionSpan *span = &import->sections[k];
    if (span->name_end - span->name_start > NAME_BYTES)
        return IMPORT_NAME_LONG;
    for (DWORD i = span->name_start; i < span->name_end; i++)
        if (static_cast<BYTE>(import->bytes[i]) < 0x20 || import->bytes[i] == 0x7F)
            return IMPORT_NAME_CONTROL;
    return IMPORT_READ;
}

/* Every section's lines as the one reader reads them; FALSE when it
 * refuses one. */
static BOOL lines_read(const WorkspaceFile *import)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    for (int k = 0; k < import->count; k++) {
        const SectionSpan *span = &import->sections[k];
        int count = 0, room = 0;
        SectionLine *lines = read_section_lines(import->bytes + span->start,
                                                span->end - span->start, 0, &count, &room, lead);
        if (!lines)
            return FALSE;
        GlobalFree(lines);
    }
    return TRUE;
}

int read_import_file(const WCHAR *path, WorkspaceFile *import)
{
    ZeroMemory(import, sizeof *import);
    int refusal = read_bytes(path, import);
    const BYTE *bytes = reinterpret_cast<const BYTE *>(import->bytes);
    if (!refusal && has_byte_order_mark(bytes, import->size))
        refusal = IMPORT_UNICODE;
    for (DWORD i = 0; !refusal && i < import->size; i++)
        if (!bytes[i])
            refusal = IMPORT_NOT_INI;
    if (!refusal && !split_sections(import))
        refusal = import->refusal == FILE_UNCLEAR ? IMPORT_UNCLEAR : IMPORT_UNREADABLE;
    if (!refusal && import->count == 0)
        refusal = IMPORT_NOT_INI;
    for (int k = 0; !refusal && k < import->count; k++)
        refusal = check_name(import, k);
    if (!refusal && !lines_read(import))
        refusal = IMPORT_UNCLEAR;
    if (refusal)
        release_workspace_file(import);
    return refusal;
}

/* The windows its ordinary lines place, which every version restores. */
int imported_windows(const WorkspaceFile *import, int k)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    const SectionSpan *span = &import->sections[k];
    int count = 0, room = 0;
    SectionLine *lines = read_section_lines(import->bytes + span->start, span->end - span->start,
                                            0, &count, &room, lead);
    int windows = 0;
    for (int i = 0; lines && i < count; i++) {
        const char *ordinary;
        int length;
        windows += lines[i].key_length >= 0 && variant_of(&lines[i], &ordinary, &length) == 0 &&
                   is_window_key(ordinary, length);
    }
    free_text(lines);
    return windows;
}

/* Whether `name` is alike (as section names match) to a workspace of the
 * file or to one imported before item `before`. */
static BOOL name_taken(const WorkspaceFile *file, const ImportItem *items, int before,
                       const char *name)
{
    if (find_section(file, name) >= 0)
        return TRUE;
    for (int j = 0; j < before; j++)
        if (items[j].choice != IMPORT_SKIP && items[j].name &&
            same_workspace_name(items[j].name, name))
            return TRUE;
    return FALSE;
}

/* The name with " (2)", " (3)"... added, the first that is free; a name
 * that would then pass the limit is cut before the number, at a character
 * boundary. Allocated; null on no memory. */
static char *free_name(const WorkspaceFile *file, const ImportItem *items, int before, const char *name)
{
    BYTE lead[256];
    fill_lead_bytes(lead);
    int length = lstrlenA(name);
    char *text = static_cast<char *>(GlobalAlloc(GPTR, length + NUMBER_ROOM));
    for (UINT n = 2; text; n++) {
        char number[NUMBER_ROOM];
        int number_length = wsprintfA(number, " (%u)", n);
        int kept = 0;
        while (kept < length &&
               kept + 1 + lead[static_cast<BYTE>(name[kept])] + number_length <= NAME_BYTES)
            kept += 1 + lead[static_cast<BYTE>(name[kept])];
        if (kept > length)
            kept = length;
        CopyMemory(text, name, kept);
        lstrcpyA(text + kept, number);
        if (!name_taken(file, items, before, text))
            return text;
    }
    return text;
}

/* Where the header line that starts at `start` ends, its line end
 * included, within `end`. */
static DWORD header_end(const char *bytes, DWORD start, DWORD end)
{
    DWORD i = start;
    while (i < end && bytes[i] != '\r' && bytes[i] != '\n')
        i++;
    if (i < end && bytes[i] == '\r')
        i++;
    if (i < end && bytes[i] == '\n')
        i++;
    return i;
}

/* The new file's bytes as they are built: written, or only counted when
 * `bytes` is null. */
struct Output {
    char *bytes;
    DWORD size;
    BOOL ends_line;          /* what is there so far ends with a line end */
};

static void add_bytes(Output *out, const char *bytes, DWORD length)
{
    if (!length)
        return;
    if (out->bytes)
        CopyMemory(out->bytes + out->size, bytes, length);
    out->size += length;
    out->ends_line = bytes[length - 1] == '\n';
}

/* What follows starts a line of its own. */
static void end_line(Output *out)
{
    if (out->size && !out->ends_line)
        add_bytes(out, "\r\n", 2);
}

/* The section that replaces section i of the file, or -1. */
static int replaced_by(const WorkspaceFile *import, const ImportItem *items, int i)
{
    for (int k = 0; k < import->count; k++)
        if (items[k].choice == IMPORT_REPLACE && items[k].clash == i)
            return k;
    return -1;
}

static void build(Output *out, const WorkspaceFile *file, const WorkspaceFile *import,
                  const ImportItem *items)
{
    DWORD cursor = 0;
    for (int i = 0; i < file->count; i++) {
        int by = replaced_by(import, items, i);
        if (by < 0)
            continue;
        const SectionSpan *span = &file->sections[i];
        add_bytes(out, file->bytes + cursor,
                  header_end(file->bytes, span->start, span->end) - cursor);
        const SectionSpan *from = &import->sections[by];
        DWORD body = header_end(import->bytes, from->start, from->end);
        if (body < from->end)
            end_line(out);
        add_bytes(out, import->bytes + body, from->end - body);
        if (span->end < file->size)
            end_line(out);
        cursor = span->end;
    }
    add_bytes(out, file->bytes + cursor, file->size - cursor);
    for (int k = 0; k < import->count; k++) {
        const SectionSpan *from = &import->sections[k];
        if (items[k].choice != IMPORT_ADD && items[k].choice != IMPORT_KEEP_BOTH)
            continue;
        end_line(out);
        if (items[k].choice == IMPORT_KEEP_BOTH) {
            add_bytes(out, import->bytes + from->start, from->name_start - from->start);
            add_bytes(out, items[k].name, lstrlenA(items[k].name));
            add_bytes(out, import->bytes + from->name_end, from->end - from->name_end);
        } else {
            add_bytes(out, import->bytes + from->start, from->end - from->start);
        }
    }
}

char *imported_file_bytes(const WorkspaceFile *file, const WorkspaceFile *import,
                          const ImportItem *items, DWORD *size)
{
    Output counted = {NULL, 0, TRUE};
    build(&counted, file, import, items);
    Output out = {static_cast<char *>(GlobalAlloc(GMEM_FIXED, counted.size + 1)), 0, TRUE};
    if (out.bytes)
        build(&out, file, import, items);
    *size = out.size;
    return out.bytes;
}

/* Each section's clash and the name it goes in under, for the choices
 * made so far: a name alike to a workspace's or to one imported before it
 * is kept beside it with a free name unless replaced or skipped, and one
 * that no longer clashes is simply added. FALSE on no memory. */
BOOL plan_import(const WorkspaceFile *file, const WorkspaceFile *import, ImportItem *items)
{
    for (int k = 0; k < import->count; k++) {
        ImportItem *item = &items[k];
        free_text(item->name);
        item->name = NULL;
        const SectionSpan *span = &import->sections[k];
        char *name = file_text(import, span->name_start, span->name_end);
        if (!name)
            return FALSE;
        item->clash = find_section(file, name);
        if (item->choice == IMPORT_REPLACE && item->clash < 0)
            item->choice = IMPORT_ADD;
        /* A workspace is replaced once: a second section told to replace
         * it is kept beside it, so neither is lost. */
        for (int j = 0; j < k && item->choice == IMPORT_REPLACE; j++)
            if (items[j].choice == IMPORT_REPLACE && items[j].clash == item->clash)
                item->choice = IMPORT_KEEP_BOTH;
        if (item->choice == IMPORT_ADD && name_taken(file, items, k, name))
            item->choice = IMPORT_KEEP_BOTH;
        /* A replaced workspace keeps its name; a kept one takes a free one. */
        if (item->choice == IMPORT_KEEP_BOTH || item->choice == IMPORT_REPLACE) {
            item->name = item->choice == IMPORT_REPLACE ? section_name(file, item->clash)
                                                        : free_name(file, items, k, name);
            free_text(name);
        } else {
            item->name = name;
        }
        if (!item->name)
            return FALSE;
    }
    return TRUE;
}

void release_import_items(ImportItem *items, int count)
{
    for (int k = 0; items && k < count; k++)
        free_text(items[k].name);
    free_text(items);
}
