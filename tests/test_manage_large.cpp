/*
 * The Manage workspaces dialog over two thousand workspaces, driven through
 * every button (Up, Down, Rename, Delete, Undo, Delete setup, Locked), with
 * every row checked after each step against the file's sections and the
 * Workspace submenu as they are then. The file holds names alike but for
 * case, one name twice, a Japanese name and a workspace of two setups; by
 * the time the dialog opens, other hands have taken sections out of the
 * file, among them the first of the names alike, whose items stay in the
 * submenu, and added one that has none. A step sets only the rows it
 * changed in the list, and what it leaves must still be what a list read
 * anew from the file would show.
 */
#include <cctype>
#include <set>

#include "setup_menu.h"
#include "setups.h"

namespace {

constexpr int kWorkspaces = 2000;
constexpr UINT kRegisteredKeys = 12;   /* F1 to F12, given at start */

std::string large_name(int i) {
    switch (i) {
    case 3: return "Edit";
    case 900: return "EDIT";
    case 1500: return "edit";
    case 700: case 701: return "Twice";
    case 42: return japanese_name();
    }
    char name[8];
    std::snprintf(name, sizeof name, "W%04d", i);
    return name;
}

/* Two setups: the ordinary lines on two monitors, a variant on one. */
std::string two_setups() {
    const std::string desk = "/main=1 30 25 640 480\r\n", laptop = "/main=1 0 0 800 600\r\n";
    return desk + "/setup=" +
           setups::value(desk, 2, setups::made_up({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}})) +
           "\r\n/1" + laptop + "/1/setup=" +
           setups::value(laptop, 1, setups::made_up({{0, 0, 1920, 1080}})) + "\r\n";
}

std::string large_section(int i) {
    return i == 1 ? "[" + large_name(i) + "]\r\n" + two_setups()
                  : ini_section(large_name(i), i % 50);
}

std::string large_file(const std::set<int> &left_out = {}) {
    std::string bytes;
    for (int i = 0; i < kWorkspaces; ++i)
        if (!left_out.count(i)) bytes += large_section(i);
    return bytes;
}

/* As the profile functions match these names: ASCII ones without regard
 * to case, the Japanese one as it is. */
bool alike(const std::string &a, const std::string &b) {
    auto ascii = [](const std::string &s) {
        for (unsigned char c : s)
            if (c >= 0x80) return false;
        return true;
    };
    if (!ascii(a) || !ascii(b)) return a == b;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

/* The names of the sections the file holds locked, in file order. */
std::vector<bool> locked_sections() {
    std::vector<bool> locked;
    for (const std::string &line : ini_lines()) {
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            locked.push_back(false);
        else if (line == "/locked=1" && !locked.empty())
            locked.back() = true;
    }
    return locked;
}

std::string lock_mark() { return ui_ansi(L"Locked", L"\u30ED\u30C3\u30AF"); }

/* The rows a list read anew would show: each section of the file with the
 * n-th item of its name when it is the n-th section of it, the key that
 * item's id loads now and the one its place gets at the next start, the
 * item's mark and the lock's. */
std::vector<std::string> expected_rows() {
    const std::vector<std::string> sections = ini_sections(), items = workspace_captions();
    const std::vector<UINT> ids = workspace_ids();
    const std::vector<bool> locked = locked_sections();
    std::vector<std::string> rows;
    for (size_t i = 0; i < sections.size(); ++i) {
        int n = 0, position = -1;
        for (size_t k = 0; k < i; ++k) n += alike(sections[k], sections[i]);
        for (size_t p = 0; p < items.size() && position < 0; ++p)
            if (alike(items[p], sections[i]) && n-- == 0) position = static_cast<int>(p);
        UINT offset = position >= 0 ? ids[position] - IDM_WORKSPACE_FIRST : kRegisteredKeys;
        int now = offset < kRegisteredKeys ? static_cast<int>(offset) + 1 : 0;
        int coming = i < kRegisteredKeys ? static_cast<int>(i) + 1 : 0;
        bool marked = position >= 0 && menu_checked(workspace_submenu(), position, MF_BYPOSITION);
        std::string mark = marked ? in_use_mark() : "";
        if (i < locked.size() && locked[i]) mark += (marked ? " " : "") + lock_mark();
        rows.push_back(mark + "\t" + key_column(now, coming) + "\t" + sections[i]);
    }
    return rows;
}

/* Every row as expected, the first that is not named; and the selection. */
void expect_rows(HWND dialog, int selected, const char *step) {
    SCOPED_TRACE(step);
    const std::vector<std::string> rows = manage_rows(dialog), expected = expected_rows();
    EXPECT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size() && i < expected.size(); ++i)
        if (rows[i] != expected[i]) {
            ADD_FAILURE() << "row " << i << ": " << rows[i] << " instead of " << expected[i];
            break;
        }
    EXPECT_EQ(manage_selection(dialog), selected);
    EXPECT_EQ(manage_status(dialog), "");
}

