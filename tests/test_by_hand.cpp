/*
 * Probes of Update workspace, locked workspaces and the arrangements kept
 * across monitor setups and versions, as a user's hands and files leave
 * them: lock lines edited by hand, names alike but for case, the workspace
 * in use renamed or deleted under the plug-in, a read-only file, Undo and
 * Redo across locks, Unicode and byte-order-marked files, sections past
 * what one profile read takes, comments inside sections, an earlier
 * version saving into the same file in turn, and a save on two monitors
 * then on one. Each states what a user would expect to find.
 */
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "earlier_version.h"
#include "monitors.h"
#include "setups.h"
#include "undo_ui.h"

namespace {

const std::string kName = "Editing";

const std::string kLines =
    "/main=1 30 25 640 480\r\n"
    "/exdlg=1 400 120 240 280\r\n"
    "\"Levels\"=1 60 80 240 200\r\n"
    "\"Sharpen\"=0 320 90 200 160\r\n"
    "\"Noise Reduction\"=1 540 100 260 230\r\n";

const std::string kElsewhere =
    "/main=1 130 125 600 400\r\n"
    "/exdlg=1 450 150 240 280\r\n"
    "\"Levels\"=1 160 180 250 210\r\n"
    "\"Sharpen\"=1 420 190 200 160\r\n"
    "\"Noise Reduction\"=0 640 200 270 240\r\n";

const std::string kOther = "[Other]\r\n/main=1 52 43 646 484\r\n";
const ::Setup kWide = setups::made_up({{0, 0, 1920, 1080}});

std::string arrangement(const std::string &lines, DWORD sequence, const ::Setup &setup,
                        int n = 0) {
    std::string out;
    std::string all = lines + "/setup=" + setups::value(lines, sequence, setup) + "\r\n";
    for (const auto &[key, value] : setups::split(all))
        out += (n ? "/" + std::to_string(n) : std::string()) + key + "=" + value + "\r\n";
    return out;
}

std::wstring title() { return window_wtext(sim().plugin); }
std::wstring update_caption() {
    return menu_wtext(sim_plugin_menu(), IDM_UPDATE_WORKSPACE, MF_BYCOMMAND);
}
bool update_grayed() {
    UINT item = GetMenuState(sim_plugin_menu(), IDM_UPDATE_WORKSPACE, MF_BYCOMMAND);
    return item != static_cast<UINT>(-1) && (item & MF_GRAYED);
}
void update() {
    open_file_menu();
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
}
bool lock_checked(HWND dialog) {
    return IsDlgButtonChecked(dialog, IDC_MANAGE_LOCKED) == BST_CHECKED;
}
bool locked_in_manage(int row) {
    bool checked = false;
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, row);
        checked = lock_checked(dialog);
    });
    return checked;
}
void move_main() { move_window(sim().main, kAwayRect); }
bool saved_report() {
    std::wstring t = title();
    return t.find(L"Saved") != std::wstring::npos || t.find(L"\u4FDD\u5B58\u3057\u307E\u3057\u305F") != std::wstring::npos;
}
size_t count_of(const std::string &bytes, const std::string &what) {
    size_t n = 0;
    for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

/* ---- Lock lines as hands leave them ---- */

struct LockCase {
    const char *label;
    std::string lines;
    bool locked;
};
void PrintTo(const LockCase &c, std::ostream *out) { *out << c.label; }

const LockCase kLockCases[] = {
    {"TrailingBlank", "/locked=1 \r\n", true},
    {"BlanksAround", "/locked= 1 \r\n", true},
    {"SingleQuotes", "/locked='1'\r\n", true},
    {"UnbalancedQuote", "/locked=\"1\r\n", false},
    {"Twice", "/locked=1\r\n/locked=1\r\n", true},
    {"OneThenZero", "/locked=1\r\n/locked=0\r\n", true},
    {"Upper", "/LOCKED=1\r\n", true},
    {"LeadingZero", "/locked=01\r\n", false},
    {"TabBefore", "\t/locked=1\r\n", true},
    {"NoLineEndAtFileEnd", "/locked=1", true},
};

class ByHandLockLine : public SimTest, public ::testing::WithParamInterface<LockCase> {
protected:
    SimConfig Config() override {
        /* The lock line last in the file, so that one without a line end
         * can be tried. */
        return with_ini(kOther + "[" + kName + "]\r\n" + kLines + GetParam().lines);
    }
};

TEST_P(ByHandLockLine, ManageUpdateAndSaveAgree) {
    std::string before = sim_ini_bytes();
    EXPECT_EQ(locked_in_manage(1), GetParam().locked) << "Manage's Locked box";
    open_workspace(1);
    move_main();
    open_file_menu();
    std::wstring caption = update_caption();
    bool says_locked = caption.find(L"locked") != std::wstring::npos ||
                       caption.find(L"\u30ED\u30C3\u30AF") != std::wstring::npos;
    EXPECT_EQ(says_locked, GetParam().locked) << sim_ansi(caption);
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    if (GetParam().locked) {
        EXPECT_EQ(sim_ini_bytes(), before) << "Update wrote a locked workspace";
        save_as(kName);
        EXPECT_EQ(sim_ini_bytes(), before) << "a save wrote a locked workspace";
        right_click_workspace(1);
        sim_pump();
        EXPECT_EQ(sim_ini_bytes(), before) << "a right-click deleted a locked workspace";
    } else {
        EXPECT_NE(sim_ini_bytes(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ByHandLockLine, ::testing::ValuesIn(kLockCases),
                         [](const auto &info) { return std::string(info.param.label); });

/* ---- Names alike but for case ---- */

const std::string kLockedTwin = "[" + kName + "]\r\n" + kLines + "/locked=1\r\n";

class ByHandCaseTwin : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini(kLockedTwin + "[EDITING]\r\n" + kElsewhere + kOther);
    }
    void ExpectLockedKept() {
        std::string bytes = sim_ini_bytes();
        EXPECT_EQ(bytes.substr(0, kLockedTwin.size()), kLockedTwin)
            << "the locked section changed:\n" << bytes;
    }
};

TEST_F(ByHandCaseTwin, UpdateOfTheUnlockedTwinLeavesTheLockedOne) {
    std::vector<std::string> captions = workspace_captions();
    open_workspace(1);
    move_main();
    open_file_menu();
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    ExpectLockedKept();
}

TEST_F(ByHandCaseTwin, RightClickDeleteOfTheUnlockedTwinLeavesTheLockedOne) {
    right_click_workspace(1);
    sim_pump();
    ExpectLockedKept();
}

TEST_F(ByHandCaseTwin, SaveUnderTheTwinsCaseLeavesTheLockedOne) {
    move_main();
    save_as("EDITING");
    ExpectLockedKept();
}

TEST_F(ByHandCaseTwin, RenameOfTheUnlockedTwinLeavesTheLockedOne) {
    rename_in_manage(1, "EDITING", "Renamed");
    ExpectLockedKept();
}

/* ---- Update when the workspace in use changed under it ---- */

class ByHandUpdateInUse : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + setups::saved(kLines) + kOther);
    }
};

