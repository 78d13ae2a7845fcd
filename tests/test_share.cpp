/*
 * Export and import of workspaces, driven as a user drives them: Export...
 * in Manage workspaces, the file name typed into the system's Save
 * dialog's field and OK pressed; File > Import workspaces... or Import...
 * in Manage, the name typed into the Open dialog, then the import dialog's
 * choices. Checked through the files' bytes: an export and an import in a
 * fresh folder give back each workspace's bytes; Cancel changes nothing;
 * the host's current directory stays; clashes replaced, kept both and
 * skipped, each undone and redone; refused files named in the dialog with
 * Quillorn.ini left as it was.
 */
#include "earlier_version.h"
#include "file_dialogs.h"
#include "hostile_ini.h"
#include "undo_ui.h"
#include "version.h"

namespace {

const std::string kComment = "; Workspaces exported by Quillorn " QUILLORN_VERSION "\r\n";

/* Export of row `row` from Manage into `path`. */
void export_row(int row, const std::wstring &path) {
    in_manage_dialog([&](HWND manage) {
        select_row(manage, row);
        size_t ran = run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); },
                               {[&](HWND save) { type_file_name_and_ok(save, path); }});
        EXPECT_EQ(ran, 1u);
    });
}

/* File > Import workspaces: the file chosen, then `script` in the import
 * dialog. */
void import_from_menu(const std::wstring &path, std::function<void(HWND)> script) {
    size_t ran = run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
                           {[&](HWND open) { type_file_name_and_ok(open, path); },
                            [&](HWND dialog) { script(dialog); }});
    EXPECT_EQ(ran, 2u);
}

std::string import_status(HWND dialog) { return window_text(GetDlgItem(dialog, IDC_IMPORT_STATUS)); }

std::vector<std::wstring> import_rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_IMPORT_LIST);
    std::vector<std::wstring> rows;
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        std::wstring text(SendMessageW(list, LB_GETTEXTLEN, i, 0) + 1, L'\0');
        text.resize(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0])));
        rows.push_back(text);
    }
    return rows;
}

void select_import_row(HWND dialog, int i) {
    HWND list = GetDlgItem(dialog, IDC_IMPORT_LIST);
    SendMessageW(list, LB_SETCURSEL, i, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_IMPORT_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

/* ---- Export, then import in a fresh folder ---- */

struct RoundTrip {
    const char *label;
    std::string (*section)();   /* one section, header first */
};
void PrintTo(const RoundTrip &c, std::ostream *out) { *out << c.label; }

std::string plain() { return "[Editing]\r\n/main=1 30 25 640 480\r\n\"Levels\"=1 10 20 300 200\r\n"; }
std::string setups_and_variants() {
    return "[Desk]\r\n/main=1 30 25 640 480\r\n/setup=3 1:0,0,1024,768 5A3C 77\r\n"
           "/1/main=1 40 35 640 480\r\n/1/setup=2 2:0,0,1024,768,1024,0,800,600 11 22\r\n"
           "/2/\"Levels\"=0 5 5 100 100\r\n";
}
std::string hand_edits() {
    return "[Hand]\r\n; kept by hand\r\n/main=1 30 25 640 480 topmost 80\r\nno equals here\r\n"
           "\"Gone filter\"=1 11 21 200 160\r\n\r\n\"Levels\"=1 1 1 1 1\r\n"
           "\"Levels\"=1 2 2 2 2\r\n";
}
std::string japanese() {
    return "[" + japanese_name() + "]\r\n/main=1 41 34 643 482\r\n\"" + japanese_name() +
           "\"=1 1 2 300 200\r\n";
}
std::string ampersand() { return "[Cut & paste]\r\n/main=1 30 25 640 480\r\n"; }
std::string bracket() { return "[Before [after]\r\n/main=1 30 25 640 480\r\n"; }
std::string equals() { return "[a=b]\r\n/main=1 30 25 640 480\r\n"; }
std::string four_thousand() {
    std::string bytes = "[Many]\r\n/main=1 30 25 640 480\r\n";
    for (int k = 0; k < 4000; k++)
        bytes += "\"Filter number " + std::to_string(k) + "\"=1 10 20 300 200\r\n";
    return bytes;
}

class ShareRoundTrip : public SimTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    SimConfig Config() override {
        return with_ini("[Other]\r\n/main=1 1 1 500 400\r\n" + GetParam().section() +
                        "[Last]\r\n/main=1 2 2 500 400\r\n");
    }
};

TEST_P(ShareRoundTrip, GivesBackTheSameBytes) {
    const std::string section = GetParam().section();
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"export.ini");
    export_row(1, path);
    std::string exported = read_file_w(path);
    EXPECT_EQ(exported, kComment + section);
    EXPECT_EQ(sim_ini_bytes(), before) << "an export changes nothing";

    ASSERT_TRUE(Restart(SimConfig()));
    std::wstring fresh = folder_path(L"from elsewhere.ini");
    ASSERT_TRUE(write_file_w(fresh, exported));
    import_from_menu(fresh, [](HWND dialog) {
        EXPECT_EQ(import_rows(dialog).size(), 1u);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        click(dialog, IDOK);
    });
    EXPECT_EQ(sim_ini_bytes(), section);
    HMENU menu = GetSubMenu(sim_plugin_menu(), 2);
    std::string header = section.substr(0, section.find("\r\n"));
    std::string name = header.substr(1, header.rfind(']') - 1);
    EXPECT_EQ(menu_text(menu, 0), caption_of(name));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareRoundTrip,
                         ::testing::Values(RoundTrip{"plain", plain},
                                           RoundTrip{"setups_and_variants", setups_and_variants},
                                           RoundTrip{"hand_edits", hand_edits},
                                           RoundTrip{"japanese", japanese},
                                           RoundTrip{"ampersand", ampersand},
                                           RoundTrip{"bracket", bracket},
                                           RoundTrip{"equals", equals},
                                           RoundTrip{"four_thousand", four_thousand}),
                         [](const ::testing::TestParamInfo<RoundTrip> &info) {
                             return std::string(info.param.label);
                         });

