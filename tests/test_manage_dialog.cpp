/*
 * The Manage workspaces dialog, driven through its own controls: its list
 * and texts in both languages, rename through the name dialog (and a name
 * another workspace has, refused), moves into and out of the first twelve,
 * deletion, each taken back by Undo; the file's bytes kept outside the
 * change, lines a section read does not show included; a file that
 * cannot be written; and its texts in Japanese on a system whose code page
 * is not 932.
 */
#include <set>

#include "undo_ui.h"

namespace {

std::string replaced(std::string bytes, const std::string &from, const std::string &to) {
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

class ManageDialog : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_F(ManageDialog, ListsTheWorkspacesAndIsModalOverTheHost) {
    in_manage_dialog([](HWND dialog) {
        EXPECT_EQ(window_wtext(dialog),
                  ui_wide(L"Manage workspaces", L"\u914D\u7F6E\u306E\u7BA1\u7406"));
        EXPECT_EQ(manage_rows(dialog),
                  (std::vector<std::string>{"\tF1\tA", "\tF2\t" + japanese_name(), "\tF3\tC",
                                            "\tF4\tD"}));
        EXPECT_EQ(manage_selection(dialog), 0);
        EXPECT_FALSE(IsWindowEnabled(sim().main)) << "the host main window";
        EXPECT_FALSE(IsWindowEnabled(sim().plugin)) << "the owner";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), sim().plugin);
        EXPECT_EQ(GetFocus(), manage_list(dialog));
    });
    EXPECT_TRUE(IsWindowEnabled(sim().main));
    EXPECT_TRUE(IsWindowEnabled(sim().plugin));
}

/* Every control's text in the running language, mnemonics that differ,
 * and Tab from the list to the buttons. */
TEST_F(ManageDialog, ControlsAndKeyboard) {
    struct Control { int id; const wchar_t *english; const wchar_t *japanese; };
    const Control controls[] = {
        {IDC_MANAGE_LABEL, L"&Workspaces:", L"\u914D\u7F6E(&W):"},
        {IDC_MANAGE_RENAME, L"&Rename...", L"\u540D\u524D\u306E\u5909\u66F4(&R)..."},
        {IDC_MANAGE_UP, L"Move &up", L"\u4E0A\u3078\u79FB\u52D5(&U)"},
        {IDC_MANAGE_DOWN, L"Move &down", L"\u4E0B\u3078\u79FB\u52D5(&D)"},
        {IDC_MANAGE_DELETE, L"De&lete", L"\u524A\u9664(&L)"},
        {IDCANCEL, L"Close", L"\u9589\u3058\u308B"},
    };
    in_manage_dialog([&](HWND dialog) {
        std::set<wchar_t> mnemonics;
        for (const Control &c : controls) {
            std::wstring text = window_wtext(GetDlgItem(dialog, c.id));
            EXPECT_EQ(text, ui_wide(c.english, c.japanese)) << c.id;
            size_t amp = text.find(L'&');
            if (amp != std::wstring::npos) {
                EXPECT_TRUE(mnemonics.insert(towlower(text[amp + 1])).second) << c.id;
            }
        }
        std::wstring note = window_wtext(GetDlgItem(dialog, IDC_MANAGE_NOTE));
        EXPECT_NE(note.find(L"F1"), std::wstring::npos);
        EXPECT_NE(note.find(L"F12"), std::wstring::npos);

        /* The first row: nothing above it. */
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_UP)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_DOWN)));
        sim_key(dialog, manage_list(dialog), VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_MANAGE_RENAME));
        /* The last row: nothing below it. */
        select_row(dialog, 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_UP)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_MANAGE_DOWN)));
    });
}

/* Only the name between the brackets changes; the item keeps its place and
 * id, and the host shortcut registered for it loads it under its new name. */
struct RenameCase {
    const char *label;
    int row;
    std::function<std::string()> old_name;
    std::function<std::string()> new_name;
};

