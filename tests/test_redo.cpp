/*
 * Redo from the File menu and the keys of both: every kind of change made
 * again byte for byte after its undo, the mark a save gave made again with
 * it, steps made again in order until a new change, a file changed by hand
 * or locked meanwhile, Ctrl+Z and Ctrl+Y pressed while the plug-in's window
 * is active, and the caption in Japanese on a system whose code page is not
 * 932.
 */
#include "undo_ui.h"
#include "window_control.h"

namespace {

std::wstring redo_caption() { return menu_wtext(sim_plugin_menu(), IDM_REDO, MF_BYCOMMAND); }
bool redo_grayed() {
    UINT item = GetMenuState(sim_plugin_menu(), IDM_REDO, MF_BYCOMMAND);
    return item != static_cast<UINT>(-1) && (item & MF_GRAYED);
}
void choose_redo() {
    sim_command(IDM_REDO);
    sim_pump();
}
const std::wstring &plain_redo() {
    static const std::wstring text = ui_wide(L"Redo", L"\u3084\u308A\u76F4\u3059");
    return text;
}
const std::wstring &plain_undo() {
    static const std::wstring text = ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059");
    return text;
}

class RedoTest : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_F(RedoTest, ComesRightAfterUndoGrayedUntilAnUndo) {
    HMENU file = GetSubMenu(sim_plugin_menu(), 0);
    int undo = 0, count = GetMenuItemCount(file);
    while (undo < count && GetMenuItemID(file, undo) != static_cast<UINT>(IDM_UNDO)) undo++;
    ASSERT_LE(undo + 2, count - 1);
    EXPECT_EQ(GetMenuItemID(file, undo + 1), static_cast<UINT>(IDM_REDO));
    EXPECT_EQ(GetMenuItemID(file, undo + 2), static_cast<UINT>(IDM_MANAGE_WORKSPACES));
    EXPECT_TRUE(redo_grayed());
    EXPECT_EQ(redo_caption(), plain_redo());
    right_click_workspace(0);
    EXPECT_TRUE(redo_grayed());
    open_file_menu();
    EXPECT_TRUE(redo_grayed());
    EXPECT_EQ(redo_caption(), plain_redo());
    WorkspaceSnapshot deleted = WorkspaceSnapshot::take();
    choose_redo();
    expect_snapshot(deleted);
}

/* One change of each kind; after its undo, Redo names it and writes the
 * bytes the change wrote, the submenu as the change left it; and so again
 * after a second undo, from the lines that one kept. */
struct RedoCase {
    const char *label;
    const char *kind;
    const char *ini;                       /* null: four_workspaces() */
    std::function<std::string()> name;     /* the workspace the captions name */
    std::function<void()> change;
};
void PrintTo(const RedoCase &c, std::ostream *out) { *out << c.label; }

class RedoOneChange : public RedoTest, public ::testing::WithParamInterface<RedoCase> {};

TEST_P(RedoOneChange, WritesTheBytesTheChangeWrote) {
    const RedoCase &c = GetParam();
    if (c.ini) {
        ASSERT_TRUE(Restart(with_ini(c.ini)));
    }
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    c.change();
    WorkspaceSnapshot after = WorkspaceSnapshot::take();
    ASSERT_NE(after.bytes, before.bytes) << "the change wrote nothing";
    const std::string name = c.name();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        choose_undo();
        expect_snapshot(before);
        EXPECT_FALSE(redo_grayed());
        EXPECT_EQ(redo_caption(), redo_caption_for(c.kind, name));
        choose_redo();
        expect_snapshot(after);
        EXPECT_TRUE(redo_grayed());
        EXPECT_EQ(redo_caption(), plain_redo());
        EXPECT_EQ(undo_caption(), undo_caption_for(c.kind, name));
    }
}

std::string name_of(const char *name) { return name; }

/* Two sections whose names differ only in case, and a Japanese one. */
const char kAlike[] = "[Edit]\r\n/main=1 30 25 640 480\r\n"
                      "[edit]\r\n/main=1 41 34 643 482\r\n"
                      "[Z]\r\n/main=1 52 43 646 484\r\n";