/* ---- The dialogs ---- */

class ShareDialogs : public SimTest {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_F(ShareDialogs, CancelChangesNothingAndTheDirectoryStays) {
    std::string before = sim_ini_bytes();
    std::wstring directory = current_directory();
    in_manage_dialog([&](HWND manage) {
        EXPECT_EQ(run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); }, {cancel}), 1u);
        EXPECT_EQ(run_chain(manage, [&] { click(manage, IDC_MANAGE_IMPORT); }, {cancel}), 1u);
    });
    EXPECT_EQ(run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); }, {cancel}), 1u);
    /* The import dialog cancelled after a file was chosen. */
    std::wstring path = folder_path(L"some.ini");
    ASSERT_TRUE(write_file_w(path, "[New]\r\n/main=1 1 1 100 100\r\n"));
    import_from_menu(path, cancel);
    EXPECT_EQ(sim_ini_bytes(), before);
    EXPECT_TRUE(undo_grayed());
    /* A file chosen in another folder leaves the host's own. */
    CreateDirectoryW(folder_path(L"elsewhere").c_str(), nullptr);
    export_row(0, folder_path(L"elsewhere\\a.ini"));
    EXPECT_EQ(read_file_w(folder_path(L"elsewhere\\a.ini")).substr(0, kComment.size()), kComment);
    EXPECT_EQ(current_directory(), directory);
    EXPECT_EQ(sim_ini_bytes(), before);
}

TEST_F(ShareDialogs, MainWindowDisabledWhileImportIsOpen) {
    std::wstring path = folder_path(L"some.ini");
    ASSERT_TRUE(write_file_w(path, "[New]\r\n/main=1 1 1 100 100\r\n"));
    run_chain(nullptr, [] { sim_command(IDM_IMPORT_WORKSPACES); },
              {[&](HWND open) {
                   EXPECT_FALSE(IsWindowEnabled(sim().main));
                   type_file_name_and_ok(open, path);
               },
               [&](HWND dialog) {
                   EXPECT_FALSE(IsWindowEnabled(sim().main));
                   cancel(dialog);
               }});
    EXPECT_TRUE(IsWindowEnabled(sim().main));
}