class ManageRename : public ManageDialog, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ManageRename, RenamesInPlaceAndUndoTakesItBack) {
    const RenameCase &c = GetParam();
    const std::string old_name = c.old_name(), name = c.new_name();
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        ASSERT_TRUE(rename_row(dialog, c.row, old_name, name));
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[c.row],
                  "\tF" + std::to_string(c.row + 1) + "\t" + name);
        EXPECT_EQ(manage_selection(dialog), c.row);
    });
    EXPECT_EQ(sim_ini_bytes(),
              replaced(before.bytes, "[" + old_name + "]", "[" + name + "]"));
    std::vector<std::string> captions = before.captions;
    captions[c.row] = name;
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_EQ(workspace_ids(), before.ids);
    EXPECT_EQ(undo_caption(), undo_caption_for("rename", name));

    sim_clear_debug_strings();
    sim_host_command(IDM_WORKSPACE_FIRST + c.row);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{name});

    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Names, ManageRename,
    ::testing::Values(
        RenameCase{"ToJapanese", 0, [] { return std::string("A"); },
                   [] { return japanese_name() + "3"; }},
        RenameCase{"FromJapanese", 1, japanese_name, [] { return std::string("Edit 2"); }},
        RenameCase{"CaseOnly", 2, [] { return std::string("C"); },
                   [] { return std::string("c"); }}),
    [](const ::testing::TestParamInfo<RenameCase> &info) { return info.param.label; });

/* Two workspaces of one name would become one section: refused in the
 * rename dialog, matched as the profile functions match names, naming the
 * other workspace as the file has it. */
TEST_F(ManageDialog, RenameOntoAnotherWorkspacesNameIsRefused) {
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        std::string refusal;
        ASSERT_TRUE(rename_row(dialog, 2, "C", "a", &refusal));
        EXPECT_EQ(refusal,
                  ui_ansi(L"Another workspace is already called \"A\".",
                          L"\u300CA\u300D\u3068\u3044\u3046\u540D\u524D\u306E\u914D\u7F6E"
                          L"\u306F\u3059\u3067\u306B\u3042\u308A\u307E\u3059\u3002"));
        refusal.clear();
        ASSERT_TRUE(rename_row(dialog, 0, "A", japanese_name(), &refusal));
        EXPECT_NE(refusal, "");
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[0], "\tF1\tA");
        /* Cancelled: nothing happens either. */
        select_row(dialog, 3);
        with_dialog_over(dialog, IDC_MANAGE_RENAME,
                              [](HWND names) { click(names, IDCANCEL); });
    });
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

/* Fourteen workspaces: the thirteenth moves up into the first twelve and
 * the twelfth out of them; back down again; each move undone. */
TEST_F(ManageDialog, MovesIntoAndOutOfTheFirstTwelve) {
    std::vector<std::string> names;
    for (int k = 0; k < 14; ++k) names.push_back("W" + std::to_string(k));
    ASSERT_TRUE(Restart(config_with_ini(names)));
    WorkspaceSnapshot before = WorkspaceSnapshot::take();

    std::vector<std::string> moved = names;
    std::swap(moved[11], moved[12]);
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 12);
        click(dialog, IDC_MANAGE_UP);
        std::vector<std::string> rows = manage_rows(dialog);
        /* W12's item got no host shortcut at start; W11's F12 goes on
         * loading it until the next start. */
        EXPECT_EQ(rows[11], manage_row(key_column(0, 12), "W12"));
        EXPECT_EQ(rows[12], manage_row(key_column(12, 0), "W11"));
        EXPECT_EQ(manage_selection(dialog), 11);
    });
    EXPECT_EQ(ini_sections(), moved);
    EXPECT_EQ(workspace_captions(), moved);
    std::vector<UINT> ids = before.ids;
    std::swap(ids[11], ids[12]);
    EXPECT_EQ(workspace_ids(), ids);
    EXPECT_EQ(undo_caption(), undo_caption_for("move", "W12"));
    /* The host shortcut registered for W11 still loads W11 in this run. */
    sim_clear_debug_strings();
    sim_host_command(IDM_WORKSPACE_FIRST + 11);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W11"});

    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 11);
        click(dialog, IDC_MANAGE_DOWN);
        EXPECT_EQ(manage_rows(dialog)[12], manage_row("", "W12"));
        /* W11 was restored by its key above, so it is the one in use. */
        EXPECT_EQ(manage_rows(dialog)[11], manage_row("F12", "W11", true));
        click(dialog, IDC_MANAGE_UP);
        EXPECT_EQ(manage_rows(dialog)[11], manage_row(key_column(0, 12), "W12"));
    });
    EXPECT_EQ(ini_sections(), moved);

    const std::string moved_bytes = sim_ini_bytes();
    choose_undo();
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), moved_bytes);
    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());

    /* From the next start, F12 goes to whichever is twelfth in the file. */
    sim_write_ini(moved_bytes);
    ASSERT_TRUE(Restart(with_ini(moved_bytes)));
    ASSERT_EQ(sim().commands.size(), kFileCommands + 12);
    EXPECT_EQ(sim().commands[kFileCommands + 11].text, "W12");
    EXPECT_EQ(sim().commands[kFileCommands + 11].key_code, VK_F12);
}

