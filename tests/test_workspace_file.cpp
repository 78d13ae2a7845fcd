/*
 * The workspace file beside the library: where it is and when there is
 * none, reading lists and values of any length through the profile
 * functions, deleting a workspace, and files that were damaged or cannot be
 * written. Everything is observed from outside: the file's bytes, the
 * Workspace submenu and the windows a load moves.
 */
#include <cstdio>
#include <cstring>
#include <set>
#include <tuple>

#include "setups.h"
#include "undo_ui.h"

namespace {

/* "1 10 20 300 200" stretched to `length` characters by leading zeros in
 * the last field: the line still reads as that placement, but losing even
 * its last character gives another height. */
std::string stretched_placement(size_t length) {
    const std::string head = "1 10 20 300 ", tail = "200";
    return head + std::string(length - head.size() - tail.size(), '0') + tail;
}
const RECT kStretchedRect = sized(10, 20, 300, 200);

/* `total` bytes of names, each terminator counted, as a NUL-separated list
 * would hold them. The names differ in their first characters, also when
 * case is ignored. */
std::vector<std::string> names_filling(size_t total, const std::string &lead) {
    size_t count = (total + 60) / 61;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        size_t bytes = total / count + (i < total % count ? 1 : 0);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%s%03u", lead.c_str(),
                      static_cast<unsigned>(i));
        std::string name = prefix;
        name += std::string(bytes - 1 - name.size(), 'x');
        names.push_back(name);
    }
    return names;
}

size_t list_bytes(const std::vector<std::string> &names) {
    size_t total = 0;
    for (const std::string &name : names) total += name.size() + 1;
    return total;
}

bool only_placeholder() {
    HMENU menu = workspace_submenu();
    return GetMenuItemCount(menu) == 1 && menu_separator(menu, 0);
}

int workspace_commands() {
    int count = 0;
    for (const SimCommand &command : sim().commands)
        if (command.id >= IDM_WORKSPACE_FIRST && command.id < IDM_WORKSPACE_LIMIT)
            ++count;
    return count;
}

std::string folder_of(const std::string &path) {
    return path.substr(0, path.find_last_of('\\'));
}

std::string name_of(const std::string &path) {
    return path.substr(path.find_last_of('\\') + 1);
}

/* The default host's arrangement as the first save writes it. */
std::string default_section(const std::string &name) {
    return "[" + name + "]\r\n" +
           setups::saved("/main=1 20 20 800 600\r\n"
                         "/exdlg=1 400 120 240 280\r\n"
                         "\"Levels\"=1 60 80 240 200\r\n"
                         "\"Sharpen\"=0 320 90 200 160\r\n"
                         "\"Noise Reduction\"=1 540 100 260 230\r\n");
}

}  // namespace

/* ---- No file, or a file without workspaces ---- */

class WorkspaceFileMissing : public SimTest {};

TEST_F(WorkspaceFileMissing, SubmenuIsEmptyAndTheFirstSaveCreatesTheFile) {
    EXPECT_FALSE(sim_ini_exists());
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0)
        << "the placeholder goes even when there is no file";
    EXPECT_EQ(workspace_commands(), 0);

    ASSERT_EQ(save_as("First").error, "");
    EXPECT_EQ(sim_ini_bytes(), default_section("First"));
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"First"});
}

class WorkspaceFileWithoutSections
    : public SimTest,
      public ::testing::WithParamInterface<const char *> {
protected:
    SimConfig Config() override { return with_ini(GetParam()); }
};

TEST_P(WorkspaceFileWithoutSections, ListsNothingAndSavesBehindWhatIsThere) {
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0);
    ASSERT_EQ(save_as("W").error, "");
    std::string after = sim_ini_bytes();
    EXPECT_NE(after.find(default_section("W")), std::string::npos) << after;
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"W"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkspaceFileWithoutSections,
    ::testing::Values("", "\r\n", ";nothing saved yet\r\n",
                      "key=before any section\r\n"));

/* ---- Values and lists at every cut length ---- */

/* A section is read whole in one go unless it holds a line that such a
 * read could not carry (one without '='); then it is read key by key. Both
 * ways must read the same. */
