/*
 * A workspace is read with one whole-section call and written with one
 * whole-section call where the section allows it, and otherwise with one
 * rewrite of the file (or key by key, where the rewrite refuses the file).
 * Loads must come out as the per-key profile calls give, saves as the
 * rules of a save give, so every file here is checked both ways:
 *
 *   load: loading the section of file F must leave the windows exactly as
 *   loading a canonical file G does, G holding only the key="value" lines
 *   that the per-key reads of F return (list of keys, then each value, in
 *   order); and G with a line that sends it down the per-key path must
 *   agree too.
 *
 *   save: saving into F must leave the bytes the reference of a save gives
 *   (tests/section_compare.h): the placements "/main", "/exdlg", then each
 *   listed filter's quoted name, "%d %d %d %d %d" from IsWindowVisible and
 *   GetWindowRect, keeping a topmost bit and a sixth field that a line of
 *   the window holds, written as the section write (replayed as per-key
 *   profile writes), the rewrite or the profile writes put them, but for
 *   the section's name where the save gave it the case typed.
 */
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "section_compare.h"

namespace {

/* What one case starts the host with. */
struct Scenario {
    std::vector<SimFilterConfig> filters;
    std::string ini;       /* file F, raw bytes */
    std::string section;   /* the workspace loaded and saved */
};

struct EquivalenceCase {
    const char *name;
    bool needs_932;        /* names that only code page 932 can hold */
    std::function<Scenario()> make;
};

std::string line(const std::string &key, const std::string &value) {
    return key + "=" + value + "\r\n";
}

/* Three filters at known places, one of them hidden and not sizable. */
std::vector<SimFilterConfig> three_filters(const std::string &a = "Levels",
                                           const std::string &b = "Sharpen",
                                           const std::string &c = "Noise Reduction") {
    std::vector<SimFilterConfig> filters = {
        filter_config(a, {60, 80, 300, 280}),
        filter_config(b, {320, 90, 520, 250}, false, false),
        filter_config(c, {540, 100, 800, 330})};
    return filters;
}

/* A section placing every window of three_filters() somewhere new. */
std::string workspace_lines(const std::string &a = "Levels",
                            const std::string &b = "Sharpen",
                            const std::string &c = "Noise Reduction") {
    return line("/main", "1 31 41 700 500") + line("/exdlg", "1 410 130 50 50") +
           line(key_of(a), "0 15 25 260 170") + line(key_of(b), "1 35 45 210 150 180") +
           line(key_of(c), "3 55 65 280 190");
}

std::string other_section(const std::string &name) {
    return "[" + name + "]\r\n" + line("/main", "1 70 80 600 400") +
           line(key_of("Levels"), "1 90 90 250 250 40");
}

/* Filler lines that no window takes: keys starting with '/' other than
 * the two fixed ones are skipped by a load and kept by a save. Long lines
 * keep the per-key reads of a large section few. */
std::string filler_lines(size_t bytes, const std::string &stem = "/pad", size_t width = 40) {
    std::string lines;
    for (int i = 0; lines.size() < bytes; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%05d", stem.c_str(), i);
        lines += line(key, "0 1 2 3 4 " + std::string(width, '7'));
    }
    return lines;
}

/* The one host filter whose window a load always makes transparent: its
 * name in code page 932 bytes, used as raw bytes in every code page. */
const std::string kTransparentName =
    "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\x32\x34\x66\x70\x73";

/* Lines edited by hand, each with a topmost bit or a sixth field or
 * neither as StrToIntA and StrChrA read them: a save keeps what they read,
 * and nothing else. 0x82 is one character in code page 1252; in 932 it
 * leads a double-byte one, and the profile functions give it with a space
 * after it as 81 45. A comment line sends the section down the per-key
 * path. */
Scenario hand_edited(bool key_by_key) {
    const char *const values[] = {
        "\" 3 1 2 3 4\"", "+3 1 2 3 4", "\t3 1 2 3 4 6", "4294967298 1 2 3 4",
        "2147483650 1 2 3 4", "-2147483648 1 2 3 4", "3 1 2 3 4 -0", "3 1 2 3 4 0x1F",
        "1 1 2 3 4 99999999999", "1 1 2 3 4 -000000007", "\"1 1 2 3 4 \"",
        "\"1 1 2 3 4  \"", "'3 1 2 3 4 9'", "1 1 2 3\x82 4 5", "3\x82 1 2 3 4 5",
        "3 1 2 3 4 5\x82"};
    std::vector<SimFilterConfig> filters;
    std::string lines = key_by_key ? "[W]\r\n; by hand\r\n" : "[W]\r\n";
    for (size_t i = 0; i < std::size(values); ++i) {
        std::string name = "H" + std::to_string(i);
        LONG x = 40 + 30 * static_cast<LONG>(i);
        filters.push_back(filter_config(name, {x, 60, x + 200, 210}, i % 2 == 0));
        lines += line(key_of(name), values[i]);
    }
    return Scenario{filters, lines + other_section("After"), "W"};
}

std::vector<EquivalenceCase> cases() {
    return {
        {"PlainWithSectionsAround", false,
         [] {
             return Scenario{three_filters(),
                             other_section("Before") + "[W]\r\n" +
                                 workspace_lines() + other_section("After"),
                             "W"};
         }},
        {"KeysInAnotherOrderAndStaleKeys", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line(key_of("Noise Reduction"), "1 5 6 200 100") +
                                 line(key_of("Gone"), "1 1 1 1 1") +
                                 line("/exdlg", "1 300 200") +
                                 line(key_of("Levels"), "0 7 8 210 110") +
                                 other_section("After"),
                             "W"};
         }},
        {"SectionMissing", false,
         [] { return Scenario{three_filters(), other_section("Only"), "W"}; }},
        {"EmptyFile", false, [] { return Scenario{three_filters(), "", "W"}; }},
        {"EnclosingQuotesInValues", false,
         [] {
             return Scenario{
                 three_filters(),
                 "[W]\r\n" + line("/main", "\"1 33 44 650 450\"") +
                     line("/exdlg", "'1 420 140'") +
                     line(key_of("Levels"), "\"0 11 12 230 140\"\"") +
                     line(key_of("Sharpen"), "\"1 13 14 200 120") +
                     line(key_of("Noise Reduction"), "\"\"") + other_section("After"),
                 "W"};
         }},
        {"SpacesAroundKeysAndValues", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n  /main  =  1 36 46 620 420  \r\n"
                             "\t\"Levels\"\t=\t0 17 18 240 150\t\r\n" +
                                 other_section("After"),
                             "W"};
         }},
        {"CommentsInAndAroundTheSection", false,
         [] {
             return Scenario{three_filters(),
                             "; workspaces\r\n[W]\r\n; the main window\r\n" +
                                 line("/main", "1 32 42 610 410") +
                                 ";\"Levels\"=1 500 500 100 100\r\n" +
                                 line(key_of("Levels"), "0 19 29 250 160") +
                                 "; end of W\r\n" + other_section("After"),
                             "W"};
         }},
        {"BlankLinesBetweenSections", false,
         [] {
             return Scenario{three_filters(),
                             other_section("Before") + "\r\n[W]\r\n" +
                                 line("/main", "1 34 44 630 430") + "\r\n" +
                                 line(key_of("Levels"), "0 21 31 250 160") + "\r\n\r\n" +
                                 other_section("After"),
                             "W"};
         }},
        {"LineWithoutEqualsSign", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 37 47 640 440") +
                                 "a line without an equals sign\r\n" +
                                 line(key_of("Sharpen"), "1 23 33 200 150") +
                                 other_section("After"),
                             "W"};
         }},
        {"EmptyKey", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 38 48 650 450") +
                                 line("", "1 2 3 4 5") +
                                 line(key_of("Levels"), "0 25 35 250 160") +
                                 other_section("After"),
                             "W"};
         }},
        {"KeyDiffersOnlyInCase", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/MAIN", "1 39 49 660 460") +
                                 line(key_of("levels"), "0 27 37 250 160") +
                                 line(key_of("Sharpen"), "1 29 39 200 150") +
                                 other_section("After"),
                             "W"};
         }},
        {"KeyGivenTwice", false,
         [] {
             /* Key by key, only the first line of a key is read or
              * written: a save must not leave its new value in the second. */
             return Scenario{three_filters(),
                             "[W]\r\n" + line(key_of("Levels"), "0 26 36 250 160") +
                                 line("/main", "1 40 50 660 460") +
                                 line(key_of("levels"), "1 28 38 250 160") +
                                 line(key_of("Sharpen"), "1 30 40 200 150") +
                                 other_section("After"),
                             "W"};
         }},
        {"FiltersWhoseNamesDifferOnlyInCase", false,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters.push_back(filter_config("LEVELS", {200, 300, 400, 450}, false));
             return Scenario{filters,
                             "[W]\r\n" + line(key_of("LEVELS"), "1 41 51 220 160") +
                                 other_section("After"),
                             "W"};
         }},
        {"KeysOnlyALinguisticComparisonCallsEqual", false,
         [] {
             /* In code page 1252, 0xAD is a soft hyphen, which a linguistic
              * comparison passes over; the profile functions do not. */
             std::vector<SimFilterConfig> filters = three_filters();
             filters.push_back(filter_config("A\xAD" "B", {210, 220, 410, 380}));
             return Scenario{filters,
                             "[W]\r\n" + line(key_of("AB\xAD"), "1 5 5 200 100") +
                                 line(key_of("Levels"), "0 6 6 250 160") +
                                 other_section("After"),
                             "W"};
         }},
        {"SectionNameInAnotherCase", false,
         [] {
             return Scenario{three_filters(),
                             "[w]\r\n" + workspace_lines() + other_section("After"),
                             "W"};
         }},
        {"SectionNameTwice", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 43 53 670 470") +
                                 other_section("Between") + "[W]\r\n" +
                                 line(key_of("Levels"), "0 45 55 250 160"),
                             "W"};
         }},
        {"SectionNameTwiceWithBlanksInsideTheBrackets", false,
         [] {
             /* The profile functions drop blanks around a section's name,
              * so "[ W ]" and "[W<TAB>]" are W too. */
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 43 53 670 470") +
                                 other_section("Between") + "[ W ]\r\n" +
                                 line(key_of("Levels"), "0 45 55 250 160") + "[W\t]\r\n" +
                                 line(key_of("Sharpen"), "1 46 56 200 150"),
                             "W"};
         }},
        {"CommentsAfterOtherBlanks", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n\v; after a vertical tab\r\n" +
                                 line("/main", "1 44 54 610 410") +
                                 "\x1A; after an end-of-file mark\r\n" +
                                 line(key_of("Levels"), "0 19 29 250 160") +
                                 "\f; after a form feed\r\n" + other_section("After"),
                             "W"};
         }},
        {"UnicodeFileWithSectionNameTwice", false,
         [] {
             std::string text = "[W]\r\n" + line("/main", "1 43 53 670 470") +
                                other_section("Between") + "[W]\r\n" +
                                line(key_of("Levels"), "0 45 55 250 160");
             std::string bytes = "\xFF\xFE";
             for (char c : text) bytes += std::string{c, '\0'};
             return Scenario{three_filters(), bytes, "W"};
         }},
        {"TransparentFilterKey", false,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters.push_back(filter_config(kTransparentName, {150, 150, 350, 300}));
             return Scenario{filters,
                             "[W]\r\n" + line(key_of(kTransparentName), "1 47 57 260 180 255") +
                                 line(key_of("Levels"), "1 49 59 250 160") +
                                 other_section("After"),
                             "W"};
         }},
        {"TransparentFilterKeyWithEmptyValue", false,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters.push_back(filter_config(kTransparentName, {150, 150, 350, 300}, false));
             return Scenario{filters,
                             "[W]\r\n" + line(key_of(kTransparentName), "") +
                                 other_section("After"),
                             "W"};
         }},
        {"SectionOver65535Bytes", false,
         [] {
             return Scenario{three_filters(),
                             other_section("Before") + "[W]\r\n" +
                                 line("/main", "1 51 61 680 480") +
                                 filler_lines(70000) + line(key_of("Levels"), "0 53 63 250 160") +
                                 line(key_of("Noise Reduction"), "1 55 65 270 180") +
                                 other_section("After"),
                             "W"};
         }},
        {"SectionJustUnder65535BytesGrowsPastIt", false,
         [] {
             /* The save adds "/exdlg" and two filters to a section whose
              * text fills the whole-section limit nearly to the byte. */
             std::string lines = line("/main", "1 57 67 690 490");
             std::string pad = filler_lines(65535 - 200);
             return Scenario{three_filters(),
                             "[W]\r\n" + lines + pad + line(key_of("Sharpen"), "1 1 1 200 150") +
                                 other_section("After"),
                             "W"};
         }},
        {"JapaneseSectionAndFilterNames", true,
         [] {
             /* Second bytes 0x5C ('\'), 0x5D (']') and 0x5B ('[') in cp932. */
             std::string a = sim_ansi(L"表示ソース"), b = sim_ansi(L"色調補正"),
                         c = sim_ansi(L"ぼかし");
             return Scenario{three_filters(a, b, c),
                             "[" + sim_ansi(L"前") + "]\r\n" + line(key_of(a), "1 3 3 300 300") +
                                 "[" + sim_ansi(L"ゾーン・表") + "]\r\n" +
                                 workspace_lines(a, b, c) + other_section("After"),
                             sim_ansi(L"ゾーン・表")};
         }},
        {"JapaneseTransparentFilterByName", true,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters.push_back(
                 filter_config(sim_ansi(L"マニュアル24fps"), {150, 150, 350, 300}));
             return Scenario{filters,
                             "[" + sim_ansi(L"作業") + "]\r\n" +
                                 line(key_of(sim_ansi(L"マニュアル24fps")), "1 59 69 260 180 200") +
                                 other_section("After"),
                             sim_ansi(L"作業")};
         }},
        {"JapaneseSectionLongerInBytesThanInCharacters", true,
         [] {
             /* About 5,000 bytes but under 3,000 characters: a buffer
              * counted in bytes that is filled through a wide one may look
              * big enough when it is not. */
             std::vector<SimFilterConfig> filters = three_filters();
             std::string lines;
             std::wstring stem = L"日本語の長いフィルタ名前・第";
             for (int i = 0; i < 40; ++i) {
                 std::string name = sim_ansi(stem + std::to_wstring(1000 + i));
                 if (i < 3) filters[i].name = name;
                 lines += line(key_of(name), std::to_string(i % 2) + " " +
                                            std::to_string(61 + i) + " 71 250 160");
             }
             return Scenario{filters,
                             "[" + sim_ansi(L"長い") + "]\r\n" + lines +
                                 other_section("After"),
                             sim_ansi(L"長い")};
         }},
        {"JapaneseKeysWithLineWithoutEqualsSign", true,
         [] {
             /* The per-key path: a key list of about 340 bytes but 200
              * characters, so longer than the first read in bytes only. */
             std::vector<SimFilterConfig> filters = three_filters();
             std::string lines = "no equals sign\r\n";
             for (int i = 10; i < 30; ++i) {
                 std::string name = sim_ansi(L"表示フィルタ" + std::to_wstring(i));
                 if (i >= 27) filters[i - 27].name = name;
                 lines += line(key_of(name), "1 " + std::to_string(80 + i) + " 81 250 160");
             }
             return Scenario{filters, "[W]\r\n" + lines + other_section("After"), "W"};
         }},
        {"JapaneseFilterNameInASecondCodeOfItsCharacter", true,
         [] {
             /* 87 9A and 81 E6 are both U+2235 in code page 932, which
              * writes it as 81 E6: the file's key is the filter's name to
              * the profile functions, not to a comparison of bytes. */
             std::vector<SimFilterConfig> filters = three_filters();
             filters[0].name = "\x87\x9A";
             return Scenario{filters,
                             "[W]\r\n" + line(key_of("\x81\xE6"), "1 5 6 200 100") +
                                 line("/main", "1 44 54 610 410") + other_section("After"),
                             "W"};
         }},
        {"Utf8FileWithJapaneseSectionNameTwice", true,
         [] {
             /* u8"作業": the file's bytes for the name are not its code
              * page 932 bytes. */
             const std::string name = "\xE4\xBD\x9C\xE6\xA5\xAD";
             return Scenario{three_filters(),
                             "\xEF\xBB\xBF[" + name + "]\r\n" +
                                 line("/main", "1 43 53 670 470") + other_section("Between") +
                                 "[" + name + "]\r\n" + line(key_of("Levels"), "0 45 55 250 160"),
                             sim_ansi(L"作業")};
         }},
        {"JapaneseSectionOver65535Bytes", true,
         [] {
             std::string a = sim_ansi(L"表示ソース");
             return Scenario{three_filters(a),
                             "[" + sim_ansi(L"大きい") + "]\r\n" +
                                 filler_lines(70000, sim_ansi(L"/余白")) +
                                 line(key_of(a), "0 63 73 250 160") + other_section("After"),
                             sim_ansi(L"大きい")};
         }},
        /* A second byte 0x5D is no ']' in code page 932: the first header
         * is W, and so is the later one, which a save must leave as it is.
         * Elsewhere the first header names "W] ;" and one more byte. */
        {"HeaderCommentEndingInASecondByte5D", false,
         [] {
             return Scenario{three_filters(),
                             "[W] ;\x83\x5D\r\n" + workspace_lines() + other_section("Between") +
                                 "[W]\r\n" + line(key_of("Kept"), "1 2 3 4 5") +
                                 other_section("After"),
                             "W"};
         }},
        {"HeaderCommentEndingInASecondByte5CThenBracket", false,
         [] {
             return Scenario{three_filters(),
                             "[W] ; \x83\x5C]\r\n" + workspace_lines() + "[w]\r\n" +
                                 line(key_of("Kept"), "1 2 3 4 5"),
                             "W"};
         }},
        {"SecondHeaderAfterBlanksOrOtherCharacters", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + workspace_lines() + "  [W]\r\n" +
                                 line(key_of("Kept"), "1 2 3 4 5") + "\v[W]\r\n" +
                                 line(key_of("Also kept"), "1 2 3 4 5") +
                                 "\x81\x40[W]\r\n" + line(key_of("Kept too"), "1 2 3 4 5"),
                             "W"};
         }},
        {"HeaderWithoutItsBracketAndOneWithTwo", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 1 1 500 400") + "[W\r\n" +
                                 line(key_of("Levels"), "1 2 2 200 100") + "[W]x]\r\n" +
                                 line(key_of("Sharpen"), "1 3 3 200 100") + "[W]\r\n" +
                                 line(key_of("Kept"), "1 2 3 4 5"),
                             "W"};
         }},
        /* Key by key, a 40,000-byte value stays as it is; a section past
         * what one read shows and one write takes is left to that path. */
        {"SectionWithAHugeValuePastOneWrite", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 51 61 680 480") +
                                 filler_lines(30000, "/pad", 500) + line("/big", std::string(40000, '7')) +
                                 line(key_of("Levels"), "0 53 63 250 160") +
                                 other_section("After"),
                             "W"};
         }},
        {"SectionJustPastOneRead", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 51 61 680 480") +
                                 filler_lines(32767, "/pad", 500) + other_section("After"),
                             "W"};
         }},
        {"SectionThatGrowsPastOneWrite", false,
         [] {
             std::string a(12000, 'A'), b(12000, 'B'), c(12000, 'C');
             return Scenario{three_filters(a, b, c),
                             "[W]\r\n" + line("/main", "1 51 61 680 480") +
                                 filler_lines(30000, "/pad", 500) + other_section("After"),
                             "W"};
         }},
        {"LongFilterNamesThatDifferOnlyInCase", false,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters[0].name = "L" + std::string(16000, 'a');
             filters[1].name = "L" + std::string(16000, 'A');
             return Scenario{filters, "[W]\r\n" + line("/main", "1 5 5 600 400"), "W"};
         }},
        /* 83 61 and 83 41 are two characters in code page 932, whose second
         * bytes are 'a' and 'A'; elsewhere, three characters each. */
        {"SecondBytesThatLookLikeLettersInAnotherCase", false,
         [] {
             std::vector<SimFilterConfig> filters = three_filters();
             filters[0].name = "\x83\x61\x83\x62";
             filters[1].name = "\x83\x41\x83\x42";
             return Scenario{filters,
                             "[W]\r\n" + line(key_of("\x83\x41\x83\x42"), "1 5 5 200 100") +
                                 line(key_of("\x83\x61\x83\x42"), "1 6 6 200 100"),
                             "W"};
         }},
        /* Lines a read may not show, which a whole-section write would
         * drop or keep depending on the system. */
        {"BlankLinesInsideTheSection", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + line("/main", "1 34 44 630 430") + "\r\n  \r\n" +
                                 line(key_of("Levels"), "0 21 31 250 160") + "\r\n" +
                                 other_section("After"),
                             "W"};
         }},
        {"LinesWithOtherEndsInsideTheSection", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\n/main=1 34 44 630 430\n\"Levels\"=0 21 31 250 160\r" +
                                 line(key_of("Sharpen"), "1 1 1 200 100") + "x\r\r\n" +
                                 other_section("After"),
                             "W"};
         }},
        {"NulAndEndOfFileMarkInTheFile", false,
         [] {
             return Scenario{three_filters(),
                             other_section("Before") + std::string("k=1\0x\r\n", 7) + "[W]\r\n" +
                                 workspace_lines() + "z=\x1A\r\n",
                             "W"};
         }},
        {"DoubleByteCharactersCutShort", false,
         [] {
             return Scenario{three_filters(),
                             "[W]\r\n" + workspace_lines() + "\"cut\"=\x83\r\n" +
                                 other_section("After") + "last=\x83",
                             "W"};
         }},
        /* Key by key, a save of the values the file holds leaves it as it
         * was, line ends and blanks of other sections included. */
        {"SaveOfTheValuesTheFileHolds", false,
         [] {
             return Scenario{three_filters(),
                             "[Before]\n a = b \n\n[W]\r\n" + line("/main", "1 20 20 800 600") +
                                 line("/exdlg", "1 400 120 240 280") +
                                 line(key_of("Levels"), "1 60 80 240 200") +
                                 line(key_of("Sharpen"), "0 320 90 200 160") +
                                 line(key_of("Noise Reduction"), "1 540 100 260 230") +
                                 "[After]\n x  =  y\n",
                             "W"};
         }},
        {"JapaneseSectionPastOneReadInCharactersOnly", true,
         [] {
             /* Some 40,000 bytes but under 32,767 characters. */
             std::string lines;
             for (int i = 0; lines.size() < 40000; ++i)
                 lines += line(key_of(sim_ansi(L"余白のフィルタ名前・第") + std::to_string(i)),
                               "0 1 2 3 4");
             return Scenario{three_filters(), "[W]\r\n" + lines + other_section("After"), "W"};
         }},
        {"HandEditedValues", false, [] { return hand_edited(false); }},
        {"HandEditedValuesKeyByKey", false, [] { return hand_edited(true); }},
    };
}

