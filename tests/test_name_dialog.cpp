/*
 * The name dialog that "Save Workspace" opens: its template, the name it
 * proposes, the characters it refuses as they are typed, which names it
 * accepts, the ways to cancel it, and a Japanese name's bytes from the
 * keyboard to the file, the menu, a load and Auto load.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "code_page.h"
#include "workspace_ui.h"

namespace {

/* ---- The template, read from the loaded module. ---- */

struct TemplateItem {
    // One control as the template stores it. The class comes as an ordinal or as a name, and the
    // form not used stays 0 or empty.
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    WORD class_atom = 0;      /* when the class is given as an ordinal */
    std::wstring class_name;  /* when it is given by name */
    std::wstring title;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring title;
    WORD point_size = 0;
    std::wstring font;
    std::vector<TemplateItem> items;
};

// Walks the bytes once from front to back with at_ as its place, checking each read against the
// size. A reader serves for one read() call, as at_ is not set back, and after a failure the
// output may be partly filled.
class TemplateReader {
public:
    TemplateReader(const BYTE *data, DWORD size) : data_(data), size_(size) {}

    bool read(DialogTemplate &out) {
        DWORD first = 0;
        if (!dword(first)) return false;
        // An extended template begins with the words 1 and 0xFFFF, which read as one little-endian
        // DWORD give this value. Its layout differs from here on, so it is just marked and nothing
        // more is read; the caller has to look at extended before trusting the other fields.
        if (first == 0xFFFF0001) {
            out.extended = true;
            return true;
        }
        // In the classic layout these first four bytes are the style itself.
        out.style = first;
        DWORD ex_style;
        WORD count, ignored_atom;
        std::wstring menu, window_class;
        // The order of the calls is the order of the fields in the template, and || stops at the
        // first that fails. Moving one would make all later fields read from the wrong place. The
        // extended style, menu and window class are read just to get past them.
        if (!dword(ex_style) || !word(count) || !coords(out.x, out.y, out.cx, out.cy) ||
            !name_or_ordinal(menu, ignored_atom) ||
            !name_or_ordinal(window_class, ignored_atom) || !text(out.title))
            return false;
        // The point size and font name are present in the data just when the style has this bit.
        // Reading them without it would swallow the start of the first control.
        if (out.style & DS_SETFONT)
            if (!word(out.point_size) || !text(out.font)) return false;
        for (WORD i = 0; i < count; ++i) {
            TemplateItem item;
            WORD extra;
            // Each control starts on a DWORD boundary, while the strings before it can end on any
            // even offset. Without this step the style would be read two bytes early whenever
            // padding was added.
            align();
            if (!dword(item.style) || !dword(ex_style) ||
                !coords(item.x, item.y, item.cx, item.cy) || !word(item.id) ||
                !name_or_ordinal(item.class_name, item.class_atom) ||
                !name_or_ordinal(item.title, ignored_atom) || !word(extra))
                return false;
            // The last word of a control gives the number of bytes of creation data after it,
            // which are skipped unread.
            at_ += extra;
            out.items.push_back(item);
        }
        // Skipping creation data moves at_ without a check. After the last control no further read
        // would notice that it went past the end, so it is checked here.
        return at_ <= size_;
    }

private:
    bool word(WORD &value) {
        if (at_ + 2 > size_) return false;
        std::memcpy(&value, data_ + at_, 2);
        at_ += 2;
        return true;
    }
    bool dword(DWORD &value) {
        if (at_ + 4 > size_) return false;
        std::memcpy(&value, data_ + at_, 4);
        at_ += 4;
        return true;
    }
    bool coords(short &x, short &y, short &cx, short &cy) {
        WORD v[4];
        // The words are stored into shorts, so a coordinate such as 0xFFFF comes out as -1.
        for (WORD &w : v)
            if (!word(w)) return false;
        x = v[0], y = v[1], cx = v[2], cy = v[3];
        return true;
    }
    bool text(std::wstring &out) {
        out.clear();
        // Ends with true at the terminating zero. If the data runs out first, word() fails and the
        // string counts as broken, though out holds what was read.
        for (WORD c; word(c);) {
            if (c == 0) return true;
            out += static_cast<wchar_t>(c);
        }
        return false;
    }
    // The field has three forms, told apart by its first word: 0 means there is nothing, 0xFFFF
    // means an ordinal follows, and anything else is already the first character of a string. That
    // is why the first word is put in front of the rest below.
    bool name_or_ordinal(std::wstring &name, WORD &atom) {
        name.clear();
        atom = 0;
        WORD first;
        if (!word(first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) return word(atom);
        name += static_cast<wchar_t>(first);
        std::wstring rest;
        if (!text(rest)) return false;
        name += rest;
        return true;
    }
    // Rounds up to a multiple of four, counted from the start of the template: 42 becomes 44, and
    // 44 stays 44.
    void align() { at_ = (at_ + 3) & ~DWORD(3); }

    const BYTE *data_;
    DWORD size_;
    DWORD at_ = 0;
};

struct TemplateCase {
    const char *name;
    WORD language;
    const wchar_t *title;
    const wchar_t *cancel;
};
// GoogleTest finds this function by the type of its argument and uses it to print the parameter;
// without it a failure would show the bytes of the struct.
void PrintTo(const TemplateCase &c, std::ostream *out) { *out << c.name; }

class NameDialogTemplateTest : public SimTest,
                               public ::testing::WithParamInterface<TemplateCase> {};

// Accepts both ways a template can give a class, as the predefined atom or as a name. Class names
// do not depend on case, hence lstrcmpiW.
bool is_class(const TemplateItem &item, WORD atom, const wchar_t *name) {
    return item.class_atom == atom ||
           (!item.class_name.empty() && lstrcmpiW(item.class_name.c_str(), name) == 0);
}

TEST_P(NameDialogTemplateTest, IsTheClassicTemplateWithThreeControls) {
    const TemplateCase &c = GetParam();
    // Asks for one language by its number, since both dialogs share the identifier IDD_NAME.
    // Taking the number apart and joining it again gives the same value: 1041 is primary language
    // 17 and sublanguage 1, and 1 * 1024 + 17 is 1041.
    HRSRC found = FindResourceExA(sim().module, reinterpret_cast<LPCSTR>(RT_DIALOG),
                                  MAKEINTRESOURCEA(IDD_NAME),
                                  MAKELANGID(PRIMARYLANGID(c.language),
                                             SUBLANGID(c.language)));
    ASSERT_TRUE(found) << "no dialog " << IDD_NAME << " in language " << c.language;
    HGLOBAL loaded = LoadResource(sim().module, found);
    ASSERT_TRUE(loaded);
    // The pointer leads into the loaded module and is not to be freed. It stays valid as long as
    // the module is loaded.
    const BYTE *data = static_cast<const BYTE *>(LockResource(loaded));
    ASSERT_TRUE(data);

    DialogTemplate t;
    ASSERT_TRUE(TemplateReader(data, SizeofResource(sim().module, found)).read(t));
    ASSERT_FALSE(t.extended) << "an extended template";
    // Compared whole, so one changed bit fails. DS_CENTER is not among the bits, which the
    // placement check in the proposal test relies on.
    EXPECT_EQ(t.style, 0x90C80048u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 240);
    EXPECT_EQ(t.cy, 36);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.point_size, 9);
    EXPECT_EQ(t.font, L"MS Shell Dlg");

