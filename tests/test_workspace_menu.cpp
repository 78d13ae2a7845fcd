/*
 * The Workspace submenu and the commands registered in the host's menus:
 * filled from the file at start, kept in step with saves and right-click
 * deletions, and the workspace ids that the host shortcuts and the menu
 * items carry.
 */
#include <set>

#include "undo_ui.h"

namespace {

// Each test starts from a file with the sections A, B and C, in that order. The helpers assume
// that sim().commands holds the three file commands first and the workspace commands from index
// kFileCommands on, in the order of the sections, so workspace k is looked up at kFileCommands +
// k.
class WorkspaceMenuTest : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B", "C"}); }

    /* Choose workspace `id` through `send` and report which workspace was
     * loaded: its debugger output, and the main window's rectangle. */
    static std::vector<std::string> open_workspace(LRESULT (*send)(UINT),
                                                   UINT id) {
        // The window is put at kAwayRect first, so that a rectangle left by an earlier load cannot
        // pass for the result of this one. If the id loads nothing, the window is still at
        // kAwayRect afterwards, which a caller can check.
        move_window(sim().main, kAwayRect);
        // Cleared just before the send, so the strings returned belong to this choice alone. An
        // empty result then means that no workspace was loaded.
        sim_clear_debug_strings();
        send(id);
        sim_pump();
        return sim_debug_strings();
    }

    static void expect_registered(const SimCommand &command,
                                  const std::string &text, int id, int key,
                                  int modifier) {
        // The callers run this in loops, and a failure inside the helper reports the helper's own
        // line. The id in the trace tells which command was wrong.
        SCOPED_TRACE("command " + std::to_string(id));
        // The texts are ANSI and may hold double-byte characters, so a mismatch also prints the
        // bytes, which stay readable whatever code page the log is shown in.
        EXPECT_EQ(command.text, text) << hex_bytes(command.text);
        EXPECT_EQ(command.window, sim().plugin);
        EXPECT_EQ(command.id, id);
        EXPECT_EQ(command.key_code, key);
        EXPECT_EQ(command.modifier, modifier);
    }

    static void expect_file_commands() {
        // Guards the indexes below. A failed ASSERT returns from this helper alone and the calling
        // test carries on, so callers that index further into the list assert its size themselves.
        ASSERT_GE(sim().commands.size(), kFileCommands);
        expect_registered(sim().commands[0],
                          ui_ansi(L"Open all", L"すべて開く"), IDM_OPEN_ALL,
                          0x4F, 3);
        expect_registered(sim().commands[1],
                          ui_ansi(L"Close all", L"すべて閉じる"),
                          IDM_CLOSE_ALL, 0x57, 3);
        expect_registered(sim().commands[2],
                          ui_ansi(L"Gather windows",
                                  L"\u30A6\u30A3\u30F3\u30C9\u30A6\u3092"
                                  L"\u753B\u9762\u5185\u306B\u96C6\u3081\u308B"),
                          IDM_GATHER_WINDOWS, 0x47, 3);
    }
};

// Ids count up from 0x8000 and key codes from 0x70 (F1), both in the order of the file. C is k =
// 2, so it gets id 0x8002 and key 0x72, which is F3.
TEST_F(WorkspaceMenuTest, SectionsBecomeItemsAndFKeyShortcuts) {
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8001, 0x8002}));

    expect_file_commands();
    // The exact count matters as much as the entries: a command registered twice, or one too many,
    // would pass the loop below unnoticed.
    ASSERT_EQ(sim().commands.size(), kFileCommands + 3);
    const char *names[] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k)
        expect_registered(sim().commands[kFileCommands + k], names[k], 0x8000 + k,
                          0x70 + k, 4);
}

TEST_F(WorkspaceMenuTest, OnlyTheFirstTwelveOfFifteenGetShortcuts) {
    std::vector<std::string> names;
    for (int k = 0; k < 15; ++k) names.push_back("Workspace " + std::to_string(k));
    // Replaces the A, B, C file of the fixture. Registration happens at start, so a longer list
    // has to be there before the plugin comes up.
    ASSERT_TRUE(Restart(config_with_ini(names)));

    EXPECT_EQ(workspace_captions(), names);
    std::vector<UINT> ids = workspace_ids();
    ASSERT_EQ(ids.size(), 15u);
    // All fifteen get ids, 0x8000 to 0x800E, without a gap, although the shortcuts stop at twelve.
    for (int k = 0; k < 15; ++k) EXPECT_EQ(ids[k], 0x8000u + k) << k;
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), 15u);

    expect_file_commands();
    // Twelve commands use the key codes 0x70 to 0x7B, F1 to F12. The items from index 12 on can be
    // chosen in the menu but have no entry here.
    ASSERT_EQ(sim().commands.size(), kFileCommands + 12);
    for (int k = 0; k < 12; ++k)
        expect_registered(sim().commands[kFileCommands + k], names[k], 0x8000 + k,
                          0x70 + k, 4);

    /* The thirteenth has no shortcut but is still a workspace. */
    EXPECT_EQ(open_workspace(sim_command, ids[12]),
              std::vector<std::string>{names[12]});
    EXPECT_TRUE(same_rect(window_rect(sim().main), workspace_rect(12)));
}

