/*
 * What the tests of whole-section reads and writes compare against what
 * the plug-in did. A save's expected bytes come from the rules a save
 * follows, worked out here and not taken from the plug-in's code
 * (reference_save): the placements ("/main", "/exdlg", then each filter's
 * quoted name, each "%d %d %d %d %d" from IsWindowVisible and
 * GetWindowRect) with the hand edits a line of the window holds, and what
 * a save does to the arrangements of monitor setups around them, written
 * as the section write (replayed with WritePrivateProfileStringA on a copy
 * of the file), one rewrite of the file or the per-key profile writes put
 * them; a save under a name that its section has in another case may then
 * give the section the case typed, and nothing else. A load's expected
 * windows are those of a load of the canonical file holding only the
 * key="value" lines the per-key reads return, with a line that sends the
 * plug-in down its key-by-key path.
 */
#ifndef QUILLORN_TEST_SECTION_COMPARE_H
#define QUILLORN_TEST_SECTION_COMPARE_H

#include <algorithm>
#include <cwctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "quillorn.h"
#include "setups.h"
#include "window_control.h"
#include "workspace_ui.h"

/* One window as a load leaves it; `exstyle_mask` keeps the extended
 * styles compared. */
inline std::string window_state(HWND window, DWORD exstyle_mask = ~0ul) {
    RECT r = {};
    BOOL has_rect = GetWindowRect(window, &r);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    BOOL layered = GetLayeredWindowAttributes(window, &key, &alpha, &flags);
    char text[256];
    std::snprintf(text, sizeof text,
                  "rect %s%s visible %d style %08lX exstyle %08lX layered %d alpha %u flags %lu",
                  has_rect ? "" : "(none) ", rect_text(r).c_str(),
                  IsWindowVisible(window) ? 1 : 0,
                  static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)),
                  static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE) & exstyle_mask),
                  layered ? 1 : 0, layered ? alpha : 0u,
                  layered ? static_cast<unsigned long>(flags) : 0ul);
    return text;
}

/* Every managed window, with the closes each filter window has had since
 * `closes_before` (one count a filter, or empty for all since start). */
inline std::string all_window_states(const std::vector<int> &closes_before = {},
                                     DWORD exstyle_mask = ~0ul) {
    std::string states = "main " + window_state(sim().main, exstyle_mask) + "\nexdlg " +
                         window_state(sim().exdlg, exstyle_mask) + "\n";
    for (size_t i = 0; i < sim().filters.size(); ++i)
        states += "filter " + std::to_string(i) + " " +
                  window_state(sim().filters[i].window, exstyle_mask) + " closes " +
                  std::to_string(sim().filters[i].close_count -
                                 (i < closes_before.size() ? closes_before[i] : 0)) +
                  "\n";
    return states;
}

inline std::vector<int> close_counts() {
    std::vector<int> counts;
    for (const SimFilter &f : sim().filters) counts.push_back(f.close_count);
    return counts;
}

/* File lines, readable in a failure message (bytes past 0x7E as hex). */
inline std::string readable(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

/* The first line where two texts part, for a short failure message. */
inline std::string first_difference(const std::string &expected, const std::string &actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    auto around = [start](const std::string &bytes) {
        size_t end = start;
        for (int lines = 0; end < bytes.size() && lines < 3; ++end)
            if (bytes[end] == '\n') ++lines;
        return readable(bytes.substr(start, std::min<size_t>(end - start, 400)));
    };
    return "differ at byte " + std::to_string(at) + " (of " + std::to_string(expected.size()) +
           " expected, " + std::to_string(actual.size()) + " actual)\nexpected from there:\n" +
           around(expected) + "\nactual from there:\n" + around(actual);
}

/* A value or a list read whole: a result that fills the buffer to its
 * last two bytes may have been cut, and is read again with a larger one. */
inline std::string profile_text(const char *section, const char *key, const std::string &path) {
    for (DWORD size = 65536;; size *= 2) {
        std::vector<char> buffer(size);
        DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), size, path.c_str());
        if (n + 2 < size || size >= 16 * 1048576) return std::string(buffer.data(), n);
    }
}

/* The per-key reading of one section: its key list, then each value. */
inline std::vector<std::pair<std::string, std::string>> read_key_by_key(
    const std::string &section, const std::string &path) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::string keys = profile_text(section.c_str(), nullptr, path);
    for (size_t at = 0; at < keys.size() && keys[at];) {
        std::string key = keys.c_str() + at;
        at += key.size() + 1;
        lines.emplace_back(key, profile_text(section.c_str(), key.c_str(), path));
    }
    return lines;
}

/* The file a load of `section` from the file at `path` must agree with,
 * holding a line without '=' that the plug-in reads key by key. */
inline std::string canonical_per_key(const std::string &section, const std::string &path) {
    std::string canonical = "[" + section + "]\r\n";
    for (const auto &kv : read_key_by_key(section, path))
        canonical += kv.first + "=\"" + kv.second + "\"\r\n";
    return canonical + "per key\r\n";
}

