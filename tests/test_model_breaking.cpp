/*
 * The workspaces and options the plug-in keeps, against what a user sees:
 * sequences of Manage's Up, Down, Rename, Delete and Undo, then File's Undo
 * and Redo, over names alike but for case (ASCII, accented, full-width), a
 * name twice and Japanese names whose second byte is a backslash, with the
 * Workspace submenu's order, ids (which the host's F-key shortcuts are
 * bound to), mark and Manage's rows compared with the file after every
 * step; a file with more sections than there are workspace ids; and
 * option values a user typed, read at start and stored at exit.
 */
#include <ostream>

#include "undo_ui.h"

namespace {

/* Names alike as the plug-in matches them, in the running code page. */
std::vector<std::string> alike_names() {
    if (GetACP() == 932)
        return {sim_ansi(L"\u30BD"), sim_ansi(L"\u8868"), sim_ansi(L"\uFF21\uFF42"),
                sim_ansi(L"\uFF41\uFF22"), "Twice", "ab", sim_ansi(L"\u30BD"), "AB", "Twice",
                sim_ansi(L"\uFF21\uFF22")};
    return {sim_ansi(L"\u00C9a"), "Twice", sim_ansi(L"\u00E9A"), "ab", "Twice", "AB", "Ab",
            sim_ansi(L"\u00C9A")};
}

/* Each section's /main line, which tells the workspaces apart. */
std::vector<std::string> bodies() {
    std::vector<std::string> found;
    for (const std::string &line : ini_lines())
        if (line.rfind("/main=", 0) == 0) found.push_back(line);
    return found;
}

class ModelBreaking : public SimTest, public ::testing::WithParamInterface<unsigned> {
protected:
    SimConfig Config() override { return with_ini(ini_of(alike_names())); }
};

TEST_P(ModelBreaking, ManageStepsKeepTheSubmenuInFileOrderWithItsIds) {
    const std::vector<std::string> start = bodies();
    auto id_of = [&](const std::string &body) {
        for (size_t k = 0; k < start.size(); ++k)
            if (start[k] == body) return static_cast<UINT>(IDM_WORKSPACE_FIRST + k);
        return 0u;
    };
    auto now_marked = [](size_t p) {
        return menu_checked(workspace_submenu(), static_cast<UINT>(p), MF_BYPOSITION);
    };
    open_workspace(3);
    const std::string marked = start[3];
    unsigned seed = GetParam();
    in_manage_dialog([&](HWND dialog) {
        for (int step = 0; step < 80; ++step) {
            seed = seed * 1103515245u + 12345u;
            int count = static_cast<int>(ini_sections().size());
            if (!count) break;
            int row = static_cast<int>((seed >> 8) % count), kind = (seed >> 20) % 5;
            select_row(dialog, row);
            int button = kind < 2 ? IDC_MANAGE_UP : kind < 4 ? IDC_MANAGE_DOWN
                                                             : IDC_MANAGE_DELETE;
            if ((seed >> 4) % 3 == 0) button = IDC_MANAGE_UNDO;
            if ((seed >> 12) % 7 == 0) {
                const std::string old_name = ini_sections()[row];
                std::string name = old_name, refusal;
                for (char &c : name)
                    if (c >= 'a' && c <= 'z') c -= 32;
                    else if (c >= 'A' && c <= 'Z') c += 32;
                if (name == old_name) name += sim_ansi(L"\u30BD") + std::to_string(step);
                rename_row(dialog, row, old_name, name, &refusal);
                button = 0;
            }
            if (button) click(dialog, button);
            std::string trace = "step " + std::to_string(step) + " button " +
                                std::to_string(button) + " row " + std::to_string(row);
            SCOPED_TRACE(trace);
            const std::vector<std::string> now = bodies();
            ASSERT_EQ(workspace_captions(), ini_sections());
            const std::vector<UINT> ids = workspace_ids();
            ASSERT_EQ(ids.size(), now.size());
            for (size_t p = 0; p < now.size(); ++p) {
                EXPECT_EQ(ids[p], id_of(now[p])) << "item " << p;
                EXPECT_EQ(menu_checked(workspace_submenu(), p, MF_BYPOSITION),
                          now[p] == marked)
                    << "item " << p;
            }
            const std::vector<std::string> rows = manage_rows(dialog), names = ini_sections();
            ASSERT_EQ(rows.size(), names.size());
            for (size_t p = 0; p < rows.size(); ++p) {
                int offset = static_cast<int>(ids[p] - IDM_WORKSPACE_FIRST);
                int now = offset < static_cast<int>(start.size()) && offset < 12 ? offset + 1 : 0;
                EXPECT_EQ(rows[p], manage_row(key_column(now, p < 12 ? int(p) + 1 : 0), names[p],
                                              now_marked(p)))
                    << "row " << p;
            }
            if (HasFailure()) return;
        }
    });
    /* Redo and Undo from the File menu over what the dialog did. */
    for (int step = 0; step < 40 && !HasFailure(); ++step) {
        sim_command(step < 20 ? IDM_UNDO : IDM_REDO);
        sim_pump();
        SCOPED_TRACE("menu step " + std::to_string(step));
        const std::vector<std::string> now = bodies();
        ASSERT_EQ(workspace_captions(), ini_sections());
        const std::vector<UINT> ids = workspace_ids();
        ASSERT_EQ(ids.size(), now.size());
        for (size_t p = 0; p < now.size(); ++p) {
            EXPECT_EQ(ids[p], id_of(now[p])) << "item " << p;
            EXPECT_EQ(now_marked(p), now[p] == marked) << "item " << p;
        }
    }
}

/* Each seed, another sequence of steps. */
INSTANTIATE_TEST_SUITE_P(Seeds, ModelBreaking, ::testing::Range(1u, 9u));

}  // namespace

