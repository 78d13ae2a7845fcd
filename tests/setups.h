/*
 * The setup line a save writes beside its window lines, built by the tests
 * with the line's own writer and sums (workspace/setup_line.cpp, compiled
 * in) from the monitors Windows reports to the test: what a save on
 * today's monitors writes for given lines, and lines of made-up setups to
 * put into a file by hand.
 */
#ifndef QUILLORN_TEST_SETUPS_H
#define QUILLORN_TEST_SETUPS_H

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "quillorn.h"
#include "sim_host.h"

namespace setups {

/* Monitors in the line's order, the primary kept. */
inline ::Setup in_order(std::vector<SimMonitor> monitors) {
    std::sort(monitors.begin(), monitors.end(), [](const SimMonitor &a, const SimMonitor &b) {
        const RECT &x = a.monitor, &y = b.monitor;
        return std::make_tuple(x.left, x.top, x.right, x.bottom) <
               std::make_tuple(y.left, y.top, y.right, y.bottom);
    });
    ::Setup setup = {};
    for (const SimMonitor &m : monitors) {
        if (m.primary) setup.primary = setup.count;
        setup.monitors[setup.count++] = {m.monitor, m.work};
    }
    return setup;
}

/* The monitors Windows reports now. */
inline ::Setup today() { return in_order(sim_monitors()); }

/* A made-up setup of monitors as large as their work areas, the first the
 * primary. */
inline ::Setup made_up(const std::vector<RECT> &monitors) {
    std::vector<SimMonitor> made;
    for (const RECT &r : monitors) made.push_back({r, r, made.empty()});
    return in_order(made);
}

/* "key=value" lines, each ended by "\r\n", as pairs. */
inline std::vector<std::pair<std::string, std::string>> split(const std::string &lines) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find("\r\n", at);
        std::string line = lines.substr(at, end - at);
        /* A quoted key may hold '=' itself. */
        size_t equals = line[0] == '"' ? line.find("\"=", 1) + 1 : line.find('=');
        pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        at = end + 2;
    }
    return pairs;
}

/* The value of a setup line naming `setup` and the sums of `lines`, the
 * keys a save wrote with the values they hold, in the order written. */
inline std::string value(const std::string &lines, DWORD sequence, const ::Setup &setup) {
    std::vector<DWORD> sums;
    for (const auto &[key, value] : split(lines))
        sums.push_back(line_sum(key.data(), static_cast<int>(key.size()), value.data(),
                                static_cast<int>(value.size())));
    std::string text(setup_line_room(static_cast<int>(sums.size())), '\0');
    text.resize(format_setup_line(&text[0], sequence, &setup, sums.data(),
                                  static_cast<int>(sums.size())));
    return text;
}

/* The part of a window line's value that depends on the monitors, as
 * saves sum it: the first field's topmost bit (2) cleared and the sixth
 * field and any after it left out ("3 10 20 300 200 128" gives
 * "1 10 20 300 200"). A value whose first field is no number stays as it
 * is. Hand-added topmost and opacity belong to the window, whichever
 * monitors it is on. */
inline std::string monitor_part(const std::string &value) {
    size_t first_end = value.find(' ');
    std::string first = value.substr(0, first_end);
    size_t digits = first.size() > 1 && first[0] == '-' ? 1 : 0;
    if (digits == first.size() || first.size() - digits > 9 ||
        first.find_first_not_of("0123456789", digits) != std::string::npos)
        return value;
    std::string part = std::to_string(std::stol(first) & ~2L);
    int spaces = 0;
    for (size_t i = first.size(); i < value.size(); ++i) {
        if (value[i] == ' ' && ++spaces == 5) break;
        part += value[i];
    }
    return part;
}

/* The value of a setup line as a save writes it now: the sums of the
 * lines' monitor parts. */
inline std::string part_value(const std::string &lines, DWORD sequence, const ::Setup &setup) {
    std::string parts;
    for (const auto &[key, value] : split(lines)) parts += key + "=" + monitor_part(value) + "\r\n";
    return value(parts, sequence, setup);
}

/* The ordinary setup line ("/setup=...\r\n") a save on today's monitors
 * writes when it wrote `lines`. */
inline std::string line(const std::string &lines, DWORD sequence = 1) {
    return "/setup=" + value(lines, sequence, today()) + "\r\n";
}

/* `lines` as a save on today's monitors writes them into a new section:
 * the lines, then its setup line. */
inline std::string saved(const std::string &lines, DWORD sequence = 1) {
    return lines + line(lines, sequence);
}

}  // namespace setups

#endif