/* A click on row i of the Manage list, with Ctrl or Shift held as the
 * mouse message tells. */
void click_row(HWND manage, int i, WPARAM keys) {
    HWND list = manage_list(manage);
    RECT item;
    ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    SendMessageW(list, WM_LBUTTONUP, keys, at);
}

TEST_F(ShareDialogs, SeveralSelectedAreExportedTheOtherButtonsActOnOne) {
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"two.ini");
    std::wstring one_only = ui_wide(L"Several workspaces are selected",
                                    L"\u8907\u6570\u306E\u914D\u7F6E\u304C\u9078\u629E");
    in_manage_dialog([&](HWND manage) {
        click_row(manage, 0, 0);
        click_row(manage, 2, MK_CONTROL);
        EXPECT_EQ(SendMessageW(manage_list(manage), LB_GETSELCOUNT, 0, 0), 2);
        for (int button : {IDC_MANAGE_RENAME, IDC_MANAGE_DOWN, IDC_MANAGE_DELETE}) {
            SetDlgItemTextW(manage, IDC_MANAGE_STATUS, L"");
            click(manage, button);
            EXPECT_NE(window_wtext(GetDlgItem(manage, IDC_MANAGE_STATUS)).find(one_only),
                      std::wstring::npos) << button;
        }
        sim_key(manage, manage_list(manage), VK_DELETE);
        EXPECT_EQ(manage_rows(manage).size(), 4u);
        click_row(manage, 3, MK_SHIFT);
        EXPECT_EQ(SendMessageW(manage_list(manage), LB_GETSELCOUNT, 0, 0), 2) << "2 and 3";
        click_row(manage, 0, MK_CONTROL);
        EXPECT_EQ(run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); },
                            {[&](HWND save) { type_file_name_and_ok(save, path); }}),
                  1u);
    });
    EXPECT_EQ(sim_ini_bytes(), before);
    EXPECT_EQ(read_file_w(path), kComment +
                                     "[A]\r\n/main=1 30 25 640 480\r\n;kept by hand\r\n"
                                     "\"Levels\"=1 10 20 300 200\r\n"
                                     "[C]\r\n/main=1 52 43 646 484\r\n"
                                     "[D]\r\n/main=1 63 52 649 486\r\n");
}

/* A path outside the code page is chosen, exported and imported whole. */
TEST_F(ShareDialogs, UnicodePathOutsideTheCodePage) {
    std::wstring folder = folder_path(L"\u0416\u4E2D\u00E9");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring path = folder + L"\\\u03A9 export.ini";
    export_row(2, path);
    std::string exported = read_file_w(path);
    EXPECT_EQ(exported, kComment + "[C]\r\n/main=1 52 43 646 484\r\n");
    std::string before = sim_ini_bytes();
    import_from_menu(path, [](HWND dialog) { click(dialog, IDOK); });
    EXPECT_EQ(sim_ini_bytes(), before + "[C (2)]\r\n/main=1 52 43 646 484\r\n");
}

/* ---- Clashes ---- */

struct ClashCase {
    const char *label;
    int button;              /* the choice pressed for the clashing row */
    std::string after;       /* Quillorn.ini after the import */
    std::wstring title_en, title_ja;   /* the report after "Quillorn - " */
    std::wstring undo_en, undo_ja;     /* File > Undo's caption then */
};
void PrintTo(const ClashCase &c, std::ostream *out) { *out << c.label; }

const std::string kExisting = "[Editing]\r\n/main=1 1 1 500 400\r\n[Other]\r\n/main=1 2 2 500 400\r\n";
const std::string kImported = "; from a colleague\r\n[EDITING]\r\n/main=1 9 9 900 900\r\n"
                              "[Fresh]\r\n/main=1 3 3 300 300\r\n";

class ShareClashes : public SimTest, public ::testing::WithParamInterface<ClashCase> {
protected:
    SimConfig Config() override { return with_ini(kExisting); }
};

