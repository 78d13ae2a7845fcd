/*
 * A generator of hostile workspace files: from one seed, the raw bytes of
 * an INI file that mixes what users' files hold with what only damaged or
 * hand-edited ones do (Japanese and ASCII names, keys and section names in
 * other cases, keys and sections given twice, lines without '=', blank
 * lines, comments, second bytes 0x5C, 0x5D and 0x7C, huge and empty
 * values, byte-order marks, CR-only and LF-only line ends, NUL bytes,
 * double-byte characters cut short, sections past 65,535 bytes), the name
 * of the workspace saved and loaded, and where the windows stand. Some
 * sections hold the arrangements of monitor setups: setup lines of today's
 * monitors and of made-up others, vouching for the lines a save wrote,
 * stale (a value changed after), summed whole or by their monitor parts,
 * damaged, in other cases, with variants
 * "/N..." of their own, more of them than a workspace keeps. The bytes are
 * the same in every code page; what they mean is not.
 */
#ifndef QUILLORN_TEST_HOSTILE_INI_H
#define QUILLORN_TEST_HOSTILE_INI_H

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "quillorn.h"
#include "setups.h"

/* The host's filters, the same for every file: names that differ only in
 * case, code page 932 names whose second bytes are '\', ']' and '|', the
 * one filter a load makes transparent, and a name with '='. */
inline std::vector<std::string> hostile_filter_names() {
    return {"Levels",
            "LEVELS",
            "Noise Reduction",
            "\x95\x5C\x8E\xA6\x83\x5C\x81\x5B\x83\x58",   /* 表示ソース */
            "\x83\x5D\x81\x5B\x83\x93",                   /* ゾーン */
            "\x83\x7C\x83\x8A\x83\x53\x83\x93",           /* ポリゴン */
            "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\x32\x34\x66\x70\x73",
            "\x82\x60\x82\x61",                           /* ＡＢ */
            "a=b"};
}

/* Names a workspace may be saved and loaded under; each is tried only where
 * the code page holds it exactly. */
inline std::vector<std::string> hostile_section_names() {
    return {"W", "Work Space", "\x8D\xEC\x8B\xC6",       /* 作業 */
            "\x83\x5C\x83\x74\x83\x67",                   /* ソフト */
            "\x83\x5D\x81\x5B\x83\x93\x95\x5C"};          /* ゾーン表 */
}

/* The ways a section line is written, `form` from 0 to kHeaderForms - 1;
 * the last is the plain one. Whether every system reads each the same way:
 * see the tests of hostile headers. */
constexpr int kHeaderForms = 9;
inline std::string hostile_header(int form, const std::string &name) {
    switch (form) {
    case 0: return "[ " + name + " ]";
    case 1: return "[" + name + "\t]";
    case 2: return "  [" + name + "]";
    case 3: return "[" + name + "] ;\x83\x5D";                   /* ゾ */
    case 4: return "[" + name + "] ; \x83\x5C\x81\x5B\x83\x58]";
    case 5: return "[" + name;
    case 6: return "\v[" + name + "]";
    case 7: return "[" + name + "]x]";
    default: return "[" + name + "]";
    }
}

struct HostileWindow {
    RECT rect;
    bool shown;
};

struct HostileFile {
    std::string ini;
    std::string section;                 /* one of hostile_section_names() */
    std::vector<HostileWindow> windows;  /* main, exdlg, then each filter */
};

/* Setup lines a save never writes: each way the setup line's reader
 * refuses one, and well-formed values wrapped so that a reader that keeps
 * the bytes as they stand refuses them. */
inline std::vector<std::string> damaged_setup_values() {
    const std::string monitor = "*0,0,1280,1024,0,0,1280,1024";
    return {"",
            "7",
            "7 1",
            "0 1 " + monitor + " -",
            "7 0 -",
            "7 17 " + monitor + " -",
            "7 1 0,0,1280,1024,0,0,1280,1024 -",
            "7 2 " + monitor + " *1280,0,2304,768,1280,0,2304,768 -",
            "7 2 *1280,0,2304,768,1280,0,2304,768 0,0,1280,1024,0,0,1280,1024 -",
            "7 2 " + monitor + " -",
            "7 1 " + monitor,
            "7 1 " + monitor + " ",
            "7 1 " + monitor + " abc",
            "7 1 " + monitor + " 0A1B2C3D",
            "7 1 " + monitor + " -0a1b2c3d",
            "7 1 " + monitor + " - ",
            "7 1 *0,0,0,1024,0,0,1280,1024 -",
            "7 1 *0,0,1280,1024,0,0,1280 -",
            "7 1 *0,0,1280,1024,0,0,1280,1024,5 -",
            "7 1 *0,0,99999999999,1024,0,0,1280,1024 -",
            "4294967296 1 " + monitor + " -",
            "7  1 " + monitor + " -",
            "+7 1 " + monitor + " -",
            "7 1 **0,0,1280,1024,0,0,1280,1024 -",
            "7 1 " + monitor + " -\x83\x5C",
            "\"7 1 " + monitor + " -\"",
            "'7 1 " + monitor + " -'",
            " 7 1 " + monitor + " - "};
}

