/*
 * The simulated host itself: that it behaves as the plug-in relies on (the
 * services, the windows and their WM_CLOSE toggle, the menu of the main
 * window) and that its instruments (traps, debugger-output capture, the
 * dialog driver, the files) see what they claim to. A host that lied would
 * make every other test meaningless.
 */
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Looked up afresh on each call, so it still gives the right services after a Restart has set up
// another host.
HostServices *services() { return sim().table->services; }

// Reads a service by its byte offset, in the same units as the offsets below. A slot is four bytes
// wide, so offset 16 is slots[4] and 272 is slots[68]. The cast checks nothing: T has to match how
// the slot is to be called.
template <typename T>
T slot(int offset) {
    return reinterpret_cast<T>(sim().slots[offset / 4]);
}

std::string class_of(HWND window) {
    // Zeroed, so that a failed GetClassNameA gives an empty string and the comparison fails
    // plainly.
    char name[MAX_PATH] = {};
    GetClassNameA(window, name, MAX_PATH);
    return name;
}

}  // namespace

/* ---- Services ---- */

class SimServices : public SimTest {
protected:
    // One filter for each case filter_at has to tell apart: a record with a window, a null record,
    // a record without a window, and the plug-in's own record. The tests below address them by
    // index, so the order matters.
    SimConfig Config() override {
        SimConfig config;
        config.filters.resize(4);
        config.filters[0].name = "A";
        config.filters[1].name = "B";
        config.filters[1].null_record = true;
        config.filters[2].name = "C";
        config.filters[2].has_window = false;
        config.filters[3].own_record = true;
        config.settings["stored"] = 42;
        config.has_context_name = true;
        config.context_name = "scene 1";
        config.context_busy = 5;
        return config;
    }
};

TEST_F(SimServices, NamedSlotsSitAtTheirOffsets) {
    HostServices *s = services();
    // Each service is read twice, through its member and through the raw table. A member added to
    // or dropped from HostServices ahead of one of these would shift it, and the two pointers
    // would differ.
    const struct {
        const void *service;
        int offset;
    } slots[] = {{reinterpret_cast<const void *>(s->has_context_name), 16},
                 {reinterpret_cast<const void *>(s->context_busy), 20},
                 {reinterpret_cast<const void *>(s->context_name), 96},
                 {reinterpret_cast<const void *>(s->load_int_setting), 136},
                 {reinterpret_cast<const void *>(s->save_int_setting), 140},
                 {reinterpret_cast<const void *>(s->query_system_info), 160},
                 {reinterpret_cast<const void *>(s->filter_at), 164},
                 {reinterpret_cast<const void *>(s->register_command), 272}};
    for (const auto &entry : slots)
        EXPECT_EQ(entry.service, sim().slots[entry.offset / 4]) << entry.offset;
}

TEST_F(SimServices, EveryOtherSlotIsATrapThatRecordsItsOffset) {
    // The same eight offsets as in the test above; a service that gets a name has to be added to
    // both lists.
    const int named[] = {16, 20, 96, 136, 140, 160, 164, 272};
    std::vector<int> expected;
    // 320 bytes make 80 slots; without the eight named ones, 72 traps are called.
    for (int offset = 0; offset < 320; offset += 4) {
        if (std::find(std::begin(named), std::end(named), offset) != std::end(named))
            continue;
        // Under __cdecl the caller clears the stack, so a trap can be called with arguments it
        // knows nothing of.
        EXPECT_EQ(slot<void *(__cdecl *)(int, int)>(offset)(1, 2), nullptr);
        expected.push_back(offset);
    }
    // Compared as a whole list, so a trap that is missing, recorded twice or out of order fails
    // too.
    EXPECT_EQ(sim().traps, expected);
    // These traps were sprung on purpose, so none are left behind for later checks.
    sim().traps.clear();
}