/* Writes the file for the profile functions to find afresh. Wine keeps the
 * encoding of the last file it parsed at a path when the file is emptied,
 * so a plain file is parsed there first: every path the tests compare has
 * then the same past. */
inline bool write_profile_file(const std::string &path, const std::string &bytes) {
    char value[8];
    if (!sim_write_file(path, "[reset]\r\nk=v\r\n")) return false;
    GetPrivateProfileStringA("reset", "k", "", value, sizeof value, path.c_str());
    return sim_write_file(path, bytes);
}

/* Today's setup as Windows reports it, in the setup line's order. */
inline ::Setup today_setup() {
    std::vector<SimMonitor> monitors = sim_monitors();
    std::sort(monitors.begin(), monitors.end(), [](const SimMonitor &a, const SimMonitor &b) {
        const RECT &x = a.monitor, &y = b.monitor;
        return std::make_tuple(x.left, x.top, x.right, x.bottom) <
               std::make_tuple(y.left, y.top, y.right, y.bottom);
    });
    ::Setup setup = {};
    setup.count = static_cast<int>(std::min<size_t>(monitors.size(), SETUP_MONITORS));
    for (int i = 0; i < setup.count; ++i) {
        setup.monitors[i] = {monitors[i].monitor, monitors[i].work};
        if (monitors[i].primary) setup.primary = i;
    }
    return setup;
}

/* The same setup: the same monitors and primary; work areas aside. */
inline bool same_monitors(const ::Setup &a, const ::Setup &b) {
    if (a.count != b.count || a.primary != b.primary) return false;
    for (int i = 0; i < a.count; ++i)
        if (!EqualRect(&a.monitors[i].monitor, &b.monitors[i].monitor)) return false;
    return true;
}

using SectionLines = std::vector<std::pair<std::string, std::string>>;

/* "key=value" lines, each ended by a NUL, the list by an empty one, split
 * at the first '=' (a line without one has an empty key). */
inline SectionLines split_section_text(const char *text) {
    SectionLines lines;
    for (const char *line = text; *line; line += std::strlen(line) + 1) {
        const char *equals = std::strchr(line, '=');
        lines.emplace_back(equals ? std::string(line, equals) : std::string(),
                           equals ? equals + 1 : line);
    }
    return lines;
}

/* The lines of a section as a read of it whole shows them, each value as
 * the line holds it, and their bytes in *text; false when they fill the
 * largest read the plug-in makes. */
inline bool read_section_lines(const std::string &section, const std::string &path,
                               SectionLines &lines, std::string *text = nullptr) {
    std::vector<char> buffer(65536);
    DWORD n = GetPrivateProfileSectionA(section.c_str(), buffer.data(),
                                        static_cast<DWORD>(buffer.size()), path.c_str());
    if (n + 2 >= buffer.size()) return false;
    lines = split_section_text(buffer.data());
    if (text) text->assign(buffer.data(), n + 1);
    return true;
}

/* Whether two keys are one to the profile functions: ASCII letters in
 * either case, the two bytes of a double-byte character as they are. */
inline bool same_profile_key(const std::string &a, const std::string &b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(a[i])) && i + 1 < a.size()) {
            if (a.compare(i, 2, b, i, 2) != 0) return false;
            ++i;
        } else if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

/* ---- The reference of a save ----
 *
 * What a save of the windows as they are now into a section must leave,
 * worked out from the rules a save follows, not from the plug-in's code:
 * which lines go, which values change and which lines are added
 * (plan_save), then written the way the plug-in must write them: the
 * whole-section write where the section is plain, replayed here as the
 * per-key profile writes it equals; else one rewrite of the file, whose
 * bytes are built here line by line; else, where the rewrite refuses the
 * file or a key the save writes would not come back the same bytes
 * through Unicode and cannot be written in those bytes (as_profile_keys),
 * the per-key profile writes themselves. */

/* A value as a read of it alone gives it: one pair of enclosing quotes
 * taken off. */
inline std::string as_read_alone(const std::string &value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

inline DWORD sum_of(const std::string &key, const std::string &value) {
    return line_sum(key.data(), static_cast<int>(key.size()), value.data(),
                    static_cast<int>(value.size()));
}

/* One line of the section as a save reads it. */
struct SaveLine {
    std::string key;        /* as the profile functions read it; "" for none */
    std::string value;      /* as the reading gives it */
    bool passthrough = false;  /* a comment, a blank line, a line without '='
                                  or a key given again: kept, not read */
    bool read_alone = false;   /* the value as a read of it alone gives it */
    int variant = 0;
    std::string ordinary;   /* the key past a variant's "/N" */
    std::string alone() const { return read_alone ? value : as_read_alone(value); }
};

/* The lines' keys read: passthrough marked, variants found. */
inline void read_keys(std::vector<SaveLine> &lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        SaveLine &line = lines[i];
        if (line.key.empty()) {
            line.passthrough = true;
            continue;
        }
        for (size_t j = 0; j < i && !line.passthrough; ++j)
            line.passthrough = !lines[j].key.empty() && same_profile_key(lines[j].key, line.key);
        const char *ordinary;
        line.variant = key_variant(line.key.data(), static_cast<int>(line.key.size()), &ordinary);
        line.ordinary = ordinary;
    }
}