    struct ExpectedItem {
        WORD atom;
        const wchar_t *class_name;
        WORD id;
        DWORD style;
        std::wstring title;
        std::vector<short> rect;
    };
    // Listed in the order of the template, which is also the tab order, so exchanging two controls
    // fails even if each is right in itself.
    const ExpectedItem expected[] = {
        {0x0081, L"EDIT", IDC_NAME_EDIT, 0x50810000u, L"", {2, 2, 236, 14}},
        {0x0080, L"BUTTON", IDOK, 0x50018001u, L"OK", {133, 19, 50, 14}},
        {0x0080, L"BUTTON", IDCANCEL, 0x50018000u, c.cancel, {188, 19, 50, 14}}};
    // The loop reads expected with the index of t.items, so the two lengths must agree before it
    // starts.
    ASSERT_EQ(t.items.size(), std::size(expected));
    for (size_t i = 0; i < t.items.size(); ++i) {
        const TemplateItem &item = t.items[i];
        const ExpectedItem &e = expected[i];
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_TRUE(is_class(item, e.atom, e.class_name));
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.style, e.style);
        EXPECT_EQ(item.title, e.title);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}), e.rect);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NameDialogTemplateTest,
    ::testing::Values(TemplateCase{"English", 1033, L"Name", L"Cancel"},
                      TemplateCase{"Japanese", 1041, L"名前", L"キャンセル"}),
    [](const ::testing::TestParamInfo<TemplateCase> &info) {
        // The name becomes part of the test's name, where GoogleTest takes just letters, digits
        // and underscores, so the names in this table have no spaces.
        return std::string(info.param.name);
    });

/* ---- The proposed name. ---- */

struct ProposalCase {
    const char *name;
    bool has_context_name;
    std::string context_name;
    std::wstring english, japanese;  /* what the field shows */
};
void PrintTo(const ProposalCase &c, std::ostream *out) { *out << c.name; }

class NameDialogProposalTest : public SimTest,
                               public ::testing::WithParamInterface<ProposalCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.has_context_name = GetParam().has_context_name;
        config.context_name = GetParam().context_name;
        return config;
    }
};