TEST_F(SimServices, FilterAtServesTheConfiguredRecords) {
    HostServices *s = services();
    // Addresses are compared, not contents: the service hands out the configured record itself.
    ASSERT_EQ(s->filter_at(0), &sim().filters[0].record);
    EXPECT_STREQ(s->filter_at(0)->name, "A");
    EXPECT_EQ(s->filter_at(0)->window, sim().filters[0].window);
    EXPECT_NE(sim().filters[0].window, nullptr);
    EXPECT_EQ(s->filter_at(1), nullptr);
    ASSERT_NE(s->filter_at(2), nullptr);
    EXPECT_EQ(s->filter_at(2)->window, nullptr);
    // The fourth filter has no record of its own; the plug-in finds its own table in the list.
    EXPECT_EQ(s->filter_at(3), sim().table);
    // Four filters make 0 to 3 the valid indexes; the first one past either end gives null.
    EXPECT_EQ(s->filter_at(4), nullptr);
    EXPECT_EQ(s->filter_at(-1), nullptr);
}

TEST_F(SimServices, SystemInfoCarriesTheCount) {
    SystemInfo info;
    // Filled with a pattern first, so the count read below must have been written by the service
    // and cannot be a leftover from the stack.
    std::memset(&info, 0xCC, sizeof info);
    EXPECT_TRUE(services()->query_system_info(nullptr, &info));
    // The filter with the null record is counted as well, so a caller walking up to this count has
    // to expect null from filter_at.
    EXPECT_EQ(info.filter_count, 4);
}

TEST_F(SimServices, SettingsAndContext) {
    HostServices *s = services();
    FilterTable *own = sim().table;
    // The default of 7 differs from the stored 42, so a service that merely returned its default
    // would show. The next line asks for a missing name and does get the 7.
    EXPECT_EQ(s->load_int_setting(own, "stored", 7), 42);
    EXPECT_EQ(s->load_int_setting(own, "missing", 7), 7);
    EXPECT_TRUE(s->save_int_setting(own, "written", 3));
    EXPECT_EQ(sim().settings["written"], 3);
    EXPECT_TRUE(s->has_context_name(sim().context));
    EXPECT_STREQ(s->context_name(sim().context, 0), "scene 1");
    EXPECT_EQ(s->context_busy(sim().context), 5);
    // A lower bound, because the call just made is surely counted but others may have come before
    // it.
    EXPECT_GE(sim().context_busy_calls, 1);
}

TEST_F(SimServices, RegisterCommandCopiesTheText) {
    char text[] = "Command";
    // Counted from what is already there, so commands registered before this test do not disturb
    // it.
    int before = static_cast<int>(sim().commands.size());
    services()->register_command(sim().table, text, sim().plugin, 0x8000, 0x70, 4);
    // Overwrites the caller's buffer after the call; a host that kept only the pointer would now
    // show "Changed". Both words have seven letters, so the copy fits.
    std::strcpy(text, "Changed");
    ASSERT_EQ(static_cast<int>(sim().commands.size()), before + 1);
    const SimCommand &c = sim().commands.back();
    EXPECT_EQ(c.text, "Command");
    EXPECT_EQ(c.window, sim().plugin);
    EXPECT_EQ(c.id, 0x8000);
    EXPECT_EQ(c.key_code, 0x70);
    EXPECT_EQ(c.modifier, 4);
}

/* Wrong arguments are faults the fixture reports. */
TEST_F(SimServices, WrongArgumentsAreRecordedAsFaults) {
    // Five calls with one wrong argument each: a foreign table, a foreign context, a second
    // argument of 1 where 0 is expected, a first argument that is not null, and a window other
    // than the plug-in's. Only the number of faults is checked, not their order or wording.
    HostServices *s = services();
    FilterTable stranger = {};
    int other_context = 0;
    s->load_int_setting(&stranger, "x", 0);
    s->context_busy(&other_context);
    s->context_name(sim().context, 1);
    SystemInfo info;
    s->query_system_info(&info, &info);
    s->register_command(sim().table, "x", sim().main, 1, 2, 3);
    EXPECT_EQ(sim().faults.size(), 5u);
    // The faults were provoked, so they are dropped before the fixture can report them.
    sim().faults.clear();
}

/* ---- Windows ---- */

class SimWindows : public SimTest {};

TEST_F(SimWindows, TheMainWindowOwnsThePluginWindow) {
    EXPECT_EQ(GetWindow(sim().plugin, GW_OWNER), sim().main);
    EXPECT_EQ(GetParent(sim().main), nullptr);
    EXPECT_TRUE(GetWindowLongA(sim().main, GWL_STYLE) & WS_CAPTION);
}