/* What the save does to the section's lines. */
struct SavePlan {
    bool write = true;                     /* false: the file stays as it is */
    std::vector<bool> dropped;             /* a line a lines' index */
    std::vector<std::string> values;       /* a line's new value, or its own */
    std::vector<bool> changed;
    /* New lines, in the order they follow the section's last line:
     * window keys, the setup line when the section had none, the new
     * variant's lines. */
    std::vector<std::pair<std::string, std::string>> added;
    /* The profile writes the plan comes to, in order: the keys deleted,
     * then the values and lines written. */
    std::vector<std::string> deletions;
    std::vector<std::pair<std::string, std::string>> writes;
};

/* One window the save writes: its key and placement; `value` empty for a
 * window of the host that could not be read (a filter without a window,
 * an absent extended-filter dialog). */
struct SavedWindow {
    std::string key;
    std::string value;
};

/* The rules of a save over these lines on today's setup `today`. */
inline SavePlan plan_save(std::vector<SaveLine> lines, const ::Setup &today,
                          const std::vector<SavedWindow> &windows) {
    constexpr int kArrangements = SETUP_VARIANTS + 1;
    read_keys(lines);
    const size_t count = lines.size();
    auto is_setup = [](const SaveLine &l) {
        return !l.passthrough && is_setup_key(l.ordinary.data(), static_cast<int>(l.ordinary.size()));
    };
    auto is_window = [](const SaveLine &l) {
        return !l.passthrough && is_window_key(l.ordinary.data(), static_cast<int>(l.ordinary.size()));
    };
    /* Each arrangement's setup line, read alone. */
    int setup_line[kArrangements];
    bool valid[kArrangements] = {};
    SetupLine setups[kArrangements];
    std::string setup_values[kArrangements];  /* the sums point into them */
    std::fill(setup_line, setup_line + kArrangements, -1);
    for (size_t i = 0; i < count; ++i)
        if (is_setup(lines[i]) && setup_line[lines[i].variant] < 0) {
            int v = lines[i].variant;
            setup_line[v] = static_cast<int>(i);
            setup_values[v] = lines[i].alone();
            valid[v] = parse_setup_line(setup_values[v].data(),
                                        static_cast<int>(setup_values[v].size()), &setups[v]);
        }
    auto vouched_by = [&](int v, const SaveLine &l) {
        return valid[v] && (vouches(&setups[v], sum_of(l.ordinary, l.alone())) ||
                            vouches(&setups[v], sum_of(l.ordinary, setups::monitor_part(l.alone()))));
    };
    /* Intact: every sum listed is some window line's of the arrangement. */
    auto intact = [&](int v) {
        if (!valid[v]) return false;
        for (int k = 0; k < setups[v].sum_count; ++k) {
            bool found = false;
            for (size_t i = 0; i < count && !found; ++i) {
                const SaveLine &l = lines[i];
                if (l.variant != v || !is_window(l)) continue;
                char digits[2][9];
                std::snprintf(digits[0], 9, "%08lx", static_cast<unsigned long>(sum_of(l.ordinary, l.alone())));
                std::snprintf(digits[1], 9, "%08lx",
                              static_cast<unsigned long>(sum_of(l.ordinary, setups::monitor_part(l.alone()))));
                found = std::strncmp(setups[v].sums + 8 * k, digits[0], 8) == 0 ||
                        std::strncmp(setups[v].sums + 8 * k, digits[1], 8) == 0;
            }
            if (!found) return false;
        }
        return true;
    };
    const bool known = intact(0);
    DWORD highest = 0;
    for (int v = 0; v < kArrangements; ++v)
        if (valid[v]) highest = std::max(highest, setups[v].sequence);

    SavePlan plan;
    plan.dropped.assign(count, false);
    plan.changed.assign(count, false);
    for (const SaveLine &l : lines) plan.values.push_back(l.value);
    bool alive[kArrangements] = {};
    for (const SaveLine &l : lines)
        if (!l.passthrough) alive[l.variant] = true;
    auto drop = [&](int v) {
        alive[v] = valid[v] = false;
        for (size_t i = 0; i < count; ++i)
            if (!lines[i].passthrough && lines[i].variant == v) plan.dropped[i] = true;
    };

    /* 1. Each window's new value: its placement with the hand edits of its
     * first line carrying any, the ordinary line, then the variants' by N
     * (today's, about to be dropped, among them). Keys the profile
     * functions take for one are one line, written in turn. */
    auto first_line = [&](int v, const std::string &key) {
        for (size_t i = 0; i < count; ++i)
            if (!lines[i].passthrough && lines[i].variant == v && same_profile_key(lines[i].ordinary, key))
                return static_cast<int>(i);
        return -1;
    };
    auto carries = [](const std::string &value) {
        wc::Fields f = wc::parse_fields(value);
        return (f.field[0] & 2) || f.count >= 6;
    };
    std::vector<std::pair<std::string, std::string>> new_lines;  /* ordinary lines added */
    std::vector<std::pair<int, int>> written;  /* line index, or -1 - new line index */
    for (const SavedWindow &w : windows) {
        if (w.value.empty()) continue;
        int at = first_line(0, w.key);
        int added_at = -1;
        for (size_t n = 0; at < 0 && n < new_lines.size(); ++n)
            if (same_profile_key(new_lines[n].first, w.key)) added_at = static_cast<int>(n);
        std::string value = w.value;
        /* A key written before this one, which the profile functions take
         * for the same, left its value in the line. */
        std::string own = at < 0 ? (added_at >= 0 ? new_lines[added_at].second : std::string())
                          : plan.values[at] == lines[at].value ? lines[at].alone()
                                                               : plan.values[at];
        if (carries(own)) {
            value = wc::with_hand_edits(value, own);
        } else if (at >= 0 || added_at < 0) {
            /* A variant's line of "/main" or "/exdlg" in another case is
             * no window's: no load applies it, and no save wrote it. */
            for (int v = 1; v < kArrangements; ++v) {
                int line = first_line(v, w.key);
                if (line >= 0 && is_window(lines[line]) && carries(lines[line].alone())) {
                    value = wc::with_hand_edits(value, lines[line].alone());
                    break;
                }
            }
        }
        if (at >= 0) {
            plan.values[at] = value;
            written.push_back({at, 0});
        } else if (added_at >= 0) {
            new_lines[added_at].second = value;
            written.push_back({-1, added_at});
        } else {
            new_lines.push_back({w.key, value});
            written.push_back({-1, static_cast<int>(new_lines.size()) - 1});
        }
        plan.writes.push_back({w.key, value});
    }

    /* 2. Variants of today's setup go. The first of them by N, the one a
     * load restores, leaves in the ordinary lines its line of every window
     * key the save did not write (a filter without a window or not loaded
     * at all, an absent extended-filter dialog): lines of windows a save
     * could not read stay in the arrangement they belong to. A key is
     * written as the profile functions read it back, up to its first '='. */
    std::vector<int> carried;  /* line index, or -1 - new line index */
    int today_variant = 0;
    for (int v = 1; v < kArrangements && !today_variant; ++v)
        if (valid[v] && same_monitors(setups[v].setup, today)) today_variant = v;
    for (size_t i = 0; today_variant && i < count; ++i) {
        const SaveLine &l = lines[i];
        if (l.variant != today_variant || !is_window(l)) continue;
        bool wrote = false;
        for (const SavedWindow &w : windows)
            wrote = wrote || (!w.value.empty() && same_profile_key(w.key.substr(0, w.key.find('=')), l.ordinary));
        if (wrote) continue;
        /* A line that holds the value already is not written again: key
         * by key, a key read through a character the code page lacks
         * would not find its line. */
        int at = first_line(0, l.ordinary);
        if (at >= 0) {
            carried.push_back(at);
            if (plan.values[at] == l.value) continue;
            plan.values[at] = l.value;
        } else {
            new_lines.push_back({l.ordinary, l.value});
            carried.push_back(-1 - static_cast<int>(new_lines.size() - 1));
        }
        plan.writes.push_back({l.ordinary, l.value});
    }
    for (int v = 1; v < kArrangements; ++v)
        if (valid[v] && same_monitors(setups[v].setup, today)) drop(v);

    /* 3. Known ordinary lines of another setup become a variant: their
     * setup line and the window lines it vouches for. */
    bool copy = false;
    std::vector<size_t> copied;
    if (known && !same_monitors(setups[0].setup, today)) {
        for (size_t i = 0; i < count; ++i)
            if (lines[i].variant == 0 && is_window(lines[i]) && vouched_by(0, lines[i])) copied.push_back(i);
        copy = !copied.empty();
        if (copy) copied.push_back(setup_line[0]);
        std::sort(copied.begin(), copied.end());
    }
    if (copy)
        for (int v = 1; v < kArrangements; ++v)
            if (valid[v] && same_monitors(setups[v].setup, setups[0].setup)) drop(v);
    /* At most four setups, today's among them: the lowest number goes; of
     * two alike, a variant before the copy (the ordinary lines are the
     * later save), the lower N first. */
    for (;;) {
        int kept = 1 + (copy ? 1 : 0), oldest = -1;
        for (int v = 1; v < kArrangements; ++v) {
            if (!valid[v]) continue;
            ++kept;
            if (oldest < 0 || setups[v].sequence < setups[oldest].sequence) oldest = v;
        }
        if (kept <= SETUP_ARRANGEMENTS) break;
        if (copy && (oldest < 0 || setups[0].sequence < setups[oldest].sequence))
            copy = false;
        else
            drop(oldest);
    }
    /* A copy the limit gave up makes no variant. */
    if (!copy) copied.clear();
    int number = 0;
    if (copy) {
        bool used[kArrangements] = {};
        for (size_t i = 0; i < count; ++i)
            if (!lines[i].key.empty() && !plan.dropped[i]) used[lines[i].variant] = true;
        for (int v = 1; v < kArrangements && !number; ++v)
            if (!used[v]) number = v;
        /* All taken: the lowest variant of no readable setup line makes
         * room, unless lines it does not own hold its number too. */
        for (int v = 1; v < kArrangements && !number; ++v) {
            if (valid[v] || !alive[v]) continue;
            bool own = true;
            for (size_t i = 0; i < count; ++i)
                own = own && !(lines[i].passthrough && !lines[i].key.empty() && lines[i].variant == v);
            if (own) {
                drop(v);
                number = v;
            }
        }
        if (!number) {
            plan.write = false;
            return plan;
        }
    }

    /* 5. The new setup line: the next number, or, past the last, every
     * setup line numbered anew in its order; the sums of today's window
     * lines after the save. */
    std::vector<std::string> sums;
    auto add_sum = [&](const std::string &key, const std::string &value) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08lx",
                      static_cast<unsigned long>(sum_of(key, setups::monitor_part(value))));
        sums.push_back(digits);
    };
    std::vector<int> summed;
    for (const auto &[at, added_at] : written) {
        int id = at >= 0 ? at : -1 - added_at;
        if (std::find(summed.begin(), summed.end(), id) != summed.end()) continue;
        summed.push_back(id);
        add_sum(at >= 0 ? lines[at].ordinary : new_lines[added_at].first,
                at >= 0 ? plan.values[at] : new_lines[added_at].second);
    }
    /* Then, in the section's line order, the lines carried in step 2 and
     * the lines of windows not written now that the previous ordinary
     * setup line vouched for when it was intact and of today's setup. */
    auto add_carried = [&](int id) {
        SaveLine value = id >= 0 ? lines[id] : SaveLine();
        value.value = id >= 0 ? plan.values[id] : new_lines[-1 - id].second;
        add_sum(id >= 0 ? lines[id].ordinary : new_lines[-1 - id].first, value.alone());
    };
    const bool today_known = known && same_monitors(setups[0].setup, today);
    for (size_t i = 0; i < count; ++i) {
        const SaveLine &l = lines[i];
        const int id = static_cast<int>(i);
        if (l.variant || !is_window(l) || std::find(summed.begin(), summed.end(), id) != summed.end())
            continue;
        if (std::find(carried.begin(), carried.end(), id) != carried.end())
            add_carried(id);
        else if (today_known && vouched_by(0, l))
            add_sum(l.ordinary, l.alone());
    }
    for (int id : carried)
        if (id < 0) add_carried(id);
    auto setup_text = [&](DWORD sequence) {
        std::string text(setup_line_room(static_cast<int>(sums.size())), '\0');
        text.resize(format_setup_line(&text[0], sequence, &today, nullptr, 0));
        text.pop_back();  /* the '-' of no sums */
        for (const std::string &s : sums) text += s;
        if (sums.empty()) text += "-";
        return text;
    };
    /* 6. Nothing changed over known lines of today's setup: nothing written. */
    bool changes = copy || !new_lines.empty();
    for (size_t i = 0; i < count; ++i) changes = changes || plan.dropped[i] || plan.values[i] != lines[i].value;
    if (known && same_monitors(setups[0].setup, today) && !changes &&
        setup_text(setups[0].sequence) == lines[setup_line[0]].value) {
        plan.write = false;
        return plan;
    }
    DWORD sequence = highest + 1;
    std::vector<std::pair<DWORD, int>> renumbered;  /* old sequence, setup line */
    if (highest == 0xFFFFFFFFu) {
        for (int v = 1; v < kArrangements; ++v)
            if (valid[v]) renumbered.push_back({setups[v].sequence, setup_line[v]});
        if (copy) renumbered.push_back({setups[0].sequence, -1});
        std::stable_sort(renumbered.begin(), renumbered.end());
        sequence = static_cast<DWORD>(renumbered.size()) + 1;
    }
    auto with_sequence = [](const std::string &value, DWORD n) {
        std::string alone = as_read_alone(value);
        return std::to_string(n) + alone.substr(alone.find(' '));
    };
    std::string copied_setup = copy ? lines[setup_line[0]].value : std::string();
    for (size_t k = 0; k < renumbered.size(); ++k) {
        DWORD n = static_cast<DWORD>(k + 1);
        if (renumbered[k].second < 0) {
            copied_setup = with_sequence(copied_setup, n);
        } else {
            int at = renumbered[k].second;
            plan.values[at] = with_sequence(lines[at].value, n);
            plan.writes.push_back({lines[at].key, plan.values[at]});
        }
    }
    std::string setup = setup_text(sequence);
    /* The copy is read before the ordinary lines change. */
    std::vector<std::pair<std::string, std::string>> variant;
    for (size_t i : copied)
        variant.push_back({"/" + std::to_string(number) + lines[i].key,
                           static_cast<int>(i) == setup_line[0] ? copied_setup : lines[i].value});
    if (setup_line[0] >= 0 && !plan.dropped[setup_line[0]])
        plan.values[setup_line[0]] = setup;
    else
        new_lines.push_back({"/setup", setup});
    plan.writes.push_back({"/setup", setup});

    for (size_t i = 0; i < count; ++i) {
        plan.changed[i] = !plan.dropped[i] && plan.values[i] != lines[i].value;
        if (plan.dropped[i]) plan.deletions.push_back(lines[i].key);
    }
    plan.added = new_lines;
    for (const auto &line : variant) {
        plan.added.push_back(line);
        plan.writes.push_back(line);
    }
    return plan;
}