// The dialog is modal: while it is open the host's main window and the owner must both be
// disabled, and both enabled again afterwards. The checks are made inside the callback, while the
// dialog stands.
TEST_P(NameDialogProposalTest, OpensOverTheDisabledHostProposingAName) {
    const ProposalCase &c = GetParam();
    const std::string expected = ui_ansi(c.english, c.japanese);
    /* Room for the dialog where it should open: one that would stick out
     * of the screen is moved back onto it. */
    SetWindowPos(sim().plugin, nullptr, 100, 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // If the dialog never appears the callback does not run and none of its checks can fail. This
    // flag turns that into a failure.
    bool checked = false;
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        checked = true;
        EXPECT_EQ(window_wtext(dialog), ui_wide(L"Name", L"名前"));
        std::string proposed = window_text(name_edit(dialog));
        EXPECT_EQ(proposed, expected) << hex_bytes(proposed);
        /* An empty proposal must not be accepted as it stands. */
        EXPECT_EQ(ok_enabled(dialog), !expected.empty());
        EXPECT_FALSE(IsWindowEnabled(sim().main)) << "the host main window";
        EXPECT_FALSE(IsWindowEnabled(sim().plugin)) << "the owner";
        /* No DS_CENTER: at 0,0 of the owner's client area. */
        POINT owner = {0, 0}, client = {0, 0};
        ClientToScreen(sim().plugin, &owner);
        ClientToScreen(dialog, &client);
        EXPECT_EQ(client.x, owner.x);
        EXPECT_EQ(client.y, owner.y);
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(checked) << result.error;
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(IsWindowEnabled(sim().main));
    EXPECT_TRUE(IsWindowEnabled(sim().plugin));
    EXPECT_EQ(sim().has_context_name_calls, 1);
    // The name may be asked for just when the host has said that it has one. In the first case the
    // host holds the text "ignored", and neither a call nor that text in the field is allowed.
    EXPECT_EQ(sim().context_name_calls, c.has_context_name ? 1 : 0);
    EXPECT_FALSE(sim_ini_exists());
}

INSTANTIATE_TEST_SUITE_P(
    Proposals, NameDialogProposalTest,
    ::testing::Values(
        ProposalCase{"NoContextName", false, "ignored", L"default", L"デフォルト"},
        ProposalCase{"ContextName", true, "Scene 1", L"Scene 1", L"Scene 1"},
        ProposalCase{"EmptyContextName", true, "", L"", L""}),
    [](const ::testing::TestParamInfo<ProposalCase> &info) {
        return std::string(info.param.name);
    });

/* A context name is cut to what the 260-byte buffer holds with its
 * terminator, and never inside a double-byte character. */
class NameDialogTest : public SimTest {};

// The buffer leaves 259 bytes for the name. Two bytes after 257 letters end exactly there and
// stay; after 258 letters they would need 260. In code page 932 the whole character then goes and
// 258 bytes remain, while elsewhere 95 is a character of its own and is kept as the 259th.
TEST_F(NameDialogTest, LongContextNamesAreCutAtACharacterBoundary) {
    const bool dbcs = GetACP() == 932;
    const std::string a257(257, 'a'), a258(258, 'a');
    struct Case {
        const char *name;
        std::string context, proposed;
    } cases[] = {
        {"300 ASCII bytes", std::string(300, 'a'), std::string(259, 'a')},
        /* "表" is 95 5C in code page 932. */
        {"258 bytes, then a double-byte character", a258 + "\x95\x5C",
         dbcs ? a258 : a258 + "\x95"},
        {"a double-byte character ending at byte 259", a257 + "\x95\x5C" + "bb",
         a257 + "\x95\x5C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimConfig config;
        config.has_context_name = true;
        config.context_name = c.context;
        // A new run for each case, so that the host offers the new context name.
        ASSERT_TRUE(Restart(config));
        std::string proposed;
        SimDialogResult result = with_save_dialog([&](HWND dialog) {
            proposed = window_text(name_edit(dialog));
            click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(result.error.empty()) << result.error;
        // Prints just the tail, where the cut is. The min keeps substr from throwing when the text
        // came out shorter than 250 bytes.
        EXPECT_EQ(proposed, c.proposed)
            << hex_bytes(proposed.substr(std::min<size_t>(proposed.size(), 250)));
    }
}

/* ---- Typing. ---- */

TEST_F(NameDialogTest, RefusedCharactersAreDroppedAsTheyAreTyped) {
    // The two brackets enclose a section's name in the ini file, and the name typed here becomes
    // such a section.
    const char refused[] = {'\\', '/', ':', '*', '?', '"', '<', '>', '|', '[', ']'};
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        // There is text in the field from the start, so a refused character that cleared or
        // replaced it would be noticed too.
        set_edit_text(edit, "ab");
        for (char c : refused) {
            SCOPED_TRACE(std::string("typed ") + c);
            sim_type(edit, std::string(1, c));
            EXPECT_EQ(window_text(edit), "ab");
        }
        // Shows that typing does reach the field; otherwise the loop above would pass even if no
        // character ever arrived.
        sim_type(edit, "-");
        EXPECT_EQ(window_text(edit), "ab-");
        sim_type(edit, " c");
        EXPECT_EQ(window_text(edit), "ab- c");
        sim_key(dialog, edit, VK_RETURN);
        EXPECT_FALSE(dialog_open(dialog)) << "Enter did not accept the name";
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(ini_sections(), std::vector<std::string>{"ab- c"});
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"ab- c"});
}

/* An input method types whole characters, and the name is saved in the
 * system code page: a character it cannot hold exactly is refused, or the
 * saved name would not be the one typed. */
TEST_F(NameDialogTest, TypedCharactersAreJudgedByTheirAnsiForm) {
    const bool japanese = GetACP() == 932;
    if (!japanese && GetACP() != 1252) GTEST_SKIP() << "needs code page 1252 or 932";
    struct Case {
        const char *name;
        wchar_t character;
        // One expectation for each code page the test can run under. A look-alike does not count
        // as held: the full-width colon is refused in 1252, and the yen sign in 932.
        bool refused_1252, refused_932;
    } cases[] = {
        {"full-width colon", L'\uFF1A', true, false},
        {"full-width right bracket", L'\uFF3D', true, false},
        {"yen sign", L'\u00A5', false, true},
        {"kanji", L'\u8868', true, false},
        {"katakana", L'\u30BD', true, false},
        {"e acute", L'\u00E9', false, true},
        {"hyphen", L'-', false, false},
        {"ideographic space", L'\u3000', true, false},
        {"lone high surrogate", L'\xD842', true, true},
    };
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            set_edit_wtext(edit, L"ab");
            // Sent as one UTF-16 unit, the way an input method delivers it. Going through bytes
            // would already have turned the character into its ANSI form, which is what the dialog
            // is to judge.
            SendMessageW(edit, WM_CHAR, c.character, 1);
            std::wstring expected = L"ab";
            if (!(japanese ? c.refused_932 : c.refused_1252))
                expected += c.character;
            EXPECT_EQ(window_wtext(edit), expected);
        }
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
}

TEST_F(NameDialogTest, PastedAndSetTextIsNotFiltered) {
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        set_edit_text(edit, "");
        // Paste and WM_SETTEXT put in text without a WM_CHAR for each character, so the typing
        // filter does not see it. OK stays enabled for these characters, unlike for control
        // characters, which a later test covers.
        if (put_on_clipboard(dialog, "a:b\\c[d]")) {
            SendMessageA(edit, WM_PASTE, 0, 0);
            EXPECT_EQ(window_text(edit), "a:b\\c[d]");
        } else {
            ADD_FAILURE() << "cannot put text on the clipboard";
        }
        set_edit_text(edit, "x/y*z?\"<>|");
        EXPECT_EQ(window_text(edit), "x/y*z?\"<>|");
        EXPECT_TRUE(ok_enabled(dialog));
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
}

TEST_F(NameDialogTest, OkIsEnabledExactlyWhileThereIsAName) {
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        EXPECT_TRUE(ok_enabled(dialog)) << "with the default name";
        // Selects the whole text, so that one backspace empties the field. Backspace reaches an
        // edit control as the character 8, so a filter that dropped all control characters would
        // take away the means to delete.
        SendMessageA(edit, EM_SETSEL, 0, -1);
        sim_type(edit, "\b");
        EXPECT_EQ(window_text(edit), "");
        EXPECT_FALSE(ok_enabled(dialog)) << "emptied by typing";
        sim_type(edit, "x");
        EXPECT_TRUE(ok_enabled(dialog)) << "one character typed";
        // OK has to follow each change of the text and not just keystrokes, so the same two states
        // are reached again without typing.
        set_edit_text(edit, "");
        EXPECT_FALSE(ok_enabled(dialog)) << "emptied by WM_SETTEXT";
        set_edit_text(edit, "y");
        EXPECT_TRUE(ok_enabled(dialog)) << "set by WM_SETTEXT";
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
}

/* Typing is filtered, but a name can also be pasted or proposed by the
 * host: a control character, written into the file, would end the section
 * line there (a line break starting keys or sections of its own), so a
 * name holding one is never accepted. */
const std::vector<std::string> kControlNames = {
    "X\r\n/main=1 1 1 1 1\r\n[Y", "X\n[Y]", "X\r", "tab\there", "a\x01z", "a\x1Fz",
    "a\x7Fz", "\x1B"};

// The test's own idea of a control character, independent of the plug-in's: anything below 0x20,
// and 0x7F.
bool has_control(const std::wstring &text) {
    return std::any_of(text.begin(), text.end(),
                       [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

TEST_F(NameDialogTest, ANameWithAControlCharacterIsNeverAccepted) {
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        for (const std::string &name : kControlNames) {
            SCOPED_TRACE(hex_bytes(name));
            set_edit_text(edit, name);
            // Makes sure the edit control kept the control character. If it had dropped it, the
            // refusals below would be tested with another name.
            ASSERT_EQ(window_text(edit), name);
            EXPECT_FALSE(ok_enabled(dialog));
            sim_key(dialog, edit, VK_RETURN);
            ASSERT_TRUE(dialog_open(dialog)) << "Enter accepted it";
            // Enter and this message reach the dialog without a click on the button, so disabling
            // OK does not stop them and the name must be checked again on acceptance.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(dialog_open(dialog)) << "IDOK accepted it";
        }
        if (put_on_clipboard(dialog, "P\tQ")) {
            set_edit_text(edit, "");
            SendMessageA(edit, WM_PASTE, 0, 0);
            // Whether a pasted tab stays in the field is up to the edit control, so the expected
            // state of OK is worked out from the text it actually holds.
            EXPECT_EQ(ok_enabled(dialog), !has_control(window_wtext(edit)))
                << hex_bytes(window_text(edit));
        }
        set_edit_text(edit, "fine");
        EXPECT_TRUE(ok_enabled(dialog));
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_FALSE(sim_ini_exists());
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0);
}

TEST_F(NameDialogTest, AProposalWithAControlCharacterMustBeChangedFirst) {
    for (const std::string &name : kControlNames) {
        SCOPED_TRACE(hex_bytes(name));
        // The file already has one workspace, so the checks at the end always have a section and a
        // caption to compare, even when the proposal is turned down.
        SimConfig config = with_ini("[W]\r\n/main=1 30 25 640 480\r\n");
        config.has_context_name = true;
        config.context_name = name;
        ASSERT_TRUE(Restart(config));
        SimDialogResult result = with_save_dialog([&](HWND dialog) {
            HWND edit = name_edit(dialog);
            EXPECT_EQ(ok_enabled(dialog), !has_control(window_wtext(edit)));
            // If the edit control dropped the control character, Enter may accept what is left and
            // close the dialog. If the dialog is still open it has to be cancelled before the next
            // case.
            sim_key(dialog, edit, VK_RETURN);
            if (dialog_open(dialog)) click(dialog, IDCANCEL);
        });
        EXPECT_TRUE(result.error.empty()) << result.error;
        /* Whatever the edit control kept of it, the file holds no line
         * the name did not stand for. */
        std::vector<std::string> lines = ini_lines();
        // The first name is made for this check. Written unchanged between brackets, it would give
        // a section X, this very line, and a second section Y.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "/main=1 1 1 1 1"), 0);
        for (const std::string &section : ini_sections()) {
            EXPECT_FALSE(has_control(sim_wide(section))) << hex_bytes(section);
            EXPECT_NE(section, "Y");
        }
        // A section that came from a broken name would have to show up in the menu as well, or the
        // two counts would differ.
        EXPECT_EQ(ini_sections().size(), workspace_captions().size());
    }
}

/* The check behind typing, with the code page given: under UTF-8 as the
 * ANSI code page (a Windows option) every character can be held (Windows'
 * WideCharToMultiByte refuses the no-best-fit question there, Wine's
 * answers it); elsewhere only what the code page holds exactly, best fit
 * and the default character refused. */
TEST(CodePageChecks, HoldEveryCharacterUnderUtf8AndExactlyElsewhere) {
    struct Case {
        const char *name;
        wchar_t character;
        bool in_1252, in_932;
    } cases[] = {
        {"full-width colon", L'\uFF1A', false, true},
        {"yen sign", L'\u00A5', true, false},
        {"kanji", L'\u8868', false, true},
        {"e acute", L'\u00E9', true, false},
        {"a macron, best fit a", L'\u0101', false, false},
        {"euro sign", L'\u20AC', true, false},
        {"hyphen", L'-', true, true},
        {"hangul", L'\uD55C', false, false},
        {"lone high surrogate", L'\xD842', false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Expected to be true even for the lone surrogate: a character outside the basic plane
        // comes as two units, and each is judged without the other. Whether the halves make a pair
        // is a matter for the whole text, and exact_ansi below refuses one left alone.
        EXPECT_TRUE(code_page_holds(c.character, CP_UTF8));
        EXPECT_EQ(code_page_holds(c.character, 1252) != FALSE, c.in_1252);
        EXPECT_EQ(code_page_holds(c.character, 932) != FALSE, c.in_932);
    }

    struct Text {
        const wchar_t *text;
        UINT code_page;
        const char *bytes;  /* null: not exact */
    } texts[] = {
        {L"C:\\caf\u00e9\\Q.dll", 1252, "C:\\caf\xE9\\Q.dll"},
        {L"C:\\caf\u00e9\\Q.dll", 932, nullptr},
        {L"C:\\\u0101\\Q.dll", 1252, nullptr},
        {L"C:\\\u8868\\Q.dll", 932, "C:\\\x95\x5C\\Q.dll"},
        {L"C:\\\u8868\\Q.dll", CP_UTF8, "C:\\\xE8\xA1\xA8\\Q.dll"},
        {L"C:\\\xD842\\Q.dll", CP_UTF8, nullptr},
    };
    for (const Text &t : texts) {
        SCOPED_TRACE(std::to_string(t.code_page) + " " + hex_bytes(sim_ansi(t.text)));
        char out[64] = {};
        // Gives the number of bytes written, or 0 when the text cannot be held exactly. The size
        // passed is one less than the buffer, so the zeroed last byte ends the string. The ten
        // characters of the path with 表 take 11 bytes in 932 and 12 in UTF-8.
        int n = exact_ansi(t.text, lstrlenW(t.text), out, sizeof out - 1, t.code_page);
        if (t.bytes)
            EXPECT_EQ(std::string(out, n > 0 ? n : 0), t.bytes);
        else
            EXPECT_EQ(n, 0);
    }
}

/* The plug-in asks the same question of the code page it runs under. */
TEST_F(NameDialogTest, TypingKeepsWhatTheRunningCodePageHolds) {
    const std::wstring typed = L"a\u00e9\u00a5\u20ac\uff1a\u8868\u30bd\u0101\ud55c-";
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        set_edit_wtext(edit, L"");
        std::wstring expected;
        for (wchar_t c : typed) {
            SendMessageW(edit, WM_CHAR, c, 1);
            // Works under any ANSI code page, since the expected text comes from the function
            // checked in the test above. Under 1252 the letter a, the e acute, the yen sign, the
            // euro sign and the hyphen remain; under 932 the letter a, the full-width colon, 表, ソ
            // and the hyphen.
            if (code_page_holds(c, GetACP())) expected += c;
        }
        EXPECT_EQ(window_wtext(edit), expected);
        click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
}

/* EM_LIMITTEXT binds typing only; the proposal goes in whole. */
TEST_F(NameDialogTest, AProposalLongerThanTheTypingLimitIsShownAndSavedWhole) {
    // Chosen between the two limits: more than the 256 characters that can be typed, but within
    // the 259 bytes that the buffer can hold.
    const std::string long_name(258, 'n');
    ASSERT_TRUE(Restart([&] {
        SimConfig config;
        config.has_context_name = true;
        config.context_name = long_name;
        return config;
    }()));
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        /* The limit that stops typing. Nothing is typed here: Wine's edit
         * control, given a character for a text already past its limit or
         * wider than a field without ES_AUTOHSCROLL, drops characters of
         * the text and corrupts its own memory, where Windows refuses the
         * character. */
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 256);
        EXPECT_EQ(window_text(edit), long_name);
        EXPECT_TRUE(ok_enabled(dialog));
        // Accepted without a change, so the saved section shows whether the whole proposal is read
        // back from the field.
        click(dialog, IDOK);
    });
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(ini_sections(), std::vector<std::string>{long_name});
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{long_name});
}

