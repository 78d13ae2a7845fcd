/*
 * The setups the Manage workspaces dialog shows for the selected workspace
 * and deletes one at a time: the text under the list (the ordinary
 * arrangement first, then the valid variants, the most recent first, each
 * named so that no two of a workspace read alike), the Delete setup button
 * enabled with two or more, the popup menu it opens, the exact bytes a
 * deletion leaves (a variant's lines gone; or the ordinary ones gone and
 * the most recent variant's lines made ordinary in place), Undo and Redo
 * of it by the section's bytes, the Workspace submenu's captions left
 * names only, and files it leaves alone.
 */
#include <algorithm>
#include <set>

#include "quillorn.h"
#include "setup_menu.h"

namespace {

::Setup setup_of(std::vector<RECT> monitors) {
    ::Setup s = {};
    s.count = static_cast<int>(monitors.size());
    for (int i = 0; i < s.count; ++i) s.monitors[i] = {monitors[i], monitors[i]};
    return s;
}

/* Primary first in each, in the order the setup line keeps. */
const ::Setup kDesk = setup_of({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
const ::Setup kLaptop = setup_of({{0, 0, 1920, 1080}});
const ::Setup kLarge = setup_of({{0, 0, 2560, 1440}});

/* A setup's name in English and in Japanese. */
struct Named {
    std::wstring english, japanese;
};
std::wstring named(const Named &name) { return ui_wide(name.english, name.japanese); }

const Named kDeskText = {L"1920x1080 + 1280x1024 on the right",
                         L"1920x1080 + 1280x1024\uFF08\u53F3\uFF09"};
const Named kLaptopText = {L"1920x1080", L"1920x1080"};
const Named kLargeText = {L"2560x1440", L"2560x1440"};
/* Ordinary lines of no known setup, listed first where a section holds
 * setup lines: an earlier version's save, or a hand edit of a position. */
const Named kUnknown = {L"not from a known setup",
                        L"\u4E0D\u660E\u306A\u30E2\u30CB\u30BF\u30FC\u69CB\u6210"};

/* A window line, as "key=value". */
struct Line {
    std::string key, value;
};

/* The setup line `key` vouching for `lines` (their ordinary keys). */
std::string setup_line(const std::string &key, DWORD sequence, const ::Setup &setup,
                       const std::vector<Line> &lines = {}) {
    std::vector<DWORD> sums;
    for (const Line &l : lines) {
        const char *ordinary = l.key.c_str();
        int length = static_cast<int>(l.key.size());
        if (key_variant(ordinary, length, &ordinary)) length -= 2;
        sums.push_back(line_sum(ordinary, length, l.value.data(), static_cast<int>(l.value.size())));
    }
    std::string text(setup_line_room(static_cast<int>(sums.size())), '\0');
    text.resize(format_setup_line(&text[0], sequence, &setup, sums.data(),
                                  static_cast<int>(sums.size())));
    return key + "=" + text + "\r\n";
}

std::string lines_of(const std::vector<Line> &lines) {
    std::string text;
    for (const Line &l : lines) text += l.key + "=" + l.value + "\r\n";
    return text;
}

/* "Setups: " and the setups joined, in the UI language; "" for none. */
std::wstring setups_shown(const std::vector<Named> &setups) {
    if (setups.empty()) return L"";
    std::wstring text = ui_wide(L"Setups: ", L"\u30E2\u30CB\u30BF\u30FC\u69CB\u6210: ");
    for (size_t k = 0; k < setups.size(); ++k)
        text += (k ? ui_wide(L"; ", L"\u3001") : L"") + named(setups[k]);
    return text;
}

/* A "key=value\r\n" line with its value in double quotes. */
std::string quoted(const std::string &line) {
    size_t equals = line.find('=');
    return line.substr(0, equals + 1) + "\"" + line.substr(equals + 1, line.size() - equals - 3) +
           "\"\r\n";
}


/* The setups Delete setup offers: the known ones. */
size_t known_setups(const std::vector<Named> &setups) {
    return std::count_if(setups.begin(), setups.end(),
                         [](const Named &s) { return s.english != kUnknown.english; });
}

std::wstring latest(const Named &setup) {
    return named(setup) + ui_wide(L" (latest)", L" (\u6700\u65B0)");
}

/* ---- What the dialog shows ---- */

struct ShownCase {
    const char *label;
    std::string lines;                 /* the section's, after its name */
    std::vector<Named> setups;         /* as the text should list them */
};

std::vector<ShownCase> shown_cases() {
    const std::vector<Line> desk = {{"/main", "1 30 25 640 480"}, {"\"Levels\"", "1 10 20 300 200"}};
    const std::vector<Line> laptop = {{"/1/main", "1 0 0 800 600"}};
    const std::vector<Line> large = {{"/2/main", "1 5 5 900 700"}};
    return {
        /* A section no setup line was ever written into: an earlier
         * version's, nothing to tell. */
        {"NoSetupLine", lines_of(desk), {}},
        {"OneSetup", lines_of(desk) + setup_line("/setup", 5, kDesk, desk), {kDeskText}},
        /* Variant 2 was saved after variant 1. */
        {"TwoVariantsBySequence",
         lines_of(desk) + setup_line("/setup", 9, kDesk, desk) + lines_of(laptop) +
             setup_line("/1/setup", 3, kLaptop, laptop) + lines_of(large) +
             setup_line("/2/setup", 7, kLarge, large),
         {kDeskText, kLargeText, kLaptopText}},
        {"DamagedVariantNotShown",
         lines_of(desk) + setup_line("/setup", 9, kDesk, desk) + lines_of(laptop) +
             "/1/setup=3 0 -\r\n" + lines_of(large) + setup_line("/2/setup", 7, kLarge, large),
         {kDeskText, kLargeText}},
        {"DamagedOrdinaryOfNoKnownSetup",
         lines_of(desk) + "/setup=9 1 0,0,1920,1080,0,0,1920,1080 -\r\n" + lines_of(laptop) +
             setup_line("/1/setup", 3, kLaptop, laptop),
         {kUnknown, kLaptopText}},
        {"VariantsWithoutOrdinary",
         lines_of(desk) + lines_of(laptop) + setup_line("/1/setup", 3, kLaptop, laptop) +
             lines_of(large) + setup_line("/2/setup", 7, kLarge, large),
         {kUnknown, kLargeText, kLaptopText}},
        /* Set in quotes by hand: read as a load reads it, without them. */
        {"QuotedSetupLine",
         lines_of(desk) + quoted(setup_line("/setup", 9, kDesk, desk)) + lines_of(laptop) +
             setup_line("/1/setup", 3, kLaptop, laptop),
         {kDeskText, kLaptopText}},
        /* An earlier version saved over the desk's lines. */
        {"OrdinaryChangedSinceItsSetupLine",
         lines_of({{"/main", "1 31 25 640 480"}, {"\"Levels\"", "1 10 20 300 200"}}) +
             setup_line("/setup", 9, kDesk, desk) + lines_of(laptop) +
             setup_line("/1/setup", 3, kLaptop, laptop),
         {kUnknown, kLaptopText}},
    };
}

/* Rows alternate Japanese and ASCII names, so that both are read. */
std::string shown_name(size_t i) {
    return i % 2 ? japanese_name() + std::to_string(i) : "W" + std::to_string(i);
}

std::string shown_file() {
    std::string bytes;
    std::vector<ShownCase> cases = shown_cases();
    for (size_t i = 0; i < cases.size(); ++i)
        bytes += "[" + shown_name(i) + "]\r\n" + cases[i].lines;
    return bytes;
}

class ManageSetups : public SimTest {
protected:
    SimConfig Config() override { return with_ini(shown_file()); }
};

/* Each row's setups under the list; the button enabled with two or more,
 * the ordinary lines of no known setup among them, its menu offering the
 * known ones only; the Workspace submenu's captions names only, and a
 * load writes nothing. */
TEST_F(ManageSetups, ShowsEachWorkspacesSetups) {
    std::vector<ShownCase> cases = shown_cases();
    std::vector<std::string> names;
    for (size_t i = 0; i < cases.size(); ++i) names.push_back(shown_name(i));
    const std::string bytes = sim_ini_bytes();
    in_manage_dialog([&](HWND dialog) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].label);
            select_row(dialog, static_cast<int>(i));
            EXPECT_EQ(shown_setups(dialog), setups_shown(cases[i].setups));
            EXPECT_EQ(delete_setup_enabled(dialog), cases[i].setups.size() >= 2);
            if (cases[i].setups.size() >= 2) {
                std::vector<std::wstring> items;
                EXPECT_TRUE(with_setup_menu(dialog, [&](HWND popup, HMENU menu) {
                    items = menu_items(menu);
                    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
                }));
                EXPECT_EQ(items.size(), known_setups(cases[i].setups));
                for (const std::wstring &item : items) EXPECT_EQ(item.find(named(kUnknown)), std::wstring::npos);
            }
            EXPECT_EQ(manage_rows(dialog)[i],
                      manage_row("F" + std::to_string(i + 1), names[i]));
        }
    });
    EXPECT_EQ(workspace_captions(), names);
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