TEST_P(ShareClashes, ChosenUndoneAndRedone) {
    const ClashCase &c = GetParam();
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, kImported));
    import_from_menu(path, [&](HWND dialog) {
        std::vector<std::wstring> rows = import_rows(dialog);
        ASSERT_EQ(rows.size(), 2u);
        select_import_row(dialog, 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMPORT_REPLACE)));
        click(dialog, c.button);
        select_import_row(dialog, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMPORT_REPLACE)));
        click(dialog, IDOK);
    });
    EXPECT_EQ(sim_ini_bytes(), c.after);
    EXPECT_EQ(window_wtext(sim().plugin), L"Quillorn - " + ui_wide(c.title_en, c.title_ja));
    EXPECT_EQ(undo_caption(), ui_wide(c.undo_en, c.undo_ja));
    HMENU menu = GetSubMenu(sim_plugin_menu(), 2);
    int items = GetMenuItemCount(menu);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), kExisting);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    sim_command(IDM_REDO);
    EXPECT_EQ(sim_ini_bytes(), c.after);
    EXPECT_EQ(GetMenuItemCount(menu), items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareClashes,
    ::testing::Values(
        ClashCase{"replace", IDC_IMPORT_REPLACE,
                  "[Editing]\r\n/main=1 9 9 900 900\r\n[Other]\r\n/main=1 2 2 500 400\r\n"
                  "[Fresh]\r\n/main=1 3 3 300 300\r\n",
                  L"Imported: \"Editing\" and 1 more", L"インポートしました: 「Editing」ほか 1 個",
                  L"Undo import of 2 workspaces", L"2 個の配置のインポートを元に戻す"},
        ClashCase{"keep_both", IDC_IMPORT_KEEP,
                  kExisting + "[EDITING (2)]\r\n/main=1 9 9 900 900\r\n"
                              "[Fresh]\r\n/main=1 3 3 300 300\r\n",
                  L"Imported: \"EDITING (2)\" and 1 more",
                  L"インポートしました: 「EDITING (2)」ほか 1 個", L"Undo import of 2 workspaces",
                  L"2 個の配置のインポートを元に戻す"},
        ClashCase{"skip", IDC_IMPORT_SKIP, kExisting + "[Fresh]\r\n/main=1 3 3 300 300\r\n",
                  L"Imported: \"Fresh\"", L"インポートしました: 「Fresh」",
                  L"Undo import of \"Fresh\"", L"「Fresh」のインポートを元に戻す"}),
    [](const ::testing::TestParamInfo<ClashCase> &info) { return std::string(info.param.label); });

/* The number is the first free one in any case, and a name that would
 * pass 259 bytes with it is cut before it at a character boundary. */
class ShareFreeNames : public SimTest {
protected:
    static std::string Long() {
        /* Two-byte characters where the code page has them. */
        return std::string(254, 'n') + sim_ansi(GetACP() == 932 ? L"表示" : L"éé");
    }
    SimConfig Config() override {
        return with_ini("[Editing]\r\n/main=1 1 1 500 400\r\n[editing (2)]\r\n/main=1 1 1 5 5\r\n"
                        "[" + Long() + "]\r\n/main=1 1 1 6 6\r\n");
    }
};

TEST_F(ShareFreeNames, FirstFreeInAnyCaseCutAtACharacterBoundary) {
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, "[EDITING]\r\n/main=1 9 9 900 900\r\n[" + Long() +
                                       "]\r\n/main=1 8 8 800 800\r\n"));
    import_from_menu(path, [](HWND dialog) { click(dialog, IDOK); });
    /* 254 + 2 + 4 bytes would pass 259: the last character goes, whole
     * (two bytes of code page 932, one of 1252). */
    std::string cut = GetACP() == 932 ? std::string(254, 'n')
                                      : std::string(254, 'n') + sim_ansi(L"é");
    EXPECT_EQ(sim_ini_bytes(), before + "[EDITING (3)]\r\n/main=1 9 9 900 900\r\n[" + cut +
                                   " (2)]\r\n/main=1 8 8 800 800\r\n");
}

class ShareLocked : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[Editing]\r\n/locked=1\r\n/main=1 1 1 500 400\r\n");
    }
};

