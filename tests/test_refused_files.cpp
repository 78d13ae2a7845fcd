/*
 * Workspace files the plug-in reads only through the profile functions: in
 * UTF-16 or in UTF-8 with a byte-order mark, held open by another program
 * that shares it with no one, or of 64 MiB or more. Their workspaces are
 * still listed, in the Workspace submenu and in the Manage workspaces
 * dialog, which says why it cannot rename or move them; a deletion goes
 * through the profile functions and keeps the file's encoding, or is
 * refused where it could take another workspace of a name alike; Undo says
 * why it has nothing to offer.
 */
#include <set>

#include "undo_ui.h"

namespace {

enum RefusedKind { UTF16, UTF8_BOM, LOCKED, LARGE };

struct RefusedFile {
    const char *label;
    RefusedKind kind;
    const wchar_t *english;    /* what the dialog says about the file */
    const wchar_t *japanese;
};
void PrintTo(const RefusedFile &c, std::ostream *out) { *out << c.label; }

const wchar_t kUnicodeEnglish[] =
    L"Quillorn.ini is in Unicode: workspaces cannot be renamed or moved here.";
const wchar_t kUnicodeJapanese[] =
    L"Quillorn.ini は Unicode 形式のため、ここでは配置の名前の変更や移動はできません。";

std::string encoded(RefusedKind kind, const std::string &text) {
    if (kind == UTF16) return utf16_file(text);
    if (kind == UTF8_BOM) return "\xEF\xBB\xBF" + text;
    return text;
}

/* The names the profile functions find in the file now. */
std::vector<std::string> profile_sections() {
    std::vector<char> buffer(65536);
    GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                   sim_ini_path().c_str());
    std::vector<std::string> names;
    for (const char *name = buffer.data(); *name; name += lstrlenA(name) + 1)
        names.push_back(name);
    return names;
}

/* The host starts over ini_of(names) in the file's encoding; a test then
 * locks the file or grows it past the limit (refuse()). */
class RefusedFiles : public SimTest {
protected:
    HANDLE lock_ = INVALID_HANDLE_VALUE;

    void TearDown() override {
        unlock();
        SimTest::TearDown();
    }

    void refuse(RefusedKind kind) {
        if (kind == LOCKED) {
            lock_ = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                0, nullptr);
            ASSERT_NE(lock_, INVALID_HANDLE_VALUE);
        } else if (kind == LARGE) {
            /* A comment after the sections, which the profile functions
             * keep when they write the file. */
            HANDLE file = CreateFileA(sim_ini_path().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            std::string chunk = ";" + std::string(1048576, 'x');
            DWORD done = 0;
            for (int k = 0; k < 64; ++k)
                EXPECT_TRUE(WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &done,
                                      nullptr));
            CloseHandle(file);
        }
    }

    void unlock() {
        if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
        lock_ = INVALID_HANDLE_VALUE;
    }
};

const std::vector<std::string> kNames = {"A", "B", "C"};

class EachRefusedFile : public RefusedFiles, public ::testing::WithParamInterface<RefusedFile> {
protected:
    SimConfig Config() override { return with_ini(encoded(GetParam().kind, ini_of(kNames))); }
};

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

/* The dialog lists the workspaces as the submenu does and says why it
 * cannot rename or move them; Undo says why it has nothing to offer. */
TEST_P(EachRefusedFile, ListsTheWorkspacesAndSaysWhy) {
    const RefusedFile &c = GetParam();
    refuse(c.kind);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    open_file_menu();
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(undo_caption(), undo_refused_caption());
    in_manage_dialog([&](HWND dialog) {
        EXPECT_EQ(manage_rows(dialog), (std::vector<std::string>{"\tF1\tA", "\tF2\tB", "\tF3\tC"}));
        EXPECT_EQ(manage_status(dialog), ui_ansi(c.english, c.japanese));
        select_row(dialog, 1);
        EXPECT_FALSE(enabled(dialog, IDC_MANAGE_RENAME));
        EXPECT_FALSE(enabled(dialog, IDC_MANAGE_UP));
        EXPECT_FALSE(enabled(dialog, IDC_MANAGE_DOWN));
        EXPECT_TRUE(enabled(dialog, IDC_MANAGE_DELETE));
        /* A double click renames no more than the button does. */
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(manage_list(dialog)));
        EXPECT_EQ(manage_status(dialog), ui_ansi(c.english, c.japanese));
    });
}

/* A deletion, in the dialog and by a right-click, goes through the profile
 * functions: the file keeps its encoding, and nothing goes on Undo. A file
 * they cannot write either stays as it is, and the dialog says so. */
