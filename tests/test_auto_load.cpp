/*
 * Auto load: on the host's signal, the workspaces named by the checked
 * entries of the host's fifth menu (up to its first separator) are loaded,
 * provided the Auto load option is checked and the host's context is not
 * busy; and a save under the checked name in another case than its
 * section's, which gives the section the case typed so that Auto load,
 * which matches names exactly, finds it.
 */
#include "undo_ui.h"

namespace {

const std::string kLong(300, 'L');
const std::vector<std::string> kWorkspaces = {"P", "Q", "R", "S&T",
                                              kLong.substr(0, 259), kLong};

struct AutoLoadCase {
    std::string name;
    std::vector<SimMenuItem> host_menu;
    std::vector<std::string> loaded;  /* in order */
    int auto_load = MF_CHECKED;
    int context_busy = 0;
    WPARAM wparam = 0;
    int main_menu_popups = 6;
};
void PrintTo(const AutoLoadCase &c, std::ostream *out) { *out << c.name; }

class AutoLoadTest : public SimTest,
                     public ::testing::WithParamInterface<AutoLoadCase> {
protected:
    SimConfig Config() override {
        const AutoLoadCase &c = GetParam();
        SimConfig config = config_with_ini(kWorkspaces);
        config.host_menu = c.host_menu;
        config.settings["auto_load"] = c.auto_load;
        config.context_busy = c.context_busy;
        config.main_menu_popups = c.main_menu_popups;
        return config;
    }
};

RECT rect_of(const std::string &workspace) {
    for (size_t i = 0; i < kWorkspaces.size(); ++i)
        if (kWorkspaces[i] == workspace) return workspace_rect(static_cast<int>(i));
    return kAwayRect;
}

TEST_P(AutoLoadTest, LoadsTheCheckedHostEntriesWhenItMay) {
    const AutoLoadCase &c = GetParam();
    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    sim_notify(c.wparam);
    EXPECT_FALSE(sim_last_proc_result());
    sim_pump();

    EXPECT_EQ(sim_debug_strings(), c.loaded);
    RECT expected = c.loaded.empty() ? kAwayRect : rect_of(c.loaded.back());
    EXPECT_TRUE(same_rect(window_rect(sim().main), expected))
        << rect_text(window_rect(sim().main)) << " instead of "
        << rect_text(expected);
    if (c.wparam != 0) {
        EXPECT_EQ(sim().context_busy_calls, 0) << "asked for another signal";
    }
    if (!c.loaded.empty()) {
        EXPECT_EQ(sim().context_busy_calls, 1);
    }
}

const std::vector<SimMenuItem> kPChecked = {sim_item("Alpha"), sim_item("P", true),
                                            sim_item("Beta"), sim_separator(),
                                            sim_item("Delta")};

AutoLoadCase with(AutoLoadCase c, int auto_load, int busy, WPARAM wparam) {
    c.auto_load = auto_load;
    c.context_busy = busy;
    c.wparam = wparam;
    return c;
}

/* An entry that opens a submenu is an entry, whatever its item count:
 * GetMenuState reports the count in its high byte, where 8 to 15 (24 to
 * 31, ...) look like the separator's bit. */
std::vector<AutoLoadCase> submenu_cases() {
    std::vector<AutoLoadCase> cases;
    for (int items : {0, 1, 7, 8, 15, 16, 24, 31, 40}) {
        cases.push_back({"SubmenuOf" + std::to_string(items) + "Items",
                         {sim_submenu("Alpha", items), sim_item("P", true),
                          sim_separator(), sim_item("Q", true)},
                         {"P"}});
    }
    cases.push_back({"CheckedSubmenuEntry",
                     {sim_submenu("Q", 8, true), sim_item("P", true), sim_separator()},
                     {"Q", "P"}});
    return cases;
}

std::vector<AutoLoadCase> auto_load_cases() {
    std::vector<AutoLoadCase> cases = {
        AutoLoadCase{"CheckedEntryBeforeTheSeparator", kPChecked, {"P"}},
        AutoLoadCase{"CheckedEntryAfterTheSeparatorIsNotLookedAt",
                     {sim_item("Alpha"), sim_separator(), sim_item("P", true)},
                     {}},
        AutoLoadCase{"NoSeparatorAtAll", {sim_item("Alpha"), sim_item("Q", true)}, {"Q"}},
        AutoLoadCase{"NoWorkspaceOfThatName",
                     {sim_item("Z", true), sim_item("P"), sim_separator()}, {}},
        AutoLoadCase{"SeveralCheckedEntriesInMenuOrder",
                     {sim_item("Q", true), sim_item("Alpha"), sim_item("P", true),
                      sim_item("Z", true), sim_separator(), sim_item("R", true)},
                     {"Q", "P"}},
        /* Names are compared as they are: no match in another case. */
        AutoLoadCase{"AnotherCaseIsAnotherName", {sim_item("p", true)}, {}},
        /* The host's caption matches whether it doubles the '&' or not. */
        AutoLoadCase{"AmpersandAsItIs", {sim_item("S&T", true), sim_separator()}, {"S&T"}},
        AutoLoadCase{"AmpersandDoubled", {sim_item("S&&T", true), sim_separator()}, {"S&T"}},
        AutoLoadCase{"CaptionLongerThan259Bytes", {sim_item(kLong, true)}, {kLong}},
        AutoLoadCase{"CaptionOf259Bytes", {sim_item(kLong.substr(0, 259), true)},
                     {kLong.substr(0, 259)}},
        with(AutoLoadCase{"AutoLoadUnchecked", kPChecked, {}}, 0, 0, 0),
        with(AutoLoadCase{"ContextBusy", kPChecked, {}}, MF_CHECKED, 1, 0),
        with(AutoLoadCase{"Signal10000", kPChecked, {}}, MF_CHECKED, 0, 0x10000),
        with(AutoLoadCase{"Signal20000", kPChecked, {}}, MF_CHECKED, 0, 0x20000),
        with(AutoLoadCase{"Signal1", kPChecked, {}}, MF_CHECKED, 0, 1),
        AutoLoadCase{"HostWithoutAFifthMenu", kPChecked, {}, MF_CHECKED, 0, 0, 4},
        AutoLoadCase{"HostWithoutAMenuBar", kPChecked, {}, MF_CHECKED, 0, 0, 0}};
    for (const AutoLoadCase &c : submenu_cases()) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoLoadTest, ::testing::ValuesIn(auto_load_cases()),
                         [](const ::testing::TestParamInfo<AutoLoadCase> &info) {
                             return info.param.name;
                         });

class AutoLoadOptionTest : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config = config_with_ini(kWorkspaces);
        config.host_menu = kPChecked;
        return config;
    }

    static std::vector<std::string> notify() {
        sim_clear_debug_strings();
        sim_notify(0);
        sim_pump();
        return sim_debug_strings();
    }
};