/* The windows the save writes, in its order, each placement
 * "%d %d %d %d %d" from IsWindowVisible and GetWindowRect. */
inline std::vector<SavedWindow> saved_windows() {
    std::vector<std::pair<std::string, HWND>> keys = {{"/main", sim().main}, {"/exdlg", sim().exdlg}};
    for (const SimFilter &f : sim().filters) keys.emplace_back(key_of(f.name), f.window);
    std::vector<SavedWindow> windows;
    for (const auto &key : keys) {
        RECT r;
        char value[64] = "";
        if (key.second && GetWindowRect(key.second, &r))
            wsprintfA(value, "%d %d %d %d %d", IsWindowVisible(key.second) ? 1 : 0, r.left, r.top,
                      r.right - r.left, r.bottom - r.top);
        windows.push_back({key.first, value});
    }
    return windows;
}

/* The plan replayed as per-key profile writes on the file at `path`:
 * deletions, values, the setup line, the new variant's lines. */
inline std::string replay(const SavePlan &plan, const std::string &section, const std::string &path,
                          const std::string &ini) {
    if (!plan.write) return ini;
    for (const std::string &key : plan.deletions)
        WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path.c_str());
    for (const auto &[key, value] : plan.writes)
        WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
    std::string bytes;
    sim_read_file(path, bytes);
    return bytes;
}

