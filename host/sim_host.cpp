/*
 * The simulated host's life cycle and its service table: loading a fresh
 * copy of the plug-in, calling its callbacks the way the host does, and
 * answering (and checking) every service call it makes.
 */
#include "sim_internal.h"

#include <cstdio>
#include <cstring>
#include <utility>

using namespace sim_detail;

namespace {

// The one host there is: the services below get no pointer to it from the plug-in, so they, the
// callbacks and the tests share it through sim(). Each sim_start replaces it whole, after sim_stop
// has released the handles it held.
SimHost host_state;

/* The context handle: only its address matters. */
int context_token;

// Only records the text; the service that found it goes on and answers, so one run can gather
// several.
void fault(const std::string &text) { host_state.faults.push_back(text); }

std::string hex(const void *p) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

void check_context(const char *service, void *context) {
    if (context != host_state.context)
        fault(std::string(service) + ": context handle " + hex(context) +
              " is not the host's " + hex(host_state.context));
}

// The record expected is the one handed to init: with config.table_copy that is the host's copy,
// so a plug-in passing the address of its exported record is recorded as a fault.
void check_own(const char *service, FilterTable *own) {
    if (own != host_state.table)
        fault(std::string(service) + ": own record " + hex(own) +
              " is not the record passed to the callbacks " +
              hex(host_state.table));
}

/* A slot the plug-in has no business calling. C convention, so the caller
 * removes whatever arguments it pushed. */
template <int Slot>
void *__cdecl trap() {
    // Recorded as a byte offset, the same numbers build_services divides by 4: a call through slot
    // 5 is noted as 20.
    host_state.traps.push_back(Slot * 4);
    return nullptr;
}

// Makes one trap per index, since a trap gets no argument that would tell it which slot it was
// called through.
template <int... Slot>
void fill_traps(void **slots, std::integer_sequence<int, Slot...>) {
    ((slots[Slot] = reinterpret_cast<void *>(&trap<Slot>)), ...);
}

BOOL __cdecl svc_has_context_name(void *context) {
    host_state.has_context_name_calls++;
    check_context("has_context_name", context);
    return host_state.has_context_name ? TRUE : FALSE;
}

BOOL __cdecl svc_context_busy(void *context) {
    host_state.context_busy_calls++;
    check_context("context_busy", context);
    return host_state.context_busy;
}

char *__cdecl svc_context_name(void *context, int zero) {
    host_state.context_name_calls++;
    check_context("context_name", context);
    if (zero != 0) fault("context_name: second argument " +
                         std::to_string(zero) + ", expected 0");
    // Points into the host's own string, not a copy, so it holds only until context_name is
    // assigned again or host_state is replaced.
    return &host_state.context_name[0];
}

int __cdecl svc_load_int_setting(FilterTable *own, const char *key,
                                 int fallback) {
    check_own("load_int_setting", own);
    if (!key) {
        fault("load_int_setting: null key");
        return fallback;
    }
    // Noted before the lookup, so keys that have no setting show up too.
    host_state.loaded_keys.push_back(key);
    auto found = host_state.settings.find(key);
    // Looked up with find, because operator[] would add the missing key with 0 and the next load
    // would get 0 instead of its fallback.
    return found == host_state.settings.end() ? fallback : found->second;
}

BOOL __cdecl svc_save_int_setting(FilterTable *own, const char *key,
                                  int value) {
    check_own("save_int_setting", own);
    if (!key) {
        fault("save_int_setting: null key");
        return FALSE;
    }
    // The map keeps the latest value, which later loads return; saves keeps every call in order,
    // repeats included. Saving 1 and then 2 under one key leaves 2 in settings and two entries in
    // saves.
    host_state.settings[key] = value;
    host_state.saves.push_back({key, value});
    return TRUE;
}

BOOL __cdecl svc_query_system_info(void *null, SystemInfo *info) {
    host_state.system_info_calls++;
    if (null) fault("query_system_info: first argument is not null");
    if (!info) {
        fault("query_system_info: null record");
        return FALSE;
    }
    /* The whole 76 bytes are the host's to fill. */
    std::memset(info, 0, sizeof *info);
    // A negative config value means the true count; zero or more is reported as it stands, even
    // when it disagrees with the list. With three filters and a configured 5, the plug-in is told
    // 5 and svc_filter_at answers null for indexes 3 and 4.
    info->filter_count = host_state.config.filter_count >= 0
                             ? host_state.config.filter_count
                             : static_cast<int>(host_state.filters.size());
    return TRUE;
}

FilterTable *__cdecl svc_filter_at(int index) {
    host_state.filter_at_calls++;
    if (index < 0 || index >= static_cast<int>(host_state.filters.size()))
        return nullptr;
    SimFilter &filter = host_state.filters[index];
    if (filter.config.null_record) return nullptr;
    // Stands for the plug-in meeting itself in the host's list: it gets the very record its
    // callbacks get. null_record is tested first and wins if both are set.
    if (filter.config.own_record) return host_state.table;
    return &filter.record;
}

BOOL __cdecl svc_register_command(FilterTable *own, const char *text,
                                  HWND window, int id, int key_code,
                                  int modifier) {
    check_own("register_command", own);
    if (window != host_state.plugin)
        fault("register_command: window " + hex(window) +
              " is not the plug-in window");
    if (!text) fault("register_command: null text");
    // Kept even after a fault, with a null text stored as an empty string, and still answered with
    // TRUE.
    host_state.commands.push_back(
        {text ? text : "", window, id, key_code, modifier});
    return TRUE;
}

// The traps go into all 80 slots first and the real services then overwrite theirs; the other way
// round the traps would wipe them out. Offsets are in bytes with 4 to a slot, so 272 is slot 68.
void build_services(void **slots) {
    fill_traps(slots, std::make_integer_sequence<int, 80>());
    slots[16 / 4] = reinterpret_cast<void *>(&svc_has_context_name);
    slots[20 / 4] = reinterpret_cast<void *>(&svc_context_busy);
    slots[96 / 4] = reinterpret_cast<void *>(&svc_context_name);
    slots[136 / 4] = reinterpret_cast<void *>(&svc_load_int_setting);
    slots[140 / 4] = reinterpret_cast<void *>(&svc_save_int_setting);
    slots[160 / 4] = reinterpret_cast<void *>(&svc_query_system_info);
    slots[164 / 4] = reinterpret_cast<void *>(&svc_filter_at);
    slots[272 / 4] = reinterpret_cast<void *>(&svc_register_command);
}

// Has to run straight after the call that failed, as later Windows calls can change the last
// error. Callers build it as the argument of fail, hence before sim_stop runs.
std::string last_error_text(const char *what) {
    return std::string(what) + " (error " + std::to_string(GetLastError()) +
           ")";
}

// Undoes a start that got only part of the way, whatever the stage, since sim_stop tests each
// handle before releasing it. The text is copied first and stored after the teardown, so it is
// what sim().error holds in the end.
bool fail(const std::string &error) {
    std::string saved = error;
    sim_stop();
    host_state.error = saved;
    return false;
}

// CreateDirectoryA fails on a name that exists, so success means the folder is new. The counter
// grows with each attempt, giving another name even within one clock tick. An empty string means
// no temporary path or a hundred failed attempts.
std::string fresh_folder() {
    static unsigned counter;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    // For a buffer too small GetTempPathA returns the size it needs, so a large value is a failure
    // as well.
    if (n == 0 || n >= MAX_PATH) return std::string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "qsim-%lu-%u-%lu",
                      GetCurrentProcessId(), ++counter, GetTickCount());
        std::string folder = std::string(temp) + name;
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    }
    return std::string();
}

}  // namespace

