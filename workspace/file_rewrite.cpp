/*
 * Changes that move, rename or put back whole sections of the workspace
 * file. The profile functions can only add a section at the end, and each
 * of their writes rewrites the whole file, so these read the file's bytes
 * once, build the new bytes and put them in place at once: written into a
 * temporary file beside it, which then replaces it. Every byte outside the
 * change stays as it was, so comments, lines without a key and a second
 * section of the same name survive, and a failure at any step leaves the
 * old file as it was.
 *
 * Sections are found as the profile functions find them: a line whose
 * first non-blank byte is '[' and that has a ']' after it; the name is what
 * lies between, without the blanks around it. A section whose name is
 * empty is not listed, as the profile functions do not list it, but it
 * still ends the one before it.
 */
#include "quillorn.h"
#include <shlwapi.h>

enum { FILE_LIMIT = 64 * 1048576 };

struct Piece {
    const char *bytes;
    DWORD size;
    BOOL starts_line;    /* begins a section: it needs a line end before it */
};

static BOOL is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/* A file whose bytes fail to read gives FALSE; a missing one reads empty. */
static BOOL read_bytes(char **bytes, DWORD *size)
{
    *bytes = NULL;
    *size = 0;
    if (!state.ini_path[0])
        return FALSE;
    HANDLE file = CreateFileA(state.ini_path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return FALSE;
        *bytes = static_cast<char *>(GlobalAlloc(GPTR, 1));
        return *bytes != NULL;
    }
    DWORD high = 0;
    DWORD length = GetFileSize(file, &high);
    BOOL read = FALSE;
    if (length != INVALID_FILE_SIZE && high == 0 && length < FILE_LIMIT) {
        *bytes = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
        DWORD done = 0;
        read = *bytes && ReadFile(file, *bytes, length, &done, NULL) && done == length;
        *size = length;
    }
    CloseHandle(file);
    if (!read) {
        free_text(*bytes);
        *bytes = NULL;
    }
    return read;
}

static void add_section(WorkspaceFile *file, DWORD start, DWORD name_start, DWORD name_end)
{
    SectionSpan *span = &file->sections[file->count++];
    span->start = start;
    span->end = file->size;
    span->name_start = name_start;
    span->name_end = name_end;
}

/* The sections, with each one's end at the next section line of any name. */
static BOOL find_sections(WorkspaceFile *file)
{
    /* Every section line holds a '['. */
    DWORD brackets = 1;
    for (DWORD i = 0; i < file->size; i++)
        brackets += file->bytes[i] == '[';
    file->sections = static_cast<SectionSpan *>(GlobalAlloc(GPTR, brackets * sizeof(SectionSpan)));
    if (!file->sections)
        return FALSE;
    const char *b = file->bytes;
    for (DWORD start = 0; start < file->size;) {
        DWORD end = start;
        while (end < file->size && b[end] != '\n')
            end++;
        DWORD p = start;
        while (p < end && is_blank(b[p]))
            p++;
        DWORD close = end;
        while (p < end && b[p] == '[' && close > p && b[close - 1] != ']')
            close--;
        if (p < end && b[p] == '[' && close > p + 1) {
            if (file->count > 0)
                file->sections[file->count - 1].end = start;
            DWORD name_start = p + 1, name_end = close - 1;
            while (name_start < name_end && is_blank(b[name_start]))
                name_start++;
            while (name_end > name_start && is_blank(b[name_end - 1]))
                name_end--;
            add_section(file, start, name_start, name_end);
        }
        start = end + 1;
    }
    /* An unnamed section has ended the one before it; now it goes. */
    int kept = 0;
    for (int i = 0; i < file->count; i++)
        if (file->sections[i].name_start < file->sections[i].name_end)
            file->sections[kept++] = file->sections[i];
    file->count = kept;
    return TRUE;
}

