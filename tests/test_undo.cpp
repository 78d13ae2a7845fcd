/*
 * Undo of workspace deletions and saves from the File menu: the item's
 * caption, the file's bytes, the Workspace submenu and its mark brought
 * back, steps taken back one after another and past the end of the list, a
 * file changed by hand meanwhile, a file that cannot be written, and the
 * caption in Japanese on a system whose code page is not 932.
 */
#include "undo_ui.h"

namespace {

class UndoTest : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_F(UndoTest, NothingToUndoAtStart) {
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(undo_caption(), ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059"));
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    choose_undo();
    expect_snapshot(before);
}

/* A save over a workspace whose section line is not written as a save
 * writes it, and its undo: the lines Undo keeps are found in the file as
 * the file's own reading finds them, whichever way the save went. */
struct HeaderCase {
    const char *label;
    const char *header;
};

class UndoOfASaveOver : public UndoTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(UndoOfASaveOver, BringsBackTheSectionLineAsItWas) {
    const std::string ini = std::string(GetParam().header) + "\r\n/main=1 30 25 640 480\r\n"
                            "[B]\r\n/main=1 41 34 643 482\r\n";
    ASSERT_TRUE(Restart(with_ini(ini)));
    move_window(sim().main, kAwayRect);
    ASSERT_EQ(save_as("A").error, "");
    ASSERT_NE(sim_ini_bytes(), ini);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), ini);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, UndoOfASaveOver,
    ::testing::Values(HeaderCase{"Plain", "[A]"}, HeaderCase{"BlanksInside", "[ A\t]"},
                      HeaderCase{"OtherCase", "[a]"}, HeaderCase{"TextAfter", "[A] ; mine"},
                      HeaderCase{"BlanksBefore", "  [A]"}, HeaderCase{"TwoBrackets", "[A]]"},
                      HeaderCase{"TabAfter", "[A]\t"}),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return info.param.label; });

/* One change of each kind that the File menu and the submenu make, its
 * caption, its undo, and an undo past the end of the list. */
struct ChangeCase {
    const char *label;
    const char *kind;
    std::function<std::string()> name;   /* the workspace it changes */
    std::function<void(const std::string &)> change;
};

class UndoOneChange : public UndoTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(UndoOneChange, BringsBackTheBytesAndTheSubmenu) {
    const ChangeCase &c = GetParam();
    const std::string name = c.name();
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    c.change(name);
    ASSERT_NE(sim_ini_bytes(), before.bytes) << "the change wrote nothing";
    EXPECT_FALSE(undo_grayed());
    EXPECT_EQ(undo_caption(), undo_caption_for(c.kind, name));

    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(undo_caption(), ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059"));

    choose_undo();
    expect_snapshot(before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UndoOneChange,
    ::testing::Values(
        ChangeCase{"DeleteFirst", "delete", [] { return std::string("A"); },
                   [](const std::string &) { right_click_workspace(0); }},
        ChangeCase{"DeleteJapanese", "delete", japanese_name,
                   [](const std::string &) { right_click_workspace(1); }},
        ChangeCase{"DeleteLast", "delete", [] { return std::string("D"); },
                   [](const std::string &) { right_click_workspace(3); }},
        ChangeCase{"SaveNew", "save", [] { return std::string("New one"); },
                   [](const std::string &name) { ASSERT_EQ(save_as(name).error, ""); }},
        ChangeCase{"SaveNewJapanese", "save",
                   [] { return japanese_name() + sim_ansi(GetACP() == 932 ? L"\u30BD" : L"e"); },
                   [](const std::string &name) { ASSERT_EQ(save_as(name).error, ""); }},
        ChangeCase{"SaveOverJapanese", "save", japanese_name,
                   [](const std::string &name) {
                       move_window(sim().main, kAwayRect);
                       ASSERT_EQ(save_as(name).error, "");
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return info.param.label; });

/* The undo of a save gives the mark back to the item that had it before
 * the save, so the workspace in use is the one on screen again. */
class UndoOfASaveMark : public SimTest, public ::testing::WithParamInterface<SaveMarkCase> {
protected:
    SimConfig Config() override { return with_ini(desk_and_laptop()); }
};

TEST_P(UndoOfASaveMark, GoesBackToTheWorkspaceInUseBefore) {
    const SaveMarkCase &c = GetParam();
    save_by_mistake(c);
    repeat(c.undos, IDM_UNDO);
    EXPECT_TRUE(undo_grayed()) << "not every step was taken back";
    EXPECT_EQ(marked_workspaces(), mark_names(c.undone));
}

INSTANTIATE_TEST_SUITE_P(Saves, UndoOfASaveMark, ::testing::ValuesIn(save_mark_cases()),
                         save_mark_label);

TEST_F(UndoTest, StepsComeBackLastFirstThenNothingIsLeft) {
    const std::string original = sim_ini_bytes();
    right_click_workspace(2);                      /* C */
    WorkspaceSnapshot after_delete = WorkspaceSnapshot::take();
    move_window(sim().main, kAwayRect);
    ASSERT_EQ(save_as("A").error, "");
    ASSERT_EQ(save_as("E").error, "");
    EXPECT_EQ(undo_caption(), undo_caption_for("save", "E"));

    choose_undo();
    EXPECT_EQ(undo_caption(), undo_caption_for("save", "A"));
    choose_undo();
    expect_snapshot(after_delete);
    EXPECT_EQ(undo_caption(), undo_caption_for("delete", "C"));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), original);
    EXPECT_EQ(workspace_captions(),
              (std::vector<std::string>{"A", japanese_name(), "C", "D"}));
    EXPECT_TRUE(undo_grayed());
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), original);
}