TEST_F(WorkspaceMenuTest, NoFileLeavesTheSubmenuEmpty) {
    ASSERT_TRUE(Restart(SimConfig()));
    // Makes sure that the default configuration really has no file. Otherwise an empty submenu
    // might come from a file without sections, which is another case.
    ASSERT_FALSE(sim_ini_exists());
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0)
        << "the placeholder separator must be gone";
    expect_file_commands();
    EXPECT_EQ(sim().commands.size(), kFileCommands);
}

TEST_F(WorkspaceMenuTest, SavingANewNameAppendsItOnceWithTheNextId) {
    // Taken before the first save, so the later comparison shows that saving adds no command,
    // whatever the number was at start.
    size_t registered = sim().commands.size();

    SimDialogResult saved = save_as("X");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    EXPECT_EQ(workspace_captions(),
              (std::vector<std::string>{"A", "B", "C", "X"}));
    EXPECT_EQ(workspace_ids(),
              (std::vector<UINT>{0x8000, 0x8001, 0x8002, 0x8003}));
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C", "X"}));
    /* Shortcuts are given at start only. */
    EXPECT_EQ(sim().commands.size(), registered);

    /* Saving under an existing name rewrites it and lists nothing new. */
    RECT moved = {70, 60, 770, 580};
    // Gives the window a rectangle of its own before the second save. The open at the end first
    // moves the window to kAwayRect, so it can get back to this rectangle only if the save
    // replaced what the section A held.
    move_window(sim().main, moved);
    saved = save_as("A");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    EXPECT_EQ(workspace_captions(),
              (std::vector<std::string>{"A", "B", "C", "X"}));
    EXPECT_EQ(workspace_ids(),
              (std::vector<UINT>{0x8000, 0x8001, 0x8002, 0x8003}));
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C", "X"}));

    EXPECT_EQ(open_workspace(sim_command, 0x8000),
              std::vector<std::string>{"A"});
    EXPECT_TRUE(same_rect(window_rect(sim().main), moved))
        << rect_text(window_rect(sim().main));
}

// Position 1 is B. C moves up to position 1 but keeps 0x8002, so after a deletion an id can no
// longer be worked out from a position.
TEST_F(WorkspaceMenuTest, RightClickDeletesTheWorkspaceAtOnce) {
    right_click_workspace(1);
    EXPECT_FALSE(sim_last_proc_result());
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8002}));
}

/* A shortcut stays registered under its id for the whole run, so an id
 * freed by a deletion must never come back for another workspace. */
TEST_F(WorkspaceMenuTest, RemovedIdsAreNotGivenAgain) {
    // Deleting B leaves 0x8001 unused. X is then given 0x8003, one past the highest id so far, and
    // not the free one.
    right_click_workspace(1);
    SimDialogResult saved = save_as("X");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C", "X"}));
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8002, 0x8003}));

    /* F2 was B's. */
    RECT before = window_rect(sim().main);
    // The host can still send B's id after the deletion. Empty debug output and an unmoved window
    // together show that neither X nor C answers to it.
    sim_clear_debug_strings();
    sim_host_command(0x8001);
    sim_pump();
    EXPECT_TRUE(sim_debug_strings().empty());
    EXPECT_TRUE(same_rect(window_rect(sim().main), before));

    /* F3 is still C's. */
    EXPECT_EQ(open_workspace(sim_host_command, 0x8002),
              std::vector<std::string>{"C"});
    EXPECT_TRUE(same_rect(window_rect(sim().main), workspace_rect(2)));
}