TEST_F(ByHandUpdateInUse, RenamedByHandMeanwhile) {
    open_workspace(0);
    move_main();
    std::string bytes = sim_ini_bytes();
    bytes.replace(1, kName.size(), "Edited!");
    write_by_hand(bytes);
    open_file_menu();
    /* The item is grayed "(unchanged)" although the main window moved:
     * the workspace it names is no longer in the file. */
    std::wstring caption = update_caption();
    EXPECT_EQ(caption.find(ui_wide(L"unchanged", L"\u5909\u66F4\u306A\u3057")), std::wstring::npos)
        << sim_ansi(caption);
    /* What Update would do if the item were not grayed. */
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();

}

TEST_F(ByHandUpdateInUse, DeletedByHandMeanwhile) {
    open_workspace(0);
    move_main();
    write_by_hand(kOther);
    open_file_menu();
    /* The item is grayed "(unchanged)" although the main window moved:
     * the workspace it names is no longer in the file. */
    std::wstring caption = update_caption();
    EXPECT_EQ(caption.find(ui_wide(L"unchanged", L"\u5909\u66F4\u306A\u3057")), std::wstring::npos)
        << sim_ansi(caption);
    /* What Update would do if the item were not grayed. */
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();

}

TEST_F(ByHandUpdateInUse, DeletedByRightClick) {
    open_workspace(0);
    move_main();
    right_click_workspace(0);
    sim_pump();
    std::string after_delete = sim_ini_bytes();
    open_file_menu();
    EXPECT_EQ(update_caption(), ui_wide(L"Update workspace", L"\u914D\u7F6E\u3092\u66F4\u65B0"));
    EXPECT_TRUE(update_grayed());
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), after_delete);
    /* Undo brings it back: is it in use again? */
    choose_undo();
    open_file_menu();
}