/* The option's check in the menu decides, not the setting read at start. */
TEST_F(AutoLoadOptionTest, FollowsTheOptionChosenDuringTheRun) {
    EXPECT_TRUE(notify().empty());
    sim_command(IDM_AUTO_LOAD);
    EXPECT_EQ(notify(), std::vector<std::string>{"P"});
    sim_command(IDM_AUTO_LOAD);
    EXPECT_TRUE(notify().empty());
}

/* A workspace saved under the name of the host's checked entry is the one
 * that Auto load restores, in the same run. */
TEST_F(AutoLoadOptionTest, RestoresAWorkspaceSavedUnderTheCheckedName) {
    SimConfig config;
    config.host_menu = {sim_item("Late", true), sim_separator()};
    config.settings["auto_load"] = MF_CHECKED;
    ASSERT_TRUE(Restart(config));

    const RECT saved_at = {80, 90, 780, 610};
    move_window(sim().main, saved_at);
    SimDialogResult saved = save_as("Late");
    ASSERT_TRUE(saved.error.empty()) << saved.error;
    ASSERT_EQ(workspace_captions(), std::vector<std::string>{"Late"});

    move_window(sim().main, kAwayRect);
    EXPECT_EQ(notify(), std::vector<std::string>{"Late"});
    EXPECT_TRUE(same_rect(window_rect(sim().main), saved_at))
        << rect_text(window_rect(sim().main));
}

/* Saving under the checked entry's name, typed in a case no section has,
 * renames the first section that matches it regardless of case to the
 * case typed: its place, item and id kept. Undo takes the save and the
 * rename back as one step. A name whose exact case a section has is saved
 * as it is. */