// The names go from A B C to B C, B C X, B X, B X Y, B X Y Z, X Y Z, X Y Z A, X Y A and at last X
// Y A W. A is deleted and later saved again, so a name that comes back is covered as well as new
// ones.
TEST_F(WorkspaceMenuTest, EveryIdNamesOneWorkspaceThroughRemovalsAndAdditions) {
    struct Step {
        int remove;        /* position to right-click, or -1 */
        const char *save;  /* name to save, or null */
    };
    // A step does one thing: it removes by the position current at that moment, or it saves. A
    // position therefore depends on the steps before it, and changing one row can change what the
    // later rows delete.
    const Step steps[] = {{0, nullptr}, {-1, "X"}, {1, nullptr}, {-1, "Y"},
                          {-1, "Z"},    {0, nullptr}, {-1, "A"}, {2, nullptr},
                          {-1, "W"}};
    for (size_t s = 0; s < sizeof steps / sizeof *steps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        if (steps[s].remove >= 0) right_click_workspace(steps[s].remove);
        if (steps[s].save) {
            SimDialogResult saved = save_as(steps[s].save);
            ASSERT_TRUE(saved.error.empty()) << saved.error;
        }
        std::vector<std::string> captions = workspace_captions();
        std::vector<UINT> ids = workspace_ids();
        // File and menu must agree in order as well as in content after every step. The names can
        // be compared directly because none of them holds an '&', which a caption would show
        // doubled.
        EXPECT_EQ(ini_sections(), captions);
        EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            // Ids have to stay from 0x8000 up to 0x8FFF, however many removals and additions have
            // used them up.
            EXPECT_GE(ids[i], 0x8000u);
            EXPECT_LT(ids[i], 0x9000u);
            // Items saved during the run are opened through the host's message too, though no
            // shortcut was registered for them. What an id opens must not depend on whether it had
            // a command at start.
            EXPECT_EQ(open_workspace(sim_host_command, ids[i]),
                      std::vector<std::string>{captions[i]})
                << "id " << ids[i];
        }
    }
    EXPECT_EQ(workspace_captions(),
              (std::vector<std::string>{"X", "Y", "A", "W"}));
}

// Both messages carry the same ids and must have the same effect: the same debug output, the same
// rectangle and the same result. Only the function that sends the id differs between the two rows.
TEST_F(WorkspaceMenuTest, MenuChoiceAndHostShortcutOpenTheSameWorkspace) {
    struct Path {
        const char *name;
        LRESULT (*send)(UINT);
    };
    const Path paths[] = {{"WM_COMMAND", sim_command},
                          {"WM_HOST_COMMAND", sim_host_command}};
    const char *names[] = {"A", "B", "C"};
    for (const Path &path : paths) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(path.name) + " " + names[k]);
            EXPECT_EQ(open_workspace(path.send, 0x8000 + k),
                      std::vector<std::string>{names[k]});
            EXPECT_TRUE(same_rect(window_rect(sim().main), workspace_rect(k)))
                << rect_text(window_rect(sim().main));
            EXPECT_FALSE(sim_last_proc_result());
        }
    }
    /* An id no item carries loads nothing. */
    EXPECT_TRUE(open_workspace(sim_command, 0x8003).empty());
    EXPECT_TRUE(same_rect(window_rect(sim().main), kAwayRect));
}

/* What one run saved is what the next run lists, byte for byte. */
TEST_F(WorkspaceMenuTest, SavedWorkspacesAreListedAgainAfterARestart) {
    std::vector<std::string> names = {"One", "Two words"};
    // In code page 932 the second byte of 表 and of ソ is 0x5C, a backslash, and that of ポ is 0x7C,
    // a bar. Code that goes through a name byte by byte would trip over them. Elsewhere an
    // accented letter stands for the bytes above 0x7F.
    names.push_back(GetACP() == 932 ? sim_ansi(L"表示ソポ") : sim_ansi(L"Café"));
    for (const std::string &name : names) {
        SimDialogResult saved = save_as(name);
        ASSERT_TRUE(saved.error.empty()) << saved.error;
    }
    // Menu, ids and file are all read before the restart, which replaces them. Six names are
    // expected: A, B and C from the fixture and the three just saved.
    std::vector<std::string> listed = workspace_captions();
    std::vector<UINT> ids = workspace_ids();
    std::string ini = sim_ini_bytes();
    ASSERT_EQ(listed.size(), 6u);

    SimConfig config;
    config.has_ini = true;
    config.ini = ini;
    // The new run gets nothing but the bytes of the file. The ids come out equal because nothing
    // was deleted: both runs number six items from 0x8000 to 0x8005. After a deletion the first
    // run would have a gap that the second closes.
    ASSERT_TRUE(Restart(config));
    EXPECT_EQ(workspace_captions(), listed);
    EXPECT_EQ(workspace_ids(), ids);
    // The three saved names had no shortcut in the run that saved them and get one now, as they
    // are in the file at start.
    ASSERT_EQ(sim().commands.size(), kFileCommands + 6);
    for (size_t k = 0; k < listed.size(); ++k)
        expect_registered(sim().commands[kFileCommands + k], listed[k], 0x8000 + k,
                          0x70 + k, 4);
}

}  // namespace