SimHost &sim() { return host_state; }

SimMenuItem sim_item(const std::string &caption, bool checked) {
    SimMenuItem item;
    item.caption = caption;
    item.checked = checked;
    return item;
}

SimMenuItem sim_separator() {
    SimMenuItem item;
    item.separator = true;
    return item;
}

SimMenuItem sim_submenu(const std::string &caption, int items, bool checked) {
    SimMenuItem item = sim_item(caption, checked);
    item.submenu_items = items;
    return item;
}

// Three filters, of which the second starts hidden and cannot be sized.
std::vector<SimFilterConfig> SimConfig::default_filters() {
    std::vector<SimFilterConfig> filters(3);
    filters[0].name = "Levels";
    filters[0].rect = {60, 80, 300, 280};
    filters[1].name = "Sharpen";
    filters[1].shown = false;
    filters[1].sizable = false;
    filters[1].rect = {320, 90, 520, 250};
    filters[2].name = "Noise Reduction";
    filters[2].rect = {540, 100, 800, 330};
    return filters;
}

std::vector<SimMenuItem> SimConfig::default_host_menu() {
    return {sim_item("Alpha", true), sim_item("Beta"), sim_item("Gamma"),
            sim_separator(), sim_item("Delta"), sim_item("Epsilon", true)};
}