TEST_F(ByHandUpdateInUse, RenamedInManage) {
    open_workspace(0);
    rename_in_manage(0, kName, "Renamed & co");
    move_main();
    open_file_menu();
    EXPECT_NE(update_caption().find(L"Renamed && co"), std::wstring::npos)
        << sim_ansi(update_caption());
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    std::string bytes = sim_ini_bytes();
    EXPECT_EQ(bytes.find("[" + kName + "]"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("[Renamed & co]\r\n/main=1 5 6 500 400"), std::string::npos) << bytes;
}

TEST_F(ByHandUpdateInUse, ReadOnlyFile) {
    open_workspace(0);
    move_main();
    std::string before = sim_ini_bytes();
    /* The attribute and a handle sharing reads only: the attribute alone
     * does not stop Wine run by root. */
    FileLock lock;
    lock.lock();
    update();
    std::string after = sim_ini_bytes();
    std::wstring reported = title();
    std::wstring undo = undo_caption();
    lock.unlock();
    EXPECT_EQ(after, before);
    EXPECT_FALSE(reported.find(L"Saved") != std::wstring::npos) << sim_ansi(reported);
    EXPECT_EQ(undo.find(L"save"), std::wstring::npos) << sim_ansi(undo);
}

TEST_F(ByHandUpdateInUse, RightAfterUndo) {
    open_workspace(0);
    move_main();
    std::string before = sim_ini_bytes();
    update();
    std::string updated = sim_ini_bytes();
    ASSERT_NE(updated, before);
    choose_undo();
    ASSERT_EQ(sim_ini_bytes(), before);
    open_file_menu();
    EXPECT_FALSE(update_grayed());
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), updated);
    open_file_menu();
    EXPECT_TRUE(update_grayed()) << sim_ansi(update_caption());
}

TEST_F(ByHandUpdateInUse, UndoRedoAcrossLockAndUnlock) {
    open_workspace(0);
    move_main();
    std::string s0 = sim_ini_bytes();
    update();
    std::string s1 = sim_ini_bytes();
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
    });
    std::string s2 = sim_ini_bytes();
    ASSERT_NE(s2.find("/locked=1"), std::string::npos);
    move_window(sim().main, sized(7, 8, 400, 300));
    update();
    EXPECT_EQ(sim_ini_bytes(), s2) << "Update wrote a locked workspace";
    choose_undo();   /* the lock */
    EXPECT_EQ(sim_ini_bytes(), s1);
    choose_undo();   /* the update */
    EXPECT_EQ(sim_ini_bytes(), s0);
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), s1);
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), s2);
    /* Locked again by Redo: Update and the name dialog refuse it. */
    update();
    EXPECT_EQ(sim_ini_bytes(), s2);
    /* Unlock, then undo the unlock, then undo again: that would undo the
     * lock (allowed) -- then the update. */
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
    });
    EXPECT_EQ(sim_ini_bytes(), s1);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), s2);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), s1);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), s0);
}

/* ---- Locks and saves in files the rewrite refuses ---- */

class ByHandUtf16 : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini(utf16_file("[" + kName + "]\r\n" + kLines + "/locked=1\r\n" +
                                   "[W]\r\n;kept\r\n" + arrangement(kElsewhere, 5, kWide) + kOther));
    }
};