/* A deletion takes the first of two sections of one name; its undo puts
 * those lines back before the second. */
TEST_F(UndoTest, ADeletedFirstOfTwoSectionsOfOneNameComesBack) {
    const std::string ini = "[A]\r\n/main=1 30 25 640 480\r\n"
                            "[B]\r\n/main=1 41 34 643 482\r\n"
                            "[A]\r\nsecond=1\r\n";
    ASSERT_TRUE(Restart(with_ini(ini)));
    std::vector<std::string> captions = workspace_captions();
    right_click_workspace(0);
    EXPECT_EQ(sim_ini_bytes(), "[B]\r\n/main=1 41 34 643 482\r\n[A]\r\nsecond=1\r\n");
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), ini);
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_TRUE(undo_grayed());
}

/* The item comes back with its id, so the host shortcut registered for it
 * at start loads it again, and the next start gives it the same key. */
TEST_F(UndoTest, ARestoredWorkspaceKeepsItsShortcut) {
    right_click_workspace(1);
    sim_clear_debug_strings();
    sim_host_command(IDM_WORKSPACE_FIRST + 1);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());

    choose_undo();
    EXPECT_EQ(workspace_ids()[1], static_cast<UINT>(IDM_WORKSPACE_FIRST + 1));
    sim_host_command(IDM_WORKSPACE_FIRST + 1);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{japanese_name()});

    ASSERT_TRUE(Restart(with_ini(sim_ini_bytes())));
    ASSERT_GE(sim().commands.size(), kFileCommands + 2);
    EXPECT_EQ(sim().commands[kFileCommands + 1].text, japanese_name());
    EXPECT_EQ(sim().commands[kFileCommands + 1].key_code, VK_F2);
}

TEST_F(UndoTest, KeepsAtLeastTheLastTwenty) {
    const std::string original = sim_ini_bytes();
    for (int k = 0; k < 21; ++k)
        ASSERT_EQ(save_as("W" + std::to_string(k)).error, "") << k;
    for (int k = 20; k >= 0; --k) {
        EXPECT_EQ(undo_caption(), undo_caption_for("save", "W" + std::to_string(k)));
        choose_undo();
    }
    EXPECT_EQ(sim_ini_bytes(), original);
    EXPECT_EQ(workspace_captions().size(), 4u);
}