namespace {

/* Workspaces as ini_of() lays them out: the long one at `target` and, at
 * `cut`, the one named by its first 259 bytes. */
struct NamedWorkspaces {
    // The name becomes part of the test's name; target and cut are indexes into names, and so also
    // positions in the menu.
    const char *name;
    std::vector<std::string> names;
    int target;
    int cut;
};
// GoogleTest calls this to describe the parameter in its output. Without it the struct would be
// printed as raw bytes.
void PrintTo(const NamedWorkspaces &c, std::ostream *out) { *out << c.name; }

/* Whole names of the first `count` characters of `wide`, in ANSI. */
std::string first_characters(const std::wstring &wide, size_t count) {
    // The cut is made in wide characters before the conversion, so a double-byte character is
    // never split in the result.
    return sim_ansi(wide.substr(0, count));
}

/* A caption longer than 259 bytes stands for its own workspace, never for
 * the one named by its first 259 bytes (where a cut read would land), in
 * the menu, at opening, at deletion and in the host's shortcuts. */
class LongWorkspaceNames : public SimTest,
                           public ::testing::WithParamInterface<NamedWorkspaces> {
protected:
    SimConfig Config() override { return config_with_ini(GetParam().names); }
};

TEST_P(LongWorkspaceNames, AreListedOpenedAndDeletedWhole) {
    const NamedWorkspaces &c = GetParam();
    ASSERT_EQ(ini_sections(), c.names) << "the file as written";
    EXPECT_EQ(workspace_captions(), c.names);
    // Holds because no case has more than twelve names. With more, the commands would stop at
    // twelve while the names go on.
    ASSERT_EQ(sim().commands.size(), kFileCommands + c.names.size());
    for (size_t k = 0; k < c.names.size(); ++k)
        EXPECT_EQ(sim().commands[kFileCommands + k].text, c.names[k]) << k;

    for (size_t k = 0; k < c.names.size(); ++k) {
        SCOPED_TRACE("workspace " + std::to_string(k));
        move_window(sim().main, kAwayRect);
        sim_clear_debug_strings();
        // This takes a position in the menu and not an id. The window and the debug strings are
        // reset by the two lines before it, so what is checked below comes from this load.
        open_workspace(static_cast<int>(k));
        EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{c.names[k]});
        EXPECT_TRUE(same_rect(window_rect(sim().main),
                              workspace_rect(static_cast<int>(k))));
    }

    /* A save under the shorter name (the longest a name dialog takes)
     * goes into that one alone. */
    RECT moved = {70, 60, 770, 580};
    move_window(sim().main, moved);
    ASSERT_EQ(save_as(c.names[c.cut]).error, "");
    EXPECT_EQ(workspace_captions(), c.names);
    EXPECT_EQ(ini_sections(), c.names);
    // The order matters. The window is still at the saved rectangle, so if the save had also gone
    // into the long name, opening that one would leave it there. Opening it moves the window away,
    // and the return to the saved rectangle then proves that the shorter name was loaded.
    open_workspace(c.target);
    EXPECT_TRUE(same_rect(window_rect(sim().main), workspace_rect(c.target)));
    open_workspace(c.cut);
    EXPECT_TRUE(same_rect(window_rect(sim().main), moved));

    right_click_workspace(c.target);
    // The expected list loses the entry at target. Had the deletion gone by the first 259 bytes,
    // the entry at cut would be missing instead.
    std::vector<std::string> left = c.names;
    left.erase(left.begin() + c.target);
    EXPECT_EQ(ini_sections(), left);
    EXPECT_EQ(workspace_captions(), left);
}