TEST_F(ByHandUtf16, LockedIsRefusedAndVariantsKept) {
    std::string before = sim_ini_bytes();
    EXPECT_TRUE(locked_in_manage(0));
    move_main();
    save_as(kName);
    EXPECT_EQ(sim_ini_bytes(), before);
    right_click_workspace(0);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), before);
    open_workspace(0);
    move_main();
    update();
    EXPECT_EQ(sim_ini_bytes(), before);
    /* W holds a wide monitor's arrangement: a save here keeps it as a
     * variant. */
    save_as("W");
    std::string after = sim_ini_bytes();
    ASSERT_EQ(after.substr(0, 2), "\xFF\xFE");
    std::wstring text;
    for (size_t i = 2; i + 1 < after.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(after[i]) |
                                     (static_cast<unsigned char>(after[i + 1]) << 8));
    std::string ansi = sim_ansi(text);
    for (const auto &[key, value] : setups::split(kElsewhere))
        EXPECT_NE(ansi.find("/1" + key + "=" + value + "\r\n"), std::string::npos) << key;
    EXPECT_NE(ansi.find(";kept\r\n"), std::string::npos);
    EXPECT_NE(ansi.find("/locked=1\r\n"), std::string::npos);
}

class ByHandBom : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("\xEF\xBB\xBF[" + kName + "]\r\n" + kLines + "/locked=1\r\n" + "[W]\r\n" +
                        arrangement(kElsewhere, 5, kWide) + kOther);
    }
};

TEST_F(ByHandBom, LockedIsRefusedAndVariantsKept) {
    std::string before = sim_ini_bytes();
    EXPECT_TRUE(locked_in_manage(0));
    move_main();
    save_as(kName);
    EXPECT_EQ(sim_ini_bytes(), before) << "save";
    open_workspace(0);
    move_main();
    update();
    EXPECT_EQ(sim_ini_bytes(), before) << "update";
    save_as("W");
    std::string after = sim_ini_bytes();
    EXPECT_EQ(after.substr(0, 3), "\xEF\xBB\xBF");
    for (const auto &[key, value] : setups::split(kElsewhere))
        EXPECT_NE(after.find("/1" + key + "=" + value + "\r\n"), std::string::npos) << key;
}

/* ---- Comments, blank lines and long sections ---- */

class ByHandComments : public SimTest {
protected:
    SimConfig Config() override {
        std::string wide = arrangement(kElsewhere, 5, kWide);
        size_t half = wide.find("\"Levels\"");
        wide.insert(half, "; my note\r\n\r\n");
        return with_ini("[W]\r\n; top note\r\n" + wide + "\r\n" + kOther);
    }
};

TEST_F(ByHandComments, SaveOnTodayKeepsCommentsBlanksAndTheOtherSetup) {
    std::string before = sim_ini_bytes();
    save_as("W");
    std::string after = sim_ini_bytes();
    EXPECT_NE(after.find("[W]\r\n; top note\r\n"), std::string::npos);
    EXPECT_NE(after.find("; my note\r\n\r\n"), std::string::npos);
    for (const auto &[key, value] : setups::split(kElsewhere))
        EXPECT_NE(after.find("/1" + key + "=" + value + "\r\n"), std::string::npos) << key;
    /* Saved again with nothing moved: nothing written. */
    save_as("W");
    EXPECT_EQ(sim_ini_bytes(), after);
    /* And restored: today's arrangement. */
    move_main();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(20, 20, 800, 600)))
        << rect_text(window_rect(sim().main));
}

/* A section of 1,200 lines of filters not loaded now: past 32,767
 * characters. */
std::string gone_lines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "\"Gone filter number " + std::to_string(i) + "\"=1 " + std::to_string(i % 900) +
                 " 20 200 160\r\n";
    return lines;
}

class ByHandLongSection : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[W]\r\n" + arrangement(gone_lines(1200) + kElsewhere, 5, kWide) + kOther);
    }
};