class HostileGenerator {
public:
    /* `today`: the setup the tests run on, which some arrangements were
     * saved on. */
    HostileGenerator(uint32_t seed, const ::Setup &today)
        : random_(seed), setup_random_(seed ^ 0x5E7u), saved_random_(seed ^ 0x5A7Eu),
          today_(today) {}

    HostileFile File() {
        HostileFile file;
        /* Two files in five are tame, so that many take the whole-section
         * path: plain lines, one hostile thing here and there. */
        tame_ = Chance(40);
        std::vector<std::string> names = hostile_section_names();
        file.section = Pick(names);
        for (size_t i = 0; i < 2 + hostile_filter_names().size(); ++i) {
            int left = Number(-50, 900), top = Number(-50, 700);
            file.windows.push_back(
                {{left, top, left + Number(20, 700), top + Number(20, 500)}, Chance(60)});
        }
        std::string text;
        if (Chance(30)) text += Lines(Number(1, 3));
        int sections = Number(0, 5);
        bool target = false;
        for (int s = 0; s < sections || (!target && Chance(85)); ++s) {
            bool is_target = Chance(45) || (s >= sections && !target);
            target |= is_target;
            text += Header(is_target ? file.section : Pick(names) + Pick({"", "2", " old"}));
            text += Chance(3) ? Filler(Pick({33000, 66000, 70000})) : "";
            bool own_lines = true;
            std::string arrangements = Arrangements(is_target ? 55 : 20, own_lines);
            std::string lines = Lines(Number(0, 12));
            text += (own_lines ? lines : "") + arrangements;
            if (Chance(3)) text += Filler(Pick({20000, 40000}));
        }
        file.ini = Encoded(text);
        /* One file in three is one that saves on several setups left:
         * the workspace's one section with its arrangements, among plain
         * others, so that most take the whole-section path that makes
         * variants. It is drawn from a stream of its own, so that every
         * other file is the one the same seed made before. */
        stream_ = &saved_random_;
        if (Chance(33)) {
            tame_ = true;
            file.section = Pick({"W", "Work Space"});
            text.clear();
            for (int s = Number(0, 2); s > 0; --s)
                text += "[" + file.section + Pick({" old", "2"}) + "]\r\n" + Arrangement("");
            text += "[" + file.section + "]\r\n";
            bool own_lines = true;
            text += Arrangements(100, own_lines);
            for (int s = Number(0, 1); s > 0; --s)
                text += "[Other]\r\n" + Arrangement("");
            file.ini = text;
        }
        stream_ = &random_;
        return file;
    }

private:
    int Number(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*stream_);
    }
    bool Chance(int percent) { return Number(0, 99) < percent; }
    template <typename T>
    T Pick(const std::vector<T> &items) {
        return items[Number(0, static_cast<int>(items.size()) - 1)];
    }
    std::string Pick(std::initializer_list<const char *> items) {
        return Pick(std::vector<std::string>(items.begin(), items.end()));
    }
    int Pick(std::initializer_list<int> items) { return Pick(std::vector<int>(items)); }

    /* ASCII letters in the other case, here and there. */
    std::string CaseVariant(std::string text) {
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = text[i];
            if (c >= 0x81 && c != 0xA0 && i + 1 < text.size() && Chance(95)) {
                ++i;  /* mostly whole double-byte characters */
            } else if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && Chance(50)) {
                text[i] = static_cast<char>(c ^ 0x20);
            }
        }
        return text;
    }

    std::string LineEnd() {
        if (tame_ && Chance(98)) return "\r\n";
        int p = Number(0, 99);
        return p < 88 ? "\r\n" : p < 94 ? "\n" : p < 98 ? "\r" : "\n\r";
    }

    std::string Header(const std::string &name) {
        std::string shown = Chance(25) ? CaseVariant(name) : name;
        int form = tame_ && Chance(95) ? 19 : Number(0, 19);
        return hostile_header(form < kHeaderForms ? form : kHeaderForms - 1, shown) + LineEnd();
    }

    std::string Key() {
        std::vector<std::string> filters = hostile_filter_names();
        switch (Number(0, 11)) {
        case 0: return "/main";
        case 1: return "/exdlg";
        case 2: return CaseVariant(Pick({"/main", "/exdlg"}));
        case 3: return "\"" + CaseVariant(Pick(filters)) + "\"";
        case 4: return Pick({"/pad", "plain", "\"Gone\"", "\x95\x5C", "\"\x83\x61\x83\x62\"",
                             "\"\x83\x41\x83\x42\""});
        case 5: return Pick(std::vector<std::string>{"", " ", "  \"Levels\" ", "\x81", "\"\x83",
                                                     std::string("\"Lev\0els\"", 9)});
        default: return "\"" + Pick(filters) + "\"";
        }
    }

    std::string Placement() {
        std::string text = std::to_string(Number(0, 3));
        for (int i = 0; i < 4; ++i) text += " " + std::to_string(Number(-20, 800));
        if (Chance(20)) text += " " + std::to_string(Number(0, 255));
        return text;
    }

    std::string Value() {
        switch (tame_ && Chance(95) ? 14 : Number(0, 14)) {
        case 0: return "";
        case 1: return "\"" + Placement() + "\"";
        case 2: return "'" + Placement() + "'";
        case 3: return " " + Placement() + " ";
        case 4: return Pick(std::vector<std::string>{"junk", "\x83\x5C\x83\x5D\x83\x7C", "1 2", "\x83",
                                                     "\"", std::string("x\0y", 3)});
        case 5: return Chance(10) ? std::string(40000, '7') : Placement() + "\x1A";
        default: return Placement();
        }
    }

    std::string Lines(int count) {
        std::string lines;
        for (int i = 0; i < count; ++i) {
            switch (tame_ && Chance(97) ? 19 : Number(0, 19)) {
            case 0: lines += ""; break;
            case 1: lines += Pick({" ", "\t", "\v"}); break;
            case 2: lines += Pick({"no equals sign", "\x95\x5C\x8E\xA6", "\"Levels\""}); break;
            case 3: lines += Pick({";", " ;", "\v;", "\x1A;"}) + Key() + "=" + Value(); break;
            case 4: lines += "[" + Pick({"broken", "X"}) ; break;
            case 5: lines += Key() + " = " + Value(); break;
            default: lines += Key() + "=" + Value(); break;
            }
            lines += LineEnd();
        }
        return lines;
    }

    /* Lines no window takes, `bytes` long in all; long ones, since every
     * per-key read of a file written a moment ago parses all of it again. */
    std::string Filler(int bytes) {
        std::string lines;
        for (int i = 0; static_cast<int>(lines.size()) < bytes; ++i)
            lines += "/pad" + std::to_string(i) + "=0 1 2 3 4 " + std::string(Pick({40, 900, 2000}), '7') + "\r\n";
        return lines;
    }

    static SetupMonitor Monitor(LONG left, LONG top, LONG right, LONG bottom, LONG taskbar = 0) {
        return {{left, top, right, bottom}, {left, top, right, bottom - taskbar}};
    }

    /* Setups the tests do not run on, in the setup line's order, and one
     * they do with another work area, which is no other setup. */
    ::Setup OtherSetup() {
        ::Setup setup = {};
        switch (Number(0, 5)) {
        case 0:
            setup.count = 2;
            setup.monitors[0] = Monitor(0, 0, 1920, 1080, 40);
            setup.monitors[1] = Monitor(1920, 0, 3200, 1024);
            break;
        case 1:
            setup.count = 2;
            setup.primary = 1;
            setup.monitors[0] = Monitor(-1366, 0, 0, 768);
            setup.monitors[1] = Monitor(0, 0, 1280, 1024);
            break;
        case 2:
            setup.count = 1;
            setup.monitors[0] = Monitor(0, 0, 1366, 768, 40);
            break;
        case 3:
            setup = today_;
            setup.monitors[setup.primary].work.bottom -= 40;
            break;
        case 4:
            setup.count = 3;
            setup.primary = 1;
            setup.monitors[0] = Monitor(0, -1080, 1920, 0);
            setup.monitors[1] = Monitor(0, 0, 1280, 1024);
            setup.monitors[2] = Monitor(1280, 0, 2560, 1024);
            break;
        default:
            setup.count = 1;
            setup.monitors[0] = Monitor(0, 0, 2560, 1440);
            break;
        }
        return setup;
    }

    /* One arrangement, ordinary (`prefix` "") or variant "/N": window
     * lines, most of them vouched for by its setup line, some changed
     * after the save that vouched for them, and the setup line among or
     * after them, well-formed or damaged, or missing. */
    std::string Arrangement(const std::string &prefix) {
        std::vector<std::string> keys = {"/main", "/exdlg"};
        for (const std::string &name : hostile_filter_names()) keys.push_back("\"" + name + "\"");
        std::vector<std::string> lines, taken;
        std::vector<DWORD> sums;
        for (int i = Number(0, 5); i > 0; --i) {
            std::string key = Pick(keys);
            key = Chance(10) ? CaseVariant(key) : key;
            /* Mostly a key once, as a save writes it: the profile functions
             * take keys in either case for one. */
            std::string upper = key;
            for (char &c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            if (std::find(taken.begin(), taken.end(), upper) != taken.end() && Chance(90)) continue;
            taken.push_back(upper);
            std::string value = Chance(85) ? Placement() : Value();
            /* Summed whole, as 1.2.0 summed a line, or its monitor part,
             * as saves sum it now; which, chosen without a draw, so that
             * every file is the one the same seed made before. */
            std::string summed = value.size() % 2 ? setups::monitor_part(value) : value;
            if (Chance(85))
                sums.push_back(line_sum(key.data(), static_cast<int>(key.size()), summed.data(),
                                        static_cast<int>(summed.size())));
            if (Chance(12)) value = Placement();
            lines.push_back(prefix + key + "=" + value);
        }
        if (Chance(10)) sums.push_back(static_cast<DWORD>(Number(0, 0x7FFFFFFF)) * 2u);
        ::Setup setup = Chance(40) ? today_ : OtherSetup();
        std::string value(setup_line_room(static_cast<int>(sums.size())), '\0');
        if (Chance(80))
            value.resize(format_setup_line(&value[0], static_cast<DWORD>(Number(1, 40)), &setup,
                                           sums.data(), static_cast<int>(sums.size())));
        else
            value = Pick(damaged_setup_values());
        if (!Chance(8)) {
            std::string key = Chance(85) ? "/setup" : Pick({"/SETUP", "/Setup"});
            int at = Chance(70) ? static_cast<int>(lines.size())
                                : Number(0, static_cast<int>(lines.size()));
            lines.insert(lines.begin() + at, prefix + key + "=" + value);
        }
        std::string text;
        for (const std::string &line : lines) text += line + LineEnd();
        return text;
    }

    /* The arrangements of a section, `percent` of the time, mostly of
     * distinct variants, drawn from a stream of their own (unless the
     * caller's is already) so that the rest of each file is what the same
     * seed made before there were any. `own_lines` false: the section
     * holds nothing else, as a save leaves it. */
    std::string Arrangements(int percent, bool &own_lines) {
        std::mt19937 *caller = stream_;
        stream_ = stream_ == &random_ ? &setup_random_ : stream_;
        std::string text;
        if (Chance(percent)) {
            own_lines = Chance(40);
            if (Chance(85)) text += Arrangement("");
            std::vector<int> variants = {1, 2, 3, 4, 5, 6, 7, 8, 9};
            std::shuffle(variants.begin(), variants.end(), *stream_);
            for (int v = Number(0, 6) - 1; v >= 0; --v)
                text += Arrangement("/" + std::to_string(Chance(92) ? variants[v] : Number(1, 9)));
        }
        stream_ = caller;
        return text;
    }

    /* Now and then a byte-order mark, or the whole file in UTF-16. */
    std::string Encoded(const std::string &text) {
        int p = Number(0, 99);
        if (p < 3) return "\xEF\xBB\xBF" + text;
        if (p < 5) {
            std::string wide = "\xFF\xFE";
            for (char c : text) wide += std::string{c, '\0'};
            return wide;
        }
        return text;
    }

    std::mt19937 random_;
    std::mt19937 setup_random_;
    std::mt19937 saved_random_;
    std::mt19937 *stream_ = &random_;
    ::Setup today_;
    bool tame_ = false;
};

inline HostileFile hostile_file(uint32_t seed, const ::Setup &today) {
    return HostileGenerator(seed, today).File();
}

#endif
