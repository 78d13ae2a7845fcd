/*
 * What the tests of whole-section reads and writes compare: the per-key
 * profile calls a save and a load come down to, done by the test itself,
 * against what the plug-in did. A save's expected bytes are the per-key
 * writes ("/main", "/exdlg", then each filter's quoted name, each value
 * "%d %d %d %d %d" from IsWindowVisible and GetWindowRect) applied with
 * WritePrivateProfileStringA to a copy of the file, with what a save does
 * to the arrangements of monitor setups around them (see per_key_save); a
 * save under a name that its section has in another case may then give
 * the section the case typed, and nothing else. A load's expected
 * windows are those of a load of the canonical file holding only the
 * key="value" lines the per-key reads return, with a line that sends the
 * plug-in down its key-by-key path.
 */
#ifndef QUILLORN_TEST_SECTION_COMPARE_H
#define QUILLORN_TEST_SECTION_COMPARE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "quillorn.h"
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

/* What a save does to the arrangements of monitor setups in a section of
 * these lines (as the save reads them: whole, each value as the line holds
 * it, or key by key, the values as a read of each alone gives them),
 * today's setup `today`: made by the rules the
 * arrangements follow, not by the plug-in's code. */
struct VariantPlan {
    std::vector<std::pair<std::string, std::string>> added;  /* appended last */
    std::vector<std::string> dropped;                        /* keys deleted */
    DWORD sequence = 1;                                      /* the new /setup's */
};

/* A value as a read of it alone gives it: one pair of enclosing quotes
 * taken off. */