std::string japanese_renamed() {
    return GetACP() == 932 ? sim_ansi(L"\u8868\u793A\u30FC3") : sim_ansi(L"Aper\u00E7u 3");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RedoOneChange,
    ::testing::Values(
        RedoCase{"DeleteFirst", "delete", nullptr, [] { return name_of("A"); },
                 [] { right_click_workspace(0); }},
        RedoCase{"DeleteJapanese", "delete", nullptr, japanese_name,
                 [] { right_click_workspace(1); }},
        RedoCase{"DeleteLast", "delete", nullptr, [] { return name_of("D"); },
                 [] { right_click_workspace(3); }},
        RedoCase{"DeleteTheSecondOfNamesAlike", "delete", kAlike,
                 [] { return name_of("edit"); }, [] { right_click_workspace(1); }},
        RedoCase{"SaveNew", "save", nullptr, [] { return name_of("New one"); },
                 [] { ASSERT_EQ(save_as("New one").error, ""); }},
        RedoCase{"SaveNewJapanese", "save", nullptr, japanese_renamed,
                 [] { ASSERT_EQ(save_as(japanese_renamed()).error, ""); }},
        RedoCase{"SaveOver", "save", nullptr, [] { return name_of("C"); },
                 [] {
                     move_window(sim().main, kAwayRect);
                     ASSERT_EQ(save_as("C").error, "");
                 }},
        RedoCase{"SaveOverJapanese", "save", nullptr, japanese_name,
                 [] {
                     move_window(sim().main, kAwayRect);
                     ASSERT_EQ(save_as(japanese_name()).error, "");
                 }},
        RedoCase{"SaveOverInAnotherCase", "save", nullptr, [] { return name_of("d"); },
                 [] {
                     move_window(sim().main, kAwayRect);
                     ASSERT_EQ(save_as("d").error, "");
                 }},
        RedoCase{"SaveOverTheSecondOfNamesAlike", "save", kAlike,
                 [] { return name_of("Edit"); },
                 [] {
                     move_window(sim().main, kAwayRect);
                     ASSERT_EQ(save_as("Edit").error, "");
                 }},
        RedoCase{"Rename", "rename", nullptr, [] { return name_of("Alpha"); },
                 [] { rename_in_manage(0, "A", "Alpha"); }},
        RedoCase{"RenameInCaseOnly", "rename", nullptr, [] { return name_of("c"); },
                 [] { rename_in_manage(2, "C", "c"); }},
        RedoCase{"RenameJapanese", "rename", nullptr, japanese_renamed,
                 [] { rename_in_manage(1, japanese_name(), japanese_renamed()); }},
        RedoCase{"RenameTheSecondOfNamesAlike", "rename", kAlike,
                 [] { return name_of("Cut"); },
                 [] { rename_in_manage(1, "edit", "Cut"); }},
        RedoCase{"MoveDown", "move", nullptr, [] { return name_of("A"); },
                 [] { press_in_manage(0, IDC_MANAGE_DOWN); }},
        RedoCase{"MoveUpJapanese", "move", nullptr, japanese_name,
                 [] { press_in_manage(1, IDC_MANAGE_UP); }},
        RedoCase{"MoveToTheEnd", "move", nullptr, [] { return name_of("C"); },
                 [] { press_in_manage(2, IDC_MANAGE_DOWN); }},
        RedoCase{"MoveTheSecondOfNamesAlike", "move", kAlike,
                 [] { return name_of("edit"); },
                 [] { press_in_manage(1, IDC_MANAGE_UP); }}),
    [](const ::testing::TestParamInfo<RedoCase> &info) { return info.param.label; });

/* The redo of a save gives the mark to the saved workspace again, as the
 * save left it, unless a restore since has moved it; an undo after it
 * gives it back again. */
class RedoOfASaveMark : public SimTest, public ::testing::WithParamInterface<SaveMarkCase> {
protected:
    SimConfig Config() override { return with_ini(desk_and_laptop()); }
};

TEST_P(RedoOfASaveMark, GoesToTheSavedWorkspaceAgain) {
    const SaveMarkCase &c = GetParam();
    save_by_mistake(c);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        repeat(c.undos, IDM_UNDO);
        EXPECT_EQ(marked_workspaces(), mark_names(c.undone));
        repeat(c.undos, IDM_REDO);
        EXPECT_TRUE(redo_grayed()) << "not every step was made again";
        EXPECT_EQ(marked_workspaces(), mark_names(c.redone));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, RedoOfASaveMark, ::testing::ValuesIn(save_mark_cases()),
                         save_mark_label);

/* Undos taken back in turn, the last undone first, each leaving the bytes
 * and the submenu as they were after its change; then nothing is left. */