/* Whether two section names are one to the profile functions. */
inline bool same_section_name(const std::string &a, const std::string &b) {
    std::wstring x = sim_wide(a), y = sim_wide(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (towupper(x[i]) != towupper(y[i])) return false;
    return true;
}

/* The lines of the section's bytes as the file's split walks them. */
struct WalkedLine {
    DWORD start, value, next;   /* where the line, its value and the next line start */
    bool blank;
    bool has_end;
    SaveLine line;
};

inline BOOL walk_one(void *context, const SectionLine *scanned) {
    auto *walked = static_cast<std::pair<const char *, std::vector<WalkedLine>> *>(context);
    WalkedLine w = {};
    w.start = scanned->start;
    w.next = scanned->next;
    const char *bytes = walked->first;
    w.has_end = w.next > w.start && bytes[w.next - 1] == '\n';
    w.blank = true;
    for (DWORD i = w.start; i < w.next; ++i)
        if (!std::strchr(" \t\v\f\r\n", bytes[i])) w.blank = false;
    if (scanned->key) {
        w.line.key.assign(scanned->key, scanned->key_length);
        w.line.value.assign(scanned->value, scanned->value_length);
        w.value = static_cast<DWORD>(scanned->value - bytes);
    }
    walked->second.push_back(w);
    return TRUE;
}

/* The bytes of the one rewrite of the file that the plan comes to, or ""
 * when the rewrite refuses the file (a byte-order mark, lines some system
 * may read otherwise, two sections of the name, none). */
inline std::string rewritten(const std::string &ini, const std::string &section,
                             const ::Setup &today, const std::vector<SavedWindow> &windows) {
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (ini.compare(0, std::strlen(mark), mark) == 0) return "";
    std::string bytes = ini;
    WorkspaceFile file = {};
    file.bytes = &bytes[0];
    file.size = static_cast<DWORD>(bytes.size());
    if (!split_sections(&file)) return "";
    int found = -1, named = 0;
    for (int i = 0; i < file.count; ++i)
        if (same_section_name(bytes.substr(file.sections[i].name_start,
                                           file.sections[i].name_end - file.sections[i].name_start),
                              section)) {
            found = i;
            ++named;
        }
    SectionSpan span = found >= 0 ? file.sections[found] : SectionSpan{};
    GlobalFree(file.sections);
    if (named != 1) return "";
    std::string text = ini.substr(span.start, span.end - span.start);
    std::pair<const char *, std::vector<WalkedLine>> walked{text.c_str(), {}};
    if (!walk_lines(text.c_str(), static_cast<DWORD>(text.size()), walk_one, &walked) ||
        walked.second.empty())
        return "";
    const WalkedLine header = walked.second[0];
    walked.second.erase(walked.second.begin());
    std::vector<SaveLine> lines;
    for (const WalkedLine &w : walked.second) lines.push_back(w.line);
    SavePlan plan = plan_save(lines, today, windows);
    if (!plan.write) return ini;
    size_t last = walked.second.size();
    while (last > 0 && walked.second[last - 1].blank) --last;
    std::string out = ini.substr(0, span.start) + text.substr(0, header.next);
    if (!header.has_end) out += "\r\n";
    auto put_added = [&] {
        for (const auto &[key, value] : plan.added) out += key + "=" + value + "\r\n";
    };
    if (last == 0) put_added();
    for (size_t i = 0; i < walked.second.size(); ++i) {
        const WalkedLine &w = walked.second[i];
        if (plan.dropped[i]) {
        } else if (plan.changed[i]) {
            out += text.substr(w.start, w.value - w.start) + plan.values[i] + "\r\n";
        } else {
            out += text.substr(w.start, w.next - w.start);
            if (i + 1 == last && !w.has_end) out += "\r\n";
        }
        if (i + 1 == last) put_added();
    }
    return out + ini.substr(span.end);
}

/* Whether lines read whole, `text` their bytes, are all the lines of a
 * section that one write can put back as they were: fewer characters than
 * a read of a section is documented to show, every line "key=value" with a
 * key, no key twice. */
inline bool carried_whole(const SectionLines &lines, const std::string &text) {
    if (text.size() >= 32767 &&
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0) >= 32767)
        return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first.empty()) return false;
        for (size_t j = 0; j < i; ++j)
            if (same_profile_key(lines[i].first, lines[j].first)) return false;
    }
    return true;
}