TEST_F(SimWindows, ExtendedFilterWindowOnTheSameThread) {
    ASSERT_NE(sim().exdlg, nullptr);
    EXPECT_EQ(class_of(sim().exdlg), "ExtendedFilterClass");
    EXPECT_EQ(GetWindowThreadProcessId(sim().exdlg, nullptr),
              GetWindowThreadProcessId(sim().plugin, nullptr));
    // Restart replaces the running host, so window handles taken before it are not used after it.
    SimConfig config;
    config.exdlg = false;
    ASSERT_TRUE(Restart(config));
    EXPECT_EQ(sim().exdlg, nullptr);
}

TEST_F(SimWindows, FilterWindowsFollowTheirConfiguration) {
    for (const SimFilter &f : sim().filters) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(f.window, nullptr);
        // IsWindowVisible gives a BOOL whose true value need not be 1, hence the comparison with
        // FALSE before it is set against a bool.
        EXPECT_EQ(IsWindowVisible(f.window) != FALSE, f.config.shown);
        EXPECT_EQ((GetWindowLongA(f.window, GWL_STYLE) & WS_THICKFRAME) != 0,
                  f.config.sizable);
        EXPECT_EQ(GetWindow(f.window, GW_OWNER), sim().main);
        RECT r;
        GetWindowRect(f.window, &r);
        EXPECT_EQ(r.left, f.config.rect.left);
        EXPECT_EQ(r.top, f.config.rect.top);
        // Width and height are checked apart from the position, so a failure tells a moved window
        // from a resized one.
        EXPECT_EQ(r.right - r.left, f.config.rect.right - f.config.rect.left);
        EXPECT_EQ(r.bottom - r.top, f.config.rect.bottom - f.config.rect.top);
    }
}

TEST_F(SimWindows, PostedCloseTogglesAFilterWindow) {
    HWND window = sim().filters[0].window;
    bool shown = IsWindowVisible(window) != FALSE;
    for (int round = 1; round <= 3; ++round) {
        // Posted, not sent: the window must stay as it was until the pump runs, which the next
        // line checks.
        PostMessageA(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, shown) << "not before the pump";
        sim_pump();
        shown = !shown;
        EXPECT_EQ(IsWindowVisible(window) != FALSE, shown) << "round " << round;
        EXPECT_EQ(sim().filters[0].close_count, round);
        // By default WM_CLOSE destroys a window, so this shows that the host's filter windows
        // handle it themselves and survive.
        EXPECT_TRUE(IsWindow(window));
    }
}

TEST_F(SimWindows, PositionResetIsCounted) {
    // Two different commands are posted and one reset is counted, so the host does not count just
    // any WM_COMMAND.
    PostMessageA(sim().main, WM_COMMAND, 111, 0);
    PostMessageA(sim().main, WM_COMMAND, 112, 0);
    sim_pump();
    EXPECT_EQ(sim().reset_count, 1);
}

/* The fifth menu of the main window, as configured. */
TEST_F(SimWindows, FifthMenuHoldsTheConfiguredItems) {
    SimConfig config;
    config.host_menu = {sim_item("P", true), sim_item("Q"), sim_separator(),
                        sim_item("R", true)};
    ASSERT_TRUE(Restart(config));
    // Positions count from 0, so 4 is the fifth menu.
    HMENU menu = GetSubMenu(GetMenu(sim().main), 4);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, sim().host_menu);
    ASSERT_EQ(GetMenuItemCount(menu), 4);
    const struct {
        const char *caption;
        bool checked;
        bool separator;
    } expected[] = {{"P", true, false}, {"Q", false, false},
                    {"", false, true}, {"R", true, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu_separator(menu, i), expected[i].separator);
        EXPECT_EQ(menu_checked(menu, i, MF_BYPOSITION), expected[i].checked);
        // A separator has no caption worth comparing.
        if (!expected[i].separator) {
            EXPECT_EQ(menu_text(menu, i), expected[i].caption);
        }
    }
}

