/*
 * Filter names that code page 932 writes otherwise: a character with two
 * codes (NEC's and IBM's) comes back from Unicode in the code page's own
 * one, so the profile functions, which compare keys in Unicode, hold such a
 * key under other bytes than the host gave. A save writes these keys in
 * those bytes in one write of the file (the whole section, or one rewrite
 * of the file), unless a line of the section is one key with a window's to
 * the profile functions and not to its bytes; then it goes key by key.
 * Either way a later read must find what the profile functions' own save
 * would have left: every key's value, read key by key, as after the
 * reference's per-key writes, and each window put back where it was saved.
 * The setup line of a save in one write sums the keys in the bytes every
 * later read shows; the per-key writes sum the host's.
 */
#include <string>
#include <vector>

#include "section_compare.h"

namespace {

/* Two characters of code page 932, each given in its second code: IBM's
 * Roman numeral one (NEC's is 0x8754) and an NEC-selected IBM kanji (IBM's
 * is 0xFA5C). A Japanese name that comes back the same goes beside them. */
const std::string kRoman = "\xFA\x4A";
const std::string kKanji = "\xED\x40";

std::string roman_name() { return kRoman + sim_ansi(L"調整"); }
std::string kanji_name() { return kKanji + sim_ansi(L"補正"); }
std::string plain_name() { return sim_ansi(L"ぼかし"); }

/* The bytes the profile functions hold a key in. */
std::string as_converted(const std::string &key) { return sim_ansi(sim_wide(key)); }

std::string line(const std::string &key, const std::string &value) {
    return key + "=" + value + "\r\n";
}

/* Lines no window takes, `bytes` of them at least: keys starting with '/'
 * other than the fixed ones are passed by a load and kept by a save. */
std::string filler(size_t bytes) {
    std::string lines;
    for (int i = 0; lines.size() < bytes; ++i)
        lines += line("/pad" + std::to_string(i), std::string(60, 'x'));
    return lines;
}

/* The section W's earlier lines, each window elsewhere than now, the keys
 * in the bytes the profile functions wrote them in. */
std::string converted_lines() {
    return line("/main", "1 31 41 700 500") + line(key_of(plain_name()), "1 15 25 260 170") +
           line(as_converted(key_of(roman_name())), "1 35 45 210 150") +
           line(as_converted(key_of(kanji_name())), "1 55 65 280 190");
}

/* The setup line's value for the windows saved, the sums taken over their
 * keys as the host gave them or in the bytes the profile functions hold. */
std::string setup_value(const std::vector<SavedWindow> &windows, bool converted) {
    std::string lines;
    for (const SavedWindow &w : windows)
        if (!w.value.empty()) lines += (converted ? as_converted(w.key) : w.key) + "=" + w.value + "\r\n";
    return setups::part_value(lines, 1, setups::today());
}

struct ConvertedCase {
    const char *label;
    std::string (*section)();   /* W's lines */
    bool one_write;
};
void PrintTo(const ConvertedCase &c, std::ostream *out) { *out << c.label; }

const ConvertedCase kCases[] = {
    {"NoSectionYet", nullptr, true},
    {"LinesAsTheProfileFunctionsWroteThem", [] { return converted_lines(); }, true},
    {"WithAComment", [] { return std::string("; by hand\r\n") + converted_lines(); }, true},
    {"KeyTwice", [] { return converted_lines() + line(key_of(plain_name()), "1 5 5 99 99"); },
     true},
    {"PastWhatOneReadShows", [] { return converted_lines() + filler(40000); }, true},
    /* A line in the bytes the host gave, as a hand edit may leave it: the
     * profile functions find it for the window, a match of bytes would
     * not. */
    {"KeyInTheHostsBytes",
     [] { return line(key_of(roman_name()), "1 35 45 210 150") + line("/main", "1 3 4 500 400"); },
     false},
    /* The same character in its other code beside a variant's prefix. */
    {"VariantLineInTheHostsBytes",
     [] { return converted_lines() + line("/1" + key_of(kanji_name()), "1 5 6 100 100"); },
     false},
};

class ConvertedKeys : public SimTest, public ::testing::WithParamInterface<ConvertedCase> {
protected:
    void SetUp() override {
        if (GetACP() != 932) GTEST_SKIP() << "names of code page 932";
        SimTest::SetUp();
    }

    SimConfig Config() override {
        SimConfig config;
        config.filters = {filter_config("Levels", {60, 80, 300, 280}),
                          filter_config(plain_name(), {320, 90, 520, 250}),
                          filter_config(roman_name(), {540, 100, 800, 330}),
                          filter_config(kanji_name(), {200, 300, 420, 460})};
        std::string ini = "[Other]\r\n" + line("/main", "1 70 80 600 400");
        if (GetParam().section) ini += "[W]\r\n" + GetParam().section();
        return with_ini(ini + "[Last]\r\n" + line("/main", "1 90 90 500 300"), config);
    }
};

TEST_P(ConvertedKeys, LaterReadsFindWhatTheProfileFunctionsLeave) {
    ASSERT_NE(as_converted(kRoman), kRoman);
    ASSERT_NE(as_converted(kKanji), kKanji);
    ASSERT_EQ(as_converted(plain_name()), plain_name());
    const std::string before = sim_ini_bytes();
    const std::string reference = sim().folder + "\\expected.ini";
    ASSERT_TRUE(write_profile_file(reference, reference_save(before, "W")));
    const auto expected = read_key_by_key("W", reference);
    /* The reference's setup line sums what every later read shows. */
    const std::vector<SavedWindow> windows = saved_windows();
    for (const auto &[key, value] : expected)
        if (key == "/setup") {
            EXPECT_EQ(value, setup_value(windows, GetParam().one_write));
        }

    std::vector<RECT> saved;
    for (const SimFilter &f : sim().filters) saved.push_back(window_rect(f.window));
    ASSERT_TRUE(sim_watch_writes());
    ASSERT_EQ(save_as("W").error, "");
    if (GetParam().one_write) {
        EXPECT_EQ(sim().writes.total(), 1);
    }
    EXPECT_EQ(read_key_by_key("W", sim_ini_path()), expected);
    for (const char *other : {"Other", "Last"})
        EXPECT_EQ(read_key_by_key(other, sim_ini_path()), read_key_by_key(other, reference))
            << other;

    for (const SimFilter &f : sim().filters)
        SetWindowPos(f.window, nullptr, 5, 5, 120, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(load_by_menu("W"));
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_TRUE(same_rect(window_rect(sim().filters[i].window), saved[i]))
            << "filter " << i << " at " << rect_text(window_rect(sim().filters[i].window))
            << ", saved at " << rect_text(saved[i]);
}

INSTANTIATE_TEST_SUITE_P(Sections, ConvertedKeys, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConvertedCase> &info) {
                             return std::string(info.param.label);
                         });

}  // namespace