/* The button's own text, and a mnemonic none of the others has. */
TEST_F(ManageSetups, ButtonText) {
    in_manage_dialog([](HWND dialog) {
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_DELETE_SETUP)),
                  ui_wide(L"Delete se&tup...", L"\u69CB\u6210\u306E\u524A\u9664(&T)..."));
    });
}

/* ---- How each setup is named ---- */

/* The monitors as listed, the first the primary, in the setup line's
 * order. */
::Setup desk(std::vector<RECT> monitors) {
    ::Setup s = setup_of(monitors);
    sort_setup(&s);
    return s;
}

RECT at(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

struct Held {
    ::Setup setup;
    Named name;
};

/* One workspace's setups, the ordinary arrangement's first, then the
 * variants from the most recent, as Manage lists them. */
struct NamingCase {
    const char *label;
    std::vector<Held> setups;
};

const RECT kPrimary = at(0, 0, 1920, 1080);
const std::wstring kTwins = L"1920x1080 + 1920x1080";

/* Where a monitor stands, in the Japanese name: in full-width brackets,
 * its side (left, right, above, below) and, told apart, its place after a
 * comma. */
std::wstring ja(const std::wstring &where) { return L"\uFF08" + where + L"\uFF09"; }
const std::wstring kLeft = L"\u5DE6", kRight = L"\u53F3", kAbove = L"\u4E0A",
                   kBelow = L"\u4E0B", kComma = L"\u3001";

std::vector<NamingCase> naming_cases() {
    return {
        {"TwinOnTheRightLeftAboveBelow",
         {{desk({kPrimary, at(1920, 0, 1920, 1080)}),
           {kTwins + L" on the right", kTwins + ja(kRight)}},
          {desk({kPrimary, at(-1920, 0, 1920, 1080)}),
           {kTwins + L" on the left", kTwins + ja(kLeft)}},
          {desk({kPrimary, at(0, -1080, 1920, 1080)}), {kTwins + L" above", kTwins + ja(kAbove)}},
          {desk({kPrimary, at(0, 1080, 1920, 1080)}), {kTwins + L" below", kTwins + ja(kBelow)}}}},
        {"OneMonitorAndTwo",
         {{desk({kPrimary}), {L"1920x1080", L"1920x1080"}},
          {desk({kPrimary, at(1920, 56, 1280, 1024)}),
           {L"1920x1080 + 1280x1024 on the right", L"1920x1080 + 1280x1024" + ja(kRight)}}}},
        /* The primary first, then the others in the setup's order. */
        {"ThreeMonitors",
         {{desk({kPrimary, at(-1280, 56, 1280, 1024), at(1920, -360, 2560, 1440)}),
           {L"1920x1080 + 1280x1024 on the left + 2560x1440 on the right",
            L"1920x1080 + 1280x1024" + ja(kLeft) + L" + 2560x1440" + ja(kRight)}},
          {desk({at(0, 0, 2560, 1440), at(-1920, 360, 1920, 1080), at(-3200, 416, 1280, 1024)}),
           {L"2560x1440 + 1280x1024 on the left + 1920x1080 on the left",
            L"2560x1440 + 1280x1024" + ja(kLeft) + L" + 1920x1080" + ja(kLeft)}}}},
        /* Setups that their sides alone leave alike are told apart by where
         * each monitor stands; the others keep their short names. */
        {"TwinsOnTheRightApart",
         {{desk({kPrimary, at(1920, 0, 1920, 1080)}),
           {kTwins + L" on the right at 1920,0", kTwins + ja(kRight + kComma + L"1920,0")}},
          {desk({kPrimary, at(1920, -200, 1920, 1080)}),
           {kTwins + L" on the right at 1920,-200", kTwins + ja(kRight + kComma + L"1920,-200")}},
          {desk({kPrimary, at(-1920, 0, 1920, 1080)}),
           {kTwins + L" on the left", kTwins + ja(kLeft)}}}},
        /* Only a file written by hand has a primary away from the origin. */
        {"OneMonitorElsewhere",
         {{desk({kPrimary}), {L"1920x1080", L"1920x1080"}},
          {desk({at(100, 0, 1920, 1080)}), {L"1920x1080 at 100,0", L"1920x1080" + ja(L"100,0")}}}},
        {"ThreeMonitorsOneApart",
         {{desk({kPrimary, at(-1920, 0, 1920, 1080), at(1920, 0, 1920, 1080)}),
           {kTwins + L" on the left at -1920,0 + 1920x1080 on the right at 1920,0",
            kTwins + ja(kLeft + kComma + L"-1920,0") + L" + 1920x1080" +
                ja(kRight + kComma + L"1920,0")}},
          {desk({kPrimary, at(-1920, 0, 1920, 1080), at(1920, 300, 1920, 1080)}),
           {kTwins + L" on the left at -1920,0 + 1920x1080 on the right at 1920,300",
            kTwins + ja(kLeft + kComma + L"-1920,0") + L" + 1920x1080" +
                ja(kRight + kComma + L"1920,300")}}}},
    };
}

/* Each case a workspace, one window line an arrangement. */
std::string naming_file() {
    std::string bytes;
    std::vector<NamingCase> cases = naming_cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        bytes += "[" + shown_name(i) + "]\r\n";
        for (size_t k = 0; k < cases[i].setups.size(); ++k) {
            std::string prefix = k ? "/" + std::to_string(k) : "";
            std::vector<Line> lines = {{prefix + "/main", "1 10 10 640 480"}};
            bytes += lines_of(lines) +
                     setup_line(prefix + "/setup", static_cast<DWORD>(20 - k),
                                cases[i].setups[k].setup, lines);
        }
    }
    return bytes;
}

