/*
 * Renaming in the Manage workspaces dialog through the rename dialog, whose
 * field scrolls: the whole name is proposed, of any length; OK on it
 * unchanged changes nothing; a name wider than the field, typed at its end,
 * made short or made long, is saved whole, never cut; typing stops at the
 * limit names have, a typed name longer than a save takes is refused at
 * OK, and a longer hand-made name stays editable until it is short enough.
 */
#include "undo_ui.h"

namespace {

class RenameWholeNames : public SimTest {
protected:
    /* Opens the rename dialog on row i; `script` gets it and what it proposed. */
    static void rename(HWND dialog, int i, std::function<void(HWND, const std::string &)> script) {
        select_row(dialog, i);
        bool appeared = with_dialog_over(dialog, IDC_MANAGE_RENAME, [&](HWND names) {
            script(names, window_text(rename_edit(names)));
        });
        EXPECT_TRUE(appeared);
    }
};

/* Names a 260-byte buffer would cut, one of them inside a double-byte
 * character where the code page has them. */
std::vector<std::string> long_names() {
    if (GetACP() == 932)
        return {std::string(300, 'r'), std::string(258, 'a') + sim_ansi(L"\u8868\u793A"),
                sim_ansi(std::wstring(140, L'\u8868'))};
    return {std::string(300, 'r'), std::string(250, 'a') + sim_ansi(std::wstring(20, L'\u00E9'))};
}

TEST_F(RenameWholeNames, ProposesTheWholeNameAndChangesNothingWhenItIsKept) {
    for (const std::string &name : long_names()) {
        SCOPED_TRACE(hex_bytes(name.substr(250)));
        ASSERT_TRUE(Restart(config_with_ini({"A", name, "C"})));
        WorkspaceSnapshot before = WorkspaceSnapshot::take();
        in_manage_dialog([&](HWND dialog) {
            rename(dialog, 1, [&](HWND names, const std::string &proposed) {
                EXPECT_EQ(proposed, name) << hex_bytes(proposed.substr(250));
                EXPECT_TRUE(ok_enabled(names));
                click(names, IDOK);
            });
            EXPECT_EQ(manage_status(dialog), "");
            EXPECT_EQ(manage_rows(dialog)[1], "\tF2\t" + name);
        });
        expect_snapshot(before);
        EXPECT_TRUE(undo_grayed());
    }
}

/* A name wider than the field: the field scrolls, and what is saved is
 * the whole text, typed or set. */
struct WideCase {
    const char *label;
    std::function<std::string()> old_name;
    std::string typed;                                            /* at the end */
    std::function<std::string(const std::string &)> set;          /* or set whole */
};
void PrintTo(const WideCase &c, std::ostream *out) { *out << c.label; }

class RenameWide : public RenameWholeNames, public ::testing::WithParamInterface<WideCase> {};

TEST_P(RenameWide, IsSavedWholeAndUndoneWhole) {
    const WideCase &c = GetParam();
    const std::string old_name = c.old_name();
    if (old_name.empty()) GTEST_SKIP() << "needs code page 932";
    ASSERT_TRUE(Restart(config_with_ini({"A", old_name, "C"})));
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    std::string name;
    in_manage_dialog([&](HWND dialog) {
        rename(dialog, 1, [&](HWND names, const std::string &proposed) {
            EXPECT_EQ(proposed, old_name);
            HWND edit = rename_edit(names);
            EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_AUTOHSCROLL);
            if (c.set) {
                set_edit_text(edit, c.set(old_name));
            } else {
                SendMessageA(edit, EM_SETSEL, old_name.size(), old_name.size());
                sim_type(edit, c.typed);
            }
            name = window_text(edit);
            click(names, IDOK);
            EXPECT_FALSE(dialog_open(names)) << rename_status(names);
        });
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[1], "\tF2\t" + name);
    });
    EXPECT_EQ(name, c.set ? c.set(old_name) : old_name + c.typed);
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", name, "C"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", name, "C"}));
    choose_undo();
    expect_snapshot(before);
}

std::string long_latin() { return std::string(200, 'n') + " ...X"; }

INSTANTIATE_TEST_SUITE_P(
    Names, RenameWide,
    ::testing::Values(
        WideCase{"LongNameTypedAtItsEnd", [] { return long_latin() + std::string(4, 'x'); },
                 " end", nullptr},
        WideCase{"LongNameMadeShort", [] { return long_latin() + std::string(4, 'x'); }, "",
                 [](const std::string &) { return std::string("Short"); }},
        WideCase{"ShortNameMadeLong", [] { return std::string("B"); }, "",
                 [](const std::string &) { return long_latin() + std::string(4, 'x'); }},
        WideCase{"LongJapaneseName",
                 [] { return GetACP() == 932 ? sim_ansi(std::wstring(60, L'\u8868')) : ""; }, "",
                 [](const std::string &old) { return old + sim_ansi(L"\u793A"); }}),
    [](const ::testing::TestParamInfo<WideCase> &info) { return info.param.label; });