namespace {

enum ReadPath { WholeSection, KeyByKey };

std::string section_text(ReadPath path, const std::string &lines) {
    return "[W]\r\n" + std::string(path == KeyByKey ? "a line without equals\r\n" : "") +
           lines;
}

std::string path_name(ReadPath path) {
    return path == WholeSection ? "WholeSection" : "KeyByKey";
}

std::string path_and_length(
    const ::testing::TestParamInfo<std::tuple<ReadPath, size_t>> &info) {
    return path_name(std::get<0>(info.param)) + "_" +
           std::to_string(std::get<1>(info.param));
}

}  // namespace

/* A single value is cut when it fills the buffer up to its terminator, so
 * the lengths around each power of two decide whether it comes back whole. */
class ValueLength
    : public SimTest,
      public ::testing::WithParamInterface<std::tuple<ReadPath, size_t>> {
protected:
    SimConfig Config() override {
        return with_ini(section_text(
            std::get<0>(GetParam()),
            "\"Levels\"=" + stretched_placement(std::get<1>(GetParam())) + "\r\n"));
    }
};

TEST_P(ValueLength, IsReadWhole) {
    open_workspace(0);
    RECT r = window_rect(filter_window("Levels"));
    EXPECT_TRUE(same_rect(r, kStretchedRect)) << rect_text(r);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ValueLength,
    ::testing::Combine(::testing::Values(WholeSection, KeyByKey),
                       ::testing::Values(15, 254, 255, 256, 257, 300, 510, 511,
                                         512, 513, 1023, 1024, 1025, 65535,
                                         65536, 1048574)),
    path_and_length);

/* The last try holds 1,048,576 bytes; a value that fills it (or is longer)
 * is given up, and only that key. */
class OversizedValue
    : public SimTest,
      public ::testing::WithParamInterface<std::tuple<ReadPath, size_t>> {
protected:
    SimConfig Config() override {
        return with_ini(section_text(
            std::get<0>(GetParam()),
            "\"Levels\"=1 10 20 300 200\r\n"
            "/main=" + stretched_placement(std::get<1>(GetParam())) + "\r\n"
            "\"Noise Reduction\"=1 30 40 250 150\r\n"));
    }
};

TEST_P(OversizedValue, IsSkippedWhileTheOtherKeysApply) {
    RECT main_before = window_rect(sim().main);
    sim_clear_debug_strings();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), main_before))
        << rect_text(window_rect(sim().main));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")),
                          sized(10, 20, 300, 200)));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Noise Reduction")),
                          sized(30, 40, 250, 150)));
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, OversizedValue,
    ::testing::Combine(::testing::Values(WholeSection, KeyByKey),
                       ::testing::Values(1048575, 1048576, 1048577,
                                         3 * 1048576)),
    path_and_length);

/* A list is cut when it fills the buffer up to its two terminators; a list
 * that happens to fit exactly must still come back whole. */
class SectionListLength : public SimTest,
                          public ::testing::WithParamInterface<size_t> {
protected:
    std::vector<std::string> names = names_filling(GetParam(), "S");

    SimConfig Config() override {
        std::string ini;
        for (const std::string &name : names) ini += "[" + name + "]\r\nx=0\r\n";
        return with_ini(ini);
    }
};

TEST_P(SectionListLength, EverySectionIsListedWhole) {
    ASSERT_EQ(list_bytes(names), GetParam());
    EXPECT_EQ(workspace_captions(), names);
}

INSTANTIATE_TEST_SUITE_P(Totals, SectionListLength,
                         ::testing::Values(253, 254, 255, 256, 257, 509, 510,
                                           511, 512, 513, 1022, 1023, 1024,
                                           1025));

/* Read key by key, the key that matters stands last, so a cut list loses
 * it. */
class KeyListLength : public SimTest,
                      public ::testing::WithParamInterface<size_t> {
protected:
    SimConfig Config() override {
        const std::string last = "\"Levels\"";
        std::vector<std::string> fillers =
            names_filling(GetParam() - last.size() - 1, "/k");
        std::string lines;
        for (const std::string &key : fillers) lines += key + "=0\r\n";
        lines += last + "=1 10 20 300 200\r\n";
        EXPECT_EQ(list_bytes(fillers) + last.size() + 1, GetParam());
        return with_ini(section_text(KeyByKey, lines));
    }
};