inline std::string as_read_alone(const std::string &value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

/* `whole`: the save writes the section whole, which alone copies the
 * ordinary arrangement of another setup into a new variant (dropping an
 * older one of that setup) and keeps at most four setups; key by key, a save only drops the variants of today's
 * setup. Either way the new setup line's number follows the highest of
 * the section's setup lines. */
inline VariantPlan plan_variants(const SectionLines &lines, const ::Setup &today, bool whole) {
    constexpr int kArrangements = SETUP_VARIANTS + 1;  /* the ordinary one, then 1 to 9 */
    std::vector<int> variant_of;
    std::string setup_values[kArrangements], setup_keys[kArrangements];
    size_t setup_index[kArrangements] = {};
    bool present[kArrangements] = {};
    for (const auto &line : lines) {
        const char *ordinary;
        int v = key_variant(line.first.data(), static_cast<int>(line.first.size()), &ordinary);
        variant_of.push_back(v);
        int length = static_cast<int>(line.first.size() - (ordinary - line.first.data()));
        /* Read as the profile functions read a key given twice: the first. */
        if (is_setup_key(ordinary, length) && setup_keys[v].empty()) {
            setup_index[v] = variant_of.size() - 1;
            setup_keys[v] = line.first;
            setup_values[v] = whole ? as_read_alone(line.second) : line.second;
        }
        present[v] = true;
    }
    SetupLine setups[kArrangements + 1];  /* and a new variant's */
    bool valid[kArrangements + 1] = {};
    VariantPlan plan;
    for (int v = 0; v < kArrangements; ++v) {
        valid[v] = !setup_keys[v].empty() &&
                   parse_setup_line(setup_values[v].data(), static_cast<int>(setup_values[v].size()),
                                    &setups[v]);
        if (valid[v]) plan.sequence = std::max<DWORD>(plan.sequence, setups[v].sequence + 1);
    }
    auto drop = [&](int v) {
        valid[v] = present[v] = false;
        for (size_t i = 0; i < lines.size(); ++i)
            if (variant_of[i] == v) plan.dropped.push_back(lines[i].first);
    };
    for (int v = 1; v < kArrangements; ++v)
        if (valid[v] && same_monitors(setups[v].setup, today)) drop(v);
    /* The ordinary lines of another setup that their setup line vouches
     * for become a new variant, counted among those kept. */
    auto copied = [&](size_t i) {
        const std::string &key = lines[i].first;
        const std::string value = whole ? as_read_alone(lines[i].second) : lines[i].second;
        return variant_of[i] == 0 && is_window_key(key.data(), static_cast<int>(key.size())) &&
               vouches(&setups[0], line_sum(key.data(), static_cast<int>(key.size()), value.data(),
                                            static_cast<int>(value.size())));
    };
    const int made = kArrangements;
    valid[made] = false;
    for (size_t i = 0; whole && valid[0] && !same_monitors(setups[0].setup, today) && i < lines.size(); ++i)
        valid[made] |= copied(i);
    setups[made] = setups[0];
    /* One arrangement a setup: the new variant is the latest of its own. */
    for (int v = 1; valid[made] && v < kArrangements; ++v)
        if (valid[v] && same_monitors(setups[v].setup, setups[0].setup)) drop(v);
    for (;;) {
        int kept = 1, oldest = 0;
        for (int v = 1; v <= made; ++v)
            if (valid[v]) {
                ++kept;
                if (!oldest || setups[v].sequence < setups[oldest].sequence) oldest = v;
            }
        if (!whole || kept <= SETUP_ARRANGEMENTS) break;
        if (oldest == made)
            valid[made] = false;
        else
            drop(oldest);
    }
    /* It takes the smallest number no line keeps once the others are
     * dropped, its lines and the setup line in their order. */
    int free = 1;
    while (free < kArrangements && present[free]) ++free;
    for (size_t i = 0; valid[made] && free < kArrangements && i < lines.size(); ++i)
        if (copied(i) || (variant_of[i] == 0 && i == setup_index[0]))
            plan.added.emplace_back("/" + std::to_string(free) + lines[i].first, lines[i].second);
    return plan;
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
 * `path`) writes the section whole rather than key by key: the file read
 * as bytes, the raw scan sure of the section's lines, every filter's key
 * the same bytes through Unicode, and the lines carried whole. Whether the
 * section then fits one write is for the caller to tell. */
inline bool saves_whole(const std::string &ini, const std::string &section,
                        const std::string &path) {
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
        if (ini.compare(0, std::strlen(mark), mark) == 0) return false;
    for (const SimFilter &f : sim().filters)
        if (sim_ansi(sim_wide(key_of(f.name))) != key_of(f.name)) return false;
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

/* The bytes the per-key writes of a save of `section` leave in a file that
 * held `ini`, from the windows as they are now, with what the save does
 * to the arrangements of monitor setups (plan_variants): first the
 * variants dropped, then the window keys, then "/setup" with the new
 * number, today's setup and the sum of each window key written, of the
 * value written (a line's hand edits kept), then the new variant's lines,
 * which end the section. `whole` as the
 * plug-in's save would write. */
inline std::string per_key_save(const std::string &ini, const std::string &section, bool whole) {
    std::string reference = sim().folder + "\\reference.ini";
    if (!write_profile_file(reference, ini)) return "(the reference file could not be written)";
    ::Setup today = today_setup();
    SectionLines lines;
    if (whole) read_section_lines(section, reference, lines);
    VariantPlan plan =
        plan_variants(whole ? lines : read_key_by_key(section, reference), today, whole);
    for (const std::string &key : plan.dropped)
        WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, reference.c_str());
    std::vector<std::pair<std::string, HWND>> keys = {{"/main", sim().main},
                                                      {"/exdlg", sim().exdlg}};
    for (const SimFilter &f : sim().filters) keys.emplace_back(key_of(f.name), f.window);
    std::vector<DWORD> sums;
    for (const auto &key : keys) {
        RECT r;
        if (!GetWindowRect(key.second, &r)) continue;
        char value[64];
        wsprintfA(value, "%d %d %d %d %d", IsWindowVisible(key.second) ? 1 : 0, r.left, r.top,
                  r.right - r.left, r.bottom - r.top);
        /* A topmost bit or a sixth field added by hand to the line stays. */
        std::string kept = wc::with_hand_edits(
            value, profile_text(section.c_str(), key.first.c_str(), reference));
        WritePrivateProfileStringA(section.c_str(), key.first.c_str(), kept.c_str(),
                                   reference.c_str());
        sums.push_back(line_sum(key.first.data(), static_cast<int>(key.first.size()), kept.data(),
                                static_cast<int>(kept.size())));
    }
    std::string setup(setup_line_room(static_cast<int>(sums.size())), '\0');
    setup.resize(format_setup_line(&setup[0], plan.sequence, &today, sums.data(),
                                   static_cast<int>(sums.size())));
    WritePrivateProfileStringA(section.c_str(), "/setup", setup.c_str(), reference.c_str());
    for (const auto &line : plan.added)
        WritePrivateProfileStringA(section.c_str(), line.first.c_str(), line.second.c_str(),
                                   reference.c_str());
    std::string expected;
    sim_read_file(reference, expected);
    return expected;
}

/* The bytes of a save as the plug-in chooses to write it: whole where it
 * can (saves_whole), and where the section so written would not fit one
 * write of 65,535 bytes, key by key. */
inline std::string per_key_save(const std::string &ini, const std::string &section) {
    std::string reference = sim().folder + "\\reference.ini";
    if (!write_profile_file(reference, ini)) return "(the reference file could not be written)";
    if (!saves_whole(ini, section, reference)) return per_key_save(ini, section, false);
    std::string expected = per_key_save(ini, section, true);
    SectionLines lines;
    std::string text;
    bool fits = read_section_lines(section, reference, lines, &text) && text.size() <= 65535;
    return fits ? expected : per_key_save(ini, section, false);
}

/* Saves through the Save command and the name dialog; "" or what failed. */
inline std::string save_through_dialog(const std::string &section) {
    SimDialogResult saved = sim_run_with_dialog(
        [] { sim_command(IDM_SAVE_WORKSPACE); },
        [&section](HWND dialog) {
            set_edit_text(name_edit(dialog), section);
            click(dialog, IDOK);
        });
    return saved.error;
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
