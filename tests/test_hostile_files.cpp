/*
 * Generated hostile files (tests/hostile_ini.h), each saved into and loaded
 * from by the plug-in, which picks its whole-section path or its key-by-key
 * one, and by the per-key calls alone (tests/section_compare.h): the file's
 * bytes after the save (but for a section name given the case typed) and
 * the windows after the load must be the same both ways, the sections of
 * the plug-in's split of the file (compiled in) those the profile
 * functions list, unless it leaves the file alone, and the host must see
 * no fault. One host serves many files, its Workspace submenu listing
 * every name a file may be saved under.
 *
 * The suite runs a fixed range of seeds. scripts/fuzz.sh runs any other,
 * naming it in QUILLORN_FUZZ_SEED (the first seed) and QUILLORN_FUZZ_COUNT;
 * every differing seed is printed as "fuzz-differs SEED CODEPAGE" and the
 * first difference, and each part ends with "fuzz-files N".
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "hostile_ini.h"
#include "quillorn.h"
#include "section_compare.h"
#include "undo_ui.h"

namespace {

constexpr int kParts = 6;

uint32_t env_number(const char *name, uint32_t fallback) {
    const char *text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

bool fuzzing() { return std::getenv("QUILLORN_FUZZ_COUNT") != nullptr; }

/* Whether the name dialog gives back exactly these bytes. */
bool code_page_holds(const std::string &name) { return sim_ansi(sim_wide(name)) == name; }

/* The name a file is saved under in this code page. */
std::string usable_name(const std::string &name) { return code_page_holds(name) ? name : "W"; }

void place_windows(const HostileFile &file) {
    sim_pump();
    std::vector<HWND> windows = {sim().main, sim().exdlg};
    for (const SimFilter &f : sim().filters) windows.push_back(f.window);
    for (size_t i = 0; i < windows.size() && i < file.windows.size(); ++i) {
        const RECT &r = file.windows[i].rect;
        SetWindowLongA(windows[i], GWL_EXSTYLE,
                       GetWindowLongA(windows[i], GWL_EXSTYLE) & ~WS_EX_LAYERED);
        SetWindowPos(windows[i], HWND_NOTOPMOST, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, SWP_NOACTIVATE);
        if (i >= 2) ShowWindow(windows[i], file.windows[i].shown ? SW_SHOWNA : SW_HIDE);
    }
}

/* The windows after a load of `section` from a file of these bytes, and
 * what the plug-in wrote to the debugger. */
std::string loaded(const std::string &ini, const HostileFile &file, const std::string &section) {
    write_profile_file(sim_ini_path(), ini);
    place_windows(file);
    std::vector<int> closes = close_counts();
    sim_clear_debug_strings();
    if (!load_by_menu(section)) return "(no menu item)";
    /* Which windows end up topmost depends on where the earlier files left
     * the z-order too (owned windows follow their owner into the topmost
     * band): one host serving many files compares everything else. */
    std::string states = all_window_states(closes, ~static_cast<DWORD>(WS_EX_TOPMOST));
    for (const std::string &text : sim_debug_strings()) states += "debug " + text + "\n";
    return states;
}

std::vector<std::string> profile_section_names(const std::string &path) {
    std::vector<std::string> names;
    std::string list = profile_text(nullptr, nullptr, path);
    for (size_t at = 0; at < list.size() && list[at]; at += names.back().size() + 1)
        names.push_back(list.c_str() + at);
    return names;
}

/* The names of the sections the plug-in's split gives these bytes, or false
 * when it leaves them alone: a file with a byte-order mark is not split. */
bool split_names(std::string bytes, std::vector<std::string> &names) {
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (bytes.compare(0, std::strlen(mark), mark) == 0) return false;
    WorkspaceFile file = {};
    file.bytes = &bytes[0];
    file.size = static_cast<DWORD>(bytes.size());
    if (!split_sections(&file)) return false;
    for (int i = 0; i < file.count; ++i)
        names.push_back(bytes.substr(file.sections[i].name_start,
                                     file.sections[i].name_end - file.sections[i].name_start));
    GlobalFree(file.sections);
    return true;
}

std::string lines_of(const std::vector<std::string> &names) {
    std::string lines;
    for (const std::string &name : names) lines += name + "\n";
    return lines;
}

/* "" when the plug-in agrees with the per-key calls on this file, else the
 * first difference. */
