/*
 * The shared test fixture: every test gets a freshly started simulated host
 * with the real plug-in, and fails if the plug-in called a service slot it
 * should not have or passed the host a wrong argument. Also small helpers
 * for reading menus and for texts that depend on the UI language.
 *
 *   class MyTest : public SimTest {
 *    protected:
 *       SimConfig Config() override { SimConfig c; c.exdlg = false; return c; }
 *   };
 *   TEST_F(MyTest, Something) { ... sim() ... }
 *
 * A test that needs another host mid-way calls ASSERT_TRUE(Restart(config)).
 * Parameterised fixtures derive from SimTest and
 * ::testing::WithParamInterface<P> and build Config() from GetParam().
 */
#ifndef QUILLORN_TEST_FIXTURE_H
#define QUILLORN_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource.h"
#include "sim_host.h"

class SimTest : public ::testing::Test {
protected:
    /* The host each test starts with. */
    virtual SimConfig Config() { return SimConfig(); }

    void SetUp() override {
        SimConfig config = Config();
        ASSERT_TRUE(sim_start(config)) << sim().error;
    }

    void TearDown() override {
        sim_stop();
        ExpectCleanHost();
    }

    /* Stop the running host (checking it) and start another one. */
    bool Restart(const SimConfig &config) {
        sim_stop();
        ExpectCleanHost();
        bool started = sim_start(config);
        EXPECT_TRUE(started) << sim().error;
        return started;
    }

    static void ExpectCleanHost() {
        std::string traps;
        for (int offset : sim().traps) traps += " " + std::to_string(offset);
        EXPECT_TRUE(sim().traps.empty())
            << "the plug-in called unexpected host service slots at byte offsets"
            << traps;
        std::string faults;
        for (const std::string &fault : sim().faults) faults += "\n  " + fault;
        EXPECT_TRUE(sim().faults.empty()) << "host faults:" << faults;
    }
};

/* The text the plug-in's resources hold for the running UI language, as
 * ANSI bytes in the system code page. */
inline std::string ui_ansi(const std::wstring &english,
                           const std::wstring &japanese) {
    return sim_ansi(sim_japanese_ui() ? japanese : english);
}
inline std::wstring ui_wide(const std::wstring &english,
                            const std::wstring &japanese) {
    return sim_japanese_ui() ? japanese : english;
}

/* Menu reading; `by` is MF_BYPOSITION or MF_BYCOMMAND. Captions are read
 * whole, of any length, as the menu holds them (a name's '&' doubled). */
inline std::wstring menu_wtext(HMENU menu, UINT item, UINT by = MF_BYPOSITION) {
    int n = GetMenuStringW(menu, item, nullptr, 0, by);
    if (n <= 0) return std::wstring();
    std::wstring text(n + 1, L'\0');
    n = GetMenuStringW(menu, item, &text[0], n + 1, by);
    text.resize(n > 0 ? n : 0);
    return text;
}
inline std::string menu_text(HMENU menu, UINT item, UINT by = MF_BYPOSITION) {
    return sim_ansi(menu_wtext(menu, item, by));
}
/* The caption for a name, as the plug-in should give it: '&' doubled. */
inline std::string caption_of(const std::string &name) {
    std::string caption;
    for (char c : name) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}
inline bool menu_checked(HMENU menu, UINT item, UINT by = MF_BYCOMMAND) {
    UINT state = GetMenuState(menu, item, by);
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}
inline bool menu_separator(HMENU menu, int position) {
    UINT state = GetMenuState(menu, position, MF_BYPOSITION);
    return state != static_cast<UINT>(-1) && (state & MF_SEPARATOR);
}

/* A filter record with a window at `rect`. */
inline SimFilterConfig filter_config(const std::string &name, const RECT &rect,
                                     bool shown = true, bool sizable = true) {
    SimFilterConfig filter;
    filter.name = name;
    filter.rect = rect;
    filter.shown = shown;
    filter.sizable = sizable;
    return filter;
}

/* The key a save writes for the filter called `name`. */
inline std::string key_of(const std::string &name) { return "\"" + name + "\""; }

/* The lines of the INI file beside the plug-in, in file order, without
 * their line ends. */
inline std::vector<std::string> ini_lines() {
    std::vector<std::string> lines;
    std::string bytes = sim_ini_bytes();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

/* WM_CLOSE messages the filter windows have had, all together. */
inline int total_closes() {
    int count = 0;
    for (const SimFilter &filter : sim().filters) count += filter.close_count;
    return count;
}

/* Bytes as readable hex, for failure messages about ANSI texts. */
inline std::string hex_bytes(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

#endif