TEST_F(ShareLocked, IsNeverReplaced) {
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, "[editing]\r\n/main=1 9 9 900 900\r\n"));
    import_from_menu(path, [&](HWND dialog) {
        select_import_row(dialog, 0);
        click(dialog, IDC_IMPORT_REPLACE);
        EXPECT_NE(import_status(dialog).find("Editing"), std::string::npos) << import_status(dialog);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_IMPORT_KEEP), BST_CHECKED);
        click(dialog, IDOK);
    });
    EXPECT_EQ(sim_ini_bytes(), before + "[editing (2)]\r\n/main=1 9 9 900 900\r\n");
}

/* A Quillorn.ini in Unicode, which only the profile functions read, is
 * written through them: it stays Unicode, and every line comes in. */
class ShareUnicodeFile : public SimTest {
protected:
    SimConfig Config() override { return with_ini(utf16_file(kExisting)); }
};

TEST_F(ShareUnicodeFile, ImportsThroughTheProfileFunctions) {
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, kImported));
    import_from_menu(path, [](HWND dialog) {
        EXPECT_EQ(import_rows(dialog).size(), 2u) << import_status(dialog);
        click(dialog, IDOK);
        cancel(dialog);
    });
    std::string bytes = sim_ini_bytes();
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    char value[64];
    std::string ini = sim_ini_path();
    GetPrivateProfileStringA("EDITING (2)", "/main", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "1 9 9 900 900");
    GetPrivateProfileStringA("Fresh", "/main", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "1 3 3 300 300");
    GetPrivateProfileStringA("Editing", "/main", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "1 1 1 500 400");
    HMENU menu = GetSubMenu(sim_plugin_menu(), 2);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(menu_text(menu, 2), "EDITING (2)");
    EXPECT_EQ(menu_text(menu, 3), "Fresh");
}

TEST_F(ShareUnicodeFile, ExportsWhatTheProfileFunctionsRead) {
    std::wstring path = folder_path(L"out.ini");
    std::string before = sim_ini_bytes();
    in_manage_dialog([&](HWND manage) {
        click_row(manage, 0, 0);
        click_row(manage, 1, MK_CONTROL);
        EXPECT_EQ(run_chain(manage, [&] { click(manage, IDC_MANAGE_EXPORT); },
                            {[&](HWND save) { type_file_name_and_ok(save, path); }}),
                  1u);
    });
    EXPECT_EQ(read_file_w(path), kComment + kExisting);
    EXPECT_EQ(sim_ini_bytes(), before);
}

/* ---- Refused files ---- */

struct Refused {
    const char *label;
    std::string bytes;
    const wchar_t *english;  /* a part of the reason, in English */
    const wchar_t *japanese;
};
void PrintTo(const Refused &c, std::ostream *out) { *out << c.label; }

class ShareRefused : public SimTest, public ::testing::WithParamInterface<Refused> {
protected:
    SimConfig Config() override { return with_ini(four_workspaces()); }
};

TEST_P(ShareRefused, NamesTheFileAndWritesNothing) {
    const Refused &c = GetParam();
    std::string before = sim_ini_bytes();
    std::wstring path = folder_path(L"hostile.ini");
    ASSERT_TRUE(write_file_w(path, c.bytes));
    import_from_menu(path, [&](HWND dialog) {
        std::wstring status = window_wtext(GetDlgItem(dialog, IDC_IMPORT_STATUS));
        EXPECT_NE(status.find(L"hostile.ini"), std::wstring::npos) << sim_ansi(status);
        EXPECT_NE(status.find(ui_wide(c.english, c.japanese)), std::wstring::npos)
            << sim_ansi(status);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        click(dialog, IDOK);
        cancel(dialog);
    });
    EXPECT_EQ(sim_ini_bytes(), before);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareRefused,
    ::testing::Values(
        Refused{"empty", "", L"empty", L"\u7A7A"},
        Refused{"no_section", "just some text\r\nand more\r\n", L"not an INI", L"INI"},
        Refused{"binary", std::string("[A]\r\n/main=1 1\0 1 1 1\r\n", 23), L"not an INI",
                L"INI"},
        Refused{"utf16", std::string("\xFF\xFE[\0A\0]\0", 8), L"byte-order", L"Unicode"},
        Refused{"utf8_bom", "\xEF\xBB\xBF[A]\r\n/main=1 1 1 1 1\r\n", L"byte-order", L"Unicode"},
        Refused{"control_in_name", "[A\x01" "B]\r\n/main=1 1 1 1 1\r\n", L"control",
                L"\u5236\u5FA1"},
        Refused{"long_name", "[" + std::string(260, 'n') + "]\r\n/main=1 1 1 1 1\r\n", L"259",
                L"259"},
        Refused{"unclear_header", "[A]\r\n/main=1 1 1 1 1\r\n[Unclosed\r\n", L"differently",
                L"\u8AAD\u307F\u65B9"}),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.label); });

