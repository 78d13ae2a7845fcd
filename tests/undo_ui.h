/*
 * Helpers shared by the tests of Undo and of the Manage workspaces dialog:
 * the Undo item, a workspace file with a Japanese name (in code page 932
 * where that is the system's) and lines a section read does not show, the
 * mark of the workspace in use and the saves whose undo and redo move it,
 * and driving the dialog and the rename dialog it opens over itself.
 */
#ifndef QUILLORN_TEST_UNDO_UI_H
#define QUILLORN_TEST_UNDO_UI_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "workspace_ui.h"

/* A workspace name with double-byte characters whose second bytes are a
 * backslash and a bracket where the system's code page is 932. */
inline std::string japanese_name() {
    return GetACP() == 932 ? sim_ansi(L"\u8868\u793A\u30FC2") : sim_ansi(L"Aper\u00E7u 2");
}

/* Four workspaces as the profile functions write them, with a comment and
 * a key no save writes. */
inline std::string four_workspaces() {
    return "[A]\r\n"
           "/main=1 30 25 640 480\r\n"
           ";kept by hand\r\n"
           "\"Levels\"=1 10 20 300 200\r\n"
           "[" + japanese_name() + "]\r\n"
           "/main=1 41 34 643 482\r\n"
           "\"Gone filter\"=1 11 21 200 160\r\n"
           "[C]\r\n"
           "/main=1 52 43 646 484\r\n"
           "[D]\r\n"
           "/main=1 63 52 649 486\r\n";
}

inline std::wstring undo_caption() {
    return menu_wtext(sim_plugin_menu(), IDM_UNDO, MF_BYCOMMAND);
}
inline bool undo_grayed() {
    UINT item = GetMenuState(sim_plugin_menu(), IDM_UNDO, MF_BYCOMMAND);
    return item != static_cast<UINT>(-1) && (item & MF_GRAYED);
}
inline void choose_undo() {
    sim_command(IDM_UNDO);
    sim_pump();
}

/* What Windows sends the plug-in window as its File menu opens. */
inline void open_file_menu() {
    sim_send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(sim_plugin_menu(), 0)), 0);
}

/* The grayed Undo item's caption while the file cannot be changed here. */
inline std::wstring undo_refused_caption() {
    return ui_wide(L"Undo (Quillorn.ini cannot be changed here)",
                   L"元に戻す (Quillorn.ini はここでは変更できません)");
}

/* A text of the system's code page in UTF-16 LE with its byte-order mark. */
inline std::string utf16_file(const std::string &ansi) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : sim_wide(ansi)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

/* Writes `bytes` over the file as a hand would: later than the plug-in's
 * last change by more than any file system's clock tick (a write within
 * the same tick that keeps the size is one Undo cannot tell apart), so the
 * test does not hang on how soon after the change it runs. */