/* ---- Which names are accepted. ---- */

/* The profile functions drop spaces around a section name, so the name is
 * saved and listed as the file will hold it. */
TEST_F(NameDialogTest, SurroundingSpacesAreTrimmed) {
    struct Case {
        const wchar_t *typed;
        const char *saved;
    } cases[] = {{L"  Work  ", "Work"},
                 {L"\u3000Ideographic\u3000", "Ideographic"},
                 {L" \u3000Two words \u3000", "Two words"}};
    // The cases follow one another in the same run without a restart, so the file and the menu
    // must grow by one entry each time and keep the earlier ones in order. The space inside "Two
    // words" is kept.
    std::vector<std::string> saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(sim_ansi(c.typed));
        SimDialogResult result = with_save_dialog([&](HWND dialog) {
            set_edit_wtext(name_edit(dialog), c.typed);
            EXPECT_TRUE(ok_enabled(dialog));
            sim_key(dialog, name_edit(dialog), VK_RETURN);
        });
        EXPECT_TRUE(result.error.empty()) << result.error;
        saved.push_back(c.saved);
        EXPECT_EQ(ini_sections(), saved);
        EXPECT_EQ(workspace_captions(), saved);
    }
}

/* A name the dialog refuses leaves OK disabled, and Enter, which reaches
 * the dialog even while OK is disabled, does not accept it either. */
