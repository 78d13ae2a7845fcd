/*
 * What the tests of whole-section reads and writes compare: the per-key
 * profile calls a save and a load come down to, done by the test itself,
 * against what the plug-in did. A save's expected bytes are the per-key
 * writes ("/main", "/exdlg", then each filter's quoted name, each value
 * "%d %d %d %d %d" from IsWindowVisible and GetWindowRect) applied with
 * WritePrivateProfileStringA to a copy of the file, then the setup line
 * naming today's monitors and those writes; a save under a name
 * that its section has in another case may then give the section the case
 * typed, and nothing else. A load's expected
 * windows are those of a load of the canonical file holding only the
 * key="value" lines the per-key reads return, with a line that sends the
 * plug-in down its key-by-key path.
 */
#ifndef QUILLORN_TEST_SECTION_COMPARE_H
#define QUILLORN_TEST_SECTION_COMPARE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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

/* The bytes the per-key writes of a save of `section` leave in a file that
 * held `ini`, from the windows as they are now. */
inline std::string per_key_save(const std::string &ini, const std::string &section) {
    std::string reference = sim().folder + "\\reference.ini";
    if (!write_profile_file(reference, ini)) return "(the reference file could not be written)";
    /* The save's setup line comes after every setup line the section has. */
    DWORD sequence = 1;
    for (const auto &[key, value] : read_key_by_key(section, reference)) {
        SetupLine line;
        if (key == "/setup" && parse_setup_line(value.data(), static_cast<int>(value.size()), &line))
            sequence = std::max<DWORD>(sequence, line.sequence + 1);
    }
    std::string written;
    std::vector<std::pair<std::string, HWND>> keys = {{"/main", sim().main},
                                                      {"/exdlg", sim().exdlg}};
    for (const SimFilter &f : sim().filters) keys.emplace_back(key_of(f.name), f.window);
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
        written += key.first + "=" + kept + "\r\n";
    }
    WritePrivateProfileStringA(section.c_str(), "/setup",
                               setups::value(written, sequence, setups::today()).c_str(),
                               reference.c_str());
    std::string expected;
    sim_read_file(reference, expected);
    return expected;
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