namespace {

constexpr int kPastTheIds = IDM_WORKSPACE_LIMIT - IDM_WORKSPACE_FIRST + 4;

std::string past_the_ids_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, i == kPastTheIds - 1 ? "w%04d" : "W%04d",
                  i == kPastTheIds - 1 ? 4090 : i);
    return name;
}

std::string past_the_ids_file() {
    std::string bytes;
    for (int i = 0; i < kPastTheIds; ++i) bytes += ini_section(past_the_ids_name(i), i % 50);
    return bytes;
}

/* The items are the listed sections in file order. */
void expect_listed_in_file_order(const char *step) {
    SCOPED_TRACE(step);
    const std::vector<std::string> items = workspace_captions(), sections = ini_sections();
    size_t k = 0;
    for (size_t i = 0; i < sections.size() && k < items.size(); ++i)
        k += sections[i] == items[k];
    EXPECT_EQ(k, items.size()) << "item " << k << " " << (k < items.size() ? items[k] : "");
}

class ModelPastTheIds : public SimTest {
protected:
    SimConfig Config() override { return with_ini(past_the_ids_file()); }
};

TEST_F(ModelPastTheIds, StepsOnSectionsPastTheIdsLeaveTheItemsInFileOrder) {
    const int listed = IDM_WORKSPACE_LIMIT - IDM_WORKSPACE_FIRST;
    ASSERT_EQ(GetMenuItemCount(workspace_submenu()), listed);
    open_workspace(4090);
    in_manage_dialog([&](HWND dialog) {
        struct Step { int row; int button; const char *what; int items = listed; };
        const Step steps[] = {
            {kPastTheIds - 1, IDC_MANAGE_UP, "an unlisted alike up"},
            {kPastTheIds - 2, IDC_MANAGE_UP, "again"},
            {listed, IDC_MANAGE_UP, "an unlisted one before the last listed"},
            {listed - 1, IDC_MANAGE_DOWN, "down again"},
            {listed - 1, IDC_MANAGE_DELETE, "a listed one deleted", listed - 1},
            {listed - 1, IDC_MANAGE_UNDO, "and undone"},
            {listed + 1, IDC_MANAGE_DELETE, "an unlisted one deleted"},
            {listed + 1, IDC_MANAGE_UNDO, "and undone"},
        };
        for (const Step &s : steps) {
            select_row(dialog, s.row);
            click(dialog, s.button);
            expect_listed_in_file_order(s.what);
            EXPECT_EQ(GetMenuItemCount(workspace_submenu()), s.items) << s.what;
            EXPECT_TRUE(menu_checked(workspace_submenu(), IDM_WORKSPACE_FIRST + 4090,
                                     MF_BYCOMMAND)) << s.what;
        }
    });
}

}  // namespace

namespace {

/* A value a user typed for an option the host stores, the check it gives
 * at start and what exit stores after `toggles` toggles. Auto load's value
 * is taken as check flags: MF_CHECKED checks it unless MF_BYPOSITION sends
 * the check elsewhere; the others are on for anything but 0. */
struct TypedOption {
    const char *name;
    UINT id;
    const char *key;
    int value;
    int toggles;
    bool checked;
    int stored;
};

void PrintTo(const TypedOption &c, std::ostream *os) { *os << c.name; }

class ModelTypedOption : public SimTest, public ::testing::WithParamInterface<TypedOption> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.settings[GetParam().key] = GetParam().value;
        return config;
    }
};

TEST_P(ModelTypedOption, IsReadAndStoredAsBefore) {
    const TypedOption &c = GetParam();
    EXPECT_EQ(menu_checked(sim_plugin_menu(), c.id), c.checked);
    for (int i = 0; i < c.toggles; ++i) sim_command(c.id);
    sim_exit();
    EXPECT_EQ(sim().settings[c.key], c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelTypedOption,
    ::testing::Values(
        TypedOption{"AutoOne", IDM_AUTO_LOAD, "auto_load", 1, 0, false, 0},
        TypedOption{"AutoOneToggled", IDM_AUTO_LOAD, "auto_load", 1, 1, false, 8},
        TypedOption{"AutoChecked", IDM_AUTO_LOAD, "auto_load", 8, 0, true, 8},
        TypedOption{"AutoNine", IDM_AUTO_LOAD, "auto_load", 9, 0, true, 8},
        TypedOption{"AutoNineToggled", IDM_AUTO_LOAD, "auto_load", 9, 1, true, 0},
        TypedOption{"AutoPopupBit", IDM_AUTO_LOAD, "auto_load", 0x18, 0, true, 8},
        TypedOption{"AutoByPosition", IDM_AUTO_LOAD, "auto_load", 0x408, 0, false, 0},
        TypedOption{"AutoMinusOne", IDM_AUTO_LOAD, "auto_load", -1, 0, false, 0},
        TypedOption{"KeepMinusOne", IDM_KEEP_ON_SCREEN, "keep_on_screen", -1, 0, true, 8},
        TypedOption{"KeepByPosition", IDM_KEEP_ON_SCREEN, "keep_on_screen", 0x400, 1, true, 0},
        TypedOption{"FollowTwo", IDM_FOLLOW_MONITORS, "follow_monitors", 2, 0, true, 8},
        TypedOption{"FollowMinusOne", IDM_FOLLOW_MONITORS, "follow_monitors", -1, 1, true, 0}),
    [](const ::testing::TestParamInfo<TypedOption> &info) {
        return std::string(info.param.name);
    });

}  // namespace