void expect_refused(HWND dialog) {
    EXPECT_FALSE(ok_enabled(dialog));
    sim_key(dialog, name_edit(dialog), VK_RETURN);
    EXPECT_TRUE(dialog_open(dialog)) << "Enter";
    // If Enter has already closed the dialog, its handle is no longer valid and nothing more may
    // be sent to it. The check after this then fails as well.
    if (dialog_open(dialog))
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(ok_button(dialog)));
    EXPECT_TRUE(dialog_open(dialog)) << "IDOK";
}

TEST_F(NameDialogTest, ANameOfSpacesAloneCannotBeAccepted) {
    // These names are not empty as typed but would be once the spaces around them are trimmed, so
    // a check of the untrimmed length would let them through.
    for (const wchar_t *typed : {L" ", L"   ", L"\u3000", L" \u3000 "}) {
        SCOPED_TRACE(testing::Message() << wcslen(typed) << " spaces");
        SimDialogResult result = with_save_dialog([&](HWND dialog) {
            set_edit_wtext(name_edit(dialog), typed);
            expect_refused(dialog);
            click(dialog, IDCANCEL);
        });
        EXPECT_FALSE(result.timed_out) << result.error;
    }
    EXPECT_FALSE(sim_ini_exists());
    EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0);
}

/* The name must fit the 260-byte buffer whole in the ANSI code page: a
 * name that would be cut is not the name the user typed. */
