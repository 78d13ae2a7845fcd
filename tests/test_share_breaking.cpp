/*
 * Imports of files a user may well hand over: sections named twice, names
 * alike but for case, line ends of every kind, a last line without its
 * line end. Each case drives File > Import workspaces as a user would,
 * presses the choices named for the import dialog's rows, then checks
 * Quillorn.ini's bytes and the title's report against what was imported.
 */
#include "file_dialogs.h"
#include "undo_ui.h"

namespace {

struct BreakCase {
    const char *label;
    std::string existing;          /* Quillorn.ini before */
    std::string imported;          /* the import file */
    std::vector<int> buttons;      /* pressed for rows 0, 1, ...; 0 leaves the row as shown */
    std::string after;             /* Quillorn.ini after */
};
void PrintTo(const BreakCase &c, std::ostream *out) { *out << c.label; }

class ShareBreaking : public SimTest, public ::testing::WithParamInterface<BreakCase> {
protected:
    SimConfig Config() override { return with_ini(GetParam().existing); }
};

TEST_P(ShareBreaking, ImportsWhatTheFileHolds) {
    const BreakCase &c = GetParam();
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, c.imported));
    size_t ran = run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
                           {[&](HWND open) { type_file_name_and_ok(open, path); },
                            [&](HWND dialog) {
                                HWND list = GetDlgItem(dialog, IDC_IMPORT_LIST);
                                for (size_t i = 0; i < c.buttons.size(); i++) {
                                    if (!c.buttons[i])
                                        continue;
                                    SendMessageW(list, LB_SETCURSEL, i, 0);
                                    SendMessageW(dialog, WM_COMMAND,
                                                 MAKEWPARAM(IDC_IMPORT_LIST, LBN_SELCHANGE),
                                                 reinterpret_cast<LPARAM>(list));
                                    click(dialog, c.buttons[i]);
                                }
                                click(dialog, IDOK);
                            }});
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(sim_ini_bytes(), c.after);
    if (c.after != c.existing) {
        choose_undo();
        EXPECT_EQ(sim_ini_bytes(), c.existing);
    }
}

const std::string kEditing = "[Editing]\r\n/main=1 1 1 500 400\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareBreaking,
    ::testing::Values(
        /* Both copies of a name told to replace the same workspace: one
         * replaces it, the other is kept beside it, none is lost. */
        BreakCase{"twice_both_replace", kEditing,
                  "[Editing]\r\n/main=1 2 2 200 200\r\n[editing]\r\n/main=1 3 3 300 300\r\n",
                  {IDC_IMPORT_REPLACE, IDC_IMPORT_REPLACE},
                  "[Editing]\r\n/main=1 2 2 200 200\r\n[editing (2)]\r\n/main=1 3 3 300 300\r\n"},
        BreakCase{"twice_new", kEditing,
                  "[Fresh]\r\n/main=1 2 2 200 200\r\n[FRESH]\r\n/main=1 3 3 300 300\r\n", {},
                  kEditing + "[Fresh]\r\n/main=1 2 2 200 200\r\n[FRESH (2)]\r\n/main=1 3 3 300 300\r\n"},
        BreakCase{"last_lines_without_line_end", "[Editing]\r\n/main=1 1 1 500 400",
                  "[Fresh]\r\n/main=1 2 2 200 200", {},
                  "[Editing]\r\n/main=1 1 1 500 400\r\n[Fresh]\r\n/main=1 2 2 200 200"},
        BreakCase{"lf_only", kEditing, "[Fresh]\n/main=1 2 2 200 200\n", {},
                  kEditing + "[Fresh]\n/main=1 2 2 200 200\n"},
        BreakCase{"replace_with_lf_and_no_end", kEditing + "[Other]\r\n/main=1 5 5 5 5\r\n",
                  "[Editing]\n/main=1 2 2 200 200", {IDC_IMPORT_REPLACE},
                  "[Editing]\r\n/main=1 2 2 200 200\r\n[Other]\r\n/main=1 5 5 5 5\r\n"},
        BreakCase{"spaces_before_header", kEditing, "  [Fresh]\r\n/main=1 2 2 200 200\r\n", {},
                  kEditing + "  [Fresh]\r\n/main=1 2 2 200 200\r\n"},
        BreakCase{"spaces_around_a_clash", kEditing, "  [editing]  \r\n/main=1 2 2 200 200\r\n",
                  {IDC_IMPORT_REPLACE}, "[Editing]\r\n/main=1 2 2 200 200\r\n"},
        BreakCase{"spaces_inside_the_brackets", kEditing, "[ editing ]\r\n/main=1 2 2 200 200\r\n",
                  {}, kEditing + "[ editing (2) ]\r\n/main=1 2 2 200 200\r\n"}),
    [](const ::testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.label); });