inline void write_by_hand(const std::string &bytes) {
    sim_write_ini(bytes);
    HANDLE file = CreateFileA(sim_ini_path().c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written;
    GetSystemTimeAsFileTime(&written);
    ULARGE_INTEGER t = {{written.dwLowDateTime, written.dwHighDateTime}};
    t.QuadPart += 30000000;   /* three seconds */
    written.dwLowDateTime = t.LowPart;
    written.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

/* Writes `bytes`, of the file's own size, and gives the file back its
 * last-write time: an edit that neither the size nor the time shows, as
 * on a file system that keeps the time to two seconds only. */
inline void write_unseen(const std::string &bytes) {
    ASSERT_EQ(bytes.size(), sim_ini_bytes().size());
    WIN32_FILE_ATTRIBUTE_DATA before;
    ASSERT_TRUE(GetFileAttributesExA(sim_ini_path().c_str(), GetFileExInfoStandard, &before));
    sim_write_ini(bytes);
    HANDLE file = CreateFileA(sim_ini_path().c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &before.ftLastWriteTime));
    CloseHandle(file);
}

/* Writes `edited` over the file as a hand would, then chooses Undo: the
 * step was made for other lines, so the file and the submenu must stay as
 * they are and Undo have nothing left to offer. */
inline void expect_undo_leaves_alone(const std::string &edited) {
    write_by_hand(edited);
    std::vector<std::string> captions = workspace_captions();
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_TRUE(undo_grayed());
}

/* The caption Undo or Redo should have for that kind of change ("delete",
 * "save", "rename", "move") to the workspace `name` (ANSI bytes): `verb`
 * in English, `japanese_verb` (after を) in Japanese. */
inline std::wstring change_caption_for(const std::wstring &verb,
                                       const std::wstring &japanese_verb,
                                       const std::string &kind, const std::string &name) {
    struct Kind { const char *kind; const wchar_t *japanese; };
    static const Kind kinds[] = {{"delete", L"\u524A\u9664"},
                                 {"save", L"\u4FDD\u5B58"},
                                 {"rename", L"\u540D\u524D\u306E\u5909\u66F4"},
                                 {"move", L"\u79FB\u52D5"}};
    std::wstring wide = sim_wide(name);
    for (const Kind &k : kinds)
        if (kind == k.kind)
            return ui_wide(verb + L" " + sim_wide(kind) + L" \"" + wide + L"\"",
                           L"\u300C" + wide + L"\u300D\u306E" + k.japanese + L"\u3092" +
                               japanese_verb);
    return L"?";
}
inline std::wstring undo_caption_for(const std::string &kind, const std::string &name) {
    return change_caption_for(L"Undo", L"\u5143\u306B\u623B\u3059", kind, name);
}
inline std::wstring redo_caption_for(const std::string &kind, const std::string &name) {
    return change_caption_for(L"Redo", L"\u3084\u308A\u76F4\u3059", kind, name);
}

/* What Undo must bring back: the file's bytes and the submenu. */
struct WorkspaceSnapshot {
    std::string bytes;
    std::vector<std::string> captions;
    std::vector<UINT> ids;
    static WorkspaceSnapshot take() {
        return {sim_ini_bytes(), workspace_captions(), workspace_ids()};
    }
};
inline void expect_snapshot(const WorkspaceSnapshot &expected) {
    WorkspaceSnapshot now = WorkspaceSnapshot::take();
    EXPECT_EQ(now.bytes, expected.bytes);
    EXPECT_EQ(now.captions, expected.captions);
    EXPECT_EQ(now.ids, expected.ids);
}

/* The read-only attribute and a handle that lets others read but neither
 * write nor replace the file. */
struct FileLock {
    HANDLE handle = INVALID_HANDLE_VALUE;
    void lock() {
        SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY);
        handle = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    }
    void unlock() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    ~FileLock() { if (handle != INVALID_HANDLE_VALUE) unlock(); }
};

/* ---- The mark of the workspace in use ----
 *
 * The workspace restored or saved last carries a radio mark; the names of
 * the items that carry any part of one (the check, or the radio type), each
 * "(half)" when it has only one part. */
inline std::vector<std::string> marked_workspaces() {
    std::vector<std::string> marked;
    HMENU menu = workspace_submenu();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        EXPECT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &item));
        bool radio = (item.fType & MFT_RADIOCHECK) != 0;
        bool checked = (GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0;
        if (radio || checked)
            marked.push_back(menu_text(menu, i) + (radio && checked ? "" : " (half)"));
    }
    return marked;
}

/* ---- The Manage workspaces dialog ---- */

inline HWND manage_list(HWND dialog) { return GetDlgItem(dialog, IDC_MANAGE_LIST); }

/* The keys column of a row: the F key that loads it now (0: none) and the
 * one it gets at the next start. */
inline std::string key_column(int now, int coming) {
    auto f = [](int k) { return L"F" + std::to_wstring(k); };
    if (now == coming) return now ? sim_ansi(f(now)) : "";
    if (!now) return ui_ansi(f(coming) + L" after restart",
                             L"\u518D\u8D77\u52D5\u5F8C\u306F " + f(coming));
    if (coming) return ui_ansi(f(now) + L", " + f(coming) + L" after restart",
                               f(now) + L" (\u518D\u8D77\u52D5\u5F8C\u306F " + f(coming) + L")");
    return ui_ansi(f(now) + L", none after restart",
                   f(now) + L" (\u518D\u8D77\u52D5\u5F8C\u306F\u306A\u3057)");
}

