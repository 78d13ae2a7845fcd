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
 * The sections are those of the file's split (workspace/raw_scan.cpp),
 * which names each as the profile functions list it and refuses a file
 * that some system may read otherwise.
 */
#include "quillorn.h"
#include <shlwapi.h>

enum { FILE_LIMIT = 64 * 1048576, TEMPORARY_NAMES = 1000 };

struct Piece {
    const char *bytes;
    DWORD size;
    BOOL starts_line;    /* begins a section: it needs a line end before it */
};

/* The buffer of the last file read goes to the next read: under Wine a
 * block of a few hundred kilobytes is mapped afresh at each allocation and
 * its pages are faulted in again at each read, which costs a save more
 * than reading the file does. A new one has room for the file to grow a
 * little. */
static char *take_buffer(DWORD size, DWORD *capacity)
{
    if (state.spare_bytes && state.spare_capacity >= size) {
        char *bytes = state.spare_bytes;
        *capacity = state.spare_capacity;
        state.spare_bytes = NULL;
        state.spare_capacity = 0;
        return bytes;
    }
    DWORD room = size + size / 8 + 256;
    char *bytes = static_cast<char *>(GlobalAlloc(GMEM_FIXED, room));
    *capacity = bytes ? room : 0;
    return bytes;
}

/* Another program holds the file open without sharing it, or has locked
 * its bytes; other errors are taken as the file being unreadable. */
static int refusal_of(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? FILE_LOCKED
                                                                             : FILE_UNREADABLE;
}

/* A file whose bytes fail to read gives FALSE, and why in its refusal; a
 * missing one reads empty. */
static BOOL read_bytes(WorkspaceFile *file)
{
    file->bytes = NULL;
    file->size = file->capacity = 0;
    if (!state.ini_path[0])
        return FALSE;
    HANDLE handle = CreateFileA(state.ini_path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            file->refusal = refusal_of(error);
            return FALSE;
        }
        file->bytes = take_buffer(1, &file->capacity);
        if (file->bytes)
            file->bytes[0] = '\0';
        return file->bytes != NULL;
    }
    /* A read that stops short of filling the kept buffer has reached the
     * file's end: the size, which costs as much to ask for, is not needed. */
    BOOL read = FALSE;
    if (state.spare_bytes) {
        file->bytes = take_buffer(state.spare_capacity, &file->capacity);
        read = ReadFile(handle, file->bytes, file->capacity - 1, &file->size, NULL) &&
               file->size < file->capacity - 1;
        if (!read) {
            release_workspace_file(file);
            if (SetFilePointer(handle, 0, NULL, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
                CloseHandle(handle);
                return FALSE;
            }
        }
    }
    DWORD high = 0;
    DWORD length = read ? file->size : GetFileSize(handle, &high);
    BOOL large = !read && length != INVALID_FILE_SIZE && (high != 0 || length >= FILE_LIMIT);
    if (!read && length != INVALID_FILE_SIZE && !large) {
        file->bytes = take_buffer(length + 1, &file->capacity);
        DWORD done = 0;
        read = file->bytes && ReadFile(handle, file->bytes, length, &done, NULL) && done == length;
        file->size = length;
    }
    DWORD error = GetLastError();
    CloseHandle(handle);
    if (!read) {
        file->refusal = large ? FILE_TOO_LARGE : refusal_of(error);
        release_workspace_file(file);
        return FALSE;
    }
    file->bytes[length] = '\0';
    return TRUE;
}

/* The copy the last rewrite kept goes where a released file's buffer
 * goes: a read has no more use for it. */
void forget_written_file(void)
{
    WorkspaceFile copy = {};
    copy.bytes = state.written_bytes;
    copy.capacity = state.written_capacity;
    state.written_bytes = NULL;
    state.written_capacity = 0;
    release_workspace_file(&copy);
}

/* The profile functions read a file with a byte-order mark as Unicode; its
 * names are not the ANSI names this code handles, so it is not read here. */
BOOL read_workspace_bytes(WorkspaceFile *file)
{
    forget_written_file();
    file->sections = NULL;
    file->count = 0;
    file->stamp = FileStamp();
    file->refusal = FILE_READ;
    if (!read_bytes(file))
        return FALSE;
    if (has_byte_order_mark(reinterpret_cast<const BYTE *>(file->bytes), file->size))
        file->refusal = FILE_UNICODE;
    else if (!file_stamp(&file->stamp))
        file->refusal = FILE_UNREADABLE;
    if (file->refusal) {
        release_workspace_file(file);
        return FALSE;
    }
    return TRUE;
}

BOOL read_workspace_file(WorkspaceFile *file)
{
    if (!read_workspace_bytes(file))
        return FALSE;
    if (!split_sections(file)) {
        release_workspace_file(file);
        if (!file->refusal)
            file->refusal = FILE_UNREADABLE;
        return FALSE;
    }
    return TRUE;
}

/* The larger of its buffer and the one kept is kept for the next read;
 * while the last rewrite's copy is kept, that one is for the next read. */
void release_workspace_file(WorkspaceFile *file)
{
    if (!state.written_bytes && file->capacity > state.spare_capacity) {
        free_text(state.spare_bytes);
        state.spare_bytes = file->bytes;
        state.spare_capacity = file->capacity;
    } else {
        free_text(file->bytes);
    }
    free_text(file->sections);
    file->bytes = NULL;
    file->capacity = 0;
    file->sections = NULL;
    file->count = 0;
}