/* Edits made by hand between changes: one that makes the file longer, one
 * that keeps its size, and one that makes it far longer than the buffer the
 * last read of it left. */
struct HandEdit {
    const char *label;
    std::function<std::string(const std::string &)> edit;
};

class UndoAfterHandEdit : public UndoTest, public ::testing::WithParamInterface<HandEdit> {};

/* Edited by hand after the change: the step would be applied to lines it
 * was not made for, so it is dropped and the file left as it is. */
TEST_P(UndoAfterHandEdit, LeavesTheFileAsItIs) {
    right_click_workspace(1);
    ASSERT_EQ(save_as("E").error, "");
    const std::string edited = GetParam().edit(sim_ini_bytes());
    ASSERT_NE(edited, sim_ini_bytes());
    expect_undo_leaves_alone(edited);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), edited);
}

/* A change made after the edit can be taken back; the steps before the
 * edit are gone with it. */
TEST_P(UndoAfterHandEdit, StartsANewListAtTheNextChange) {
    right_click_workspace(1);
    const std::string edited = GetParam().edit(sim_ini_bytes());
    ASSERT_NE(edited, sim_ini_bytes());
    write_by_hand(edited);
    ASSERT_EQ(save_as("E").error, "");
    EXPECT_EQ(undo_caption(), undo_caption_for("save", "E"));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoAfterHandEdit,
    ::testing::Values(
        HandEdit{"SectionAdded",
                 [](const std::string &bytes) { return bytes + "[By hand]\r\nx=1\r\n"; }},
        HandEdit{"GrownPastTheLastRead",
                 [](const std::string &bytes) {
                     std::string edited = bytes + "[Big]\r\n";
                     for (int k = 0; k < 20000; ++k)
                         edited += "k" + std::to_string(k) + "=1 2 3 4 5\r\n";
                     return edited;
                 }},
        HandEdit{"SameSize",
                 [](const std::string &bytes) {
                     std::string edited = bytes;
                     size_t at = edited.find("=1 30 25 ");
                     if (at != std::string::npos)
                         edited[at + 4] = '1';
                     return edited;
                 }}),
    [](const ::testing::TestParamInfo<HandEdit> &info) { return info.param.label; });

/* Rewritten by hand in Unicode after a change: a file Undo will never
 * write, so the step goes rather than wait, and the item says why there is
 * nothing to undo. */
TEST_F(UndoTest, AFileRewrittenInUnicodeEndsTheListAndUndoSaysWhy) {
    right_click_workspace(1);
    expect_undo_leaves_alone(utf16_file(sim_ini_bytes()));
    EXPECT_EQ(undo_caption(), undo_refused_caption());
}

/* A change whose section an unseen edit then renames: the change cannot be
 * taken back, so its step goes at the next Undo, which offers the step
 * before it; that one still works. */
struct VanishedCase {
    const char *label;
    const char *kind;
    const char *name;                     /* the workspace changed */
    std::function<void()> change;
    const char *header, *renamed;         /* its section line, and by hand */
};

class UndoOfAVanishedSection : public UndoTest,
                               public ::testing::WithParamInterface<VanishedCase> {};