/* A hand-edited name longer than any caption buffer is listed whole and
 * can be moved like any other. */
TEST_F(ManageDialog, MovesAWorkspaceWithAVeryLongName) {
    const std::string long_name(2000, 'L');
    std::vector<std::string> names = {"A", long_name, "C"};
    ASSERT_TRUE(Restart(config_with_ini(names)));
    in_manage_dialog([&](HWND dialog) {
        ASSERT_EQ(manage_rows(dialog).size(), 3u);
        EXPECT_EQ(manage_rows(dialog)[1], "\tF2\t" + long_name);
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_UP);
        EXPECT_EQ(manage_rows(dialog)[0], manage_row(key_column(2, 1), long_name));
        EXPECT_EQ(manage_status(dialog), "");
    });
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{long_name, "A", "C"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{long_name, "A", "C"}));
}

/* Lines no section read shows travel with their section or stay where
 * they are, blanks and line ends as they were; the undo gives back the
 * file's very bytes. */
TEST_F(ManageDialog, MovesAndRenamesKeepEveryByte) {
    const std::string unmoved =
        "; written by hand\n"
        "loose=1\n"
        "[A]\n"
        "/main=1 30 25 640 480\n"
        "; in A\n"
        "=blank key\n"
        "\n"
        "  [ B ]  ; trailing\r\n"
        "/main = 1 41 34 643 482\r\n"
        "[]\n"
        "orphan=1\n";
    const std::string ini = unmoved +
        "[C]\n"
        "/main=1 52 43 646 484\n"
        "[A]\n"
        "second=1";
    ASSERT_TRUE(Restart(with_ini(ini)));
    in_manage_dialog([](HWND dialog) {
        EXPECT_EQ(manage_rows(dialog),
                  (std::vector<std::string>{"\tF1\tA", "\tF2\tB", "\tF3\tC", "\tF4\tA"}));
        select_row(dialog, 3);
        click(dialog, IDC_MANAGE_UP);
    });
    /* The last section, its missing line end added, goes before C. */
    const std::string moved = unmoved +
        "[A]\n"
        "second=1\r\n"
        "[C]\n"
        "/main=1 52 43 646 484\n";
    EXPECT_EQ(sim_ini_bytes(), moved);
    in_manage_dialog([](HWND dialog) { ASSERT_TRUE(rename_row(dialog, 1, "B", "Bee")); });
    EXPECT_EQ(sim_ini_bytes(), replaced(moved, "[ B ]", "[ Bee ]"));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), moved);
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
    });
    const std::string a_lines = "[A]\n/main=1 30 25 640 480\n; in A\n=blank key\n\n";
    const std::string b_lines = "  [ B ]  ; trailing\r\n/main = 1 41 34 643 482\r\n";
    EXPECT_EQ(sim_ini_bytes(), replaced(moved, a_lines + b_lines, b_lines + a_lines));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), moved);
    EXPECT_EQ(files_in(sim().folder), (std::set<std::string>{"Quillorn.dll", "Quillorn.ini"}));
}

/* The file that takes the old one's place has its attributes. */
TEST_F(ManageDialog, AHiddenFileStaysHidden) {
    ASSERT_TRUE(SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_HIDDEN));
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
    });
    EXPECT_EQ(ini_sections()[1], "A");
    DWORD attributes = GetFileAttributesA(sim_ini_path().c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
    SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
}

/* A rename and a move made, then the file edited by hand: Undo leaves the
 * hand's bytes alone and has nothing left to offer. */
TEST_F(ManageDialog, UndoLeavesAFileEditedMeanwhileAlone) {
    in_manage_dialog([](HWND dialog) {
        ASSERT_TRUE(rename_row(dialog, 0, "A", "Alpha"));
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
    });
    EXPECT_EQ(undo_caption(), undo_caption_for("move", "Alpha"));
    const std::string edited = replaced(sim_ini_bytes(), "/main=1 52 43 646 484", "/main=1 1 2 300 200");
    expect_undo_leaves_alone(edited);
}