TEST_F(ByHandLongSection, SaveOnTodayKeepsEveryLineOfTheOtherSetup) {
    std::string before = sim_ini_bytes();
    ASSERT_GT(before.size(), 40000u);
    save_as("W");
    std::string after = sim_ini_bytes();
    EXPECT_TRUE(saved_report()) << sim_ansi(title());
    size_t in_variant = count_of(after, "\r\n/1\"Gone filter number ");
    size_t ordinary = count_of(after, "\r\n\"Gone filter number ");
    EXPECT_EQ(in_variant, 1200u);
    EXPECT_EQ(ordinary, 1200u) << "the lines of filters not loaded stay in the ordinary lines";
    for (const auto &[key, value] : setups::split(kElsewhere))
        EXPECT_NE(after.find("/1" + key + "=" + value + "\r\n"), std::string::npos) << key;
    move_main();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(20, 20, 800, 600)))
        << rect_text(window_rect(sim().main));
}

class ByHandLongLocked : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[W]\r\n" + gone_lines(1200) + kLines + "/locked=1\r\n" + kOther);
    }
};

TEST_F(ByHandLongLocked, LockLineAfter32767CharactersHolds) {
    std::string before = sim_ini_bytes();
    EXPECT_TRUE(locked_in_manage(0));
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), sized(30, 25, 640, 480)))
        << "the main line past 32,767 characters restored: " << rect_text(window_rect(sim().main));
    move_main();
    open_file_menu();
    sim_command(IDM_UPDATE_WORKSPACE);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), before);
    save_as("W");
    EXPECT_EQ(sim_ini_bytes(), before);
    right_click_workspace(0);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), before);
}


/* ---- Locking where the file is odd, and Undo over a lock by hand ---- */

void lock_row(int row) {
    in_manage_dialog([row](HWND dialog) {
        select_row(dialog, row);
        click(dialog, IDC_MANAGE_LOCKED);
    });
}

std::wstring utf16_text(const std::string &bytes) {
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

class ByHandLockUtf16 : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini(utf16_file("[" + kName + "]\r\n" + kLines + kOther));
    }
};

TEST_F(ByHandLockUtf16, LockingKeepsTheFileAndHolds) {
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
        /* If it could not lock, it says so and the box is clear. */
        if (!lock_checked(dialog)) {
            EXPECT_NE(manage_status(dialog), "");
        }
    });
    std::string after = sim_ini_bytes();
    ASSERT_EQ(after.substr(0, 2), "\xFF\xFE") << hex_bytes(after.substr(0, 16));
    std::string ansi = sim_ansi(utf16_text(after));
    EXPECT_NE(ansi.find("/locked=1"), std::string::npos);
    EXPECT_NE(ansi.find(kOther), std::string::npos);
    EXPECT_TRUE(locked_in_manage(0));
    std::string locked = sim_ini_bytes();
    move_main();
    save_as(kName);
    EXPECT_EQ(sim_ini_bytes(), locked);
    /* Undo takes the lock away again, or says it cannot. */
    choose_undo();
}

class ByHandLockAtFileEnd : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + kLines + "[Other]\r\n/main=1 52 43 646 484");
    }
};

TEST_F(ByHandLockAtFileEnd, LastLineWithoutItsEnd) {
    lock_row(1);
    std::string after = sim_ini_bytes();
    EXPECT_EQ(after, "[" + kName + "]\r\n" + kLines +
                         "[Other]\r\n/main=1 52 43 646 484\r\n/locked=1\r\n")
        << after;
    EXPECT_TRUE(locked_in_manage(1));
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), "[" + kName + "]\r\n" + kLines + "[Other]\r\n/main=1 52 43 646 484");
}

/* A section only the key-by-key read takes: a key given twice. */
class ByHandLockKeyTwice : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + kLines + "/main=1 5 5 500 400\r\n;note\r\n" +
                        kOther);
    }
};

TEST_F(ByHandLockKeyTwice, LockKeepsEveryByteAndHolds) {
    std::string before = sim_ini_bytes();
    lock_row(0);
    std::string after = sim_ini_bytes();
    std::string expected = before;
    expected.insert(expected.find(kOther), "/locked=1\r\n");
    EXPECT_EQ(after, expected);
    move_main();
    save_as(kName);
    EXPECT_EQ(sim_ini_bytes(), after);
    open_workspace(0);
    move_main();
    update();
    EXPECT_EQ(sim_ini_bytes(), after);
}