TEST_F(RedoTest, MakesTheUndoneStepsAgainInOrder) {
    std::vector<WorkspaceSnapshot> states = {WorkspaceSnapshot::take()};
    right_click_workspace(2);                      /* C */
    states.push_back(WorkspaceSnapshot::take());
    move_window(sim().main, kAwayRect);
    ASSERT_EQ(save_as("A").error, "");
    states.push_back(WorkspaceSnapshot::take());
    ASSERT_EQ(save_as("E").error, "");
    states.push_back(WorkspaceSnapshot::take());
    for (int k = 0; k < 3; ++k)
        choose_undo();
    expect_snapshot(states[0]);
    EXPECT_EQ(redo_caption(), redo_caption_for("delete", "C"));
    choose_redo();
    expect_snapshot(states[1]);
    EXPECT_EQ(redo_caption(), redo_caption_for("save", "A"));
    choose_redo();
    expect_snapshot(states[2]);
    EXPECT_EQ(redo_caption(), redo_caption_for("save", "E"));
    choose_redo();
    expect_snapshot(states[3]);
    EXPECT_TRUE(redo_grayed());
    choose_redo();
    expect_snapshot(states[3]);
    /* Undo goes back through the same steps. */
    choose_undo();
    expect_snapshot(states[2]);
    EXPECT_EQ(redo_caption(), redo_caption_for("save", "E"));
}

/* A change made after an undo is made on top of what the undo left: the
 * steps undone before it cannot be made again. */
TEST_F(RedoTest, ANewChangeEndsWhatCanBeRedone) {
    right_click_workspace(0);
    right_click_workspace(0);
    choose_undo();
    choose_undo();
    EXPECT_EQ(redo_caption(), redo_caption_for("delete", "A"));
    ASSERT_EQ(save_as("E").error, "");
    EXPECT_TRUE(redo_grayed());
    EXPECT_EQ(redo_caption(), plain_redo());
    WorkspaceSnapshot saved = WorkspaceSnapshot::take();
    choose_redo();
    expect_snapshot(saved);
    EXPECT_EQ(undo_caption(), undo_caption_for("save", "E"));
}

/* Edited by hand after an undo: the steps were made for other lines, so
 * both lists end and the file stays as it is. */
TEST_F(RedoTest, AHandEditAfterAnUndoEndsBothLists) {
    right_click_workspace(1);
    right_click_workspace(1);
    choose_undo();
    const std::string edited = sim_ini_bytes() + "[By hand]\r\nx=1\r\n";
    write_by_hand(edited);
    std::vector<std::string> captions = workspace_captions();
    choose_redo();
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_TRUE(redo_grayed());
    EXPECT_TRUE(undo_grayed());
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), edited);
}

/* An edit neither the size nor the time shows took the section away: that
 * step alone goes at the next Redo, which offers the one after it. */
TEST_F(RedoTest, ARedoWhoseSectionIsGoneDropsOnlyThatStep) {
    rename_in_manage(0, "A", "Alpha");
    right_click_workspace(2);                      /* C */
    choose_undo();
    choose_undo();
    std::string edited = sim_ini_bytes();
    size_t at = edited.find("[A]");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, 3, "[X]");
    write_unseen(edited);

    EXPECT_EQ(redo_caption(), redo_caption_for("rename", "Alpha"));
    choose_redo();
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(redo_caption(), redo_caption_for("delete", "C"));
    choose_redo();
    EXPECT_EQ(sim_ini_bytes().find("[C]"), std::string::npos);
    EXPECT_NE(sim_ini_bytes().find("[X]"), std::string::npos);
    EXPECT_TRUE(redo_grayed());
}

/* A step that cannot be made again while the file is locked stays for
 * later. */
TEST_F(RedoTest, ARedoRefusedByALockedFileCanBeTriedAgain) {
    right_click_workspace(1);
    WorkspaceSnapshot deleted = WorkspaceSnapshot::take();
    choose_undo();
    WorkspaceSnapshot back = WorkspaceSnapshot::take();
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    choose_redo();
    expect_snapshot(back);
    EXPECT_EQ(redo_caption(), redo_caption_for("delete", japanese_name()));
    lock.unlock();
    choose_redo();
    expect_snapshot(deleted);
    EXPECT_TRUE(redo_grayed());
}

/* ---- Ctrl+Z and Ctrl+Y ----
 *
 * Real key input, pressed in order and let go in reverse, goes to the
 * active window's thread; the host's loop hands it on with its own
 * accelerators first, as the host does with the shortcuts it was given. */
void press(const std::vector<WORD> &keys) {
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        input.push_back(down);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    ASSERT_EQ(SendInput(UINT(input.size()), input.data(), sizeof(INPUT)), input.size());
    /* The host's shortcuts, as its accelerators turn them into commands. */
    std::vector<ACCEL> accelerators;
    for (const SimCommand &command : sim().commands)
        if (command.key_code >= VK_F1 && command.key_code <= VK_F12)
            accelerators.push_back({FVIRTKEY, static_cast<WORD>(command.key_code),
                                    static_cast<WORD>(command.id)});
    HACCEL table = CreateAcceleratorTableA(accelerators.data(), int(accelerators.size()));
    sim_pump_with([table](MSG &msg) {
        if (table && TranslateAcceleratorA(sim().plugin, table, &msg))
            return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    });
    if (table)
        DestroyAcceleratorTable(table);
}