int row_of(HWND dialog, const std::string &name) {
    const std::vector<std::string> rows = manage_rows(dialog);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].substr(rows[i].find('\t', rows[i].find('\t') + 1) + 1) == name)
            return static_cast<int>(i);
    ADD_FAILURE() << "no row " << name;
    return -1;
}

/* The rows the list is told to take or let go of while a step runs: the
 * list's procedure is wrapped for the step. */
struct RowChanges {
    int set = 0;           /* rows added or inserted */
    int taken = 0;         /* rows deleted */
    int emptied = 0;       /* times the whole list was emptied */
};
RowChanges *&counted() {
    static RowChanges *changes = nullptr;
    return changes;
}
WNDPROC &wrapped_proc() {
    static WNDPROC proc = nullptr;
    return proc;
}
LRESULT CALLBACK counting_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
    if (RowChanges *changes = counted()) {
        changes->set += message == LB_ADDSTRING || message == LB_INSERTSTRING;
        changes->taken += message == LB_DELETESTRING;
        changes->emptied += message == LB_RESETCONTENT;
    }
    return CallWindowProcW(wrapped_proc(), list, message, wparam, lparam);
}
RowChanges count_row_changes(HWND dialog, std::function<void()> step) {
    RowChanges changes;
    HWND list = manage_list(dialog);
    wrapped_proc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting_proc)));
    counted() = &changes;
    step();
    counted() = nullptr;
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wrapped_proc()));
    return changes;
}

class ManageLarge : public SimTest {
protected:
    SimConfig Config() override { return with_ini(large_file()); }
};