TEST_P(UndoOfAVanishedSection, DropsTheStepAndOffersTheOneBefore) {
    const VanishedCase &c = GetParam();
    right_click_workspace(2);                      /* C */
    c.change();
    ASSERT_EQ(undo_caption(), undo_caption_for(c.kind, c.name));
    std::string edited = sim_ini_bytes();
    size_t at = edited.find(c.header);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, std::string(c.header).size(), c.renamed);
    write_unseen(edited);

    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(undo_caption(), undo_caption_for("delete", "C"));
    choose_undo();
    EXPECT_NE(sim_ini_bytes().find("[C]\r\n/main=1 52 43 646 484\r\n"), std::string::npos);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoOfAVanishedSection,
    ::testing::Values(
        VanishedCase{"SaveNew", "save", "E", [] { ASSERT_EQ(save_as("E").error, ""); },
                     "[E]", "[F]"},
        VanishedCase{"SaveOver", "save", "D",
                     [] {
                         move_window(sim().main, kAwayRect);
                         ASSERT_EQ(save_as("D").error, "");
                     },
                     "[D]", "[G]"},
        VanishedCase{"Rename", "rename", "Alpha",
                     [] {
                         in_manage_dialog([](HWND dialog) {
                             ASSERT_TRUE(rename_row(dialog, 0, "A", "Alpha"));
                         });
                     },
                     "[Alpha]", "[Alphb]"},
        VanishedCase{"Move", "move", "A",
                     [] {
                         in_manage_dialog([](HWND dialog) {
                             select_row(dialog, 0);
                             click(dialog, IDC_MANAGE_DOWN);
                         });
                     },
                     "[A]", "[X]"}),
    [](const ::testing::TestParamInfo<VanishedCase> &info) { return info.param.label; });

/* Nothing changes, nothing is listed as done, nothing goes on the list. */
TEST_F(UndoTest, AFileThatCannotBeWrittenAddsNothing) {
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    right_click_workspace(1);
    ASSERT_EQ(save_as("New").error, "");
    ASSERT_EQ(save_as("A").error, "");
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

/* A step that cannot be applied while the file is locked stays for later. */
TEST_F(UndoTest, AnUndoRefusedByALockedFileCanBeTriedAgain) {
    const std::string original = sim_ini_bytes();
    right_click_workspace(1);
    WorkspaceSnapshot deleted = WorkspaceSnapshot::take();
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    choose_undo();
    expect_snapshot(deleted);
    EXPECT_EQ(undo_caption(), undo_caption_for("delete", japanese_name()));
    lock.unlock();
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), original);
    EXPECT_TRUE(undo_grayed());
}

/* The Undo item's caption in the UI language whatever the code page: on a
 * Western system a Japanese caption set through the ANSI calls turns into
 * question marks. */
struct CaptionCase {
    const char *label;
    std::function<void()> steps;
    std::function<std::wstring()> caption;
    bool grayed;
};
void PrintTo(const CaptionCase &c, std::ostream *out) { *out << c.label; }

class UndoCaptionJapaneseOn1252 : public UndoTest,
                                  public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(UndoCaptionJapaneseOn1252, IsShownWhole) {
    GetParam().steps();
    EXPECT_EQ(undo_caption(), GetParam().caption());
    open_file_menu();
    EXPECT_EQ(undo_caption(), GetParam().caption());
    EXPECT_EQ(undo_grayed(), GetParam().grayed);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UndoCaptionJapaneseOn1252,
    ::testing::Values(
        CaptionCase{"Delete", [] { right_click_workspace(1); },
                    [] { return undo_caption_for("delete", japanese_name()); }, false},
        CaptionCase{"Save", [] { ASSERT_EQ(save_as("E").error, ""); },
                    [] { return undo_caption_for("save", "E"); }, false},
        CaptionCase{"Rename", [] { rename_in_manage(0, "A", "Alpha"); },
                    [] { return undo_caption_for("rename", "Alpha"); }, false},
        CaptionCase{"Move", [] { press_in_manage(2, IDC_MANAGE_UP); },
                    [] { return undo_caption_for("move", "C"); }, false},
        CaptionCase{"AllUndone",
                    [] {
                        right_click_workspace(1);
                        choose_undo();
                    },
                    [] { return ui_wide(L"Undo", L"\u5143\u306B\u623B\u3059"); }, true},
        CaptionCase{"FileInUnicode",
                    [] {
                        right_click_workspace(1);
                        expect_undo_leaves_alone(utf16_file(sim_ini_bytes()));
                    },
                    undo_refused_caption, true}),
    [](const ::testing::TestParamInfo<CaptionCase> &info) { return info.param.label; });

}  // namespace