TEST_F(ManageDialog, DeleteIsUndoneAsAMenuDeletionIs) {
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_DELETE);
        /* C and D keep their keys until the next start. */
        EXPECT_EQ(manage_rows(dialog),
                  (std::vector<std::string>{"\tF1\tA", manage_row(key_column(3, 2), "C"),
                                            manage_row(key_column(4, 3), "D")}));
        EXPECT_EQ(manage_selection(dialog), 1);
    });
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(undo_caption(), undo_caption_for("delete", japanese_name()));
    choose_undo();
    expect_snapshot(before);
}

/* [Edit], [B], [edit]: each change acts on the section at the chosen
 * row's place and on the item at its place in the submenu, not on the
 * first of that name; Undo takes it back there. */
struct AlikeChange {
    const char *label;
    std::function<void(HWND)> change;   /* in the dialog */
    /* From the three sections' bytes: the file after the change. */
    std::function<std::string(const std::vector<std::string> &)> bytes;
    std::vector<std::string> captions;
    std::vector<UINT> ids;               /* offsets from the first id */
};
void PrintTo(const AlikeChange &c, std::ostream *out) { *out << c.label; }

class ManageNamesAlike : public ManageDialog, public ::testing::WithParamInterface<AlikeChange> {
protected:
    SimConfig Config() override { return config_with_ini({"Edit", "B", "edit"}); }
};

TEST_P(ManageNamesAlike, ActOnTheRowsOwnSection) {
    const AlikeChange &c = GetParam();
    const std::vector<std::string> sections = {ini_section("Edit", 0), ini_section("B", 1),
                                               ini_section("edit", 2)};
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        c.change(dialog);
        EXPECT_EQ(manage_status(dialog), "");
    });
    EXPECT_EQ(sim_ini_bytes(), c.bytes(sections));
    EXPECT_EQ(workspace_captions(), c.captions);
    std::vector<UINT> ids;
    for (UINT offset : c.ids) ids.push_back(IDM_WORKSPACE_FIRST + offset);
    EXPECT_EQ(workspace_ids(), ids);
    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ManageNamesAlike,
    ::testing::Values(
        AlikeChange{"Delete",
                    [](HWND dialog) {
                        select_row(dialog, 2);
                        click(dialog, IDC_MANAGE_DELETE);
                        EXPECT_EQ(manage_rows(dialog),
                                  (std::vector<std::string>{"\tF1\tEdit", "\tF2\tB"}));
                    },
                    [](const std::vector<std::string> &s) { return s[0] + s[1]; },
                    {"Edit", "B"}, {0, 1}},
        AlikeChange{"Rename",
                    [](HWND dialog) { ASSERT_TRUE(rename_row(dialog, 2, "edit", "Other")); },
                    [](const std::vector<std::string> &s) {
                        return s[0] + s[1] + replaced(s[2], "[edit]", "[Other]");
                    },
                    {"Edit", "B", "Other"}, {0, 1, 2}},
        AlikeChange{"MoveUp",
                    [](HWND dialog) {
                        select_row(dialog, 2);
                        click(dialog, IDC_MANAGE_UP);
                        EXPECT_EQ(manage_selection(dialog), 1);
                    },
                    [](const std::vector<std::string> &s) { return s[0] + s[2] + s[1]; },
                    {"Edit", "edit", "B"}, {0, 2, 1}}),
    [](const ::testing::TestParamInfo<AlikeChange> &info) { return info.param.label; });

/* Delete pressed from the keyboard: Tab to the button, Enter. Then the
 * focus is on the list, on the row that took the deleted one's place (the
 * last row when the last went), so the next Enter deletes nothing. */
struct FocusCase {
    const char *label;
    std::vector<std::string> names;
    int row;
    int selected;   /* the row selected after the deletion, -1 for none */
};
void PrintTo(const FocusCase &c, std::ostream *out) { *out << c.label; }

class ManageFocusAfterDelete : public ManageDialog,
                               public ::testing::WithParamInterface<FocusCase> {
protected:
    SimConfig Config() override { return config_with_ini(GetParam().names); }
};

