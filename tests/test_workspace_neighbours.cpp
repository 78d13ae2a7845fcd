/*
 * Saving or deleting one workspace leaves every other workspace's bytes as
 * they were, and a new one is appended after them.
 */
#include "setups.h"
#include "workspace_ui.h"

/* ---- Saving or deleting one workspace leaves the others alone ---- */

class WorkspaceNeighbours : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        const char *names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            move_window(sim().main, sized(30 + i, 40 + i, 500, 400));
            move_window(filter_window("Levels"), sized(10 + i, 20, 300, 200));
            ASSERT_EQ(save_as(names[i]).error, "");
        }
        before = sim_ini_bytes();
        ASSERT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C"}));
    }
    std::string before;
};

TEST_F(WorkspaceNeighbours, SavingOneKeepsTheOthersBytes) {
    move_window(sim().main, sized(70, 80, 520, 420));
    ShowWindow(filter_window("Sharpen"), SW_SHOWNA);
    ASSERT_EQ(save_as("B").error, "");
    const std::string after = sim_ini_bytes();
    EXPECT_EQ(section_bytes(after, "A"), section_bytes(before, "A"));
    EXPECT_EQ(section_bytes(after, "C"), section_bytes(before, "C"));
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(section_bytes(after, "B"),
              "[B]\r\n" + setups::saved("/main=1 70 80 520 420\r\n/exdlg=1 400 120 240 280\r\n"
                                         "\"Levels\"=1 12 20 300 200\r\n\"Sharpen\"=1 320 90 200 160\r\n"
                                         "\"Noise Reduction\"=1 540 100 260 230\r\n",
                                         2));
}

TEST_F(WorkspaceNeighbours, DeletingOneKeepsTheOthersBytes) {
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(),
              section_bytes(before, "A") + section_bytes(before, "C"));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(WorkspaceNeighbours, SavingANewOneAppendsAfterThem) {
    ASSERT_EQ(save_as("D").error, "");
    const std::string after = sim_ini_bytes();
    ASSERT_GE(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size(), 5), "[D]\r\n");
}