bool sim_start(const SimConfig &config) {
    sim_stop();
    host_state = SimHost();
    host_state.config = config;
    host_state.settings = config.settings;
    host_state.has_context_name = config.has_context_name;
    host_state.context_name = config.context_name;
    host_state.context_busy = config.context_busy;
    host_state.context = &context_token;
    install_debug_capture();
    debug_strings().clear();

    std::string error;
    if (!register_classes(error)) return fail(error);

    if (config.dll_in_place && !config.dll_wide_path.empty()) {
        host_state.dll_path = sim_ansi(config.dll_wide_path);
        if (GetFileAttributesW(config.dll_wide_path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return fail(last_error_text(("cannot find " + host_state.dll_path).c_str()));
    } else if (config.dll_in_place) {
        host_state.dll_path = config.dll_source.empty()
                                  ? sim_exe_folder() + "Quillorn.dll"
                                  : config.dll_source;
        if (GetFileAttributesA(host_state.dll_path.c_str()) ==
            INVALID_FILE_ATTRIBUTES)
            return fail(last_error_text(("cannot find " + host_state.dll_path).c_str()));
    } else {
        /* A fresh folder per start, so every load is a first load. */
        host_state.folder = fresh_folder();
        if (host_state.folder.empty())
            return fail(last_error_text("cannot create a temporary folder"));
        std::string dll_folder = host_state.folder;
        if (!config.subfolder.empty()) {
            dll_folder += "\\" + config.subfolder;
            if (!make_folder_path(dll_folder))
                return fail(last_error_text(("cannot create " + dll_folder).c_str()));
        }
        host_state.dll_path = dll_folder + "\\" + config.dll_name;
        std::string source = config.dll_source.empty()
                                 ? sim_exe_folder() + "Quillorn.dll"
                                 : config.dll_source;
        if (!CopyFileA(source.c_str(), host_state.dll_path.c_str(), FALSE))
            return fail(last_error_text(("cannot copy " + source + " to " +
                                         host_state.dll_path).c_str()));
    }
    if (config.has_ini && sim_ini_path() != host_state.dll_path &&
        !sim_write_file(sim_ini_path(), config.ini))
        return fail(last_error_text("cannot write the INI file"));

    /* The host's own windows exist before the plug-in is loaded. */
    host_state.main = create_main_window(config);
    if (!host_state.main) return fail(last_error_text("cannot create the main window"));
    if (config.main_menu_popups > 0) {
        host_state.main_menu = build_main_menu(config, &host_state.host_menu);
        SetMenu(host_state.main, host_state.main_menu);
    }
    if (config.exdlg) {
        host_state.exdlg = create_exdlg(config, host_state.main);
        if (!host_state.exdlg)
            return fail(last_error_text("cannot create the extended-filter window"));
    }
    host_state.filters.resize(config.filters.size());
    for (size_t i = 0; i < config.filters.size(); ++i) {
        SimFilter &filter = host_state.filters[i];
        filter.config = config.filters[i];
        filter.name = filter.config.name;
        std::memset(&filter.record, 0, sizeof filter.record);
        filter.record.name = filter.config.null_name ? nullptr : &filter.name[0];
        if (filter.config.has_window && !filter.config.own_record) {
            filter.window = create_filter_window(filter.config, host_state.main,
                                                 static_cast<int>(i));
            if (!filter.window)
                return fail(last_error_text("cannot create a filter window"));
        }
        filter.record.window = filter.window;
    }

    host_state.module = config.dll_in_place && !config.dll_wide_path.empty()
                            ? LoadLibraryW(config.dll_wide_path.c_str())
                            : LoadLibraryA(host_state.dll_path.c_str());
    if (!host_state.module)
        return fail(last_error_text(("LoadLibrary " + host_state.dll_path).c_str()));
    watch_plugin_timers(host_state.module);
    typedef FilterTable *(__cdecl * GetTableProc)(void);
    GetTableProc get_table = reinterpret_cast<GetTableProc>(
        reinterpret_cast<void *>(GetProcAddress(host_state.module, "GetFilterTable")));
    if (!get_table) return fail("the DLL exports no GetFilterTable");
    host_state.exported = get_table();
    if (!host_state.exported) return fail("GetFilterTable returned null");
    host_state.exported_at_load = *host_state.exported;
    if (config.table_copy) {
        host_state.copy = *host_state.exported;
        host_state.table = &host_state.copy;
    } else {
        host_state.table = host_state.exported;
    }

    host_state.plugin = create_plugin_window(
        config, host_state.main,
        host_state.exported->name ? host_state.exported->name : "Quillorn");
    if (!host_state.plugin)
        return fail(last_error_text("cannot create the plug-in window"));
    if (config.host_timer_ms &&
        !SetTimer(host_state.plugin, kSimHostTimer, config.host_timer_ms, nullptr))
        return fail(last_error_text("cannot start the host's own timer"));

    if (config.watch_display) watch_display(true);

    build_services(host_state.slots);
    host_state.table->services =
        reinterpret_cast<HostServices *>(host_state.slots);
    host_state.table->window = host_state.plugin;
    host_state.table->instance = host_state.module;

    if (!host_state.table->init) return fail("the table has no init callback");
    forwarding = true;
    host_state.init_called = true;
    host_state.init_result = host_state.table->init(host_state.table);
    host_state.started = true;
    if (!host_state.init_result) {
        /* A host drops a plug-in whose init failed: no more callbacks. */
        forwarding = false;
        return true;
    }
    if (config.call_update) sim_update();
    return true;
}

// Tells whether the callback was called, not what it answered; that is in update_result.
bool sim_update() {
    if (!host_state.started || !host_state.init_result || host_state.exit_called)
        return false;
    FilterTable *table = host_state.table;
    if (!table->update) return false;
    host_state.update_calls++;
    host_state.update_result = table->update(table);
    return true;
}

BOOL sim_exit() {
    if (!host_state.started || !host_state.init_result || host_state.exit_called)
        return FALSE;
    forwarding = false;
    // Set before the callback, so exit runs at most once even if it leads back here, and a missing
    // callback is not reported again by sim_stop.
    host_state.exit_called = true;
    if (!host_state.table->exit) {
        fault("the table has no exit callback");
        return FALSE;
    }
    host_state.exit_result = host_state.table->exit(host_state.table);
    return host_state.exit_result;
}

// The entry stays in the list with a null window, so the other filters keep their indexes and
// svc_filter_at still answers for this one. Clearing the handle also keeps sim_stop from
// destroying it twice.
void sim_destroy_filter(size_t index) {
    if (index >= host_state.filters.size()) return;
    SimFilter &filter = host_state.filters[index];
    if (filter.window) DestroyWindow(filter.window);
    filter.window = nullptr;
    filter.record.window = nullptr;
}

void sim_stop() {
    watch_display(false);
    host_state.on_filter_message = nullptr;
    if (host_state.started && host_state.init_result && !host_state.exit_called)
        sim_exit();
    forwarding = false;

    /* The plug-in's menu goes with its window. */
    if (host_state.plugin) DestroyWindow(host_state.plugin);
    for (SimFilter &filter : host_state.filters)
        if (filter.window) DestroyWindow(filter.window);
    if (host_state.exdlg && IsWindow(host_state.exdlg))
        DestroyWindow(host_state.exdlg);
    if (host_state.main) DestroyWindow(host_state.main);
    host_state.plugin = nullptr;
    host_state.exdlg = nullptr;
    host_state.main = nullptr;
    host_state.main_menu = nullptr;
    host_state.host_menu = nullptr;
    for (SimFilter &filter : host_state.filters) filter.window = nullptr;
    sim_pump();
    /* Window timers went with the windows; a thread timer stays. */
    for (const SimTimer &timer : host_state.plugin_timers)
        if (!timer.window && KillTimer(nullptr, timer.id))
            fault("the plug-in's thread timer " + std::to_string(timer.id) +
                  " was still running after exit");
    host_state.plugin_timers.clear();

    if (host_state.module) {
        FreeLibrary(host_state.module);
        /* A module the plug-in pinned would keep its globals into the next
         * start; it must really be gone. */
        int extra = 0;
        while (GetModuleHandleA(host_state.dll_path.c_str()) && extra < 64) {
            FreeLibrary(host_state.module);
            ++extra;
        }
        if (extra)
            fault("the module stayed loaded after FreeLibrary (" +
                  std::to_string(extra) + " extra references)");
        host_state.module = nullptr;
    }
    host_state.exported = nullptr;
    host_state.table = nullptr;

    if (!host_state.folder.empty() && !host_state.config.keep_folder)
        delete_tree(host_state.folder);
    host_state.started = false;
}

// Returns after the window procedure has dealt with the message. Without a plug-in window the
// answer is 0, which a procedure can return too.
LRESULT sim_send(UINT message, WPARAM wparam, LPARAM lparam) {
    if (!host_state.plugin) return 0;
    return SendMessageA(host_state.plugin, message, wparam, lparam);
}

LRESULT sim_command(UINT id) { return sim_send(WM_COMMAND, id, 0); }
LRESULT sim_host_command(UINT id) { return sim_send(WM_HOST_COMMAND, id, 0); }
LRESULT sim_notify(WPARAM wparam) { return sim_send(WM_HOST_NOTIFY, wparam, 0); }
BOOL sim_last_proc_result() { return last_proc_result; }

// Asked of the window each time, so a menu the plug-in has since replaced is seen as well.
HMENU sim_plugin_menu() {
    return host_state.plugin ? GetMenu(host_state.plugin) : nullptr;
}