class SetupNames : public SimTest {
protected:
    SimConfig Config() override { return with_ini(naming_file()); }
};

/* The line under the list and Delete setup's items name every setup of a
 * workspace apart, in the UI language. */
TEST_F(SetupNames, NoTwoSetupsOfAWorkspaceReadAlike) {
    std::vector<NamingCase> cases = naming_cases();
    in_manage_dialog([&](HWND dialog) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].label);
            std::vector<Named> names;
            std::vector<std::wstring> items;
            for (const Held &held : cases[i].setups) {
                names.push_back(held.name);
                items.push_back(items.empty() ? latest(held.name) : named(held.name));
            }
            select_row(dialog, static_cast<int>(i));
            EXPECT_EQ(shown_setups(dialog), setups_shown(names));
            std::vector<std::wstring> shown;
            EXPECT_TRUE(with_setup_menu(dialog, [&](HWND, HMENU menu) {
                shown = menu_items(menu);
                EndMenu();
            }));
            EXPECT_EQ(shown, items);
            EXPECT_EQ(std::set<std::wstring>(shown.begin(), shown.end()).size(), shown.size());
        }
    });
}

/* ---- Deleting one ---- */

std::string workspace_name() { return japanese_name(); }

const std::vector<Line> kOrdinary = {{"/main", "1 30 25 640 480"},
                                     {"\"Levels\"", "1 10 20 300 200"}};