void release_spare_buffer(void)
{
    free_text(state.written_bytes);
    state.written_bytes = NULL;
    state.written_capacity = 0;
    free_text(state.spare_bytes);
    state.spare_bytes = NULL;
    state.spare_capacity = 0;
}

char *file_text(const WorkspaceFile *file, DWORD start, DWORD end)
{
    char *text = static_cast<char *>(GlobalAlloc(GPTR, end - start + 1));
    if (text)
        CopyMemory(text, file->bytes + start, end - start);
    return text;
}

char *section_name(const WorkspaceFile *file, int i)
{
    return file_text(file, file->sections[i].name_start, file->sections[i].name_end);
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
    return file_text(file, span->start, span->end);
}

/* Other hands that write the file change its last-write time, its size or
 * both. */
BOOL file_stamp(FileStamp *stamp)
{
    ZeroMemory(stamp, sizeof *stamp);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!state.ini_path[0])
        return FALSE;
    if (!GetFileAttributesExA(state.ini_path, GetFileExInfoStandard, &data))
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    stamp->size_low = data.nFileSizeLow;
    stamp->size_high = data.nFileSizeHigh;
    stamp->written = data.ftLastWriteTime;
    return TRUE;
}

BOOL same_stamp(const FileStamp *a, const FileStamp *b)
{
    return a->size_low == b->size_low && a->size_high == b->size_high &&
           CompareFileTime(&a->written, &b->written) == 0;
}

static BOOL write_all(HANDLE file, const char *bytes, DWORD size)
{
    DWORD done = 0;
    return WriteFile(file, bytes, size, &done, NULL) && done == size;
}

/* A new file beside the workspace file, named as it is with a number for
 * its extension: never longer than its name, so it fits wherever the
 * workspace file does. (GetTempFileNameA makes names of its own length and
 * takes a folder of at most MAX_PATH - 14 characters, which a workspace
 * file with a short name deep in folders is beyond.) A name already taken,
 * by a file or a folder of anyone's, is passed over; nothing is replaced. */
static HANDLE create_temporary(char temporary[MAX_PATH])
{
    if (!state.ini_path[0])
        return INVALID_HANDLE_VALUE;
    lstrcpynA(temporary, state.ini_path, MAX_PATH);
    char *extension = PathFindExtensionA(temporary);
    for (UINT k = 0; k < TEMPORARY_NAMES; k++) {
        wsprintfA(extension, ".%u", k);
        HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

/* The pieces one after another, a line end between two where the first
 * ends none and the second starts a section; into `bytes`, when not null.
 * Their size. */
static DWORD join_pieces(const Piece *pieces, int count, char *bytes)
{
    DWORD size = 0;
    BOOL ends_line = TRUE;
    for (int k = 0; k < count; k++) {
        if (pieces[k].size == 0)
            continue;
        if (pieces[k].starts_line && !ends_line) {
            if (bytes)
                CopyMemory(bytes + size, "\r\n", 2);
            size += 2;
        }
        if (bytes)
            CopyMemory(bytes + size, pieces[k].bytes, pieces[k].size);
        size += pieces[k].size;
        ends_line = pieces[k].bytes[pieces[k].size - 1] == '\n';
    }
    return size;
}

/* The new bytes go to a temporary file in the same folder, which then takes
 * the old file's place in one step; whatever fails leaves the old file and
 * no temporary one. Once in place, they are kept as the file now is, for
 * a dialog to show it without reading it again (take_written_file). */
static BOOL replace_file(const Piece *pieces, int count)
{
    DWORD attributes = GetFileAttributesA(state.ini_path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return FALSE;
    forget_written_file();
    WorkspaceFile joined = {};
    joined.size = join_pieces(pieces, count, NULL);
    joined.bytes = take_buffer(joined.size + 1, &joined.capacity);
    if (!joined.bytes)
        return FALSE;
    join_pieces(pieces, count, joined.bytes);
    joined.bytes[joined.size] = '\0';
    char temporary[MAX_PATH];
    HANDLE file = create_temporary(temporary);
    BOOL written = file != INVALID_HANDLE_VALUE;
    if (written) {
        written = write_all(file, joined.bytes, joined.size);
        written = FlushFileBuffers(file) && written;
        CloseHandle(file);
        /* A hidden file stays hidden. */
        if (written && attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(temporary, attributes);
        written = written && MoveFileExA(temporary, state.ini_path,
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!written)
            DeleteFileA(temporary);
    }
    if (written && file_stamp(&state.written_stamp)) {
        state.written_bytes = joined.bytes;
        state.written_size = joined.size;
        state.written_capacity = joined.capacity;
    } else {
        DWORD error = GetLastError();
        release_workspace_file(&joined);
        SetLastError(error);
    }
    return written;
}

/* The copy is given once, and only while the file still has the size and
 * time that rewrite left it; FALSE otherwise, the copy forgotten. */
BOOL take_written_file(WorkspaceFile *file)
{
    FileStamp now;
    BOOL same = state.written_bytes && file_stamp(&now) && same_stamp(&now, &state.written_stamp);
    if (!same) {
        forget_written_file();
        return FALSE;
    }
    *file = WorkspaceFile();
    file->bytes = state.written_bytes;
    file->size = state.written_size;
    file->capacity = state.written_capacity;
    file->stamp = state.written_stamp;
    state.written_bytes = NULL;
    state.written_capacity = 0;
    if (!split_sections(file)) {
        release_workspace_file(file);
        return FALSE;
    }
    return TRUE;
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
