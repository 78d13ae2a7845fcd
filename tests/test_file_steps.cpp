/*
 * How often each step on a workspace goes through the file: every save,
 * deletion, rename, move, lock, Update, and the undo and redo of each,
 * reads the workspace file at most once and writes it at most once,
 * counted at the plug-in's imports of the calls that read and write it.
 * A step that reads the file again after its change would see another
 * program's edit made in between as its own; one that writes twice
 * leaves a half-made change behind when the second write fails.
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
    const char *label;
    std::function<void()> change;   /* the change, counted when it is the step */
    bool in_manage;                 /* made in the Manage dialog, which then
                                       reads the file once more to show it as
                                       it is now, whoever else wrote it */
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
    int shown = c.in_manage && c.undos == 0 ? 1 : 0;
    EXPECT_LE(counted.reads(), 1 + shown) << counted.profile_reads << " profile reads, "
                                  << counted.opened_to_read << " opened";
    EXPECT_LE(counted.total(), 1);
    EXPECT_GE(counted.total(), 1);
}

std::vector<StepCase> step_cases() {
    struct Change {
        const char *label;
        std::function<void()> made;
        bool in_manage;
    };
    const Change changes[] = {
        {"SaveNew", save_new, false},  {"SaveOver", save_over, false},
        {"Delete", delete_item, false}, {"Rename", rename_one, true},
        {"MoveUp", move_up, true},      {"MoveDown", move_down, true},
        {"Lock", lock_one, true},       {"Update", update_in_use, false}};
    std::vector<StepCase> cases;
    static std::vector<std::string> labels;
    labels.reserve(3 * std::size(changes));
    const char *ways[] = {"", "Undone", "Redone"};
    for (int undos = 0; undos < 3; undos++)
        for (const Change &change : changes) {
            labels.push_back(std::string(change.label) + ways[undos]);
            cases.push_back({labels.back().c_str(), change.made, change.in_manage, undos});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileSteps, ::testing::ValuesIn(step_cases()),
    [](const ::testing::TestParamInfo<StepCase> &info) { return info.param.label; });

}  // namespace