TEST_P(KeyListLength, TheLastKeyStillApplies) {
    open_workspace(0);
    RECT r = window_rect(filter_window("Levels"));
    EXPECT_TRUE(same_rect(r, kStretchedRect)) << rect_text(r);
}

INSTANTIATE_TEST_SUITE_P(Totals, KeyListLength,
                         ::testing::Values(253, 254, 255, 256, 257, 510, 511,
                                           512, 1022, 1023, 1024));

/* ---- Large files ---- */

class LargeWorkspaceFile : public SimTest {};

TEST_F(LargeWorkspaceFile, ThousandsOfSectionsListTheFirst4096Whole) {
    std::vector<std::string> names;
    std::string ini;
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Workspace number %05d", i);
        names.push_back(name);
        ini += std::string("[") + name + "]\r\n/main=1 30 40 500 400\r\n";
    }
    ASSERT_TRUE(Restart(with_ini(ini)));
    std::vector<std::string> captions = workspace_captions();
    ASSERT_EQ(captions.size(), 4096u);
    EXPECT_TRUE(std::equal(captions.begin(), captions.end(), names.begin()));
    EXPECT_EQ(GetMenuItemID(workspace_submenu(), 4095), 0x8FFFu);
    EXPECT_EQ(workspace_commands(), 12);

    sim_clear_debug_strings();
    sim_command(0x8FFF);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{names[4095]});
}

TEST_F(LargeWorkspaceFile, ThousandsOfKeysStillReachTheLastOne) {
    std::string lines;
    for (int i = 0; i < 5000; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "/unused key %05d=0\r\n", i);
        lines += key;
    }
    lines += "\"Levels\"=1 10 20 300 200\r\n";
    for (ReadPath path : {WholeSection, KeyByKey}) {
        SCOPED_TRACE(path_name(path));
        ASSERT_TRUE(Restart(with_ini(section_text(path, lines))));
        open_workspace(0);
        EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), kStretchedRect));
    }
}

/* Key by key, a list of keys past the last read size cannot be read at
 * all: no key is applied, and the load is not reported to the debugger. */
TEST_F(LargeWorkspaceFile, AKeyListPastOneMebibyteLoadsNothing) {
    std::string lines = "\"Levels\"=1 10 20 300 200\r\n";
    for (int i = 0; lines.size() < 1200000; ++i) {
        char key[40];
        std::snprintf(key, sizeof key, "/a long unused key %06d=0\r\n", i);
        lines += key;
    }
    for (ReadPath path : {WholeSection, KeyByKey}) {
        SCOPED_TRACE(path_name(path));
        ASSERT_TRUE(Restart(with_ini(section_text(path, lines))));
        RECT before = window_rect(filter_window("Levels"));
        sim_clear_debug_strings();
        open_workspace(0);
        EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), before));
        EXPECT_TRUE(sim_debug_strings().empty());
    }
}

/* ---- Deleting a workspace ---- */

/* Canonical lines, as the profile functions write them, so that any byte
 * that changes was changed on purpose. */
const char kThreeWorkspaces[] =
    "[A]\r\n"
    "/main=1 30 25 640 480\r\n"
    ";kept by hand\r\n"
    "\"Levels\"=1 10 20 300 200\r\n"
    "[B]\r\n"
    "/main=1 41 34 643 482\r\n"
    "\"Sharpen\"=1 11 21 200 160\r\n"
    "[C]\r\n"
    "/main=1 52 43 646 484\r\n"
    "\"Noise Reduction\"=0 12 22 260 230\r\n";

class DeleteWorkspace : public SimTest {
protected:
    SimConfig Config() override { return with_ini(kThreeWorkspaces); }
};