TEST_F(NameDialogTest, ANameIsAcceptedOnlyIfItsAnsiFormFitsWhole) {
    // Length counts in bytes, not characters. 258 letters and one 表 are 259 characters but 260
    // bytes, one too many; 129 times 表 is 258 bytes and fits, 130 times is 260 and does not.
    const bool dbcs = GetACP() == 932;
    struct Case {
        const char *name;
        std::wstring text;
        bool needs_dbcs;
        bool accepted;
    } cases[] = {
        {"259 ASCII characters", std::wstring(259, L'a'), false, true},
        {"260 ASCII characters", std::wstring(260, L'a'), false, false},
        {"258 ASCII characters and a double-byte one",
         std::wstring(258, L'a') + L"表", true, false},
        {"129 double-byte characters", std::wstring(129, L'表'), true, true},
        {"130 double-byte characters", std::wstring(130, L'表'), true, false},
        {"200 double-byte characters", std::wstring(200, L'表'), true, false},
    };
    for (const Case &c : cases) {
        // Outside code page 932 these characters do not take two bytes, so the lengths in the
        // table would not hold.
        if (c.needs_dbcs && !dbcs) continue;
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Restart(SimConfig()));
        SimDialogResult result = with_save_dialog([&](HWND dialog) {
            set_edit_wtext(name_edit(dialog), c.text);
            // Some of these texts exceed the typing limit of 256. The field must hold them whole,
            // or the answer about OK would concern a shorter name.
            EXPECT_EQ(window_wtext(name_edit(dialog)), c.text) << "put in whole";
            if (c.accepted) {
                EXPECT_TRUE(ok_enabled(dialog));
                click(dialog, IDOK);
            } else {
                expect_refused(dialog);
                click(dialog, IDCANCEL);
            }
        });
        EXPECT_FALSE(result.timed_out) << result.error;
        if (c.accepted) {
            const std::string bytes = sim_ansi(c.text);
            EXPECT_EQ(ini_sections(), std::vector<std::string>{bytes});
            EXPECT_EQ(workspace_captions(), std::vector<std::string>{bytes});
        } else {
            EXPECT_FALSE(sim_ini_exists());
            EXPECT_EQ(GetMenuItemCount(workspace_submenu()), 0);
        }
    }
}

