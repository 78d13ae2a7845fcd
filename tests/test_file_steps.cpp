/*
 * How often each step on a workspace goes through the file: every save,
 * deletion, rename, move, lock, Update, and the undo and redo of each,
 * reads the workspace file at most once and writes it once, counted at the
 * plug-in's imports of the calls that read and write it; the Manage
 * dialog shows the file as its step wrote it, without reading it again.
 * Each read of a file written in the last moments costs the platform a
 * parse of the whole file, and a step that writes twice leaves half a
 * change behind when the second write fails.
 */
#include "undo_ui.h"

namespace {

/* Counting starts as the step starts: the dialog a step opens in reads
 * the file to show it, which is no part of the step. */
void count_from_here() { ASSERT_TRUE(sim_watch_writes()); }

void save_new() {
    count_from_here();
    ASSERT_EQ(save_as("New").error, "");
}
void save_over() {
    move_window(sim().main, kAwayRect);
    count_from_here();
    ASSERT_EQ(save_as("C").error, "");
}
void delete_item() {
    count_from_here();
    right_click_workspace(1);
    sim_pump();
}
void in_manage(int row, int button) {
    in_manage_dialog([=](HWND dialog) {
        select_row(dialog, row);
        count_from_here();
        click(dialog, button);
    });
}
/* The rename is the step once the new name is given. */
void rename_one() {
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 2);
        EXPECT_TRUE(with_dialog_over(dialog, IDC_MANAGE_RENAME, [](HWND names) {
            set_edit_text(rename_edit(names), "Renamed");
            count_from_here();
            click(names, IDOK);
        }));
    });
}
void delete_in_manage() { in_manage(1, IDC_MANAGE_DELETE); }
void move_up() { in_manage(2, IDC_MANAGE_UP); }
void move_down() { in_manage(0, IDC_MANAGE_DOWN); }
void lock_one() { in_manage(2, IDC_MANAGE_LOCKED); }
void update_in_use() {
    open_workspace(2);
    move_window(sim().main, kAwayRect);
    open_file_menu();
    count_from_here();
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
}
void undo_counted() {
    count_from_here();
    choose_undo();
}
void redo_counted() {
    count_from_here();
    sim_command(IDM_REDO);
    sim_pump();
}

struct StepCase {
    std::string label;
    std::function<void()> change;   /* the change, counted when it is the step */
    int undos;                      /* 0: the change is the step; 1: then its undo;
                                       2: then its undo and redo */
};
void PrintTo(const StepCase &c, std::ostream *out) { *out << c.label; }

class FileSteps : public SimTest, public ::testing::WithParamInterface<StepCase> {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_P(FileSteps, ReadTheFileOnceAndWriteItOnce) {
    const StepCase &c = GetParam();
    std::string before = sim_ini_bytes();
    c.change();
    if (c.undos >= 1) undo_counted();
    if (c.undos >= 2) redo_counted();
    SimWrites counted = sim().writes;
    if (c.undos == 1) EXPECT_EQ(sim_ini_bytes(), before);
    else EXPECT_NE(sim_ini_bytes(), before) << "the step changed nothing";
    EXPECT_LE(counted.reads(), 1) << counted.profile_reads << " profile reads, "
                                  << counted.opened_to_read << " opened";
    EXPECT_EQ(counted.total(), 1);
}

std::vector<StepCase> step_cases() {
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"SaveNew", save_new},     {"SaveOver", save_over},
        {"Delete", delete_item},   {"DeleteInManage", delete_in_manage},
        {"Rename", rename_one},    {"MoveUp", move_up},
        {"MoveDown", move_down},   {"Lock", lock_one},
        {"Update", update_in_use}};
    const char *ways[] = {"", "Undone", "Redone"};
    std::vector<StepCase> cases;
    for (int undos = 0; undos < 3; undos++)
        for (const auto &[label, change] : changes)
            cases.push_back({std::string(label) + ways[undos], change, undos});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileSteps, ::testing::ValuesIn(step_cases()),
    [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.label; });

}  // namespace