/* The word that marks the workspace in use in its row. */
inline std::string in_use_mark() { return ui_ansi(L"In use", L"\u4F7F\u7528\u4E2D"); }

/* A row of the list: the mark, the keys, a tab before each, and the name. */
inline std::string manage_row(const std::string &keys, const std::string &name,
                              bool marked = false) {
    return (marked ? in_use_mark() : "") + "\t" + keys + "\t" + name;
}

/* The rows as the list holds them, in UTF-16 (under Wine, LB_GETTEXT sent
 * ANSI to the Unicode list overflows a buffer of its own on long rows),
 * and in the system's code page. */
inline std::vector<std::wstring> manage_wrows(HWND dialog) {
    std::vector<std::wstring> rows;
    HWND list = manage_list(dialog);
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        int n = static_cast<int>(SendMessageW(list, LB_GETTEXTLEN, i, 0));
        std::wstring text(n + 1, L'\0');
        n = static_cast<int>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0])));
        text.resize(n > 0 ? n : 0);
        rows.push_back(text);
    }
    return rows;
}
inline std::vector<std::string> manage_rows(HWND dialog) {
    std::vector<std::string> rows;
    for (const std::wstring &row : manage_wrows(dialog)) rows.push_back(sim_ansi(row));
    return rows;
}

inline int manage_selection(HWND dialog) {
    return static_cast<int>(SendMessageA(manage_list(dialog), LB_GETCURSEL, 0, 0));
}