/* ---- Cancelling. ---- */

struct CancelWay {
    const char *name;
    // A plain function pointer: the lambdas in the table capture nothing and so convert to it.
    // Each gets the open dialog and has to close it by its own way.
    void (*end)(HWND dialog);
};
void PrintTo(const CancelWay &c, std::ostream *out) { *out << c.name; }

class NameDialogCancelTest : public SimTest,
                             public ::testing::WithParamInterface<CancelWay> {
protected:
    // One workspace is saved beforehand, so that there are file bytes and a menu entry which a
    // cancelled dialog could have changed.
    SimConfig Config() override { return config_with_ini({"A"}); }
};

TEST_P(NameDialogCancelTest, SavesNothingAndGivesTheHostBack) {
    const std::string ini = sim_ini_bytes();
    bool ended = false;
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(sim().main));
        HWND edit = name_edit(dialog);
        set_edit_text(edit, "");
        // A name that OK would accept. If a way to cancel were taken for an acceptance, it would
        // appear as a new section and caption.
        sim_type(edit, "Unsaved");
        GetParam().end(dialog);
        // Read right after the attempt and inside the callback, so a dialog that is closed by some
        // later means does not count as cancelled.
        ended = !dialog_open(dialog);
    });
    // Without a dialog the file and menu would be unchanged too, and the test would prove nothing.
    EXPECT_TRUE(result.appeared) << result.error;
    EXPECT_TRUE(ended) << "the dialog stayed open";
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(sim_ini_bytes(), ini);
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{"A"});
    EXPECT_TRUE(IsWindowEnabled(sim().main));
    EXPECT_TRUE(IsWindowEnabled(sim().plugin));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NameDialogCancelTest,
    ::testing::Values(
        CancelWay{"Escape",
                  [](HWND d) { sim_key(d, name_edit(d), VK_ESCAPE); }},
        CancelWay{"CancelButton", [](HWND d) { click(d, IDCANCEL); }},
        CancelWay{"WmClose", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }},
        CancelWay{"TitleBarClose",
                  [](HWND d) { SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    [](const ::testing::TestParamInfo<CancelWay> &info) {
        return std::string(info.param.name);
    });

/* ---- A Japanese name, byte for byte. ---- */

/* Each of these characters has a trail byte that is also an ASCII
 * character the dialog refuses: 表 95 5C and ソ 83 5C ('\\'), ポ 83 7C
 * ('|'), ゼ 83 5B and ー 81 5B ('['), ゾ 83 5D (']'). */
const wchar_t kJapaneseName[] = L"表示ソポゼゾー";

TEST_F(NameDialogTest, AJapaneseNameKeepsItsBytesFromTypingToAutoLoad) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932";
    const std::string name = sim_ansi(kJapaneseName);
    // Seven characters of two bytes each. Comparing with bytes written out makes sure the literal
    // was compiled as intended before the plug-in is judged by it.
    ASSERT_EQ(name, "\x95\x5C\x8E\xA6\x83\x5C\x83\x7C\x83\x5B\x83\x5D\x81\x5B");

    // The window is put here before saving, so this rectangle is what the workspace must bring
    // back, both by command and by Auto load.
    const RECT saved_at = {90, 70, 790, 590};
    move_window(sim().main, saved_at);
    SimDialogResult result = with_save_dialog([&](HWND dialog) {
        HWND edit = name_edit(dialog);
        set_edit_text(edit, "");
        // Goes in as bytes, trail bytes included. A filter that looked at single bytes would drop
        // 5C, 7C, 5B and 5D and leave broken characters behind.
        sim_type(edit, name);
        std::string typed = window_text(edit);
        EXPECT_EQ(typed, name) << hex_bytes(typed);
        EXPECT_TRUE(ok_enabled(dialog));
        sim_key(dialog, edit, VK_RETURN);
    });
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(ini_sections(), std::vector<std::string>{name})
        << hex_bytes(sim_ini_bytes().substr(0, 40));
    // Also guards the use of workspace_ids()[0] below, which needs at least one entry in the menu.
    ASSERT_EQ(workspace_captions(), std::vector<std::string>{name});

    // Moved away first, so the window cannot be in the right place unless the load put it there.
    // The debug strings are cleared for the same reason: what is found afterwards comes from this
    // load.
    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    sim_command(workspace_ids()[0]);
    sim_pump();
    // Loading hands out the name once through the debug output, where its bytes must be the same
    // as in the file.
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{name});
    EXPECT_TRUE(same_rect(window_rect(sim().main), saved_at))
        << rect_text(window_rect(sim().main));

    /* Next run: listed again, and the host's checked entry of that name
     * brings it back. */
    SimConfig config;
    config.has_ini = true;
    // The bytes the first run wrote are given to the next one, so the name is now read back from a
    // file and not from memory.
    config.ini = sim_ini_bytes();
    config.settings["auto_load"] = MF_CHECKED;
    // An unchecked entry stands before the right one, so taking the first entry of the host's menu
    // instead of the checked one would fail.
    config.host_menu = {sim_item("Other"), sim_item(name, true), sim_separator()};
    ASSERT_TRUE(Restart(config));
    EXPECT_EQ(workspace_captions(), std::vector<std::string>{name});
    move_window(sim().main, kAwayRect);
    sim_clear_debug_strings();
    // No workspace command is sent this time. The notification alone must lead to the load, by way
    // of the checked entry's name.
    sim_notify(0);
    sim_pump();
    EXPECT_EQ(sim_debug_strings(), std::vector<std::string>{name});
    EXPECT_TRUE(same_rect(window_rect(sim().main), saved_at))
        << rect_text(window_rect(sim().main));
}

}  // namespace