void PrintTo(const EquivalenceCase &c, std::ostream *out) { *out << c.name; }

/* Something for the load to undo: a topmost window and a translucent one. */
void prepare_windows() {
    SetWindowPos(sim().filters[0].window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND translucent = sim().filters[2].window;
    SetWindowLongA(translucent, GWL_EXSTYLE,
                   GetWindowLongA(translucent, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(translucent, 0, 100, LWA_ALPHA);
}

class SectionEquivalence : public SimTest,
                           public ::testing::WithParamInterface<EquivalenceCase> {
protected:
    void SetUp() override {
        if (GetParam().needs_932 && GetACP() != 932)
            GTEST_SKIP() << "the names need code page 932";
        scenario_ = GetParam().make();
        SimTest::SetUp();
    }

    SimConfig Config() override {
        SimConfig config;
        config.filters = scenario_.filters;
        config.has_ini = !scenario_.ini.empty();
        config.ini = scenario_.ini;
        return config;
    }

    SimConfig ConfigWith(const std::string &ini) {
        SimConfig config = Config();
        config.has_ini = true;
        config.ini = ini;
        return config;
    }

    /* Start afresh on `ini`, load the section by its menu item and return
     * every window's state afterwards. */
    std::string LoadedStates(const std::string &ini) {
        if (!Restart(ConfigWith(ini))) return {};
        prepare_windows();
        /* A file without the section lists no item for it. */
        if (load_by_menu(scenario_.section)) {
            EXPECT_FALSE(sim_debug_strings().empty()) << "nothing was loaded";
        }
        return all_window_states();
    }

    Scenario scenario_;
};

TEST_P(SectionEquivalence, LoadLeavesTheWindowsAsThePerKeyReadsDo) {
    std::string per_key = canonical_per_key(scenario_.section, sim_ini_path());
    /* Without the line that sends it down the per-key path. */
    std::string canonical = per_key.substr(0, per_key.size() - 9);

    std::string from_file = LoadedStates(scenario_.ini);
    std::string from_canonical = LoadedStates(canonical);
    std::string from_per_key = LoadedStates(per_key);
    EXPECT_EQ(from_canonical, from_file)
        << "file:\n" << readable(scenario_.ini).substr(0, 2000)
        << "\ncanonical section:\n" << readable(canonical).substr(0, 2000);
    EXPECT_EQ(from_canonical, from_per_key)
        << "the canonical file loaded whole and key by key disagree";
}

TEST_P(SectionEquivalence, SaveWritesTheBytesTheRulesGive) {
    prepare_windows();
    sim_pump();
    std::string expected = reference_save(scenario_.ini, scenario_.section);
    std::string error = save_as(scenario_.section).error;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(save_difference(expected, sim_ini_bytes(), scenario_.section), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SectionEquivalence, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<EquivalenceCase> &info) {
        return std::string(info.param.name);
    });

}  // namespace