/* A click on row i, as the list reports it to the dialog. */
inline void select_row(HWND dialog, int i) {
    HWND list = manage_list(dialog);
    SendMessageA(list, LB_SETCURSEL, i, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

inline std::string manage_status(HWND dialog) {
    return window_text(GetDlgItem(dialog, IDC_MANAGE_STATUS));
}

/* Choose Manage workspaces and run `script` in the dialog; the script ends
 * it (Close) itself. */
inline SimDialogResult with_manage_dialog(std::function<void(HWND)> script) {
    return sim_run_with_dialog([] { sim_command(IDM_MANAGE_WORKSPACES); },
                               std::move(script));
}

/* Choose Manage workspaces, run `script` in the dialog, then close it with
 * Close; the dialog must have appeared, and ended before the limit that
 * stops a stuck run. */
inline void in_manage_dialog(std::function<void(HWND)> script) {
    bool ran = false;
    SimDialogResult result = with_manage_dialog([&](HWND dialog) {
        ran = true;
        script(dialog);
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(ran) << result.error;
    EXPECT_FALSE(result.timed_out);
}

/* The dialog (the rename dialog) that `trigger` opens over the Manage
 * dialog, or pressing `button`: `script` runs in it once it is there. A dialog the script
 * leaves open is ended after a limit that only stops a stuck run. Returns
 * whether it appeared. */
namespace undo_ui_detail {
struct NestedRun {
    HWND outer;
    std::function<void(HWND)> script;
    HWND dialog = nullptr;
    DWORD appeared_at = 0;
    bool in_script = false;
};
inline NestedRun *&nested_run() {
    static NestedRun *run = nullptr;
    return run;
}
inline BOOL CALLBACK find_inner_dialog(HWND window, LPARAM found) {
    char name[16];
    if (window != nested_run()->outer && GetClassNameA(window, name, sizeof name) &&
        std::string(name) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}
inline VOID CALLBACK nested_tick(HWND, UINT, UINT_PTR, DWORD) {
    NestedRun *run = nested_run();
    if (!run || run->in_script) return;
    if (!run->dialog) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), find_inner_dialog,
                          reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        run->dialog = dialog;
        run->appeared_at = GetTickCount();
        run->in_script = true;
        run->script(dialog);
        run->in_script = false;
    } else if (IsWindow(run->dialog) && GetTickCount() - run->appeared_at > 20000) {
        EndDialog(run->dialog, IDCANCEL);
    }
}
}  // namespace undo_ui_detail

inline bool with_dialog_over(HWND outer, std::function<void()> trigger,
                             std::function<void(HWND)> script) {
    using namespace undo_ui_detail;
    NestedRun run{outer, std::move(script)};
    NestedRun *previous = nested_run();
    nested_run() = &run;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nested_tick);
    trigger();
    KillTimer(nullptr, timer);
    nested_run() = previous;
    return run.dialog != nullptr;
}
inline bool with_dialog_over(HWND outer, int button, std::function<void(HWND)> script) {
    return with_dialog_over(outer, [=] { click(outer, button); }, std::move(script));
}

inline HWND rename_edit(HWND dialog) { return GetDlgItem(dialog, IDC_RENAME_EDIT); }
inline std::string rename_status(HWND dialog) {
    return window_text(GetDlgItem(dialog, IDC_RENAME_STATUS));
}
/* The rename dialog's line for a name longer than a save takes. */
inline std::wstring rename_too_long() {
    return ui_wide(L"The name is too long: at most 259 bytes (259 letters, or 129 full-width "
                   L"characters).",
                   L"\u540D\u524D\u304C\u9577\u3059\u304E\u307E\u3059\u3002\u540D\u524D"
                   L"\u306F 259 \u30D0\u30A4\u30C8\uFF08\u534A\u89D2 259 \u6587\u5B57\u3001"
                   L"\u5168\u89D2 129 \u6587\u5B57\uFF09\u307E\u3067\u3067\u3059\u3002");
}

/* Rename row i to `name` through the rename dialog; whether it appeared
 * and proposed the old name `old_name`. A name the dialog refuses leaves it
 * open: it is cancelled then, and `refusal` (when given) gets its status. */
inline bool rename_row(HWND dialog, int i, const std::string &old_name,
                       const std::string &name, std::string *refusal = nullptr) {
    select_row(dialog, i);
    std::string proposed;
    bool appeared = with_dialog_over(dialog, IDC_MANAGE_RENAME, [&](HWND names) {
        proposed = window_text(rename_edit(names));
        set_edit_text(rename_edit(names), name);
        click(names, IDOK);
        if (dialog_open(names)) {
            if (refusal) *refusal = rename_status(names);
            else ADD_FAILURE() << "refused: " << rename_status(names);
            click(names, IDCANCEL);
        }
    });
    EXPECT_EQ(proposed, old_name) << hex_bytes(proposed);
    return appeared;
}

/* The same from a Manage dialog opened for it, and a button pressed on a
 * row there. */
inline void rename_in_manage(int row, const std::string &old_name, const std::string &name) {
    in_manage_dialog([&](HWND dialog) { EXPECT_TRUE(rename_row(dialog, row, old_name, name)); });
}
inline void press_in_manage(int row, int button) {
    in_manage_dialog([=](HWND dialog) {
        select_row(dialog, row);
        click(dialog, button);
    });
}

/* ---- Saves whose undo and redo move the mark ----
 *
 * A save made by mistake, and the mark its undo and redo leave: Desk,
 * Laptop and a Japanese workspace; one restored (or none), the main window
 * moved and a save; then `between`, made after the save, and as many undos
 * as take the save back. In the table a name starting with "J" stands for
 * japanese_name() followed by the rest. */
inline std::string mark_name(const std::string &name) {
    return name[0] == 'J' ? japanese_name() + name.substr(1) : name;
}
inline std::vector<std::string> mark_names(const std::vector<std::string> &names) {
    std::vector<std::string> resolved;
    for (const std::string &name : names) resolved.push_back(mark_name(name));
    return resolved;
}
inline std::string desk_and_laptop() { return ini_of({"Desk", "Laptop", japanese_name()}); }

struct SaveMarkCase {
    const char *label;
    int restored;                     /* the item restored before the save; -1: none */
    const char *saved;                /* the name typed */
    std::function<void()> between;    /* null: nothing */
    int undos;                        /* the undos that take the save back */
    std::vector<std::string> undone;  /* the items marked once it is taken back */
    std::vector<std::string> redone;  /* and once made again by as many redos */
};
inline void PrintTo(const SaveMarkCase &c, std::ostream *out) { *out << c.label; }

inline void save_by_mistake(const SaveMarkCase &c) {
    if (c.restored >= 0) open_workspace(c.restored);
    move_window(sim().main, kAwayRect);
    ASSERT_EQ(save_as(mark_name(c.saved)).error, "");
    ASSERT_EQ(marked_workspaces(), std::vector<std::string>{mark_name(c.saved)});
    if (c.between) c.between();
}

inline void repeat(int times, UINT command) {
    for (int k = 0; k < times; ++k) {
        sim_command(command);
        sim_pump();
    }
}

inline std::vector<SaveMarkCase> save_mark_cases() {
    const std::vector<std::string> desk = {"Desk"}, laptop = {"Laptop"}, none = {};
    auto gone = [] {   /* Desk's section renamed by a hand no stamp shows, its item deleted */
        std::string edited = sim_ini_bytes();
        size_t at = edited.find("[Desk]");
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, 6, "[Dusk]");
        write_unseen(edited);
        right_click_workspace(0);
        ASSERT_EQ(workspace_captions().size(), 2u);
    };
    return {
        {"OverAnother", 0, "Laptop", nullptr, 1, desk, laptop},
        {"OverAJapaneseOne", 0, "J", nullptr, 1, desk, {"J"}},
        {"OverAnotherInAnotherCase", 0, "laptop", nullptr, 1, desk, {"laptop"}},
        {"OverOneWithNoneMarked", -1, "Laptop", nullptr, 1, none, laptop},
        {"OverTheOneInUse", 1, "Laptop", nullptr, 1, laptop, laptop},
        {"New", 0, "New", nullptr, 1, desk, {"New"}},
        {"NewJapanese", 2, "J new", nullptr, 1, {"J"}, {"J new"}},
        {"NewWithNoneMarked", -1, "New", nullptr, 1, none, {"New"}},
        {"ThenTheOneInUseRenamed", 0, "Laptop",
         [] { rename_in_manage(0, "Desk", "Office"); }, 2, desk, laptop},
        {"ThenTheOneInUseMoved", 0, "Laptop",
         [] { press_in_manage(0, IDC_MANAGE_DOWN); }, 2, desk, laptop},
        {"ThenTheOneInUseDeleted", 0, "Laptop", [] { right_click_workspace(0); }, 2, desk,
         laptop},
        {"NewThenTheOneInUseDeleted", 0, "New", [] { right_click_workspace(0); }, 2, desk,
         {"New"}},
        /* A restore since the save moved the mark: the undo leaves it there. */
        {"ThenAnotherRestored", 0, "Laptop", [] { open_workspace(2); }, 1, {"J"}, {"J"}},
        {"NewThenAnotherRestored", 0, "New", [] { open_workspace(2); }, 1, {"J"}, {"J"}},
        /* The item that had the mark is gone: none has it. */
        {"ThenTheOneInUseGone", 0, "Laptop", gone, 1, none, laptop},
    };
}

inline std::string save_mark_label(const ::testing::TestParamInfo<SaveMarkCase> &info) {
    return info.param.label;
}

/* A key pressed with Ctrl held, as the dialog's own loop hands it to the
 * dialog manager, on the control `target`. */
inline void press_with_ctrl(HWND dialog, HWND target, UINT key, bool repeat = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE saved[2] = {keys[VK_CONTROL], keys[VK_LCONTROL]};
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    SetKeyboardState(keys);
    SetFocus(target);
    UINT scan = MapVirtualKeyW(key, 0);
    auto send = [&](UINT message, LPARAM flags) {
        MSG msg = {target, message, key, static_cast<LPARAM>(1 | (scan << 16)) | flags,
                   GetTickCount(), {0, 0}};
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    send(WM_KEYDOWN, repeat ? 0x40000000 : 0);
    send(WM_KEYUP, static_cast<LPARAM>(0xC0000000u));
    keys[VK_CONTROL] = saved[0];
    keys[VK_LCONTROL] = saved[1];
    SetKeyboardState(keys);
}

#endif