TEST_P(ManageFocusAfterDelete, IsOnTheListAndEnterDeletesNothingMore) {
    const FocusCase &c = GetParam();
    std::vector<std::string> left = c.names;
    left.erase(left.begin() + c.row);
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, c.row);
        HWND button = GetDlgItem(dialog, IDC_MANAGE_DELETE);
        for (int tabs = 0; tabs < 8 && GetFocus() != button; ++tabs)
            sim_key(dialog, GetFocus(), VK_TAB);
        ASSERT_EQ(GetFocus(), button);
        sim_key(dialog, button, VK_RETURN);
        EXPECT_EQ(manage_rows(dialog).size(), left.size());
        EXPECT_EQ(GetFocus(), manage_list(dialog));
        EXPECT_EQ(manage_selection(dialog), c.selected);
        sim_key(dialog, GetFocus(), VK_RETURN);
        EXPECT_TRUE(dialog_open(dialog));
        EXPECT_EQ(manage_rows(dialog).size(), left.size());
    });
    EXPECT_EQ(ini_sections(), left);
    EXPECT_EQ(workspace_captions(), left);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ManageFocusAfterDelete,
    ::testing::Values(FocusCase{"Middle", {"A", "B", "C", "D"}, 1, 1},
                      FocusCase{"First", {"A", "B", "C", "D"}, 0, 0},
                      FocusCase{"Last", {"A", "B", "C", "D"}, 3, 2},
                      FocusCase{"Only", {"A"}, 0, -1}),
    [](const ::testing::TestParamInfo<FocusCase> &info) { return info.param.label; });

/* Nothing changes, nothing is reported done, nothing goes on Undo, and no
 * temporary file is left beside it. */
TEST_F(ManageDialog, AFileThatCannotBeWrittenChangesNothing) {
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    /* The line says why: the lock leaves the file read-only. */
    const std::string refused = ui_ansi(L"Not changed: Quillorn.ini is read-only.", L"\u5909\u66F4\u3057\u3066\u3044\u307E\u305B\u3093: Quillorn.ini \u306F\u8AAD\u307F\u53D6\u308A\u5C02\u7528\u3067\u3059\u3002");
    in_manage_dialog([&](HWND dialog) {
        ASSERT_TRUE(rename_row(dialog, 1, japanese_name(), "Other"));
        EXPECT_EQ(manage_status(dialog), refused);
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_UP);
        EXPECT_EQ(manage_status(dialog), refused);
        click(dialog, IDC_MANAGE_DELETE);
        EXPECT_EQ(manage_status(dialog), refused);
        EXPECT_EQ(manage_rows(dialog).size(), 4u);
    });
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(files_in(sim().folder), (std::set<std::string>{"Quillorn.dll", "Quillorn.ini"}));
}

}  // namespace

/* ---- Keys, the mark, Undo, the empty list, long names. ---- */

namespace keys {

/* A key pressed on the list through the dialog's keyboard handling, held
 * down for `repeats` more WM_KEYDOWNs marked as repeats (bit 30). */
void press(HWND dialog, UINT key, int repeats) {
    HWND list = manage_list(dialog);
    UINT scan = MapVirtualKeyA(key, 0);
    auto send = [&](UINT message, LPARAM flags) {
        MSG msg = {list, message, key, static_cast<LPARAM>(1 | (scan << 16)) | flags,
                   GetTickCount(), {0, 0}};
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    };
    SetFocus(list);
    send(WM_KEYDOWN, 0);
    for (int k = 0; k < repeats; ++k) send(WM_KEYDOWN, 0x40000000);
    send(WM_KEYUP, static_cast<LPARAM>(0xC0000000u));
}

/* On the list's row 1: Delete deletes it, one row a press however long the
 * key is held; F2 and a double-click open the rename dialog on it. */
struct KeyCase {
    const char *label;
    std::function<void(HWND)> act;
    std::vector<std::string> left;   /* the workspaces afterwards */
    bool renames;                    /* opens the rename dialog */
};
void PrintTo(const KeyCase &c, std::ostream *out) { *out << c.label; }

class ManageKeys : public ManageDialog, public ::testing::WithParamInterface<KeyCase> {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B", "C", "D"}); }
};

TEST_P(ManageKeys, ActOnTheSelectedRow) {
    const KeyCase &c = GetParam();
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        std::string proposed;
        bool appeared = with_dialog_over(dialog, [&] { c.act(dialog); }, [&](HWND rename) {
            proposed = window_text(rename_edit(rename));
            set_edit_text(rename_edit(rename), "Bee");
            click(rename, IDOK);
        });
        EXPECT_EQ(appeared, c.renames);
        if (c.renames) {
            EXPECT_EQ(proposed, "B");
        }
        EXPECT_EQ(GetFocus(), manage_list(dialog));
        EXPECT_EQ(manage_selection(dialog), 1);
        EXPECT_EQ(manage_status(dialog), "");
    });
    EXPECT_EQ(ini_sections(), c.left);
    EXPECT_EQ(workspace_captions(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ManageKeys,
    ::testing::Values(
        KeyCase{"Delete", [](HWND dialog) { press(dialog, VK_DELETE, 0); }, {"A", "C", "D"},
                false},
        KeyCase{"DeleteHeldDown", [](HWND dialog) { press(dialog, VK_DELETE, 5); },
                {"A", "C", "D"}, false},
        KeyCase{"DeleteTwice",
                [](HWND dialog) {
                    press(dialog, VK_DELETE, 0);
                    press(dialog, VK_DELETE, 0);
                },
                {"A", "D"}, false},
        KeyCase{"F2", [](HWND dialog) { press(dialog, VK_F2, 0); }, {"A", "Bee", "C", "D"},
                true},
        KeyCase{"DoubleClick",
                [](HWND dialog) {
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_DBLCLK),
                                 reinterpret_cast<LPARAM>(manage_list(dialog)));
                },
                {"A", "Bee", "C", "D"}, true}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return info.param.label; });

}  // namespace keys