std::string check_file(uint32_t seed) {
    HostileFile file = hostile_file(seed, today_setup());
    std::string section = usable_name(file.section);
    size_t faults = sim().faults.size(), traps = sim().traps.size();

    place_windows(file);
    std::string expected = reference_save(file.ini, section);
    write_profile_file(sim_ini_path(), file.ini);
    std::vector<std::string> names;
    if (split_names(file.ini, names)) {
        std::string listed = lines_of(profile_section_names(sim_ini_path()));
        if (lines_of(names) != listed)
            return "split: names " + first_difference(listed, lines_of(names));
    }
    std::string error = save_as(section).error;
    if (!error.empty()) return "save: " + error;
    std::string difference = save_difference(expected, sim_ini_bytes(), section);
    if (!difference.empty()) return "save: " + difference;

    write_profile_file(sim_ini_path(), file.ini);
    std::string per_key = canonical_per_key(section, sim_ini_path());
    std::string whole = loaded(file.ini, file, section);
    std::string by_key = loaded(per_key, file, section);
    if (whole != by_key) return "load: windows " + first_difference(by_key, whole);

    if (sim().faults.size() != faults || sim().traps.size() != traps)
        return "the host saw a fault";
    return "";
}

void check_seeds(uint32_t first, uint32_t count) {
    uint32_t run = 0;
    for (uint32_t seed = first; seed < first + count; ++seed, ++run) {
        if (fuzzing()) {
            std::printf("fuzz-seed %u\n", seed);
            std::fflush(stdout);
        }
        std::string difference = check_file(seed);
        if (difference.empty()) continue;
        std::printf("fuzz-differs %u %u\n%s\n", seed, GetACP(), difference.c_str());
        std::fflush(stdout);
        ADD_FAILURE() << "seed " << seed << ": " << difference;
    }
    std::printf("fuzz-files %u\n", run);
    std::fflush(stdout);
}

class HostileHost : public SimTest {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.filters.clear();
        for (const std::string &name : hostile_filter_names())
            config.filters.push_back(filter_config(name, {100, 100, 300, 250}));
        config.has_ini = true;
        for (const std::string &name : hostile_section_names())
            if (code_page_holds(name)) config.ini += "[" + name + "]\r\n";
        return config;
    }
};

class HostileFiles : public HostileHost, public ::testing::WithParamInterface<int> {};

TEST_P(HostileFiles, SaveAndLoadAgreeWithThePerKeyCalls) {
    uint32_t first = env_number("QUILLORN_FUZZ_SEED", 1);
    uint32_t count = env_number("QUILLORN_FUZZ_COUNT", 300);
    uint32_t part = (count + kParts - 1) / kParts;
    uint32_t start = part * static_cast<uint32_t>(GetParam());
    if (start < count) check_seeds(first + start, std::min(part, count - start));
}

/* Files that differed once, most each after the file before it: 1814 has
 * a second [w] behind a header comment ending in a second byte 0x5D,
 * which the build before the character-by-character scan emptied; 102638
 * and 104416 are empty or UTF-16 files after ones with a byte-order mark,
 * on which the comparison itself once went wrong (Wine keeps the encoding
 * of an emptied file); 5364 has a variant of today's setup whose setup
 * line is in quotes, which the whole-section load once read as damaged
 * where the key-by-key load, reading it without them, chose the variant.
 * 5308 and 8490 each hold five setups, the ordinary lines' one of the
 * same number as a variant's: the save once dropped the ordinary lines'
 * copy, the later save, and kept the variant. 3 has a variant of today's
 * setup with a line of the filter "a=b", whose key a read ends at its '=':
 * the save carried that line beside the one it wrote for the filter,
 * summing a line no read finds. 1 is saved key by key, with "Levels"
 * twice in the key list: the save wrote one filter's value into the
 * repeat, which no read finds, and summed it; 464, also key by key, holds
 * a repeat of "/1/SETUP" behind a variant the save drops, and the copy of
 * the ordinary lines must not take its number. 8277 ends its section with
 * a line of a vertical tab, which reads as blank: the rewrite put the new
 * lines after it. 8829 keeps a line vouched for whose value starts
 * 'B"=3' (its key, '"A=B"', read up to its '='): the save summed it as if
 * that field were a number, a sum no line's monitor part has. */
TEST_F(HostileHost, FilesThatDifferedOnce) {
    const struct {
        uint32_t first, count;
    } files[] = {{1813, 2}, {102637, 2}, {104415, 2}, {5363, 2}, {5308, 1}, {8490, 1},
                 {3, 1},    {1, 1},      {464, 1},    {8277, 1}, {8829, 1}};
    for (const auto &f : files) check_seeds(f.first, f.count);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileFiles, ::testing::Range(0, kParts));