TEST_P(EachRefusedFile, DeletesThroughTheProfileFunctions) {
    const RefusedFile &c = GetParam();
    refuse(c.kind);
    const bool writable = c.kind != LOCKED;
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        click(dialog, IDC_MANAGE_DELETE);
        if (writable) {
            /* C keeps its F3 until the next start. */
            EXPECT_EQ(manage_rows(dialog), (std::vector<std::string>{
                                               "\tF1\tA", manage_row(key_column(3, 2), "C")}));
            EXPECT_EQ(manage_status(dialog), ui_ansi(c.english, c.japanese));
            EXPECT_EQ(manage_selection(dialog), 1);
        } else {
            EXPECT_EQ(manage_rows(dialog).size(), 3u);
            EXPECT_EQ(manage_status(dialog),
                      ui_ansi(L"Not changed: Quillorn.ini is in use by another program.",
                              L"変更していません: Quillorn.ini は他のプログラムが使用中です。"));
        }
        EXPECT_EQ(GetFocus(), manage_list(dialog));
    });
    right_click_workspace(0);
    open_file_menu();
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(undo_caption(), undo_refused_caption());
    unlock();
    const std::vector<std::string> left =
        writable ? std::vector<std::string>{"C"} : std::vector<std::string>{"A", "B", "C"};
    EXPECT_EQ(workspace_captions(), left);
    EXPECT_EQ(profile_sections(), left);
    /* The profile functions write the file as they read it. */
    if (c.kind == LARGE) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(sim_ini_path().c_str(), GetFileExInfoStandard, &data));
        EXPECT_GE(data.nFileSizeLow, 64u * 1048576);
    } else {
        EXPECT_EQ(sim_ini_bytes(),
                  encoded(c.kind, writable ? ini_section("C", 2) : ini_of(kNames)));
    }
    EXPECT_EQ(files_in(sim().folder), (std::set<std::string>{"Quillorn.dll", "Quillorn.ini"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EachRefusedFile,
    ::testing::Values(
        RefusedFile{"Utf16", UTF16, kUnicodeEnglish, kUnicodeJapanese},
        RefusedFile{"Utf8WithBom", UTF8_BOM, kUnicodeEnglish, kUnicodeJapanese},
        RefusedFile{"Locked", LOCKED,
                    L"Quillorn.ini is in use by another program: workspaces cannot be changed now.",
                    L"Quillorn.ini は他のプログラムが使用中のため、いまは配置を変更できません。"},
        RefusedFile{"Large", LARGE,
                    L"Quillorn.ini is too large: workspaces cannot be renamed or moved here.",
                    L"Quillorn.ini は大きすぎるため、ここでは配置の名前の変更や移動はできません。"}),
    [](const ::testing::TestParamInfo<RefusedFile> &info) { return info.param.label; });

/* The profile functions delete the first section of a name, whatever its
 * case: where another one matches it, the deletion could take that one
 * instead, so it is refused, in the dialog with a word why. */
class RefusedFileNamesAlike : public RefusedFiles,
                              public ::testing::WithParamInterface<RefusedKind> {
protected:
    SimConfig Config() override {
        return with_ini(encoded(GetParam(), ini_of({"Edit", "B", "edit"})));
    }
};

TEST_P(RefusedFileNamesAlike, AreNotDeleted) {
    const std::string bytes = sim_ini_bytes();
    in_manage_dialog([&](HWND dialog) {
        for (int row : {2, 0}) {
            select_row(dialog, row);
            click(dialog, IDC_MANAGE_DELETE);
            const std::wstring name = row == 0 ? L"Edit" : L"edit";
            EXPECT_EQ(manage_status(dialog),
                      ui_ansi(L"Another workspace is also called \"" + name +
                                  L"\": nothing was deleted.",
                              L"「" + name + L"」という名前の配置がほかにもあるため、"
                                             L"削除しませんでした。"));
            EXPECT_EQ(manage_rows(dialog).size(), 3u);
        }
    });
    right_click_workspace(2);
    EXPECT_EQ(sim_ini_bytes(), bytes);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"Edit", "B", "edit"}));

    /* One of its own name goes. */
    right_click_workspace(1);
    EXPECT_EQ(profile_sections(), (std::vector<std::string>{"Edit", "edit"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"Edit", "edit"}));
}

/* A section line that systems may read otherwise (here one without its
 * ']', which some take for a key and others for a section): the file's
 * split refuses the file, so its sections are listed as the profile
 * functions list them, and the dialog says why it cannot change them. */
class UnclearFile : public RefusedFiles {
protected:
    SimConfig Config() override { return with_ini(ini_of(kNames) + "[unclosed\r\n"); }
};

TEST_F(UnclearFile, ListsTheWorkspacesAndSaysWhy) {
    open_file_menu();
    EXPECT_EQ(undo_caption(), undo_refused_caption());
    in_manage_dialog([&](HWND dialog) {
        EXPECT_EQ(manage_rows(dialog), (std::vector<std::string>{"\tF1\tA", "\tF2\tB", "\tF3\tC"}));
        EXPECT_EQ(manage_status(dialog),
                  ui_ansi(L"Quillorn.ini has lines Windows may read two ways: workspaces "
                          L"cannot be renamed or moved here.",
                          L"Quillorn.ini には Windows によって読み方が変わりうる行があるため、"
                          L"ここでは配置の名前の変更や移動はできません。"));
        select_row(dialog, 1);
        EXPECT_FALSE(enabled(dialog, IDC_MANAGE_RENAME));
        EXPECT_FALSE(enabled(dialog, IDC_MANAGE_UP));
    });
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFileNamesAlike, ::testing::Values(UTF16, UTF8_BOM),
                         [](const ::testing::TestParamInfo<RefusedKind> &info) {
                             return std::string(info.param == UTF16 ? "Utf16" : "Utf8WithBom");
                         });

}  // namespace