const std::vector<Line> kVariant1 = {{"/1/main", "1 100 100 600 400"}};
const std::vector<Line> kVariant2 = {{"/2/main", "1 200 200 700 500"},
                                     {"/2\"Levels\"", "1 5 5 300 200"}};

/* Before the section: one whose lines look alike, which stays as it is. */
std::string other_section() {
    return "[A]\r\n/main=1 1 1 500 400\r\n" + setup_line("/setup", 2, kDesk) +
           "/1/main=1 2 2 500 400\r\n" + setup_line("/1/setup", 1, kLaptop);
}

std::string section_with(const std::string &ordinary, const std::string &variant1,
                         const std::string &variant2) {
    return "[" + workspace_name() + "]\r\n" + ordinary + variant1 + variant2;
}
std::string ordinary_lines() {
    return "/main=1 30 25 640 480\r\n;kept by hand\r\n\"Levels\"=1 10 20 300 200\r\n" +
           setup_line("/setup", 9, kDesk, kOrdinary);
}
std::string variant1_lines() {
    return lines_of(kVariant1) + "\r\n" + setup_line("/1/setup", 3, kLaptop, kVariant1);
}
std::string variant2_lines() {
    return lines_of(kVariant2) + setup_line("/2/setup", 7, kLarge, kVariant2);
}
/* Variant 2's lines as ordinary ones, in their order, the setup line's
 * bytes unchanged. */
