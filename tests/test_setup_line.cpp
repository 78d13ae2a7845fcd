/*
 * The setup line's reader and writer (workspace/setup_line.cpp), compiled
 * in: what a save writes reads back as the same setup, sequence and sums,
 * and every line a save never writes reads as damaged, so that the lines
 * it would vouch for are applied as written.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "quillorn.h"
#include "test_helpers.h"

namespace {

Setup two_monitors() {
    ::Setup s = {};
    s.count = 2;
    s.primary = 1;
    s.monitors[0] = {{-1024, 0, 0, 768}, {-1024, 0, 0, 728}};
    s.monitors[1] = {{0, 0, 1280, 1024}, {0, 30, 1280, 1024}};
    return s;
}

TEST(SetupLine, ReadsBackWhatItWrites) {
    ::Setup s = two_monitors();
    DWORD sums[3] = {0, 0xdeadbeef, 0x0123abcd};
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        std::string text(setup_line_room(count), '\0');
        int n = format_setup_line(&text[0], 4294967295u, &s, sums, count);
        ASSERT_LT(n, setup_line_room(count));
        text.resize(n);
        SetupLine line;
        ASSERT_TRUE(parse_setup_line(text.data(), n, &line)) << text;
        EXPECT_EQ(line.sequence, 4294967295u);
        ASSERT_EQ(line.setup.count, 2);
        EXPECT_EQ(line.setup.primary, 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(same_rect(line.setup.monitors[i].monitor, s.monitors[i].monitor));
            EXPECT_TRUE(same_rect(line.setup.monitors[i].work, s.monitors[i].work));
        }
        EXPECT_EQ(line.sum_count, count);
        for (int k = 0; k < count; ++k) EXPECT_TRUE(vouches(&line, sums[k]));
        EXPECT_FALSE(vouches(&line, 0x12345678));
    }
}

TEST(SetupLine, WritesTheFormTheFileKeeps) {
    ::Setup s = two_monitors();
    DWORD sums[2] = {0x0a1b2c3d, 0x99887766};
    std::string text(setup_line_room(2), '\0');
    text.resize(format_setup_line(&text[0], 7, &s, sums, 2));
    EXPECT_EQ(text, "7 2 -1024,0,0,768,-1024,0,0,728 *0,0,1280,1024,0,30,1280,1024 "
                    "0a1b2c3d99887766");
}

/* Lines only other hands write. */
const char *const kDamaged[] = {
    "",
    "7",
    "7 1",
    "0 1 *0,0,10,10,0,0,10,10 -",                      // no save is numbered 0
    "7 0 -",                                            // no monitor
    "7 17 *0,0,10,10,0,0,10,10 -",                      // more than are kept
    "7 1 0,0,10,10,0,0,10,10 -",                        // no primary
    "7 2 *0,0,10,10,0,0,10,10 *10,0,20,10,10,0,20,10 -",  // two
    "7 2 *10,0,20,10,10,0,20,10 0,0,10,10,0,0,10,10 -",   // out of order
    "7 1 *0,0,10,10,0,0,10,10",                         // no sums
    "7 1 *0,0,10,10,0,0,10,10 ",
    "7 1 *0,0,10,10,0,0,10,10 abc",                     // not eight digits a sum
    "7 1 *0,0,10,10,0,0,10,10 0A1B2C3D",                // not as written
    "7 1 *0,0,10,10,0,0,10,10 -0a1b2c3d",
    "7 1 *0,0,10,10,0,0,10,10 - ",
    "7 1 *0,0,0,10,0,0,10,10 -",                        // an empty monitor
    "7 1 *0,0,10,10,0,0,10,0 -",                        // an empty work area
    "7 1 *0,0,10,10,0,0,10 -",
    "7 1 *0,0,10,10,0,0,10,10,0 -",
    "7 1 *0,0,10,10,0,0,10,2147483648 -",               // past an int
    "4294967296 1 *0,0,10,10,0,0,10,10 -",              // past a save number
    "7  1 *0,0,10,10,0,0,10,10 -",
    "+7 1 *0,0,10,10,0,0,10,10 -",
    "7 1 * 0,0,10,10,0,0,10,10 -",
    "7 1 *0,0,10,10,0,0,1O,10 -",
};

TEST(SetupLine, DamagedLinesReadAsNone) {
    for (const char *value : kDamaged) {
        SetupLine line;
        EXPECT_FALSE(parse_setup_line(value, lstrlenA(value), &line)) << '"' << value << '"';
    }
    const char whole[] = "7 1 *-2147483648,0,10,10,0,0,10,10 -";
    SetupLine line;
    EXPECT_TRUE(parse_setup_line(whole, lstrlenA(whole), &line));
    /* Only the bytes given are read. */
    EXPECT_FALSE(parse_setup_line(whole, lstrlenA(whole) - 1, &line));
}

TEST(SetupLine, KeysOfVariants) {
    struct Case {
        const char *key;
        int variant;
        const char *ordinary;
    } cases[] = {
        {"/main", 0, "/main"},
        {"/1/main", 1, "/main"},
        {"/9\"Filter\"", 9, "\"Filter\""},
        {"/0/main", 0, "/0/main"},
        {"/1main", 0, "/1main"},
        {"/12/main", 0, "/12/main"},
        {"\"/1/main\"", 0, "\"/1/main\""},
        {"/1", 0, "/1"},
    };
    for (const Case &c : cases) {
        const char *ordinary = nullptr;
        EXPECT_EQ(key_variant(c.key, lstrlenA(c.key), &ordinary), c.variant) << c.key;
        EXPECT_STREQ(ordinary, c.ordinary) << c.key;
    }
    EXPECT_TRUE(is_setup_key("/SETUP", 6));
    EXPECT_FALSE(is_setup_key("/setup2", 7));
    EXPECT_TRUE(is_window_key("/main", 5));
    EXPECT_FALSE(is_window_key("/MAIN", 5));
    EXPECT_TRUE(is_window_key("\"x\"", 3));
    EXPECT_FALSE(is_window_key("/setup", 6));
}

/* A rename keeps the sums (the section's name is no part of them), and a
 * key matched in either case sums alike; the value counts byte for byte. */
TEST(SetupLine, SumsOfLines) {
    EXPECT_EQ(line_sum("\"Abc\"", 5, "1 2 3", 5), line_sum("\"aBC\"", 5, "1 2 3", 5));
    EXPECT_NE(line_sum("\"Abc\"", 5, "1 2 3", 5), line_sum("\"Abc\"", 5, "1 2 4", 5));
    EXPECT_NE(line_sum("\"Abc\"", 5, "1 2 3", 5), line_sum("\"Abd\"", 5, "1 2 3", 5));
    EXPECT_NE(line_sum("/main", 5, "1 2 3", 5), line_sum("/main", 5, "1 2 3 ", 6));
}

}  // namespace