struct CaseCase {
    const char *label;
    std::function<std::vector<std::string>()> before;   /* the sections */
    std::function<std::string()> typed;
    std::function<std::vector<std::string>()> after;
    size_t saved;   /* the section of `after` that the save went into */
};
void PrintTo(const CaseCase &c, std::ostream *out) { *out << c.label; }

class SaveInAnotherCase : public SimTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(SaveInAnotherCase, GivesTheSectionTheTypedCaseForAutoLoad) {
    const CaseCase &c = GetParam();
    const std::string typed = c.typed();
    if (typed.empty()) GTEST_SKIP() << "needs code page 932";
    SimConfig config = config_with_ini(c.before());
    config.host_menu = {sim_item("Other"), sim_item(typed, true), sim_separator()};
    config.settings["auto_load"] = MF_CHECKED;
    ASSERT_TRUE(Restart(config));
    WorkspaceSnapshot before = WorkspaceSnapshot::take();

    const RECT saved_at = {70, 60, 770, 580};
    move_window(sim().main, saved_at);
    ASSERT_EQ(save_as(typed).error, "");
    const std::vector<std::string> after = c.after();
    EXPECT_EQ(ini_sections(), after);
    EXPECT_EQ(workspace_captions(), after);
    EXPECT_EQ(workspace_ids(), before.ids);
    EXPECT_EQ(undo_caption(), undo_caption_for("save", after[c.saved]));

    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    sim_notify(0);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{typed});
    EXPECT_TRUE(same_rect(window_rect(sim().main), saved_at))
        << rect_text(window_rect(sim().main));

    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

using Names = std::vector<std::string>;

/* Full-width letters have cases too; in code page 932 their second bytes
 * are not the ASCII letters they would be taken for byte by byte. */
std::string in_932(const wchar_t *text) { return GetACP() == 932 ? sim_ansi(text) : ""; }

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveInAnotherCase,
    ::testing::Values(
        CaseCase{"AsciiCaseOnly", [] { return Names{"A", "editing", "B"}; },
                 [] { return std::string("Editing"); },
                 [] { return Names{"A", "Editing", "B"}; }, 1},
        CaseCase{"JapaneseWithFullWidthLetters",
                 [] { return Names{"A", in_932(L"\u7DE8\u96C6\uFF45\uFF44\uFF49\uFF54")}; },
                 [] { return in_932(L"\u7DE8\u96C6\uFF25\uFF24\uFF29\uFF34"); },
                 [] { return Names{"A", in_932(L"\u7DE8\u96C6\uFF25\uFF24\uFF29\uFF34")}; }, 1},
        CaseCase{"JapaneseWithAsciiLetters",
                 [] { return Names{in_932(L"\u7DE8\u96C6edit"), "B"}; },
                 [] { return in_932(L"\u7DE8\u96C6Edit"); },
                 [] { return Names{in_932(L"\u7DE8\u96C6Edit"), "B"}; }, 0},
        CaseCase{"FirstOfTwoInOtherCases", [] { return Names{"EDITING", "B", "editing"}; },
                 [] { return std::string("Editing"); },
                 [] { return Names{"Editing", "B", "editing"}; }, 0},
        CaseCase{"ExactCaseTakenAsItIs", [] { return Names{"editing", "Editing"}; },
                 [] { return std::string("Editing"); },
                 [] { return Names{"editing", "Editing"}; }, 0},
        CaseCase{"SameCase", [] { return Names{"A", "Editing"}; },
                 [] { return std::string("Editing"); },
                 [] { return Names{"A", "Editing"}; }, 1}),
    [](const ::testing::TestParamInfo<CaseCase> &info) { return info.param.label; });

/* A file with a byte-order mark is not one whose bytes Quillorn rewrites:
 * the save goes into the matching section as it is, nothing else of the
 * file changes, and there is nothing to undo. */
TEST_F(AutoLoadOptionTest, ASaveInAnotherCaseKeepsTheCaseOfAFileWithAByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    SimConfig config = with_ini(bom + ini_of({"editing"}));
    config.host_menu = {sim_item("Editing", true), sim_separator()};
    config.settings["auto_load"] = MF_CHECKED;
    ASSERT_TRUE(Restart(config));
    ASSERT_EQ(save_as("Editing").error, "");
    EXPECT_EQ(sim_ini_bytes().substr(0, 3), bom);
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"editing"});
    EXPECT_TRUE(undo_grayed());
}

}  // namespace