/* The Undo button says what File > Undo undoes, verb first, is grayed
 * with it, and does what it does. */
TEST_F(ManageDialog, TheUndoButtonIsFileUndo) {
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        HWND undo = GetDlgItem(dialog, IDC_MANAGE_UNDO);
        ASSERT_TRUE(undo);
        EXPECT_EQ(window_wtext(undo), ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059"));
        EXPECT_FALSE(IsWindowEnabled(undo));
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_DELETE);
        EXPECT_EQ(window_wtext(undo),
                  ui_wide(L"Undo delete\n\"" + sim_wide(japanese_name()) + L"\"",
                          L"\u5143\u306B\u623B\u3059: \u524A\u9664\n\u300C" +
                              sim_wide(japanese_name()) + L"\u300D"));
        EXPECT_EQ(undo_caption(), undo_caption_for("delete", japanese_name()));
        EXPECT_TRUE(IsWindowEnabled(undo));
        click(dialog, IDC_MANAGE_UNDO);
        EXPECT_EQ(manage_rows(dialog).size(), 4u);
        EXPECT_EQ(manage_rows(dialog)[1], "\tF2\t" + japanese_name());
        EXPECT_EQ(window_wtext(undo), ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059"));
        EXPECT_FALSE(IsWindowEnabled(undo));
        EXPECT_EQ(GetFocus(), manage_list(dialog));
    });
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

/* A hint on how to save a first workspace, when the file was read and
 * holds none; a file that cannot be read says so instead. */
struct EmptyCase {
    const char *label;
    std::function<SimConfig()> config;
    bool delete_first;               /* delete the one row there is */
    bool hint;
};
void PrintTo(const EmptyCase &c, std::ostream *out) { *out << c.label; }

class ManageEmpty : public ManageDialog, public ::testing::WithParamInterface<EmptyCase> {
protected:
    SimConfig Config() override { return GetParam().config(); }
};