/* Typing stops at the limit a name has, as in the save's dialog, whatever
 * the characters' width: the text typed up to it is renamed to whole, when
 * a save takes it too. 256 full-width characters are 512 bytes in code
 * page 932, more than the 259 a save takes: OK refuses them, saying so,
 * and nothing is renamed. */
struct Filler {
    const char *label;
    wchar_t character;
};
void PrintTo(const Filler &c, std::ostream *out) { *out << c.label; }

class RenameTypingLimit : public RenameWholeNames,
                          public ::testing::WithParamInterface<Filler> {};

TEST_P(RenameTypingLimit, TheLongestTypedNameIsRenamedWhole) {
    const std::string one = sim_ansi(std::wstring(1, GetParam().character));
    if (sim_wide(one) != std::wstring(1, GetParam().character))
        GTEST_SKIP() << "the code page cannot hold it";
    const bool fits = 256 * one.size() <= 259;
    ASSERT_TRUE(Restart(config_with_ini({"A", "B"})));
    std::string typed;
    in_manage_dialog([&](HWND dialog) {
        rename(dialog, 0, [&](HWND names, const std::string &) {
            HWND edit = rename_edit(names);
            set_edit_text(edit, "");
            for (int k = 0; k < 300; ++k) sim_type(edit, one);
            typed = window_text(edit);
            click(names, IDOK);
            EXPECT_EQ(dialog_open(names), !fits);
            if (!fits) {
                EXPECT_EQ(window_wtext(GetDlgItem(names, IDC_RENAME_STATUS)), rename_too_long());
                click(names, IDCANCEL);
            }
        });
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[0], "\tF1\t" + (fits ? typed : std::string("A")));
    });
    EXPECT_EQ(sim_wide(typed), std::wstring(256, GetParam().character));
    if (!fits) {
        EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B"}));
        EXPECT_TRUE(undo_grayed());
        return;
    }
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{typed, "B"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{typed, "B"}));
    EXPECT_EQ(undo_caption(), undo_caption_for("rename", typed));
    choose_undo();
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RenameTypingLimit,
    ::testing::Values(Filler{"Wide", L'W'}, Filler{"Narrow", L'i'},
                      Filler{"FullWidth", L'\u8868'}),
    [](const ::testing::TestParamInfo<Filler> &info) { return info.param.label; });

/* A hand-made name longer than typing allows is held whole and stays
 * editable: a character taken away can be typed again, no more, whatever
 * bytes its characters take. Still longer than a save takes, it is refused
 * at OK; cut to what a save takes, it is renamed to. */
TEST_F(RenameWholeNames, ANameLongerThanTheLimitStaysEditable) {
    struct Case { std::wstring name; int fits; };   /* the characters a save takes */
    std::vector<Case> cases = {{std::wstring(300, L'r'), 259}};
    if (GetACP() == 932) cases.push_back({std::wstring(300, L'\u8868'), 129});
    for (const Case &c : cases) {
        const std::string old_name = sim_ansi(c.name);
        const std::string kept = sim_ansi(c.name.substr(0, c.fits));
        ASSERT_TRUE(Restart(config_with_ini({"A", old_name})));
        in_manage_dialog([&](HWND dialog) {
            rename(dialog, 1, [&](HWND names, const std::string &proposed) {
                EXPECT_EQ(proposed, old_name);
                HWND edit = rename_edit(names);
                SendMessageA(edit, EM_SETSEL, 300, 300);
                sim_type(edit, "\b");
                EXPECT_EQ(window_wtext(edit), c.name.substr(0, 299));
                sim_type(edit, "st");
                EXPECT_EQ(window_text(edit), sim_ansi(c.name.substr(0, 299)) + "s");
                click(names, IDOK);
                ASSERT_TRUE(dialog_open(names));
                EXPECT_EQ(window_wtext(GetDlgItem(names, IDC_RENAME_STATUS)), rename_too_long());
                SendMessageA(edit, EM_SETSEL, c.fits, 300);
                sim_type(edit, "\b");
                EXPECT_EQ(window_text(edit), kept);
                click(names, IDOK);
                EXPECT_FALSE(dialog_open(names));
            });
            EXPECT_EQ(manage_rows(dialog)[1], "\tF2\t" + kept);
        });
        EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", kept}));
    }
}

}  // namespace