BOOL read_workspace_file(WorkspaceFile *file)
{
    file->sections = NULL;
    file->count = 0;
    if (!read_bytes(&file->bytes, &file->size))
        return FALSE;
    /* The profile functions read a file with a byte-order mark as Unicode;
     * its names are not the ANSI names this code handles. */
    const BYTE *b = reinterpret_cast<const BYTE *>(file->bytes);
    if ((file->size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
        (file->size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ||
        !find_sections(file)) {
        release_workspace_file(file);
        return FALSE;
    }
    return TRUE;
}

void release_workspace_file(WorkspaceFile *file)
{
    free_text(file->bytes);
    free_text(file->sections);
    file->bytes = NULL;
    file->sections = NULL;
    file->count = 0;
}

char *section_name(const WorkspaceFile *file, int i)
{
    const SectionSpan *span = &file->sections[i];
    DWORD length = span->name_end - span->name_start;
    char *name = static_cast<char *>(GlobalAlloc(GPTR, length + 1));
    if (name)
        CopyMemory(name, file->bytes + span->name_start, length);
    return name;
}

int find_section(const WorkspaceFile *file, const char *name)
{
    for (int i = 0; i < file->count; i++) {
        char *own = section_name(file, i);
        BOOL same = own && same_workspace_name(own, name);
        free_text(own);
        if (same)
            return i;
    }
    return -1;
}

char *section_lines(const WorkspaceFile *file, int i, DWORD *size)
{
    const SectionSpan *span = &file->sections[i];
    *size = span->end - span->start;
    char *lines = static_cast<char *>(GlobalAlloc(GPTR, *size + 1));
    if (lines)
        CopyMemory(lines, file->bytes + span->start, *size);
    return lines;
}

DWORD fingerprint_of(const char *bytes, DWORD size)
{
    DWORD hash = 2166136261u ^ size;
    for (DWORD i = 0; i < size; i++)
        hash = (hash ^ static_cast<BYTE>(bytes[i])) * 16777619u;
    return hash;
}

BOOL file_fingerprint(DWORD *print)
{
    char *bytes;
    DWORD size;
    if (!read_bytes(&bytes, &size))
        return FALSE;
    *print = fingerprint_of(bytes, size);
    free_text(bytes);
    return TRUE;
}

static BOOL write_all(HANDLE file, const char *bytes, DWORD size)
{
    DWORD done = 0;
    return WriteFile(file, bytes, size, &done, NULL) && done == size;
}

/* The new bytes go to a temporary file in the same folder, which then takes
 * the old file's place in one step; whatever fails leaves the old file and
 * no temporary one. */
static BOOL replace_file(const Piece *pieces, int count)
{
    DWORD attributes = GetFileAttributesA(state.ini_path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;
    char folder[MAX_PATH];
    char temporary[MAX_PATH];
    lstrcpynA(folder, state.ini_path, MAX_PATH);
    if (!PathRemoveFileSpecA(folder) || !GetTempFileNameA(folder, "qln", 0, temporary))
        return FALSE;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    BOOL written = file != INVALID_HANDLE_VALUE;
    BOOL ends_line = TRUE;
    for (int k = 0; k < count && written; k++) {
        if (pieces[k].size == 0)
            continue;
        if (pieces[k].starts_line && !ends_line)
            written = write_all(file, "\r\n", 2);
        written = written && write_all(file, pieces[k].bytes, pieces[k].size);
        ends_line = pieces[k].bytes[pieces[k].size - 1] == '\n';
    }
    if (file != INVALID_HANDLE_VALUE) {
        written = FlushFileBuffers(file) && written;
        CloseHandle(file);
    }
    /* A hidden file stays hidden. */
    if (written && attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(temporary, attributes);
    if (written && MoveFileExA(temporary, state.ini_path,
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return TRUE;
    DeleteFileA(temporary);
    return FALSE;
}

static Piece piece(const WorkspaceFile *file, DWORD start, DWORD end, BOOL starts_line)
{
    Piece p = {file->bytes + start, end - start, starts_line};
    return p;
}

BOOL rename_section(const WorkspaceFile *file, int i, const char *name)
{
    const SectionSpan *span = &file->sections[i];
    Piece pieces[3] = {
        piece(file, 0, span->name_start, FALSE),
        {name, static_cast<DWORD>(lstrlenA(name)), FALSE},
        piece(file, span->name_end, file->size, FALSE)};
    return replace_file(pieces, 3);
}

/* The section at `from` ends up at place `to` of the sections. */
BOOL move_section(const WorkspaceFile *file, int from, int to)
{
    const SectionSpan *moved = &file->sections[from];
    const SectionSpan *target = &file->sections[to];
    Piece pieces[4];
    if (to < from) {
        pieces[0] = piece(file, 0, target->start, FALSE);
        pieces[1] = piece(file, moved->start, moved->end, TRUE);
        pieces[2] = piece(file, target->start, moved->start, TRUE);
        pieces[3] = piece(file, moved->end, file->size, TRUE);
    } else {
        pieces[0] = piece(file, 0, moved->start, FALSE);
        pieces[1] = piece(file, moved->end, target->end, TRUE);
        pieces[2] = piece(file, moved->start, moved->end, TRUE);
        pieces[3] = piece(file, target->end, file->size, TRUE);
    }
    return replace_file(pieces, 4);
}

/* Lines put in at place i (i == count: after the last section), or in
 * place of section i when `replace` is set; no lines with `replace`
 * removes section i. */
BOOL put_section(const WorkspaceFile *file, int i, const char *lines, DWORD size,
                 BOOL replace)
{
    DWORD start = i < file->count ? file->sections[i].start : file->size;
    DWORD end = replace ? file->sections[i].end : start;
    Piece pieces[3] = {
        piece(file, 0, start, FALSE),
        {lines, lines ? size : 0, TRUE},
        piece(file, end, file->size, TRUE)};
    return replace_file(pieces, 3);
}
