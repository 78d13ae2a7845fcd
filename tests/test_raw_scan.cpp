/*
 * The raw scan (workspace/raw_scan.cpp), compiled in, on files whose answer
 * turns on one byte: a lead byte, a lone carriage return, a NUL or an
 * end-of-file mark at every offset of the words the scan reads four bytes
 * at a time, and at the very end of the file. Wine's profile functions read
 * such bytes one way only, so a save through the plug-in looks right even
 * when the scan passes over one of them; on Windows the systems differ in
 * what they make of it. The lead bytes are those of code page 932 in every
 * run, the name is ASCII.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "quillorn.h"

namespace {

struct ScanCase {
    const char *name;
    std::string line;   /* follows "[W]\r\n" and 0-7 bytes 'x' */
    bool sure_932;      /* the answer in code page 932: TRUE or FALSE */
    bool sure_1252;
};

/* "TRUE body end" or "FALSE" for the section W. */
std::string scan(const std::string &file, bool dbcs) {
    BYTE lead[256] = {};
    for (int c = 0x80; dbcs && c < 256; c++) lead[c] = IsDBCSLeadByteEx(932, static_cast<BYTE>(c));
    RawSection section;
    if (!scan_section("W", reinterpret_cast<const BYTE *>(file.data()),
                      static_cast<DWORD>(file.size()), lead, &section))
        return "FALSE";
    return "TRUE " + std::to_string(section.body) + " " + std::to_string(section.end);
}

TEST(RawScan, OneByteAtEveryOffsetOfAWord) {
    const ScanCase cases[] = {
        {"lead byte before a line end", "k=\x83\r\n", false, true},
        {"lead byte before '='", "\x83=1\r\n", false, true},
        {"lead byte at the end of the file", "k=\x83", false, true},
        {"double-byte character", "k=\x83\x41\r\n", true, true},
        {"second byte 0x5D", "k=\x83]\r\n", true, true},
        {"half-width katakana", "k=\xB1\xB2\xB3\r\n", true, true},
        {"tab", "k=\t1\r\n", true, true},
        {"lone carriage return", "k=1\rx\r\n", false, false},
        {"carriage return at the end of the file", "k=1\r", false, false},
        {"line feed alone", "k=1\nx\r\n", true, true},
        {"NUL", std::string("k=1\0x\r\n", 7), false, false},
        {"end-of-file mark", "k=\x1A\r\n", false, false},
    };
    for (const ScanCase &c : cases)
        for (int pad = 0; pad < 8; pad++) {
            std::string file = "[W]\r\n" + std::string(pad, 'x') + c.line;
            std::string whole = "TRUE 5 " + std::to_string(file.size());
            EXPECT_EQ(scan(file, true), c.sure_932 ? whole : "FALSE") << c.name << ", pad " << pad;
            EXPECT_EQ(scan(file, false), c.sure_1252 ? whole : "FALSE") << c.name << ", pad " << pad;
        }
}

/* Files shorter than a word and just longer, where only the byte-by-byte
 * end of the scan reads. */
TEST(RawScan, FilesOfAFewBytes) {
    const struct {
        std::string file;
        const char *answer;
    } cases[] = {
        {"", "TRUE 0 0"},          {"x", "TRUE 0 0"},        {"\r", "FALSE"},
        {"\x83", "FALSE"},         {"[W]", "FALSE"},         {"[W]\n", "FALSE"},
        {"[W]\r\n", "TRUE 5 5"},   {"[W]\r\nk", "TRUE 5 6"}, {"[W]\r\n\x83", "FALSE"},
        {"[W]\r\n\r", "FALSE"},    {"x\r\n[W]\r\n", "TRUE 8 8"},
    };
    for (const auto &c : cases) EXPECT_EQ(scan(c.file, true), c.answer) << c.file;
}

}  // namespace