TEST_F(DeleteWorkspace, RemovesThatSectionAndNoOtherByte) {
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(),
              "[A]\r\n"
              "/main=1 30 25 640 480\r\n"
              ";kept by hand\r\n"
              "\"Levels\"=1 10 20 300 200\r\n"
              "[C]\r\n"
              "/main=1 52 43 646 484\r\n"
              "\"Noise Reduction\"=0 12 22 260 230\r\n");
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(DeleteWorkspace, ASectionNoLongerInTheFileChangesNoByte) {
    /* Edited by hand while the host runs: B is gone, and the lines are no
     * longer as the profile functions would write them. */
    const std::string edited =
        "[A]\n/main = 1 30 25 640 480\n\n; note\n[C]\n/main=1 52 43 646 484\n";
    sim_write_ini(edited);
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));

    right_click_workspace(7);  /* no item there */
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "C"}));
}

/* ---- Damaged files ---- */

class DamagedWorkspaceFile : public SimTest {
protected:
    /* Every listed workspace can be chosen; each load reports its name. */
    static void load_every_item() {
        std::vector<std::string> captions = workspace_captions();
        for (size_t k = 0; k < captions.size(); ++k) {
            sim_clear_debug_strings();
            sim_command(GetMenuItemID(workspace_submenu(), static_cast<int>(k)));
            sim_pump();
            EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{captions[k]})
                << "item " << k;
        }
    }
};

TEST_F(DamagedWorkspaceFile, BinaryBytesAfterAGoodSection) {
    const std::string garbage("\x00\x01\xFF\xFE\x81\r\r\n[\x80\x00]\r\n=\x00\x9F=\xE0\r\n"
                              "[\x81]\r\n\"\x81\"=\x81\x81\r\n\xEF\xBB\xBF[\r\n",
                              40);
    ASSERT_TRUE(Restart(with_ini(
        "[Good]\r\n\"Levels\"=1 10 20 300 200\r\n" + garbage)));
    ASSERT_FALSE(workspace_captions().empty());
    EXPECT_EQ(workspace_captions()[0], "Good");
    load_every_item();
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), kStretchedRect));
}

TEST_F(DamagedWorkspaceFile, BinaryBytesOnly) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 37 + (i >> 3)) & 0xFF);
    ASSERT_TRUE(Restart(with_ini(garbage)));
    load_every_item();
    ASSERT_EQ(save_as("After").error, "");
}

TEST_F(DamagedWorkspaceFile, LinesWithoutAnEqualsSignAreNoKeys) {
    ASSERT_TRUE(Restart(with_ini("[W]\r\n"
                                 "\"Levels\"\r\n"
                                 "/main\r\n"
                                 "just some words\r\n"
                                 "\"Noise Reduction\"=1 30 40 250 150\r\n")));
    RECT main_before = window_rect(sim().main);
    RECT levels_before = window_rect(filter_window("Levels"));
    open_workspace(0);
    EXPECT_TRUE(same_rect(window_rect(sim().main), main_before));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), levels_before));
    EXPECT_TRUE(IsWindowVisible(filter_window("Levels")));
    EXPECT_TRUE(same_rect(window_rect(filter_window("Noise Reduction")),
                          sized(30, 40, 250, 150)));
}

/* A section read key by key (it has a line without '=') with a key far
 * longer than any window's: the key names nothing and must not take the
 * host down; the keys around it still apply. */
TEST_F(DamagedWorkspaceFile, AKeyLongerThanAnyWindowsIsPassedOver) {
    const size_t lengths[] = {300, 40000, 70000};
    for (size_t length : lengths) {
        for (bool quoted : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (quoted ? " quoted" : ""));
            std::string key = quoted ? key_of(std::string(length - 2, 'k'))
                                     : std::string(length, 'k');
            ASSERT_TRUE(Restart(with_ini("[W]\r\n\"Levels\"\r\n" + key +
                                         "=1 10 20 300 200\r\n"
                                         "\"Noise Reduction\"=1 30 40 250 150\r\n")));
            RECT levels_before = window_rect(filter_window("Levels"));
            sim_clear_debug_strings();
            open_workspace(0);
            EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"W"});
            EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), levels_before));
            EXPECT_TRUE(same_rect(window_rect(filter_window("Noise Reduction")),
                                  sized(30, 40, 250, 150)));
        }
    }
}

/* A file that cannot be written: the read-only attribute, and another
 * handle that lets others read but not write (the attribute alone does not
 * stop a process with administrator rights). */
class UnwritableWorkspaceFile : public SimTest {
protected:
    HANDLE lock = INVALID_HANDLE_VALUE;
    std::string before;