TEST_F(ManageLarge, EveryButtonLeavesTheRowsTheFileAndSubmenuGive) {
    ASSERT_EQ(GetMenuItemCount(workspace_submenu()), kWorkspaces);
    const int in_use = 1200;
    open_workspace(in_use);
    write_by_hand(large_file({3, 10, 700}) + "[Added]\r\n/main=1 1 2 300 200\r\n");
    /* Rows by the file's places now, three sections gone. */
    const int moved = in_use - 3, named_twice = 698, japanese = 40, setups = 1;
    in_manage_dialog([&](HWND dialog) {
        expect_rows(dialog, 0, "opened");
        EXPECT_NE(manage_rows(dialog)[moved].find(in_use_mark()), std::string::npos);
        EXPECT_EQ(manage_rows(dialog)[named_twice], manage_row("", "Twice"));
        /* The first of the alike left takes the item of the one gone, and
         * with it the key that item got at start. */
        EXPECT_EQ(manage_rows(dialog)[row_of(dialog, "EDIT")],
                  manage_row(key_column(4, 0), "EDIT"));

        select_row(dialog, moved);
        RowChanges down = count_row_changes(dialog, [&] { click(dialog, IDC_MANAGE_DOWN); });
        expect_rows(dialog, moved + 1, "the one in use moved down");
        /* Two rows changed places: only they are set again. */
        EXPECT_EQ(down.set, 2);
        EXPECT_EQ(down.taken, 2);
        EXPECT_EQ(down.emptied, 0);
        click(dialog, IDC_MANAGE_UP);
        expect_rows(dialog, moved, "and up again");
        select_row(dialog, kRegisteredKeys);
        click(dialog, IDC_MANAGE_UP);
        expect_rows(dialog, kRegisteredKeys - 1, "moved up into the first twelve");
        const int last = static_cast<int>(manage_rows(dialog).size()) - 1;
        select_row(dialog, last - 1);
        click(dialog, IDC_MANAGE_DOWN);
        expect_rows(dialog, last, "moved down to the end");

        ASSERT_TRUE(rename_row(dialog, named_twice, "Twice", "Once"));
        expect_rows(dialog, named_twice, "renamed");
        ASSERT_TRUE(rename_row(dialog, japanese, japanese_name(), "Renamed"));
        expect_rows(dialog, japanese, "renamed from Japanese");

        select_row(dialog, 5);
        click(dialog, IDC_MANAGE_DELETE);
        expect_rows(dialog, 5, "deleted among the first twelve");
        const int second_alike = row_of(dialog, "edit");
        select_row(dialog, second_alike);
        RowChanges deleted =
            count_row_changes(dialog, [&] { click(dialog, IDC_MANAGE_DELETE); });
        expect_rows(dialog, second_alike, "the second alike deleted");
        EXPECT_EQ(deleted.set, 0);
        EXPECT_EQ(deleted.taken, 1);
        click(dialog, IDC_MANAGE_UNDO);
        expect_rows(dialog, second_alike, "its deletion undone");

        select_row(dialog, setups);
        EXPECT_TRUE(delete_setup_enabled(dialog));
        const std::vector<std::string> before = manage_rows(dialog);
        EXPECT_TRUE(with_setup_menu(dialog, [](HWND popup, HMENU) { choose_item(popup, 1); }));
        EXPECT_EQ(manage_rows(dialog), before);
        expect_rows(dialog, setups, "a setup deleted");
        EXPECT_FALSE(delete_setup_enabled(dialog));
        click(dialog, IDC_MANAGE_UNDO);
        expect_rows(dialog, setups, "its deletion undone");
        EXPECT_TRUE(delete_setup_enabled(dialog));

        select_row(dialog, moved);
        click(dialog, IDC_MANAGE_LOCKED);
        expect_rows(dialog, moved, "the one in use locked");
        EXPECT_NE(manage_rows(dialog)[moved].find(lock_mark()), std::string::npos);
        click(dialog, IDC_MANAGE_LOCKED);
        expect_rows(dialog, moved, "and unlocked");

        /* Written by other hands meanwhile: the next step shows the file
         * as it is then, whichever rows it changed itself. */
        std::string bytes = sim_ini_bytes();
        size_t cut = bytes.find("[W1990]");
        ASSERT_NE(cut, std::string::npos);
        write_by_hand(bytes.erase(cut, bytes.find('[', cut + 1) - cut));
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
        expect_rows(dialog, 1, "moved after a hand edit");
    });
}

/* Names that match only without regard to case, each pair in turn: the
 * first of the two leaves the file by other hands, and the second takes
 * its item, and the key the item got at start, as a change made by place
 * would pair them: ASCII letters, and letters outside ASCII in the
 * system's code page. */
struct AlikeCase {
    const char *label;
    std::wstring first, second;
};

std::vector<AlikeCase> alike_cases() {
    std::vector<AlikeCase> cases = {{"Ascii", L"Edit", L"eDIT"}};
    if (GetACP() == 932)
        cases.push_back({"FullWidth", L"\uFF21\uFF42", L"\uFF41\uFF22"});
    else
        cases.push_back({"Latin", L"\u00C4rger", L"\u00E4RGER"});
    return cases;
}

class ManageAlike : public SimTest {};

TEST_F(ManageAlike, TheSecondOfANameTakesTheItemOfTheFirst) {
    for (const AlikeCase &c : alike_cases()) {
        SCOPED_TRACE(c.label);
        const std::string first = sim_ansi(c.first), second = sim_ansi(c.second);
        ASSERT_TRUE(Restart(with_ini(ini_of({first, second, "Other"}))));
        write_by_hand(ini_of({second, "Other"}));
        in_manage_dialog([&](HWND dialog) {
            EXPECT_EQ(manage_rows(dialog), (std::vector<std::string>{
                                               manage_row("F1", second),
                                               manage_row(key_column(3, 2), "Other")}));
        });
    }
}

}  // namespace