/* Whether a save into `section` of a file of these bytes (a copy at
 * `path`) writes the section whole: the file read as bytes, the raw scan
 * sure of the section's lines, every filter's key the same bytes through
 * Unicode, and the lines carried whole. Whether the section then fits one
 * write is for the caller to tell. */
inline bool saves_whole(const std::string &ini, const std::string &section,
                        const std::string &path, const std::vector<SavedWindow> &windows) {
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (ini.compare(0, std::strlen(mark), mark) == 0) return false;
    for (const SavedWindow &w : windows)
        if (sim_ansi(sim_wide(w.key)) != w.key) return false;
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawSection raw;
    if (!scan_section(section.c_str(), reinterpret_cast<const BYTE *>(ini.data()),
                      static_cast<DWORD>(ini.size()), lead, &raw))
        return false;
    /* The raw bytes, where they read one way only, else a read checked
     * against them. */
    if (char *as_read = raw.end > raw.body ? lines_as_read(&raw) : nullptr) {
        bool whole = carried_whole(split_section_text(as_read), ini.substr(raw.body, raw.end - raw.body));
        GlobalFree(as_read);
        if (whole) return true;
    }
    SectionLines lines;
    std::string text;
    return read_section_lines(section, path, lines, &text) && carried_whole(lines, text) &&
           shows_every_line(&raw, text.data());
}