    SimConfig Config() override { return with_ini(kThreeWorkspaces); }

    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_READONLY);
        lock = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        before = sim_ini_bytes();
        ASSERT_EQ(before, kThreeWorkspaces);
    }

    void TearDown() override {
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        if (!sim().folder.empty())
            SetFileAttributesA(sim_ini_path().c_str(), FILE_ATTRIBUTE_NORMAL);
        SimTest::TearDown();
    }
};

TEST_F(UnwritableWorkspaceFile, SavingListsNothingNewAndChangesNothing) {
    ASSERT_EQ(save_as("New").error, "");
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(save_as("A").error, "");
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(sim_ini_bytes(), before);
}

TEST_F(UnwritableWorkspaceFile, WorkspacesStillLoad) {
    sim_clear_debug_strings();
    open_workspace(0);
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{"A"});
    EXPECT_TRUE(same_rect(window_rect(filter_window("Levels")), kStretchedRect));
}

TEST_F(UnwritableWorkspaceFile, DeletingChangesNoByte) {
    right_click_workspace(1);
    EXPECT_EQ(sim_ini_bytes(), before);
}

/* ---- Where the file is ---- */

/* A library that is itself called *.ini would be its own workspace file:
 * that run has none, and the library's file is neither read nor written. */
class LibraryNamedIni : public SimTest,
                        public ::testing::WithParamInterface<const char *> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.dll_name = GetParam();
        return config;
    }
};

TEST_P(LibraryNamedIni, TouchesNoFile) {
    std::string library_before;
    ASSERT_TRUE(sim_read_file(sim().dll_path, library_before));
    EXPECT_TRUE(only_placeholder());
    EXPECT_EQ(workspace_commands(), 0);

    ASSERT_EQ(save_as("W").error, "");
    std::string library_after;
    ASSERT_TRUE(sim_read_file(sim().dll_path, library_after));
    EXPECT_TRUE(library_after == library_before) << "the library's file changed";
    EXPECT_EQ(files_in(sim().folder), std::set<std::string>{GetParam()});
    EXPECT_TRUE(only_placeholder());

    right_click_workspace(0);
    EXPECT_TRUE(sim_read_file(sim().dll_path, library_after));
    EXPECT_TRUE(library_after == library_before);
}

INSTANTIATE_TEST_SUITE_P(Names, LibraryNamedIni,
                         ::testing::Values("Quillorn.ini", "QUILLORN.INI",
                                           "quillorn.Ini"));

/* A host whose library lies deep in sub-folders. */
class DeepFolder : public SimTest {
protected:
    /* The host's temporary folder name varies in length between starts, so
     * the sub-folder is fitted to the last one and the start repeated until
     * the path has the wanted length. */
    bool StartWithPathLength(size_t length, const std::string &name,
                             SimConfig config = SimConfig()) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            size_t fixed = sim().folder.size() + 2 + name.size();
            if (length < fixed + 1) return false;
            size_t left = length - fixed;
            std::string sub;
            for (char part = 'a'; left > 0; ++part) {
                if (!sub.empty()) {
                    sub += '\\';
                    --left;
                }
                size_t take = left > 90 ? 90 : left;
                if (left - take == 1) --take;  /* no empty last part */
                sub += std::string(take, part);
                left -= take;
            }
            config.subfolder = sub;
            config.dll_name = name;
            if (!Restart(config)) return false;
            if (sim().dll_path.size() == length) return true;
        }
        return false;
    }
};

/* The library's path, near MAX_PATH: ".ini" replaces the extension only
 * when the result still fits in 260 characters with its terminator. */
struct LongPathCase {
    size_t length;           /* of the library's full path */
    const char *extension;
    bool usable;             /* the workspace file fits */
};

class LongLibraryPath : public DeepFolder,
                        public ::testing::WithParamInterface<LongPathCase> {};