TEST_F(SimWindows, MenuBarCanBeShortOrMissing) {
    const struct {
        // With four popups the bar has positions 0 to 3, so asking for 4 gives null; with none
        // there is no bar at all. Either way the plug-in finds no fifth menu.
        int popups;
        bool has_bar;
    } cases[] = {{4, true}, {0, false}};
    for (const auto &c : cases) {
        SimConfig config;
        config.main_menu_popups = c.popups;
        ASSERT_TRUE(Restart(config));
        HMENU bar = GetMenu(sim().main);
        EXPECT_EQ(bar != nullptr, c.has_bar) << c.popups;
        if (bar) {
            EXPECT_EQ(GetSubMenu(bar, 4), nullptr);
        }
        EXPECT_EQ(sim().host_menu, nullptr);
    }
}

TEST_F(SimWindows, MessagesReachThePlugin) {
    sim_command(0x7FFF);
    EXPECT_EQ(sim_last_proc_result(), FALSE);
    EXPECT_NE(sim_plugin_menu(), nullptr);
}

/* ---- Instruments ---- */

class SimInstruments : public SimTest {};

TEST_F(SimInstruments, DebuggerOutputIsCaptured) {
    // Drops whatever was put out before the test, since the list is compared as a whole.
    sim_clear_debug_strings();
    OutputDebugStringA("first");
    // An empty string is still one call and must keep its own entry.
    OutputDebugStringA("");
    // Bytes above 0x7F must come through unchanged, without a conversion between code pages.
    OutputDebugStringA("\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(sim_debug_strings(),
              (std::vector<std::string>{"first", "", "\x83\x65\x83\x58\x83\x67"}));
    sim_clear_debug_strings();
    EXPECT_TRUE(sim_debug_strings().empty());
}

TEST_F(SimInstruments, DialogScriptRunsInsideTheModalLoop) {
    int result = 0;
    // MessageBoxA returns only once the box has ended, so the script has to run from within its
    // loop. The result starts at 0, which is no button's id, so IDOK can only come from the box.
    SimDialogResult run = sim_run_with_dialog(
        [&] { result = MessageBoxA(sim().main, "text", "caption", MB_OKCANCEL); },
        [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
    EXPECT_TRUE(run.appeared);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(result, IDOK);
}

/* A dialog its script leaves open is ended as soon as nothing queued is
 * left that could end it, whatever limit an earlier caller passed. */
TEST_F(SimInstruments, DialogLeftOpenIsEndedAndReported) {
    for (DWORD limit : {DWORD(300), DWORD(5000)}) {
        SCOPED_TRACE(limit);
        int result = 0;
        SimDialogResult run = sim_run_with_dialog(
            [&] { result = MessageBoxA(sim().main, "text", "caption", MB_OKCANCEL); },
            [](HWND) {}, limit);
        EXPECT_TRUE(run.appeared);
        EXPECT_TRUE(run.timed_out);
        EXPECT_NE(run.error, "");
        // The forced end comes back as Cancel, which tells it from an IDOK given by a script.
        EXPECT_EQ(result, IDCANCEL);
    }
}

namespace {

/* A message-only window that passes a count down through posted messages:
 * each one it handles posts the next, so the last arrives only after as
 * many trips through the queue, and then it does `last`. While `endless`
 * is set it never stops posting. */
struct Relay {
    // From the WM_APP range, which the system leaves to applications, so no system message is
    // taken for a trip.
    static constexpr UINT kMessage = WM_APP + 7;
    // Static because the window procedure is a plain function without an object. All relays would
    // share these, so a test keeps only one alive at a time.
    static inline int handled = 0;
    static inline bool endless = false;
    static inline std::function<void()> last;

    // start(3) posts a count of 2; handling 2 posts 1, handling 1 posts 0, and handling 0 runs
    // `last`, with `handled` then at 3.
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
        if (message != kMessage)
            return DefWindowProcA(window, message, wparam, lparam);
        ++handled;
        // In endless mode a count of 0 is posted again as 0; taking one off would wrap round, as
        // WPARAM is unsigned.
        if (endless || wparam > 0)
            PostMessageA(window, kMessage, wparam ? wparam - 1 : 0, 0);
        else if (last)
            last();
        return 0;
    }

    HWND window = nullptr;

    Relay() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QuillornTestRelay";
        // From the second relay on the class already exists and this call fails, which does no
        // harm: the first registration has the same procedure.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0,
                                 HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // A test sets `last` and `endless` after constructing its relay, since they are cleared
        // here.
        handled = 0;
        endless = false;
        last = nullptr;
    }
    ~Relay() {
        endless = false;
        // `last` may hold references to the test's locals, so it must not outlive them.
        last = nullptr;
        DestroyWindow(window);
    }
    // Needs at least one trip: 0 would post -1, a huge count once it is a WPARAM. Nothing is
    // handled until a loop fetches messages.
    void start(int trips) { PostMessageA(window, kMessage, trips - 1, 0); }
};

}  // namespace