TEST_F(ShareDialogs, RefusesAFileLargerThan64MiB) {
    std::wstring path = folder_path(L"huge.ini");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 64ll * 1048576 + 1;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    std::string before = sim_ini_bytes();
    import_from_menu(path, [&](HWND dialog) {
        std::wstring status = window_wtext(GetDlgItem(dialog, IDC_IMPORT_STATUS));
        EXPECT_NE(status.find(L"64 MiB"), std::wstring::npos) << sim_ansi(status);
        cancel(dialog);
    });
    EXPECT_EQ(sim_ini_bytes(), before);
    DeleteFileW(path.c_str());
}

/* Generated hostile files, as import files: each refused (and then
 * Quillorn.ini is as it was) or imported after the existing workspaces,
 * which stay byte for byte; never a fault. */
TEST_F(ShareDialogs, GeneratedHostileFilesAreRefusedOrImported) {
    int refused = 0, imported = 0;
    for (uint32_t seed = 1; seed <= 24; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string before = sim_ini_bytes();
        std::wstring path = folder_path(L"hostile " + std::to_wstring(seed) + L".ini");
        ASSERT_TRUE(write_file_w(path, hostile_file(seed, setups::today()).ini));
        bool accepted = false;
        import_from_menu(path, [&](HWND dialog) {
            accepted = IsWindowEnabled(GetDlgItem(dialog, IDOK));
            if (accepted) {
                EXPECT_TRUE(import_status(dialog).empty()) << import_status(dialog);
                click(dialog, IDOK);
            } else {
                EXPECT_FALSE(import_status(dialog).empty());
                cancel(dialog);
            }
        });
        std::string after = sim_ini_bytes();
        if (accepted) {
            imported++;
            EXPECT_EQ(after.substr(0, before.size()), before);
            EXPECT_GT(after.size(), before.size());
            choose_undo();
            EXPECT_EQ(sim_ini_bytes(), before);
        } else {
            refused++;
            EXPECT_EQ(after, before);
        }
        EXPECT_TRUE(sim().faults.empty());
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(imported, 0);
}

/* ---- An earlier version reads what an import wrote ---- */

class ShareEarlier : public EarlierVersionHost {
protected:
    SimConfig Config() override { return EarlierFirst(with_ini(kExisting)); }
};

TEST_F(ShareEarlier, ReadsImportedWorkspaces) {
    if (EarlierDll().empty()) GTEST_SKIP() << "no earlier DLL";
    ASSERT_TRUE(StartIn(ThisDll(), SimConfig()));
    std::wstring path = folder_path(L"colleague.ini");
    ASSERT_TRUE(write_file_w(path, kImported));
    import_from_menu(path, [](HWND dialog) { click(dialog, IDOK); });
    std::string written = sim_ini_bytes();
    ASSERT_EQ(written, kExisting + "[EDITING (2)]\r\n/main=1 9 9 900 900\r\n"
                                   "[Fresh]\r\n/main=1 3 3 300 300\r\n");
    open_workspace(2);
    RECT here = window_rect(sim().main);

    ASSERT_TRUE(StartIn(EarlierDll(), SimConfig()));
    HMENU menu = GetSubMenu(sim_plugin_menu(), 2);
    EXPECT_EQ(menu_text(menu, 2), "EDITING (2)");
    EXPECT_EQ(menu_text(menu, 3), "Fresh");
    open_workspace(2);
    EXPECT_TRUE(same_rect(window_rect(sim().main), here)) << rect_text(window_rect(sim().main));
    EXPECT_EQ(sim_ini_bytes(), written);
}

}  // namespace