TEST_P(LongLibraryPath, WorkspaceFileOnlyWhenTheExtensionFits) {
    const LongPathCase &c = GetParam();
    const std::string name = std::string("Quillorn") + c.extension;
    ASSERT_TRUE(StartWithPathLength(c.length, name)) << sim().error;
    const std::string folder = folder_of(sim().dll_path);
    ASSERT_EQ(name_of(sim().dll_path), name);

    EXPECT_EQ(only_placeholder(), !c.usable);
    ASSERT_EQ(save_as("W").error, "");
    if (c.usable) {
        EXPECT_EQ(files_in(folder),
                  (std::set<std::string>{name, "Quillorn.ini"}));
        EXPECT_EQ(sim_ini_path().size(), c.length - std::strlen(c.extension) + 4);
        EXPECT_EQ(sim_ini_bytes(), default_section("W"));
        EXPECT_EQ(workspace_captions(), std::vector<std::string>{"W"});
    } else {
        EXPECT_EQ(files_in(folder), std::set<std::string>{name});
        EXPECT_TRUE(only_placeholder());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LongLibraryPath,
    ::testing::Values(LongPathCase{257, ".x", true},
                      LongPathCase{258, ".x", false},
                      LongPathCase{259, ".x", false},
                      LongPathCase{258, ".dl", true},
                      LongPathCase{259, ".dl", false},
                      LongPathCase{259, ".dll", true}),
    [](const ::testing::TestParamInfo<LongPathCase> &info) {
        return std::to_string(info.param.length) + "_" +
               std::string(info.param.extension + 1);
    });

/* Renames, moves and Undo put a new file in the old one's place: written
 * beside it under a name no longer than its own, so they work wherever
 * the workspace file's path fits, also when a file of that name is in the
 * way or the old file cannot be replaced; no file is left behind. */
struct DeepFileCase {
    size_t length;           /* of the workspace file's path */
    const char *library;     /* the library's name, extension ".dll" */
};

class ChangesDeepInFolders : public DeepFolder,
                             public ::testing::WithParamInterface<DeepFileCase> {
protected:
    std::string folder, library, stem;

    void SetUp() override {
        SimTest::SetUp();
        if (HasFatalFailure()) return;
        library = GetParam().library;
        stem = library.substr(0, library.size() - 4);
        ASSERT_TRUE(StartWithPathLength(GetParam().length, library,
                                        config_with_ini({"A", "B", "C"})))
            << sim().error;
        ASSERT_EQ(sim_ini_path().size(), GetParam().length);
        folder = folder_of(sim().dll_path);
    }

    void ExpectOnlyTheFiles(std::set<std::string> others = {}) {
        others.insert(library);
        others.insert(stem + ".ini");
        EXPECT_EQ(files_in(folder), others);
    }

    static void InManageDialog(std::function<void(HWND)> script) {
        SimDialogResult result = with_manage_dialog([&](HWND dialog) {
            script(dialog);
            click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(result.appeared) << result.error;
    }
};

TEST_P(ChangesDeepInFolders, RenameMoveDeleteAndTheirUndo) {
    const std::string original = sim_ini_bytes();
    InManageDialog([](HWND dialog) {
        ASSERT_TRUE(rename_row(dialog, 0, "A", "Alpha"));
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
    });
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"B", "Alpha", "C"}));
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"B", "Alpha", "C"}));
    ExpectOnlyTheFiles();
    right_click_workspace(2);
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"B", "Alpha"}));
    for (int k = 0; k < 3; ++k) choose_undo();
    EXPECT_EQ(sim_ini_bytes(), original);
    EXPECT_EQ(workspace_captions(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(undo_grayed());
    ExpectOnlyTheFiles();
}

TEST_P(ChangesDeepInFolders, FilesInTheWayAreLeftAlone) {
    std::set<std::string> in_the_way;
    for (const char *extension : {".0", ".1"}) {
        in_the_way.insert(stem + extension);
        ASSERT_TRUE(sim_write_file(folder + "\\" + stem + extension, "mine"));
    }
    InManageDialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
    });
    EXPECT_EQ(ini_sections(), (std::vector<std::string>{"B", "A", "C"}));
    ExpectOnlyTheFiles(in_the_way);
    for (const std::string &name : in_the_way) {
        std::string bytes;
        EXPECT_TRUE(sim_read_file(folder + "\\" + name, bytes));
        EXPECT_EQ(bytes, "mine") << name;
    }
}