/* The pump waits for what the handlers post in turn, however many trips
 * through the queue that takes, and ends with the last one. */
TEST_F(SimInstruments, PumpHandlesWhatHandlersPostInTurn) {
    Relay relay;
    ASSERT_NE(relay.window, nullptr);
    bool toggled = false;
    HWND filter = sim().filters[0].window;
    const bool shown = IsWindowVisible(filter) != FALSE;
    Relay::last = [&] {
        PostMessageA(filter, WM_CLOSE, 0, 0);
        toggled = true;
    };
    // The close is posted by the 300th trip, so a pump that stopped after a fixed number of rounds
    // or with the last relay message would miss it.
    relay.start(300);
    sim_pump();
    EXPECT_EQ(Relay::handled, 300);
    EXPECT_TRUE(toggled);
    EXPECT_EQ(IsWindowVisible(filter) != FALSE, !shown) << "the toggle it posted last";
    EXPECT_EQ(sim().filters[0].close_count, 1);
}

/* A handler may open a modal loop, which takes the pump's marker from the
 * queue: the pump carries on and handles what that loop left behind. */
TEST_F(SimInstruments, PumpCarriesOnThroughAModalLoopOpenedOnTheWay) {
    Relay relay;
    SimDialogResult run;
    Relay::last = [&] {
        run = sim_run_with_dialog(
            [] { MessageBoxA(sim().main, "text", "caption", MB_OK); },
            [](HWND dialog) {
                /* Handled by the dialog's own loop, after the pump's marker. */
                PostMessageA(sim().filters[2].window, WM_CLOSE, 0, 0);
                // Posted behind the filter's close, so the dialog's loop gets to that one before
                // the dialog ends.
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            });
    };
    relay.start(3);
    // Queued behind the relay's first trip only, so it is handled while the relay is still
    // counting down.
    PostMessageA(sim().filters[0].window, WM_CLOSE, 0, 0);
    sim_pump();
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(sim().filters[0].close_count, 1);
    EXPECT_EQ(sim().filters[2].close_count, 1);
}

/* A pump run inside a handler takes the outer pump's marker with its own;
 * the outer one still handles what comes after. */
TEST_F(SimInstruments, APumpInsideAHandlerLeavesTheOuterOneToFinish) {
    Relay relay;
    Relay::last = [] {
        PostMessageA(sim().filters[0].window, WM_CLOSE, 0, 0);
        // Has to handle the close posted just above before it returns; the one posted after it is
        // left to the outer pump.
        sim_pump();
        EXPECT_EQ(sim().filters[0].close_count, 1) << "the inner pump";
        PostMessageA(sim().filters[2].window, WM_CLOSE, 0, 0);
    };
    relay.start(3);
    sim_pump();
    EXPECT_EQ(Relay::handled, 3);
    EXPECT_EQ(sim().filters[0].close_count, 1);
    EXPECT_EQ(sim().filters[2].close_count, 1);
}

/* Something that posts without end fails the test instead of hanging it. */
TEST_F(SimInstruments, AQueueThatNeverSettlesIsAFault) {
    Relay relay;
    // Set after the constructor, which clears it.
    Relay::endless = true;
    relay.start(1);
    sim_pump();
    // ASSERT rather than EXPECT, because faults[0] is read next.
    ASSERT_EQ(sim().faults.size(), 1u);
    EXPECT_NE(sim().faults[0].find("sim_pump"), std::string::npos) << sim().faults[0];
    sim().faults.clear();
    // One message with a count of 0 is still queued. With the flag off, the next pump handles it,
    // finds no `last` to run, and the queue is empty; otherwise the second pump would fault as
    // well.
    Relay::endless = false;
    sim_pump();
    EXPECT_TRUE(sim().faults.empty());
}

/* A script may end the dialog through the queue, however many trips that
 * takes: the dialog is not ended by force meanwhile. */