// The pair comes in both orders, since a lookup that takes the first match on a cut name would
// give the right answer by luck in one of them.
std::vector<NamedWorkspaces> long_name_cases() {
    std::vector<NamedWorkspaces> cases;
    std::string ascii(300, 'W');
    cases.push_back({"Ascii300AfterIts259", {ascii.substr(0, 259), ascii, "C"}, 1, 0});
    cases.push_back({"Ascii300BeforeIts259", {ascii, ascii.substr(0, 259), "C"}, 0, 1});
    cases.push_back({"Ascii2000", {std::string(2000, 'L'), std::string(259, 'L')}, 0, 1});
    if (GetACP() == 932) {
        /* 300 characters, 600 bytes; a 259-byte read keeps 129 of them. */
        std::wstring wide;
        // The characters run from U+3042 to U+3091 and then repeat, and each takes two bytes in
        // code page 932. 129 of them make 258 bytes, and the 259th byte would be half of the next
        // one.
        for (int i = 0; i < 300; ++i) wide += static_cast<wchar_t>(L'\u3042' + i % 80);
        cases.push_back({"Japanese300",
                         {first_characters(wide, 129), sim_ansi(wide), "C"}, 1, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, LongWorkspaceNames,
                         ::testing::ValuesIn(long_name_cases()),
                         [](const ::testing::TestParamInfo<NamedWorkspaces> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ within a suite. The texts under test could
                             // not serve as names themselves.
                             return std::string(info.param.name);
                         });

/* Section names match without regard to case, so a name that differs from
 * a listed one only in case is that workspace: saved into, its section and
 * item taking the case typed in their place and with their id, and deleted
 * with it. */
struct CaseVariant {
    // The two spellings are kept as wide strings and converted when the test runs, because their
    // bytes depend on the code page of the machine.
    const char *name;
    std::wstring listed;
    std::wstring typed;
};
void PrintTo(const CaseVariant &c, std::ostream *out) { *out << c.name; }

class NamesDifferingInCase : public SimTest,
                             public ::testing::WithParamInterface<CaseVariant> {
protected:
    SimConfig Config() override {
        // The name under test sits between two others, so an item that moved to the end, or a
        // section written anew there, shows up as a wrong order.
        return config_with_ini({"B", sim_ansi(GetParam().listed), "D"});
    }
};

TEST_P(NamesDifferingInCase, AreOneWorkspace) {
    const CaseVariant &c = GetParam();
    const std::string listed = sim_ansi(c.listed), typed = sim_ansi(c.typed);
    // A character the code page lacks is replaced during conversion and does not come back the
    // same. Such a variant is skipped, since it would test other names than the ones written in
    // the table.
    if (sim_wide(listed) != c.listed || sim_wide(typed) != c.typed)
        GTEST_SKIP() << "not in this code page";
    const std::vector<std::string> names = {"B", listed, "D"};
    ASSERT_EQ(workspace_captions(), names);

    RECT moved = {70, 60, 770, 580};
    move_window(sim().main, moved);
    ASSERT_EQ(save_as(typed).error, "");
    const std::vector<std::string> saved = {"B", typed, "D"};
    EXPECT_EQ(workspace_captions(), saved);
    EXPECT_EQ(ini_sections(), saved);
    // The middle item keeps 0x8001. A save that deleted the old section and added a new one would
    // have brought a fresh id.
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8001, 0x8002}));

    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    open_workspace(1);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{typed});
    EXPECT_TRUE(same_rect(window_rect(sim().main), moved))
        << rect_text(window_rect(sim().main));

    right_click_workspace(1);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"B", "D"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesDifferingInCase,
    ::testing::Values(CaseVariant{"Ascii", L"Work", L"work"},
                      CaseVariant{"AsciiAllUpper", L"Work Space", L"WORK SPACE"},
                      CaseVariant{"Accented", L"\u00c9mile \u0160", L"\u00e9MILE \u0161"},
                      CaseVariant{"FullWidth", L"\uff37\uff4f\uff52\uff4b",
                                  L"\uff57\uff2f\uff32\uff2b"},
                      CaseVariant{"Greek", L"\u0391\u03b2", L"\u03b1\u0392"}),
    [](const ::testing::TestParamInfo<CaseVariant> &info) {
        return std::string(info.param.name);
    });

/* Sections whose names match as the profile functions match names are
 * still workspaces of their own, one item each: a right-click deletes the
 * section at that item's place in the file, every other byte kept, and
 * Undo puts it and its item back there. */
struct AlikeNames {
    // The position is where the right-click lands and also the index of the section in the file.
    // With equal names it is the one thing that tells them apart.
    const char *name;
    std::vector<std::string> names;
    int position;
};
void PrintTo(const AlikeNames &c, std::ostream *out) { *out << c.name; }

class SectionsNamedAlike : public SimTest, public ::testing::WithParamInterface<AlikeNames> {
protected:
    SimConfig Config() override { return config_with_ini(GetParam().names); }
};