TEST_P(ManageEmpty, HintsHowToSaveAFirstWorkspace) {
    const EmptyCase &c = GetParam();
    const std::string hint =
        ui_ansi(L"No workspaces yet. To save one, arrange the windows and choose File > Save "
                L"Workspace.",
                L"\u914D\u7F6E\u306F\u307E\u3060\u3042\u308A\u307E\u305B\u3093\u3002\u30A6"
                L"\u30A3\u30F3\u30C9\u30A6\u3092\u4E26\u3079\u3066\u300C\u64CD\u4F5C\u300D"
                L"\u2192\u300C\u73FE\u5728\u306E\u914D\u7F6E\u3092\u4FDD\u5B58\u300D\u3067"
                L"\u4FDD\u5B58\u3067\u304D\u307E\u3059\u3002");
    in_manage_dialog([&](HWND dialog) {
        if (c.delete_first) {
            EXPECT_EQ(manage_status(dialog), "");
            click(dialog, IDC_MANAGE_DELETE);
        }
        if (c.hint) {
            EXPECT_TRUE(manage_rows(dialog).empty());
            EXPECT_EQ(manage_status(dialog), hint);
        } else {
            EXPECT_NE(manage_status(dialog), hint);
            EXPECT_NE(manage_status(dialog), "");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, ManageEmpty,
    ::testing::Values(
        EmptyCase{"NoFile", [] { return SimConfig(); }, false, true},
        EmptyCase{"NoSections", [] { return with_ini("; kept by hand\r\nloose=1\r\n"); }, false,
                  true},
        EmptyCase{"LastOneDeleted", [] { return config_with_ini({"A"}); }, true, true},
        EmptyCase{"InUnicode", [] { return with_ini(utf16_file("; nothing\r\n")); }, false,
                  false}),
    [](const ::testing::TestParamInfo<EmptyCase> &info) { return info.param.label; });

/* The workspace in use, marked in the Workspace submenu by a radio mark,
 * is marked in the list; captions stay names only. */
TEST_F(ManageDialog, MarksTheWorkspaceInUse) {
    in_manage_dialog([](HWND dialog) {
        for (const std::string &row : manage_rows(dialog))
            EXPECT_NE(row.substr(0, in_use_mark().size()), in_use_mark()) << row;
    });
    open_workspace(2);
    in_manage_dialog([](HWND dialog) {
        EXPECT_EQ(manage_rows(dialog),
                  (std::vector<std::string>{"\tF1\tA", "\tF2\t" + japanese_name(),
                                            manage_row("F3", "C", true), "\tF4\tD"}));
        select_row(dialog, 2);
        click(dialog, IDC_MANAGE_DOWN);
        EXPECT_EQ(manage_rows(dialog)[2], manage_row(key_column(4, 3), "D"));
    });
}

/* A workspace saved while the host runs gets its key at the next start;
 * from then on its row shows it plainly. */
TEST_F(ManageDialog, ANewWorkspaceShowsTheKeyItGetsAfterRestart) {
    ASSERT_TRUE(save_as("E").error.empty());
    in_manage_dialog([](HWND dialog) {
        /* Saved last, it is also the one in use. */
        EXPECT_EQ(manage_rows(dialog)[4], manage_row(key_column(0, 5), "E", true));
    });
    const std::string bytes = sim_ini_bytes();
    ASSERT_TRUE(Restart(with_ini(bytes)));
    in_manage_dialog([](HWND dialog) { EXPECT_EQ(manage_rows(dialog)[4], "\tF5\tE"); });
}

/* A name far wider than the list scrolls into view sideways; short names
 * need no scrolling. */
TEST_F(ManageDialog, LongNamesScrollSideways) {
    struct Case { std::vector<std::string> names; bool scrolls; };
    const Case cases[] = {{{"A", std::string(2000, 'L'), "C"}, true}, {{"A", "B"}, false}};
    for (const Case &c : cases) {
        ASSERT_TRUE(Restart(config_with_ini(c.names)));
        in_manage_dialog([&](HWND dialog) {
            HWND list = manage_list(dialog);
            /* The bar is shown only when there is something to scroll to. */
            EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) != 0, c.scrolls);
            RECT client;
            GetClientRect(list, &client);
            LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
            if (c.scrolls) {
                HDC dc = GetDC(list);
                HGDIOBJ font = SelectObject(
                    dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
                SIZE name;
                GetTextExtentPoint32A(dc, c.names[1].c_str(), 2000, &name);
                SelectObject(dc, font);
                ReleaseDC(list, dc);
                EXPECT_GT(extent, name.cx);
                SCROLLINFO info = {};
                info.cbSize = sizeof info;
                info.fMask = SIF_RANGE | SIF_PAGE;
                ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
                EXPECT_GT(info.nMax - info.nMin + 1, static_cast<int>(info.nPage));
            } else {
                EXPECT_LE(extent, client.right);
            }
        });
    }
}

namespace {

/* Every text the dialog shows, in the UI language whatever the code page:
 * on a Western system a Japanese text set through the ANSI calls turns
 * into question marks. The rows are read as the list holds them. */
using ManageDialogJapaneseOn1252 = ManageDialog;

TEST_F(ManageDialogJapaneseOn1252, ShowsEveryTextWhole) {
    ASSERT_EQ(save_as("E").error, "");
    const std::wstring mark = ui_wide(L"In use", L"\u4F7F\u7528\u4E2D");
    in_manage_dialog([&](HWND dialog) {
        EXPECT_EQ(window_wtext(dialog),
                  ui_wide(L"Manage workspaces", L"\u914D\u7F6E\u306E\u7BA1\u7406"));
        struct Control { int id; const wchar_t *english, *japanese; };
        const Control controls[] = {
            {IDC_MANAGE_LABEL, L"&Workspaces:", L"\u914D\u7F6E(&W):"},
            {IDC_MANAGE_RENAME, L"&Rename...", L"\u540D\u524D\u306E\u5909\u66F4(&R)..."},
            {IDC_MANAGE_UP, L"Move &up", L"\u4E0A\u3078\u79FB\u52D5(&U)"},
            {IDC_MANAGE_DOWN, L"Move &down", L"\u4E0B\u3078\u79FB\u52D5(&D)"},
            {IDC_MANAGE_DELETE, L"De&lete", L"\u524A\u9664(&L)"},
            {IDC_MANAGE_DELETE_SETUP, L"Delete se&tup...",
             L"\u69CB\u6210\u306E\u524A\u9664(&T)..."},
            {IDC_MANAGE_NOTE,
             L"F1 to F12 go to the first twelve workspaces of this list, in this order, from "
             L"the next start of the host.",
             L"\u6B21\u306B\u30DB\u30B9\u30C8\u3092\u8D77\u52D5\u3057\u305F\u3068\u304D"
             L"\u304B\u3089\u3001\u3053\u306E\u4E00\u89A7\u306E\u4E0A\u304B\u3089 12 "
             L"\u500B\u306E\u914D\u7F6E\u306B\u9806\u306B F1\uFF5EF12 \u304C\u5272\u308A"
             L"\u5F53\u3066\u3089\u308C\u307E\u3059\u3002"},
            {IDCANCEL, L"Close", L"\u9589\u3058\u308B"},
        };
        for (const Control &c : controls)
            EXPECT_EQ(window_wtext(GetDlgItem(dialog, c.id)), ui_wide(c.english, c.japanese))
                << c.id;
        /* The mark, and keys that come with the next start. */
        const std::wstring after_restart = ui_wide(L" after restart", L"");
        const std::wstring restart = ui_wide(L"", L"\u518D\u8D77\u52D5\u5F8C\u306F ");
        EXPECT_EQ(manage_wrows(dialog)[4], mark + L"\t" + restart + L"F5" + after_restart + L"\tE");
        select_row(dialog, 4);
        click(dialog, IDC_MANAGE_UP);
        EXPECT_EQ(manage_wrows(dialog)[3], mark + L"\t" + restart + L"F4" + after_restart + L"\tE");
        EXPECT_EQ(manage_wrows(dialog)[4],
                  L"\t" + ui_wide(L"F4, F5 after restart",
                                  L"F4 (\u518D\u8D77\u52D5\u5F8C\u306F F5)") + L"\tD");
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_UNDO)),
                  ui_wide(L"Undo move\n\"E\"",
                          L"\u5143\u306B\u623B\u3059: \u79FB\u52D5\n\u300CE\u300D"));
        /* A row whose workspace the file no longer has there. */
        write_by_hand(replaced(sim_ini_bytes(), "[C]", "[Cee]"));
        select_row(dialog, 2);
        click(dialog, IDC_MANAGE_DELETE);
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_STATUS)),
                  ui_wide(L"The workspace file could not be changed: nothing was done.",
                          L"\u914D\u7F6E\u30D5\u30A1\u30A4\u30EB\u3092\u5909\u66F4\u3067"
                          L"\u304D\u307E\u305B\u3093\u3067\u3057\u305F\u3002\u4F55\u3082"
                          L"\u5909\u66F4\u3057\u3066\u3044\u307E\u305B\u3093\u3002"));
    });
    ASSERT_TRUE(Restart(SimConfig()));
    in_manage_dialog([](HWND dialog) {
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_STATUS)),
                  ui_wide(L"No workspaces yet. To save one, arrange the windows and choose "
                          L"File > Save Workspace.",
                          L"\u914D\u7F6E\u306F\u307E\u3060\u3042\u308A\u307E\u305B\u3093"
                          L"\u3002\u30A6\u30A3\u30F3\u30C9\u30A6\u3092\u4E26\u3079\u3066"
                          L"\u300C\u64CD\u4F5C\u300D\u2192\u300C\u73FE\u5728\u306E\u914D"
                          L"\u7F6E\u3092\u4FDD\u5B58\u300D\u3067\u4FDD\u5B58\u3067\u304D"
                          L"\u307E\u3059\u3002"));
    });
}

}  // namespace