std::string variant2_promoted() {
    return "/main=1 200 200 700 500\r\n\"Levels\"=1 5 5 300 200\r\n" +
           setup_line("/setup", 7, kLarge, kVariant2);
}
std::string setups_file(const std::string &section) {
    return other_section() + section + "[D]\r\n/main=1 63 52 649 486\r\n";
}

struct DeleteCase {
    const char *label;
    int item;                                   /* in the popup menu */
    std::function<std::string()> after;         /* the section's bytes */
    std::vector<Named> setups_after;
};
void PrintTo(const DeleteCase &c, std::ostream *out) { *out << c.label; }

/* The workspace of three setups, second in the file. */
class SetupsFile : public SimTest {
protected:
    SimConfig Config() override {
        return with_ini(setups_file(section_with(ordinary_lines(), variant1_lines(),
                                                 variant2_lines())));
    }
};

class DeleteSetup : public SetupsFile, public ::testing::WithParamInterface<DeleteCase> {};

/* Exact bytes after, the report, Undo and Redo by the Manage dialog's
 * button and File menu, and the submenu untouched throughout. */
TEST_P(DeleteSetup, DeletesOneArrangementUndoAndRedo) {
    const DeleteCase &c = GetParam();
    const std::string name = workspace_name();
    const std::wstring wname = sim_wide(name);
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    const std::string after = setups_file(c.after());
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        EXPECT_EQ(shown_setups(dialog), setups_shown({kDeskText, kLargeText, kLaptopText}));
        EXPECT_EQ(delete_setup(dialog, 1, c.item),
                  (std::vector<std::wstring>{latest(kDeskText), named(kLargeText),
                                             named(kLaptopText)}));
        EXPECT_EQ(manage_status(dialog), "");
        EXPECT_EQ(manage_selection(dialog), 1);
        EXPECT_EQ(shown_setups(dialog), setups_shown(c.setups_after));
        EXPECT_EQ(delete_setup_enabled(dialog), c.setups_after.size() >= 2);
        EXPECT_EQ(GetFocus(), manage_list(dialog));
        EXPECT_EQ(sim_ini_bytes(), after);
        EXPECT_EQ(window_wtext(GetDlgItem(dialog, IDC_MANAGE_UNDO)),
                  ui_wide(L"Undo delete setup of\n\"" + wname + L"\"",
                          L"\u5143\u306B\u623B\u3059: \u69CB\u6210\u306E\u524A\u9664\n\u300C" +
                              wname + L"\u300D"));
        click(dialog, IDC_MANAGE_UNDO);
        EXPECT_EQ(sim_ini_bytes(), before.bytes);
        EXPECT_EQ(shown_setups(dialog), setups_shown({kDeskText, kLargeText, kLaptopText}));
    });
    EXPECT_EQ(window_wtext(sim().plugin),
              ui_wide(L"Quillorn - Undone: delete setup of \"" + wname + L"\"",
                      L"Quillorn - \u5143\u306B\u623B\u3057\u307E\u3057\u305F\uFF08\u69CB"
                      L"\u6210\u306E\u524A\u9664\uFF09: \u300C" + wname + L"\u300D"));
    expect_snapshot(before);
    EXPECT_EQ(menu_wtext(sim_plugin_menu(), IDM_REDO, MF_BYCOMMAND),
              ui_wide(L"Redo delete setup of \"" + wname + L"\"",
                      L"\u300C" + wname + L"\u300D\u306E\u69CB\u6210\u306E\u524A\u9664"
                      L"\u3092\u3084\u308A\u76F4\u3059"));
    sim_command(IDM_REDO);
    sim_pump();
    EXPECT_EQ(sim_ini_bytes(), after);
    EXPECT_EQ(workspace_captions(), before.captions);
    EXPECT_EQ(window_wtext(sim().plugin),
              ui_wide(L"Quillorn - Redone: delete setup of \"" + wname + L"\"",
                      L"Quillorn - \u3084\u308A\u76F4\u3057\u307E\u3057\u305F\uFF08\u69CB"
                      L"\u6210\u306E\u524A\u9664\uFF09: \u300C" + wname + L"\u300D"));
    choose_undo();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
}

