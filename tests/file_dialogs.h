/*
 * Driving the system's file dialogs as a user does, for the tests of
 * Export and Import: the dialogs that appear one after another, each handed
 * to a script; the file name typed into the field and OK pressed; files
 * read and written by wide paths in the simulated host's folder.
 */
#ifndef QUILLORN_TEST_FILE_DIALOGS_H
#define QUILLORN_TEST_FILE_DIALOGS_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "undo_ui.h"

/* Dialogs of this thread that appear one after another (the system's file
 * dialog, then the import dialog, ...), each handed to the next script. A
 * dialog past the last script is cancelled and counted. */
struct DialogChain {
    std::vector<std::function<void(HWND)>> scripts;
    std::set<HWND> seen;
    HWND last = nullptr;       /* the dialog the last script ran in */
    DWORD ended_at = 0;        /* when that script returned */
    size_t next = 0;
    int unexpected = 0;
    bool in_script = false;
};
inline DialogChain *chain_run = nullptr;

inline BOOL CALLBACK find_new_dialog(HWND window, LPARAM found) {
    char name[16];
    if (!chain_run->seen.count(window) && GetClassNameA(window, name, sizeof name) &&
        std::string(name) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

inline VOID CALLBACK chain_tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogChain *run = chain_run;
    if (!run || run->in_script) return;
    /* Only a limit that ends a stuck run: a dialog its script left open. */
    if (run->last && IsWindow(run->last) && IsWindowVisible(run->last) &&
        GetTickCount() - run->ended_at > 20000) {
        ADD_FAILURE() << "a dialog was left open by its script";
        EndDialog(run->last, IDCANCEL);
        PostMessageW(run->last, WM_COMMAND, IDCANCEL, 0);
        run->last = nullptr;
    }
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_new_dialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    run->seen.insert(dialog);
    if (run->next >= run->scripts.size()) {
        run->unexpected++;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    run->in_script = true;
    run->scripts[run->next++](dialog);
    run->in_script = false;
    run->last = dialog;
    run->ended_at = GetTickCount();
}

/* `trigger` opens the dialogs; returns how many scripts ran. `outer` (the
 * Manage dialog, or null) is not one of them. */
inline size_t run_chain(HWND outer, std::function<void()> trigger,
                 std::vector<std::function<void(HWND)>> scripts, int *unexpected = nullptr) {
    DialogChain run;
    run.scripts = std::move(scripts);
    if (outer) run.seen.insert(outer);
    DialogChain *previous = chain_run;
    chain_run = &run;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, chain_tick);
    trigger();
    KillTimer(nullptr, timer);
    chain_run = previous;
    if (unexpected) *unexpected = run.unexpected;
    EXPECT_EQ(run.unexpected, 0) << "dialogs past the scripts";
    return run.next;
}

/* The file dialog's field for the file name: an edit, or the edit of a
 * combo box. */
inline BOOL CALLBACK find_edit(HWND window, LPARAM found) {
    char name[16];
    if (GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, "Edit") == 0 &&
        IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}
inline HWND file_name_field(HWND dialog) {
    for (int id : {0x47C, 0x480}) {
        HWND control = GetDlgItem(dialog, id);
        if (!control || !IsWindowVisible(control)) continue;
        char name[16];
        if (GetClassNameA(control, name, sizeof name) && lstrcmpiA(name, "Edit") == 0)
            return control;
        HWND edit = nullptr;
        EnumChildWindows(control, find_edit, reinterpret_cast<LPARAM>(&edit));
        if (edit) return edit;
    }
    return nullptr;
}

/* The path typed into the field character by character, then OK. */
inline void type_file_name_and_ok(HWND dialog, const std::wstring &path) {
    HWND field = file_name_field(dialog);
    ASSERT_NE(field, nullptr) << "no file name field";
    SetFocus(field);
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    for (wchar_t c : path) SendMessageW(field, WM_CHAR, c, 1);
    EXPECT_EQ(window_wtext(field), path);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

inline void cancel(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

inline std::wstring folder_path(const std::wstring &name) {
    return sim_wide(sim().folder) + L"\\" + name;
}

inline std::string read_file_w(const std::wstring &path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    std::string bytes;
    char buffer[65536];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(file);
    return bytes;
}

inline bool write_file_w(const std::wstring &path, const std::string &bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done,
                             nullptr) && done == bytes.size();
    CloseHandle(file);
    return written;
}

inline std::wstring current_directory() {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
    return std::wstring(buffer, n);
}

#endif