struct KeyCase {
    const char *label;
    std::vector<WORD> keys;
    bool active;           /* the plug-in's window is the active one */
    const char *done;      /* "undo", "redo" or "" */
};
void PrintTo(const KeyCase &c, std::ostream *out) { *out << c.label; }

class RedoKeys : public RedoTest, public ::testing::WithParamInterface<KeyCase> {};

/* Two deletions and one undo: an undo takes back the first deletion too, a
 * redo makes the second again. */
TEST_P(RedoKeys, UndoAndRedoWithCtrlAloneWhileThePluginWindowIsActive) {
    const KeyCase &c = GetParam();
    WorkspaceSnapshot start = WorkspaceSnapshot::take();
    right_click_workspace(0);
    right_click_workspace(0);
    WorkspaceSnapshot twice = WorkspaceSnapshot::take();
    choose_undo();
    WorkspaceSnapshot once = WorkspaceSnapshot::take();
    ASSERT_TRUE(wc::activate(c.active ? sim().plugin : sim().main));
    sim_pump();
    press(c.keys);
    expect_snapshot(std::string(c.done) == "undo"   ? start
                    : std::string(c.done) == "redo" ? twice
                                                    : once);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RedoKeys,
    ::testing::Values(KeyCase{"CtrlZ", {VK_CONTROL, 'Z'}, true, "undo"},
                      KeyCase{"CtrlY", {VK_CONTROL, 'Y'}, true, "redo"},
                      KeyCase{"RightCtrlY", {VK_RCONTROL, 'Y'}, true, "redo"},
                      KeyCase{"CtrlAltZ", {VK_CONTROL, VK_MENU, 'Z'}, true, ""},
                      KeyCase{"CtrlShiftZ", {VK_CONTROL, VK_SHIFT, 'Z'}, true, ""},
                      KeyCase{"CtrlAltY", {VK_CONTROL, VK_MENU, 'Y'}, true, ""},
                      KeyCase{"ZAlone", {'Z'}, true, ""},
                      KeyCase{"CtrlX", {VK_CONTROL, 'X'}, true, ""},
                      KeyCase{"CtrlZElsewhere", {VK_CONTROL, 'Z'}, false, ""},
                      KeyCase{"CtrlYElsewhere", {VK_CONTROL, 'Y'}, false, ""}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return info.param.label; });

/* The host's F-key shortcuts still restore while the plug-in's window is
 * active, and then Ctrl+Z still undoes. */
TEST_F(RedoTest, TheHostsShortcutsKeepWorkingBesideTheKeys) {
    right_click_workspace(3);                      /* D */
    WorkspaceSnapshot deleted = WorkspaceSnapshot::take();
    ASSERT_TRUE(wc::activate(sim().plugin));
    sim_pump();
    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    press({VK_F3});
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"C"});
    expect_snapshot(deleted);
    press({VK_CONTROL, 'Z'});
    EXPECT_NE(sim_ini_bytes().find("[D]"), std::string::npos);
    EXPECT_EQ(undo_caption(), plain_undo());
}

/* The Redo item's caption in the UI language whatever the code page: on a
 * Western system a Japanese caption set through the ANSI calls turns into
 * question marks. */
struct CaptionCase {
    const char *label;
    std::function<void()> change;
    std::function<std::wstring()> caption;   /* once the change is undone */
};
void PrintTo(const CaptionCase &c, std::ostream *out) { *out << c.label; }

class RedoCaptionJapaneseOn1252 : public RedoTest,
                                  public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(RedoCaptionJapaneseOn1252, IsShownWhole) {
    GetParam().change();
    choose_undo();
    EXPECT_EQ(redo_caption(), GetParam().caption());
    open_file_menu();
    EXPECT_EQ(redo_caption(), GetParam().caption());
    choose_redo();
    EXPECT_EQ(redo_caption(), plain_redo());
    EXPECT_TRUE(redo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RedoCaptionJapaneseOn1252,
    ::testing::Values(
        CaptionCase{"Delete", [] { right_click_workspace(1); },
                    [] { return redo_caption_for("delete", japanese_name()); }},
        CaptionCase{"Save", [] { ASSERT_EQ(save_as("E").error, ""); },
                    [] { return redo_caption_for("save", "E"); }},
        CaptionCase{"Rename", [] { rename_in_manage(0, "A", "Alpha"); },
                    [] { return redo_caption_for("rename", "Alpha"); }},
        CaptionCase{"Move", [] { press_in_manage(2, IDC_MANAGE_UP); },
                    [] { return redo_caption_for("move", "C"); }}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) { return info.param.label; });

}  // namespace