/* ---- Section lines as the profile functions read them ---- */

/* One section line between two plain sections. The plug-in's own reading of
 * the file (which Manage workspaces lists, and by which a change and its
 * undo find their section) must name every section as the profile
 * functions list them. A line that systems may read otherwise (Wine and
 * Windows, or one code page's characters and another's) makes it leave the
 * file alone: a save into it goes on no Undo list. */
struct HeaderLine {
    std::string label;
    std::string line;      /* the section's name is `name` */
    std::string name;
    bool clear_932;        /* every system reads it alike, in code page 932 */
    bool clear_1252;
};

std::vector<HeaderLine> header_lines() {
    std::vector<HeaderLine> lines = {
        {"NoneBefore", "x[W]", "W", true, true},
        {"BracketsInside", "[[W]]", "W", true, true},
        {"SecondBracketAfterAComment", "[W];[X]", "W", true, true},
        {"SecondByteBracketLast", "[W\x83]]", "W", true, true},
        {"SecondByteBracketOnly", "[W\x83]", "W", false, true},
        {"LeadByteAtTheEnd", "[W]\x83", "W", false, true},
        {"UnassignedCharacter", "[W\x85\x40]", "W", false, true},
        {"IdeographicSpaceInside", "[W\x81\x40]", "W", false, true},
        {"IdeographicSpaceBefore", "\x81\x40[W]", "W", false, true},
        /* No character in code page 932, a blank in 1252. */
        {"ByteA0Inside", "[W\xA0]", "W", false, false},
        {"VerticalTabInside", "[\vW]", "W", false, false},
        {"FormFeedBefore", "\f[W]", "W", false, false},
        {"ControlInside", "[W\x01]", "W", false, false},
        {"ControlBefore", "\x01[W]", "W", false, false},
        {"DeleteInside", "[W\x7F]", "W", true, true},
        {"EndOfFileMark", "[W]\x1A", "W", false, false},
    };
    /* Every form the generated files write, for every name they use that
     * the code page holds without a bracket (which the name dialog does
     * not take). */
    const bool clear_forms[kHeaderForms] = {true, true, true, true, true, false, false, true, true};
    std::vector<std::string> names;
    for (const std::string &name : hostile_section_names()) {
        std::wstring wide = sim_wide(name);
        bool typed = code_page_holds(name) && wide.find_first_of(L"[]") == std::wstring::npos;
        std::string usable = typed ? name : "W";
        if (std::find(names.begin(), names.end(), usable) == names.end()) names.push_back(usable);
    }
    for (size_t n = 0; n < names.size(); ++n)
        for (int form = 0; form < kHeaderForms; ++form)
            lines.push_back({"Form" + std::to_string(form) + "Name" + std::to_string(n),
                             hostile_header(form, names[n]), names[n], clear_forms[form],
                             clear_forms[form]});
    return lines;
}

class HostileHeaders : public SimTest {};

TEST_F(HostileHeaders, AreNamedAsTheProfileFunctionsListThem) {
    for (const HeaderLine &h : header_lines()) {
        SCOPED_TRACE(h.label + ": " + hex_bytes(h.line));
        const bool clear = GetACP() == 932 ? h.clear_932 : h.clear_1252;
        const std::string ini = "[Z]\r\n/main=1 30 25 640 480\r\n" + h.line +
                                "\r\n/main=1 41 34 643 482\r\n[Y]\r\n/main=1 52 43 646 484\r\n";
        ASSERT_TRUE(Restart(with_ini(ini)));
        std::vector<std::string> rows;
        for (const std::string &name : profile_section_names(sim_ini_path()))
            rows.push_back("\tF" + std::to_string(rows.size() + 1) + "\t" + name);
        SimDialogResult shown = with_manage_dialog([&](HWND dialog) {
            if (clear) {
                EXPECT_EQ(manage_rows(dialog), rows);
            }
            click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(shown.appeared) << shown.error;

        move_window(sim().main, kAwayRect);
        ASSERT_EQ(save_as(h.name).error, "");
        ASSERT_NE(sim_ini_bytes(), ini);
        EXPECT_EQ(undo_grayed(), !clear);
        choose_undo();
        if (clear) {
            EXPECT_EQ(readable(sim_ini_bytes()), readable(ini));
        }
        EXPECT_TRUE(undo_grayed());
    }
}

}  // namespace