INSTANTIATE_TEST_SUITE_P(
    Setups, DeleteSetup,
    ::testing::Values(
        DeleteCase{"MostRecentVariant", 1,
                   [] { return section_with(ordinary_lines(), variant1_lines(), ""); },
                   {kDeskText, kLaptopText}},
        /* The blank line among variant 1's lines is no line of it. */
        DeleteCase{"OlderVariant", 2,
                   [] { return section_with(ordinary_lines(), "\r\n", variant2_lines()); },
                   {kDeskText, kLargeText}},
        /* The comment stays; variant 2, the most recent, becomes the
         * ordinary lines where it stood; variant 1 is left as it is. */
        DeleteCase{"Ordinary", 0,
                   [] {
                       return section_with(";kept by hand\r\n", variant1_lines(),
                                           variant2_promoted());
                   },
                   {kLargeText, kLaptopText}}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return info.param.label; });

/* The report of the deletion itself, naming the setup as the list did. */
TEST_F(ManageSetups, ReportsTheDeletion) {
    std::string name = shown_name(3);
    std::wstring wname = sim_wide(name);
    in_manage_dialog([&](HWND dialog) { delete_setup(dialog, 3, 1); });
    EXPECT_EQ(window_wtext(sim().plugin),
              ui_wide(L"Quillorn - Deleted setup 2560x1440: \"" + wname + L"\"",
                      L"Quillorn - \u69CB\u6210\u3092\u524A\u9664\u3057\u307E\u3057\u305F"
                      L"\uFF082560x1440\uFF09: \u300C" + wname + L"\u300D"));
    EXPECT_EQ(workspace_captions()[3], name);
}