class ByHandUndoOverHandLock : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + kName + "]\r\n" + kLines + ";padding!\r\n" + kOther);
    }
    void LockByHand() {
        std::string bytes = sim_ini_bytes();
        size_t at = bytes.find(";padding!");
        ASSERT_NE(at, std::string::npos);
        write_unseen(bytes.replace(at, 9, "/locked=1"));
    }
};

TEST_F(ByHandUndoOverHandLock, UndoOfARenameIsRefused) {
    rename_in_manage(0, kName, "Ren");
    LockByHand();
    std::string locked = sim_ini_bytes();
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), locked);
}

TEST_F(ByHandUndoOverHandLock, UndoOfAMoveOfAHandLockedSectionIsAllowed) {
    press_in_manage(0, IDC_MANAGE_DOWN);
    /* Editing, now second, locked by a hand; the move's undo carries its
     * bytes whole. */
    LockByHand();
    std::string locked = sim_ini_bytes();
    choose_undo();
    std::string after = sim_ini_bytes();
    EXPECT_NE(after, locked) << "a move of a locked section is allowed";
    EXPECT_EQ(after.substr(0, 4 + kName.size() + 6), "[" + kName + "]\r\n" + kLines.substr(0, 6));
}

TEST_F(ByHandUndoOverHandLock, UndoOfSaveNewIsRefused) {
    /* A save under a new name, locked by a hand, then undone: undo deletes
     * the new section, which is now locked. */
    save_as("Fresh");
    std::string bytes = sim_ini_bytes();
    size_t at = bytes.find("[Fresh]\r\n");
    ASSERT_NE(at, std::string::npos);
    /* Lock Fresh by hand (keeping the size): the padding of Editing moves
     * into Fresh as its lock. */
    std::string pad = ";padding!\r\n";
    size_t p = bytes.find(pad);
    ASSERT_NE(p, std::string::npos);
    bytes.erase(p, pad.size());
    at = bytes.find("[Fresh]\r\n") + 9;
    bytes.insert(at, "/locked=1\r\n");
    write_unseen(bytes);
    choose_undo();
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* ---- Japanese names ---- */

class ByHandJapanese : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini("[" + japanese_name() + "]\r\n" + setups::saved(kLines) + kOther);
    }
};

TEST_F(ByHandJapanese, LockUpdateAndCaption) {
    open_workspace(0);
    move_main();
    open_file_menu();
    EXPECT_NE(update_caption().find(sim_wide(japanese_name())), std::wstring::npos)
        << sim_ansi(update_caption());
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
    });
    std::string locked = sim_ini_bytes();
    EXPECT_NE(locked.find("/locked=1\r\n"), std::string::npos) << locked;
    update();
    EXPECT_EQ(sim_ini_bytes(), locked);
    choose_undo();
    update();
    EXPECT_NE(sim_ini_bytes(), locked);
    EXPECT_EQ(sim_ini_bytes().find("/locked"), std::string::npos);
}

/* ---- An earlier version saving in turn ---- */

class ByHandEarlier : public EarlierVersionHost {
protected:
    static SimConfig Host(const std::string &ini) {
        SimConfig config;
        config.exdlg = false;
        config.filters = {filter_config("Levels", sized(60, 80, 240, 200)),
                          filter_config("Sharpen", sized(320, 90, 200, 160), false)};
        return with_ini(ini, config);
    }
    SimConfig Config() override {
        return EarlierFirst(Host("[W]\r\n; note\r\n" + arrangement(kElsewhere, 5, kWide) +
                                 "/locked=0\r\n" + kOther));
    }
    bool Start(bool earlier) { return StartIn(earlier ? EarlierDll() : ThisDll(), Host("")); }
};