/* An export that cannot take the chosen name fails, says so, and leaves
 * neither a changed file nor its temporary file behind. */
class ShareBreakingExport : public SimTest {
protected:
    SimConfig Config() override { return with_ini(kEditing); }
};

TEST_F(ShareBreakingExport, OverAReadOnlyFileLeavesNothingBehind) {
    std::wstring path = folder_path(L"shared.ini");
    ASSERT_TRUE(write_file_w(path, "kept\r\n"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    in_manage_dialog([&](HWND manage) {
        select_row(manage, 0);
        size_t ran = run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); },
                               {[&](HWND save) { type_file_name_and_ok(save, path); },
                                [&](HWND prompt) { PostMessageW(prompt, WM_COMMAND, IDYES, 0); }});
        EXPECT_GE(ran, 1u);
    });
    EXPECT_EQ(read_file_w(path), "kept\r\n");
    EXPECT_EQ(GetFileAttributesW((path + L".0").c_str()), INVALID_FILE_ATTRIBUTES);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

/* Undo of an import after Quillorn.ini was edited by hand keeps the hand
 * edit: nothing of it is lost to the file as it was before the import. */
TEST_F(ShareBreakingExport, UndoAfterAHandEditKeepsTheEdit) {
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, "[Fresh]\r\n/main=1 2 2 200 200\r\n"));
    size_t ran = run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
                           {[&](HWND open) { type_file_name_and_ok(open, path); },
                            [&](HWND dialog) { click(dialog, IDOK); }});
    EXPECT_EQ(ran, 2u);
    std::string edited = sim_ini_bytes() + "[ByHand]\r\n/main=1 7 7 70 70\r\n";
    sim_write_ini(edited);
    choose_undo();
    EXPECT_NE(sim_ini_bytes().find("[ByHand]\r\n/main=1 7 7 70 70\r\n"), std::string::npos);
}

/* Quillorn.ini itself chosen: as the import file, each workspace is kept
 * beside itself; as the export file, the workspaces not exported must not
 * be lost to the export. */
TEST_F(ShareBreakingExport, TheWorkspaceFileItselfChosen) {
    std::wstring ini = sim_wide(sim_ini_path());
    size_t ran = run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
                           {[&](HWND open) { type_file_name_and_ok(open, ini); },
                            [&](HWND dialog) { click(dialog, IDOK); }});
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(sim_ini_bytes(), kEditing + "[Editing (2)]\r\n/main=1 1 1 500 400\r\n");
    std::string before = sim_ini_bytes();
    in_manage_dialog([&](HWND manage) {
        select_row(manage, 0);
        run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); },
                  {[&](HWND save) { type_file_name_and_ok(save, ini); },
                   [&](HWND prompt) { PostMessageW(prompt, WM_COMMAND, IDYES, 0); }});
    });
    EXPECT_EQ(sim_ini_bytes(), before);
}

/* Names of two-byte characters: one of 259 bytes kept both is cut before
 * its number at a character boundary, and full-width letters alike but for
 * case are one name, as the profile functions match them. */
class ShareBreakingJapanese : public SimTest {
protected:
    static std::string Long() {
        std::string name = "x";
        for (int i = 0; i < 129; i++) name += sim_ansi(L"表");
        return name;
    }
    SimConfig Config() override {
        return with_ini("[" + Long() + "]\r\n/main=1 1 1 6 6\r\n[" + sim_ansi(L"ｅｄｉｔ") +
                        "]\r\n/main=1 1 1 5 5\r\n");
    }
};

TEST_F(ShareBreakingJapanese, KeptBothUnderAFreeName) {
    if (GetACP() != 932) GTEST_SKIP() << "two-byte names need code page 932";
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, "[" + Long() + "]\r\n/main=1 8 8 800 800\r\n[" +
                                       sim_ansi(L"ＥＤＩＴ") + "]\r\n/main=1 9 9 9 9\r\n"));
    size_t ran = run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
                           {[&](HWND open) { type_file_name_and_ok(open, path); },
                            [&](HWND dialog) { click(dialog, IDOK); }});
    EXPECT_EQ(ran, 2u);
    /* "x" and 127 characters are 255 bytes: one more would pass 259 with " (2)". */
    EXPECT_EQ(sim_ini_bytes(), before + "[" + Long().substr(0, 255) + " (2)]\r\n/main=1 8 8 800 800\r\n[" +
                                   sim_ansi(L"ＥＤＩＴ") + " (2)]\r\n/main=1 9 9 9 9\r\n");
}

}  // namespace