inline std::vector<SaveLine> save_lines(const SectionLines &pairs) {
    std::vector<SaveLine> lines;
    for (const auto &[key, value] : pairs) {
        SaveLine line;
        line.key = key;
        line.value = value;
        lines.push_back(line);
    }
    return lines;
}

/* The bytes a save of `section` must leave in a file that held `ini`, the
 * windows as they are now: the section written whole where it is plain
 * and fits one write of 65,535 bytes, else one rewrite of the file, else,
 * where the rewrite refuses the file, key by key. */
/* The windows with their keys in the bytes the profile functions hold
 * them in, where each key has such bytes and no line of the section in
 * `ini` is one key with one of them to the profile functions' comparison
 * (in Unicode, in either case) and not to its bytes, or the other way
 * round; else the windows as they are. */
inline std::vector<SavedWindow> as_profile_keys(const std::vector<SavedWindow> &windows,
                                                const std::string &ini, const std::string &section) {
    auto compared = [](const std::string &key) {
        std::wstring wide = sim_wide(key);
        for (wchar_t &c : wide) c = static_cast<wchar_t>(towupper(c));
        return wide;
    };
    std::vector<SavedWindow> converted = windows;
    bool any = false;
    for (SavedWindow &w : converted) {
        if (w.value.empty() || sim_ansi(sim_wide(w.key)) == w.key) continue;
        int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, w.key.data(),
                                        static_cast<int>(w.key.size()), nullptr, 0);
        BOOL lost = FALSE;
        std::wstring wide = sim_wide(w.key);
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                            nullptr, &lost);
        std::string form = sim_ansi(wide);
        if (units <= 0 || lost || sim_ansi(sim_wide(form)) != form) return windows;
        w.key = form;
        any = true;
    }
    if (!any) return windows;
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawSection raw;
    if (!scan_section(section.c_str(), reinterpret_cast<const BYTE *>(ini.data()),
                      static_cast<DWORD>(ini.size()), lead, &raw))
        return windows;
    std::string text = ini.substr(raw.body, raw.end - raw.body);
    std::pair<const char *, std::vector<WalkedLine>> walked{text.c_str(), {}};
    if (raw.body && !walk_lines(text.c_str(), static_cast<DWORD>(text.size()), walk_one, &walked))
        return windows;
    for (const WalkedLine &line : walked.second) {
        if (line.line.key.empty()) continue;
        const char *ordinary;
        key_variant(line.line.key.data(), static_cast<int>(line.line.key.size()), &ordinary);
        std::string key = line.line.key.substr(ordinary - line.line.key.data());
        for (size_t i = 0; i < windows.size(); ++i)
            if (converted[i].key != windows[i].key &&
                (compared(key) == compared(converted[i].key)) != same_profile_key(key, converted[i].key))
                return windows;
    }
    return converted;
}