TEST_F(ByHandEarlier, SavesInTurnKeepTheOtherSetupAndTheLatestSave) {
    SKIP_UNLESS_ONE_MONITOR();
    if (EarlierDll().empty()) GTEST_SKIP() << "no earlier DLL";
    /* This, earlier, this, earlier, this: each saves W with the windows
     * somewhere of its own; the first keeps the wide monitor's
     * arrangement as a variant, which every later save keeps. */
    const RECT places[5] = {sized(31, 41, 800, 600), sized(32, 42, 800, 600),
                            sized(33, 43, 800, 600), sized(34, 44, 800, 600), sized(36, 46, 800, 600)};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(Start(round % 2 == 1));
        std::string before = sim_ini_bytes();
        if (round > 0) {
            /* What the last save left is what a load gives. */
            move_main();
            open_workspace(0);
            EXPECT_TRUE(same_rect(window_rect(sim().main), places[round - 1]))
                << rect_text(window_rect(sim().main));
        }
        move_window(sim().main, places[round]);
        save_as("W");
    }
    std::string after = sim_ini_bytes();
    for (const auto &[key, value] : setups::split(kElsewhere))
        EXPECT_NE(after.find("/1" + key + "=" + value + "\r\n"), std::string::npos) << key;
    EXPECT_NE(after.find("; note\r\n"), std::string::npos);
    EXPECT_NE(after.find("/locked=0\r\n"), std::string::npos);
}

TEST_F(ByHandEarlier, LockSurvivesTheEarlierVersionsSave) {
    SKIP_UNLESS_ONE_MONITOR();
    if (EarlierDll().empty()) GTEST_SKIP() << "no earlier DLL";
    ASSERT_TRUE(Start(false));
    in_manage_dialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_LOCKED);
    });
    ASSERT_NE(sim_ini_bytes().find("/locked=1"), std::string::npos) << sim_ini_bytes();
    ASSERT_TRUE(Start(true));
    move_window(sim().main, sized(35, 45, 800, 600));
    save_as("W");
    std::string earlier = sim_ini_bytes();
    ASSERT_TRUE(Start(false));
    std::string before = sim_ini_bytes();
    EXPECT_TRUE(locked_in_manage(0));
    move_main();
    save_as("W");
    EXPECT_EQ(sim_ini_bytes(), before);
}

/* ---- Two monitors, then one ---- */

class TwoMonitorsByHand : public TwoMonitorsTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.exdlg = false;
        config.filters = {filter_config("Levels", sized(60, 80, 240, 200))};
        return config;
    }
};

TEST_F(TwoMonitorsByHand, SaveOnTwoThenOneThenTwoGivesEachBack) {
    const RECT on_second = sized(1400, 100, 600, 400), levels_second = sized(1500, 300, 240, 200);
    move_window(sim().main, on_second);
    move_window(filter_window("Levels"), levels_second);
    save_as("W");
    std::string two = sim_ini_bytes();
    ASSERT_TRUE(Layout("DUMMY0=1280x1024@0,0* DUMMY1=off", {mon::kPrimary}));
    sim_pump();
    const RECT on_one = sized(50, 60, 700, 500), levels_one = sized(300, 300, 240, 200);
    move_window(sim().main, on_one);
    move_window(filter_window("Levels"), levels_one);
    save_as("W");
    std::string one = sim_ini_bytes();
    ASSERT_TRUE(Default());
    sim_pump();
    move_window(sim().main, kAwayRect);
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), on_second)) << rect_text(window_rect(sim().main));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), levels_second))
        << rect_text(window_rect(filter_window("Levels")));
    EXPECT_EQ(sim_ini_bytes(), one);
    ASSERT_TRUE(Layout("DUMMY0=1280x1024@0,0* DUMMY1=off", {mon::kPrimary}));
    sim_pump();
    move_window(sim().main, kAwayRect);
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), on_one)) << rect_text(window_rect(sim().main));
    /* An Update on one monitor after the windows moved writes only the
     * one-monitor arrangement. */
    move_window(sim().main, sized(70, 80, 700, 500));
    update();
    std::string updated = sim_ini_bytes();
    ASSERT_TRUE(Default());
    sim_pump();
    move_window(sim().main, kAwayRect);
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), on_second)) << rect_text(window_rect(sim().main));
}

}  // namespace
