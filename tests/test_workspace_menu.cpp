/*
 * The Workspace submenu and the commands registered in the host's menus:
 * filled from the file at start, kept in step with saves and right-click
 * deletions, and the workspace ids that the host shortcuts and the menu
 * items carry.
 */
#include <set>

#include "workspace_ui.h"

namespace {

class WorkspaceMenuTest : public SimTest {
protected:
    SimConfig Config() override { return config_with_ini({"A", "B", "C"}); }

    /* Choose workspace `id` through `send` and report which workspace was
     * loaded: its debugger output, and the main window's rectangle. */
    static std::vector<std::string> open_workspace(LRESULT (*send)(UINT),
                                                   UINT id) {
        move_window(sim().main, kAwayRect);
        sim_clear_debug_strings();
        send(id);
        sim_pump();
        return sim_debug_strings();
    }

    static void expect_registered(const SimCommand &command,
                                  const std::string &text, int id, int key,
                                  int modifier) {
        SCOPED_TRACE("command " + std::to_string(id));
        EXPECT_EQ(command.text, text) << hex_bytes(command.text);
        EXPECT_EQ(command.window, sim().plugin);
        EXPECT_EQ(command.id, id);
        EXPECT_EQ(command.key_code, key);
        EXPECT_EQ(command.modifier, modifier);
    }

    /* Open all, Close all and Gather windows come before the shortcuts. */
    static constexpr size_t kFileCommands = 3;

    static void expect_file_commands() {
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

TEST_F(WorkspaceMenuTest, SectionsBecomeItemsAndFKeyShortcuts) {
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8001, 0x8002}));

    expect_file_commands();
    ASSERT_EQ(sim().commands.size(), kFileCommands + 3);
    const char *names[] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k)
        expect_registered(sim().commands[kFileCommands + k], names[k], 0x8000 + k,
                          0x70 + k, 4);
}

TEST_F(WorkspaceMenuTest, OnlyTheFirstTwelveOfFifteenGetShortcuts) {
    std::vector<std::string> names;
    for (int k = 0; k < 15; ++k) names.push_back("Workspace " + std::to_string(k));
    ASSERT_TRUE(Restart(config_with_ini(names)));

    EXPECT_EQ(workspace_captions(), names);
    std::vector<UINT> ids = workspace_ids();
    ASSERT_EQ(ids.size(), 15u);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(ids[k], 0x8000u + k) << k;
    EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), 15u);

    expect_file_commands();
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
    ASSERT_FALSE(sim_ini_exists());
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0)
        << "the placeholder separator must be gone";
    expect_file_commands();
    EXPECT_EQ(sim().commands.size(), kFileCommands);
}

TEST_F(WorkspaceMenuTest, SavingANewNameAppendsItOnceWithTheNextId) {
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
    right_click_workspace(1);
    SimDialogResult saved = save_as("X");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C", "X"}));
    EXPECT_EQ(workspace_ids(), (std::vector<UINT>{0x8000, 0x8002, 0x8003}));

    /* F2 was B's. */
    RECT before = window_rect(sim().main);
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

TEST_F(WorkspaceMenuTest, EveryIdNamesOneWorkspaceThroughRemovalsAndAdditions) {
    struct Step {
        int remove;        /* position to right-click, or -1 */
        const char *save;  /* name to save, or null */
    };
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
        EXPECT_EQ(ini_sections(), captions);
        EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_GE(ids[i], 0x8000u);
            EXPECT_LT(ids[i], 0x9000u);
            EXPECT_EQ(open_workspace(sim_host_command, ids[i]),
                      std::vector<std::string>{captions[i]})
                << "id " << ids[i];
        }
    }
    EXPECT_EQ(workspace_captions(),
              (std::vector<std::string>{"X", "Y", "A", "W"}));
}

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
    names.push_back(GetACP() == 932 ? sim_ansi(L"表示ソポ") : sim_ansi(L"Café"));
    for (const std::string &name : names) {
        SimDialogResult saved = save_as(name);
        ASSERT_TRUE(saved.error.empty()) << saved.error;
    }
    std::vector<std::string> listed = workspace_captions();
    std::vector<UINT> ids = workspace_ids();
    std::string ini = sim_ini_bytes();
    ASSERT_EQ(listed.size(), 6u);

    SimConfig config;
    config.has_ini = true;
    config.ini = ini;
    ASSERT_TRUE(Restart(config));
    EXPECT_EQ(workspace_captions(), listed);
    EXPECT_EQ(workspace_ids(), ids);
    ASSERT_EQ(sim().commands.size(), kFileCommands + 6);
    for (size_t k = 0; k < listed.size(); ++k)
        expect_registered(sim().commands[kFileCommands + k], listed[k], 0x8000 + k,
                          0x70 + k, 4);
}

}  // namespace