/* ---- Files it leaves alone ---- */

/* A file the rewrite cannot replace: nothing changes, nothing goes on the
 * Undo list, no temporary file is left. */
TEST_F(SetupsFile, AFileThatCannotBeWritten) {
    FileLock lock;
    lock.lock();
    ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
    WorkspaceSnapshot before = WorkspaceSnapshot::take();
    in_manage_dialog([&](HWND dialog) {
        delete_setup(dialog, 1, 1);
        EXPECT_EQ(manage_status(dialog), ui_ansi(L"Not changed: Quillorn.ini is read-only.", L"\u5909\u66F4\u3057\u3066\u3044\u307E\u305B\u3093: Quillorn.ini \u306F\u8AAD\u307F\u53D6\u308A\u5C02\u7528\u3067\u3059\u3002"));
    });
    lock.unlock();
    expect_snapshot(before);
    EXPECT_TRUE(undo_grayed());
    EXPECT_EQ(files_in(sim().folder), (std::set<std::string>{"Quillorn.dll", "Quillorn.ini"}));
}

/* Written by other hands while the menu was open: the choice was made on
 * lines the file no longer has. */
TEST_F(SetupsFile, AFileEditedWhileTheMenuWasOpen) {
    const std::string edited = setups_file(section_with(ordinary_lines(), variant1_lines(),
                                                        "/2/main=1 1 1 1 1\r\n" +
                                                            variant2_lines()));
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        EXPECT_TRUE(with_setup_menu(dialog, [&](HWND popup, HMENU) {
            write_by_hand(edited);
            choose_item(popup, 1);
        }));
        EXPECT_NE(manage_status(dialog), "");
    });
    EXPECT_EQ(sim_ini_bytes(), edited);
    EXPECT_TRUE(undo_grayed());
}

/* The file's split refuses it, or only the profile functions read it: no
 * setups shown, and nothing to delete. */
struct UnreadCase {
    const char *label;
    std::function<std::string()> bytes;
};
void PrintTo(const UnreadCase &c, std::ostream *out) { *out << c.label; }

class SetupsUnread : public SimTest, public ::testing::WithParamInterface<UnreadCase> {
protected:
    SimConfig Config() override { return with_ini(GetParam().bytes()); }
};

TEST_P(SetupsUnread, ShowsNothingAndDeletesNothing) {
    const std::string bytes = sim_ini_bytes();
    in_manage_dialog([&](HWND dialog) {
        select_row(dialog, 1);
        EXPECT_EQ(shown_setups(dialog), L"");
        EXPECT_FALSE(delete_setup_enabled(dialog));
    });
    EXPECT_EQ(sim_ini_bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SetupsUnread,
    ::testing::Values(
        UnreadCase{"InUnicode",
                   [] {
                       return utf16_file(setups_file(section_with(
                           ordinary_lines(), variant1_lines(), variant2_lines())));
                   }},
        /* A lone carriage return, which systems read two ways. */
        UnreadCase{"Unclear",
                   [] {
                       return setups_file(section_with(ordinary_lines(), variant1_lines(),
                                                       variant2_lines())) +
                              "[E]\r/main=1 1 1 1 1\r\n";
                   }}),
    [](const ::testing::TestParamInfo<UnreadCase> &info) { return info.param.label; });

/* Undo after other hands wrote the file leaves it alone; Undo after the
 * section was taken away by hand has nothing to put back. */
TEST_P(DeleteSetup, UndoLeavesAFileEditedMeanwhileAlone) {
    in_manage_dialog([&](HWND dialog) { delete_setup(dialog, 1, GetParam().item); });
    std::string edited = sim_ini_bytes() + "[Z]\r\n/main=1 2 3 400 300\r\n";
    expect_undo_leaves_alone(edited);
}

}  // namespace