/* Open elsewhere without leave to be replaced: the new bytes are written,
 * the replacing fails, and they go. */
TEST_P(ChangesDeepInFolders, AFileThatCannotBeReplacedStaysAsItWas) {
    const std::string original = sim_ini_bytes();
    HANDLE open = CreateFileA(sim_ini_path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    InManageDialog([](HWND dialog) {
        select_row(dialog, 0);
        click(dialog, IDC_MANAGE_DOWN);
        EXPECT_NE(manage_status(dialog), "");
    });
    CloseHandle(open);
    EXPECT_EQ(sim_ini_bytes(), original);
    EXPECT_TRUE(undo_grayed());
    ExpectOnlyTheFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChangesDeepInFolders,
    ::testing::Values(DeepFileCase{250, "Quillorn.dll"}, DeepFileCase{259, "Quillorn.dll"},
                      DeepFileCase{250, "Q.dll"}, DeepFileCase{259, "Q.dll"}),
    [](const ::testing::TestParamInfo<DeepFileCase> &info) {
        return std::to_string(info.param.length) + "_" +
               std::string(info.param.library, std::strlen(info.param.library) - 4);
    });

/* ---- A library folder whose name the code page cannot hold ---- */

namespace {

std::set<std::wstring> wide_files_in(const std::wstring &folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void delete_wide_tree(const std::wstring &folder) {
    for (const std::wstring &name : wide_files_in(folder)) {
        std::wstring path = folder + L"\\" + name;
        if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            delete_wide_tree(path);
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

/* The ANSI form of such a path has a question mark or a look-alike in
 * place of the character ("Qā" becomes "Qa" in code page 1252): the
 * workspace file is then found through the folder's short name, or there
 * is none; it is never made in the look-alike folder. */
class LibraryFolderOutsideTheCodePage : public SimTest {};

TEST_F(LibraryFolderOutsideTheCodePage, HasItsOwnFileOrNone) {
    const std::wstring names[] = {L"Q\u0101", L"Q\uD55C", L"Q\u00e9\u3042"};
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring base = std::wstring(temp) + L"quillorn-folders-" +
                              std::to_wstring(GetCurrentProcessId());
    for (const std::wstring &name : names) {
        if (sim_wide(sim_ansi(name)) == name) continue;  /* held exactly */
        SCOPED_TRACE(hex_bytes(sim_ansi(name)));
        delete_wide_tree(base);
        ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        const std::wstring folder = base + L"\\" + name;
        const std::wstring look_alike = base + L"\\" + sim_wide(sim_ansi(name));
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        CreateDirectoryW(look_alike.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(sim_wide(sim_exe_folder() + "Quillorn.dll").c_str(),
                              (folder + L"\\Quillorn.dll").c_str(), FALSE));

        SimConfig config;
        config.dll_in_place = true;
        config.dll_wide_path = folder + L"\\Quillorn.dll";
        ASSERT_TRUE(Restart(config));
        ASSERT_EQ(save_as("W").error, "");
        std::set<std::wstring> files = wide_files_in(folder);
        bool has_file = files.count(L"Quillorn.ini") != 0;
        if (has_file) {
            EXPECT_EQ(files, (std::set<std::wstring>{L"Quillorn.dll", L"Quillorn.ini"}));
            EXPECT_EQ(workspace_captions(), std::vector<std::string>{"W"});
            /* The next run finds it again. */
            ASSERT_TRUE(Restart(config));
            EXPECT_EQ(workspace_captions(), std::vector<std::string>{"W"});
        } else {
            EXPECT_EQ(files, std::set<std::wstring>{L"Quillorn.dll"});
            EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 1)
                << "nothing saved, nothing listed";
        }
        EXPECT_TRUE(wide_files_in(look_alike).empty());
        std::set<std::wstring> beside = wide_files_in(base);
        beside.erase(name);
        beside.erase(sim_wide(sim_ansi(name)));
        EXPECT_TRUE(beside.empty());
        std::cout << "[          ] " << hex_bytes(sim_ansi(name))
                  << (has_file ? ": a file through the short name\n" : ": no file\n");
        ASSERT_TRUE(Restart(SimConfig()));
    }
    delete_wide_tree(base);
}