TEST_P(SectionsNamedAlike, ARightClickDeletesTheOneAtItsPlace) {
    const AlikeNames &c = GetParam();
    // Taken before the deletion, as the state that Undo has to bring back at the end.
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    std::string bytes;
    std::vector<std::string> captions;
    std::vector<UINT> ids;
    // Builds what must be left. Every remaining section keeps the body and the id of its original
    // index k, not of its new place: MiddleOfThree removes position 1, so W, W and X keep the ids
    // first + 0, first + 2 and first + 3.
    for (int k = 0; k < static_cast<int>(c.names.size()); ++k) {
        if (k == c.position) continue;
        bytes += ini_section(c.names[k], k);
        captions.push_back(c.names[k]);
        ids.push_back(IDM_WORKSPACE_FIRST + k);
    }
    right_click_workspace(c.position);
    EXPECT_EQ(sim_ini_bytes(), bytes);
    EXPECT_EQ(workspace_captions(), captions);
    EXPECT_EQ(workspace_ids(), ids);
    // The caption gives the deleted section's own spelling: for MiddleOfThree it names w, not one
    // of the two W.
    EXPECT_EQ(undo_caption(), undo_caption_for("delete", c.names[c.position]));
    choose_undo();
    expect_snapshot(before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SectionsNamedAlike,
    ::testing::Values(AlikeNames{"OtherCaseFirst", {"Edit", "B", "edit"}, 0},
                      AlikeNames{"OtherCaseLast", {"Edit", "B", "edit"}, 2},
                      AlikeNames{"SameNameSecond", {"A", "B", "A"}, 2},
                      AlikeNames{"MiddleOfThree", {"W", "w", "W", "X"}, 1}),
    [](const ::testing::TestParamInfo<AlikeNames> &info) {
        return std::string(info.param.name);
    });

/* A name with '&' is shown as it is, its '&' doubled in the caption,
 * while everything that reads the caption back gets the name itself. */
class AmpersandNames : public SimTest {
protected:
    // Filled in Config(), because some of the names depend on the code page, and kept here so that
    // the tests can compare with the list the file was made from.
    std::vector<std::string> names;

    SimConfig Config() override {
        // "A&B" is shown as "A&&B", which is also the plain name of the third section. A caption
        // taken for a name without halving its '&' would hit the wrong workspace. "&" alone covers
        // a name with nothing else in it.
        names = {"A&B", "Cut & Roll", "A&&B", "&"};
        if (GetACP() == 932) names.push_back(sim_ansi(L"カット&テロップ"));
        SimConfig config = config_with_ini(names);
        config.filters.push_back(filter_config("Cut&Roll", sized(200, 200, 200, 150)));
        if (GetACP() == 932)
            config.filters.push_back(
                filter_config(sim_ansi(L"カット&テロップ"), sized(210, 210, 200, 150)));
        return config;
    }

    std::vector<std::string> captions_of(const std::vector<std::string> &list) {
        std::vector<std::string> captions;
        for (const std::string &name : list) captions.push_back(caption_of(name));
        return captions;
    }
};

TEST_F(AmpersandNames, WorkspacesShowTheirNamesAndStandForThem) {
    EXPECT_EQ(workspace_captions(), captions_of(names));
    /* The host shows a registered text as a caption of its own menu. */
    ASSERT_EQ(sim().commands.size(), kFileCommands + names.size());
    for (size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(sim().commands[kFileCommands + k].text, caption_of(names[k])) << k;

    for (size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        move_window(sim().main, kAwayRect);
        sim_clear_debug_strings();
        // Opened by id, in the order of the file. The debug output below must give the plain name,
        // with its '&' not doubled.
        sim_host_command(0x8000 + static_cast<UINT>(k));
        sim_pump();
        EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{names[k]});
        EXPECT_TRUE(same_rect(window_rect(sim().main),
                              workspace_rect(static_cast<int>(k))));
    }

    /* Saved again under its name: the same workspace, no new item. */
    ASSERT_EQ(save_as("A&B").error, "");
    EXPECT_EQ(workspace_captions(), captions_of(names));
    EXPECT_EQ(ini_sections(), names);

    ASSERT_EQ(save_as("X&Y").error, "");
    // The file holds the names plain while the menu shows them doubled, so one list is compared as
    // it is and once through captions_of().
    std::vector<std::string> more = names;
    more.push_back("X&Y");
    EXPECT_EQ(workspace_captions(), captions_of(more));
    EXPECT_EQ(ini_sections(), more);

    // Deletes "A&B". The section "A&&B", whose name equals the caption that was clicked, must
    // still be there.
    right_click_workspace(0);
    more.erase(more.begin());
    EXPECT_EQ(ini_sections(), more);
    EXPECT_EQ(workspace_captions(), captions_of(more));
}

TEST_F(AmpersandNames, FilterWindowsShowTheirNamesInTheList) {
    HMENU list = GetSubMenu(sim_plugin_menu(), 1);
    // The list has one item for each filter, in the same order, so index k serves as the item's
    // position, as the offset from IDM_WINDOW_FIRST and as the index in sim().filters.
    ASSERT_EQ(GetMenuItemCount(list), static_cast<int>(sim().filters.size()));
    for (size_t k = 0; k < sim().filters.size(); ++k) {
        SCOPED_TRACE(sim().filters[k].name);
        EXPECT_EQ(menu_text(list, static_cast<UINT>(k)), caption_of(sim().filters[k].name));
        HWND window = sim().filters[k].window;
        // Hidden first, so that being visible afterwards can only come from the command.
        ShowWindow(window, SW_HIDE);
        sim_command(IDM_WINDOW_FIRST + static_cast<UINT>(k));
        sim_pump();
        EXPECT_TRUE(IsWindowVisible(window));
    }
}

/* ---- The mark of the workspace in use ---- */

struct MarkCase {
    const char *name;
    // Run inside the test body once the menu is up. An ASSERT in it leaves the lambda alone, and
    // the checks after it still run.
    std::function<void()> steps;
    std::vector<std::string> marked;     /* the items marked afterwards */
    std::vector<std::string> captions;   /* the submenu afterwards */
};
void PrintTo(const MarkCase &c, std::ostream *out) { *out << c.name; }

class WorkspaceMark : public SimTest, public ::testing::WithParamInterface<MarkCase> {
protected:
    SimConfig Config() override {
        SimConfig config = config_with_ini({"A", "B", "C"});
        // The host menu and the auto_load setting serve the AutoLoad case, where workspace C is
        // loaded on a notification without anyone choosing it.
        config.host_menu = {sim_item("P"), sim_item("C", true)};
        config.settings["auto_load"] = MF_CHECKED;
        return config;
    }
};

// Also used for Redo, which is sent as a menu command like the workspaces.
void choose(UINT id) {
    sim_command(id);
    sim_pump();
}

TEST_P(WorkspaceMark, IsOnTheWorkspaceRestoredOrSavedLast) {
    const MarkCase &c = GetParam();
    EXPECT_TRUE(marked_workspaces().empty());
    // Read before the steps, so that ids[0] to ids[2] are those of A, B and C, wherever the steps
    // move them.
    std::vector<UINT> ids = workspace_ids();
    c.steps();
    EXPECT_EQ(marked_workspaces(), c.marked);
    EXPECT_EQ(workspace_captions(), c.captions);
    /* Items keep their ids wherever they went; a new one gets the next. */
    for (size_t i = 0; i < c.captions.size(); ++i) {
        UINT id = workspace_ids()[i];
        const std::string &name = c.captions[i];
        // The first letter ties an item to its original: "Alpha" and "A" give index 0, "b" gives
        // 1, and "N" is not found and must have the next id, 0x8003. A new case has to keep to
        // this: a renamed workspace keeps its initial, and a new one starts with another letter
        // than A, B or C.
        size_t k = std::string("ABC").find(static_cast<char>(toupper(name[0])));
        UINT expected = k == std::string::npos ? 0x8003 : ids[k];
        EXPECT_EQ(id, expected) << name;
    }
}

// Has to stay above the table below, since objects at namespace scope in one source file are
// initialised in the order they are written.
const std::vector<std::string> kABC = {"A", "B", "C"};

INSTANTIATE_TEST_SUITE_P(
    Steps, WorkspaceMark,
    ::testing::Values(
        MarkCase{"MenuChoice", [] { choose(0x8001); }, {"B"}, kABC},
        MarkCase{"HostShortcutMovesIt",
                 [] {
                     choose(0x8001);
                     sim_host_command(0x8000);
                     sim_pump();
                 },
                 {"A"}, kABC},
        MarkCase{"AutoLoad",
                 [] {
                     sim_notify(0);
                     sim_pump();
                 },
                 {"C"}, kABC},
        MarkCase{"SaveNew",
                 [] {
                     choose(0x8000);
                     ASSERT_EQ(save_as("N").error, "");
                 },
                 {"N"}, {"A", "B", "C", "N"}},
        MarkCase{"SaveOverInOtherCase",
                 [] {
                     // The mark goes from A to the second item, which is B under its newly typed
                     // case and still has B's id.
                     choose(0x8000);
                     ASSERT_EQ(save_as("b").error, "");
                 },
                 {"b"}, {"A", "b", "C"}},
        MarkCase{"FollowsARename",
                 [] {
                     choose(0x8000);
                     rename_in_manage(0, "A", "Alpha");
                 },
                 {"Alpha"}, {"Alpha", "B", "C"}},
        MarkCase{"MovesWithAMoveDown",
                 [] {
                     // The mark must follow A to position 1. One remembered by position would now
                     // be on B.
                     choose(0x8000);
                     press_in_manage(0, IDC_MANAGE_DOWN);
                 },
                 {"A"}, {"B", "A", "C"}},
        MarkCase{"StaysWhenAnotherMovesUp",
                 [] {
                     choose(0x8000);
                     press_in_manage(2, IDC_MANAGE_UP);
                 },
                 {"A"}, {"A", "C", "B"}},
        MarkCase{"StaysThroughTheUndoOfAMove",
                 [] {
                     choose(0x8002);
                     press_in_manage(2, IDC_MANAGE_UP);
                     choose_undo();
                 },
                 {"C"}, kABC},
        MarkCase{"StaysThroughTheUndoOfARename",
                 [] {
                     choose(0x8000);
                     rename_in_manage(0, "A", "Alpha");
                     choose_undo();
                 },
                 {"A"}, kABC},
        MarkCase{"GoesWithADelete",
                 [] {
                     // C takes over position 1 when B goes, and must not inherit the mark.
                     choose(0x8001);
                     right_click_workspace(1);
                 },
                 {}, {"A", "C"}},
        MarkCase{"StaysWhenAnotherIsDeletedAndPutBack",
                 [] {
                     // Deleting A moves B from position 1 to 0 and Undo moves it back, and the
                     // mark has to stay with B both times.
                     choose(0x8001);
                     right_click_workspace(0);
                     choose_undo();
                 },
                 {"B"}, kABC},
        MarkCase{"GoesWithTheUndoOfASaveNew",
                 [] {
                     // Nothing was marked before the save, so undoing it leaves no item with a
                     // mark.
                     ASSERT_EQ(save_as("N").error, "");
                     choose_undo();
                 },
                 {}, kABC},
        MarkCase{"ComesBackWithTheRedoOfASaveNew",
                 [] {
                     ASSERT_EQ(save_as("N").error, "");
                     choose_undo();
                     choose(IDM_REDO);
                 },
                 {"N"}, {"A", "B", "C", "N"}},
        MarkCase{"ComesBackWithTheUndoOfItsDelete",
                 [] {
                     choose(0x8001);
                     right_click_workspace(1);
                     choose_undo();
                 },
                 {"B"}, kABC},
        MarkCase{"StaysWhereARestoreSinceTheDeletePutIt",
                 [] {
                     // Undo brings B back, but C was restored in the meantime and is now the
                     // workspace in use, so the mark does not return to B.
                     choose(0x8001);
                     right_click_workspace(1);
                     choose(0x8002);
                     choose_undo();
                 },
                 {"C"}, kABC},
        MarkCase{"GoesAndComesBackWithRedoAndUndoOfItsDelete",
                 [] {
                     choose(0x8001);
                     right_click_workspace(1);
                     choose_undo();
                     choose(IDM_REDO);
                     // Checked halfway, since the final state alone would look the same if Redo
                     // had left the mark on something.
                     EXPECT_TRUE(marked_workspaces().empty());
                     choose_undo();
                 },
                 {"B"}, kABC}),
    [](const ::testing::TestParamInfo<MarkCase> &info) { return info.param.name; });

/* The mark is memory only: restoring and saving write what they wrote
 * before, and a new run starts with no item marked. */
TEST_F(WorkspaceMenuTest, TheMarkIsNotWritten) {
    const std::string bytes = sim_ini_bytes();
    sim_command(0x8001);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), bytes);
    // Shows that there was a mark to lose. Without this the empty list after the restart would
    // prove nothing.
    EXPECT_EQ(marked_workspaces(), std::vector<std::string>{"B"});
    ASSERT_TRUE(Restart(with_ini(bytes)));
    EXPECT_TRUE(marked_workspaces().empty());
}

}  // namespace
