/*
 * Renaming in the Manage workspaces dialog through the save dialog's
 * template, whose field does not scroll: the whole name is proposed, of any
 * length; OK on it unchanged changes nothing; and a rename whose proposal
 * or accepted text is wider than the field can show is not saved, the
 * status line saying why. "Wider" is the edit control's own judgement: the
 * longest text that typing into the field lets through shows whole, one
 * character more does not.
 */
#include "undo_ui.h"

namespace {

std::string not_shown_whole() {
    return ui_ansi(L"Not renamed: the field could not show the whole name.",
                   L"\u540D\u524D\u5168\u4F53\u3092\u6B04\u306B\u8868\u793A\u3067\u304D"
                   L"\u306A\u3044\u305F\u3081\u3001\u540D\u524D\u3092\u5909\u66F4\u3057"
                   L"\u3066\u3044\u307E\u305B\u3093\u3002");
}

class RenameWholeNames : public SimTest {
protected:
    /* Opens the name dialog on row i; `script` gets it and what it proposed. */
    static void rename(HWND dialog, int i, std::function<void(HWND, const std::string &)> script) {
        select_row(dialog, i);
        bool appeared = with_name_dialog_over(dialog, IDC_MANAGE_RENAME, [&](HWND names) {
            script(names, window_text(name_edit(names)));
        });
        EXPECT_TRUE(appeared);
    }

    /* Row i renamed to `name`, put into the field whole. */
    static void rename_to(HWND dialog, int i, const std::string &name) {
        rename(dialog, i, [&](HWND names, const std::string &) {
            set_edit_text(name_edit(names), name);
            click(names, IDOK);
        });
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
            EXPECT_EQ(manage_rows(dialog)[1], "F2\t" + name);
        });
        expect_snapshot(before);
        EXPECT_TRUE(undo_grayed());
    }
}

/* The field shows some fifty Latin letters: a hand-made name of 209 is
 * wider than it at any size of font. */
struct UnseenCase {
    const char *label;
    std::function<std::string()> old_name;
    std::function<std::string(const std::string &)> accepted;   /* from the old name */
};
void PrintTo(const UnseenCase &c, std::ostream *out) { *out << c.label; }

class RenameUnseen : public RenameWholeNames,
                     public ::testing::WithParamInterface<UnseenCase> {};

TEST_P(RenameUnseen, IsNotSavedAndTheStatusLineSaysWhy) {
    const UnseenCase &c = GetParam();
    const std::string old_name = c.old_name();
    if (old_name.empty()) GTEST_SKIP() << "needs code page 932";
    ASSERT_TRUE(Restart(config_with_ini({"A", old_name, "C"})));
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        rename(dialog, 1, [&](HWND names, const std::string &proposed) {
            EXPECT_EQ(proposed, old_name);
            set_edit_text(name_edit(names), c.accepted(old_name));
            click(names, IDOK);
        });
        EXPECT_EQ(manage_status(dialog), not_shown_whole());
        EXPECT_EQ(manage_rows(dialog)[1], "F2\t" + old_name);
        EXPECT_EQ(manage_selection(dialog), 1);
    });
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

std::string long_latin() { return std::string(200, 'n') + " ...X"; }

INSTANTIATE_TEST_SUITE_P(
    Names, RenameUnseen,
    ::testing::Values(
        UnseenCase{"LongNameTypedAtItsEnd", [] { return long_latin() + std::string(4, 'x'); },
                   [](const std::string &old) { return old + " end"; }},
        UnseenCase{"LongNameMadeShort", [] { return long_latin() + std::string(4, 'x'); },
                   [](const std::string &) { return std::string("Short"); }},
        UnseenCase{"ShortNameMadeLong", [] { return std::string("B"); },
                   [](const std::string &) { return long_latin() + std::string(4, 'x'); }},
        UnseenCase{"LongJapaneseName",
                   [] { return GetACP() == 932 ? sim_ansi(std::wstring(60, L'\u8868')) : ""; },
                   [](const std::string &old) { return old + sim_ansi(L"\u793A"); }}),
    [](const ::testing::TestParamInfo<UnseenCase> &info) { return info.param.label; });

/* The text typing fills the field with is renamed to and from; the same
 * text and one character more is not. */
struct Filler {
    const char *label;
    wchar_t character;
};
void PrintTo(const Filler &c, std::ostream *out) { *out << c.label; }

class RenameAtTheFieldsEdge : public RenameWholeNames,
                              public ::testing::WithParamInterface<Filler> {};

TEST_P(RenameAtTheFieldsEdge, TheLongestTypedNameIsRenamedOneMoreIsNot) {
    const std::string one = sim_ansi(std::wstring(1, GetParam().character));
    if (sim_wide(one) != std::wstring(1, GetParam().character))
        GTEST_SKIP() << "the code page cannot hold it";
    ASSERT_TRUE(Restart(config_with_ini({"A", "B"})));
    std::string fitted;
    in_manage_dialog([&](HWND dialog) {
        rename(dialog, 0, [&](HWND names, const std::string &) {
            HWND edit = name_edit(names);
            set_edit_text(edit, "");
            for (int k = 0; k < 300; ++k) {
                sim_type(edit, one);
                std::string now = window_text(edit);
                if (now == fitted) break;
                ASSERT_EQ(now, fitted + one);
                fitted = now;
            }
            ASSERT_LT(fitted.size(), 300 * one.size()) << "typing never stopped";
            click(names, IDOK);
        });
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[0], "F1\t" + fitted);

        rename_to(dialog, 0, fitted + one);
        EXPECT_EQ(manage_status(dialog), not_shown_whole());
        EXPECT_EQ(manage_rows(dialog)[0], "F1\t" + fitted);

        rename_to(dialog, 0, "A2");
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_rows(dialog)[0], "F1\tA2");
    });
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A2", "B"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A2", "B"}));
    EXPECT_EQ(undo_caption(), undo_caption_for("rename", "A2"));
    choose_undo();
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{fitted, "B"}));
    choose_undo();
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, RenameAtTheFieldsEdge,
    ::testing::Values(Filler{"Wide", L'W'}, Filler{"Narrow", L'i'},
                      Filler{"FullWidth", L'\u8868'}),
    [](const ::testing::TestParamInfo<Filler> &info) { return info.param.label; });

}  // namespace