inline std::string reference_save(const std::string &ini, const std::string &section) {
    std::string reference = sim().folder + "\\reference.ini";
    if (!write_profile_file(reference, ini)) return "(the reference file could not be written)";
    const ::Setup today = today_setup();
    /* A key the code page writes otherwise is saved in those bytes, as
     * any other, where that changes no line a later read finds for it. */
    const std::vector<SavedWindow> windows = as_profile_keys(saved_windows(), ini, section);
    if (saves_whole(ini, section, reference, windows)) {
        SectionLines lines;
        read_section_lines(section, reference, lines);
        std::string expected = replay(plan_save(save_lines(lines), today, windows), section, reference, ini);
        std::string text;
        if (read_section_lines(section, reference, lines, &text) && text.size() <= 65535) return expected;
    }
    /* A key the profile functions would match through Unicode to other
     * bytes is one the rewrite cannot find by its bytes: key by key. */
    bool keys_survive = true;
    for (const SavedWindow &w : windows) keys_survive = keys_survive && sim_ansi(sim_wide(w.key)) == w.key;
    /* Nor is a file whose raw bytes leave unsure where the section is or
     * ends (a line that ends it for some systems only). */
    BYTE lead[256];
    fill_lead_bytes(lead);
    RawSection raw;
    bool sure = scan_section(section.c_str(), reinterpret_cast<const BYTE *>(ini.data()),
                             static_cast<DWORD>(ini.size()), lead, &raw) && raw.body;
    std::string bytes = keys_survive && sure ? rewritten(ini, section, today, windows) : "";
    if (!bytes.empty()) return bytes;
    if (!write_profile_file(reference, ini)) return "(the reference file could not be written)";
    std::vector<SaveLine> lines = save_lines(read_key_by_key(section, reference));
    /* The list of keys ends at an empty key; the window keys the save
     * writes are read each on its own all the same. */
    for (const SavedWindow &w : windows) {
        bool listed = false;
        for (const SaveLine &line : lines) listed = listed || same_profile_key(line.key, w.key);
        const char absent[] = "\x01(absent)";
        std::vector<char> value(65536);
        GetPrivateProfileStringA(section.c_str(), w.key.c_str(), absent, value.data(),
                                 static_cast<DWORD>(value.size()), reference.c_str());
        if (!listed && std::string(value.data()) != absent) {
            SaveLine line;
            line.key = w.key;
            line.value = value.data();
            lines.push_back(line);
        }
    }
    for (SaveLine &line : lines) line.read_alone = true;
    return replay(plan_save(lines, today, windows), section, reference, ini);
}

/* Loads the workspace whose Workspace submenu caption names `section` in
 * any case, as the profile functions match section names; false when no
 * item does. */
inline bool load_by_menu(const std::string &section) {
    HMENU menu = workspace_submenu();
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (lstrcmpiA(menu_text(menu, i).c_str(), section.c_str()) == 0) {
            sim_command(GetMenuItemID(menu, i));
            sim_pump();
            return true;
        }
    return false;
}

/* The sections the profile functions list in a file of these bytes. */
inline std::vector<std::string> listed_sections(const std::string &bytes) {
    const std::string path = sim().folder + "\\listed.ini";
    std::vector<std::string> names;
    if (!write_profile_file(path, bytes)) return {"(the file could not be written)"};
    std::string list = profile_text(nullptr, nullptr, path);
    DeleteFileA(path.c_str());
    for (size_t at = 0; at < list.size() && list[at]; at += names.back().size() + 1)
        names.push_back(list.c_str() + at);
    return names;
}

/* "" when a save under `typed` wrote `written` where the per-key writes
 * wrote `expected`, else what differs. The save may also have given the
 * section it went into the case typed, when no section has that exact
 * name: the first that the profile functions list in another case of it.
 * Then those bytes of the name differ, and the profile functions list the
 * section under the name typed. */
inline std::string save_difference(const std::string &expected, const std::string &written,
                                   const std::string &typed) {
    if (written == expected) return "";
    const std::string failure = "files " + first_difference(expected, written);
    if (written.size() != expected.size()) return failure;
    size_t first = 0, last = written.size();
    while (written[first] == expected[first]) ++first;
    while (written[last - 1] == expected[last - 1]) --last;
    size_t at = written.rfind(typed, first);
    if (at == std::string::npos || at + typed.size() < last) return failure;
    std::vector<std::string> names = listed_sections(expected);
    if (std::find(names.begin(), names.end(), typed) != names.end()) return failure;
    auto renamed = std::find_if(names.begin(), names.end(), [&](const std::string &name) {
        return lstrcmpiA(name.c_str(), typed.c_str()) == 0;
    });
    if (renamed == names.end() || *renamed != expected.substr(at, typed.size())) return failure;
    *renamed = typed;
    if (listed_sections(written) != names) return failure + "\n(another section renamed)";
    return "";
}

#endif