TEST_F(SimInstruments, DialogEndedThroughTheQueueIsNotEndedByForce) {
    Relay relay;
    int result = 0;
    HWND shown = nullptr;
    SimDialogResult run = sim_run_with_dialog(
        [&] { result = MessageBoxA(sim().main, "text", "caption", MB_OKCANCEL); },
        [&](HWND dialog) {
            shown = IsWindowVisible(dialog) ? dialog : nullptr;
            // The dialog's handle is captured by value, because the script has long returned when
            // the last trip runs this.
            Relay::last = [dialog] { PostMessageA(dialog, WM_COMMAND, IDOK, 0); };
            // Only posts the first trip and returns, so the script ends with the dialog still open
            // and 500 trips between it and its IDOK.
            relay.start(500);
        });
    EXPECT_EQ(shown, run.dialog) << "the script gets the dialog shown";
    EXPECT_FALSE(run.timed_out) << run.error;
    EXPECT_EQ(Relay::handled, 500);
    EXPECT_EQ(result, IDOK);
}

TEST_F(SimInstruments, NoDialogIsReported) {
    // The action returns without opening anything; this must come back as an error and not leave
    // the caller waiting.
    SimDialogResult run = sim_run_with_dialog([] {}, [](HWND) {});
    EXPECT_FALSE(run.appeared);
    EXPECT_NE(run.error, "");
}

/* The files beside the DLL, whatever name it is given. */
struct FileCase {
    const char *label;
    const char *dll_name;
    const char *ini_name;
};

class SimFiles : public SimTest, public ::testing::WithParamInterface<FileCase> {
protected:
    SimConfig Config() override {
        SimConfig config;
        config.dll_name = GetParam().dll_name;
        config.has_ini = true;
        config.ini = "[W]\r\n\"A\"=1 2 3\r\n";
        return config;
    }
};

TEST_P(SimFiles, DllCopyAndIniBesideIt) {
    // A copy, as the path is still needed after sim_stop.
    std::string folder = sim().folder;
    const std::string &dll = sim().dll_path;
    EXPECT_EQ(dll, folder + "\\" + GetParam().dll_name);
    EXPECT_EQ(sim_ini_path(), folder + "\\" + GetParam().ini_name);
    char loaded[MAX_PATH] = {};
    GetModuleFileNameA(sim().module, loaded, MAX_PATH);
    // Compared without regard to case, as Windows file names are.
    EXPECT_EQ(lstrcmpiA(loaded, dll.c_str()), 0) << loaded;
    // In the IniNamed case the DLL itself bears the INI file's name, so reading or writing the INI
    // there would mean the loaded module.
    if (sim_ini_path() != dll) {
        EXPECT_TRUE(sim_ini_exists());
        EXPECT_EQ(sim_ini_bytes(), "[W]\r\n\"A\"=1 2 3\r\n");
        sim_write_ini("x");
        EXPECT_EQ(sim_ini_bytes(), "x");
    }
    // Stopped by hand so that the clean-up can be checked. The DLL has to be unloaded first, since
    // Windows does not delete a module in use.
    sim_stop();
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the temporary folder is removed";
}

INSTANTIATE_TEST_SUITE_P(
    Names, SimFiles,
    ::testing::Values(FileCase{"Plain", "Quillorn.dll", "Quillorn.ini"},
                      FileCase{"Spaces", "odd name.dll", "odd name.ini"},
                      FileCase{"IniNamed", "Quillorn.ini", "Quillorn.ini"}),
    [](const ::testing::TestParamInfo<FileCase> &info) {
        // Test names may hold only letters, digits and underscores, so the label is used and not
        // the file name with its dot and space.
        return std::string(info.param.label);
    });

TEST_F(SimInstruments, EachStartHasItsOwnFolder) {
    // Copied, because Restart changes the folder that sim() reports.
    std::string first = sim().folder;
    ASSERT_TRUE(Restart(SimConfig()));
    EXPECT_NE(sim().folder, first);
}

TEST_F(SimInstruments, SubfolderIsCreated) {
    SimConfig config;
    // Two levels, neither of which exists in the new folder, so the host has to create the outer
    // one before the inner.
    config.subfolder = "one\\two";
    ASSERT_TRUE(Restart(config));
    EXPECT_EQ(sim().dll_path, sim().folder + "\\one\\two\\Quillorn.dll");
    EXPECT_NE(sim().module, nullptr);
}
