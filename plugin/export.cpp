/*
 * The library's one export. The host keeps the returned pointer for the
 * library's lifetime, so the table is a single static record, initialised
 * by the compiler (the library has no load-time code of its own).
 */
#include "quillorn.h"
#include "resource.h"

FilterTable exported_table = {
    .flags = 0x0004F004,
    .init = plugin_init,
    .exit = plugin_exit,
    .update = plugin_update,
    .window_proc = plugin_window_proc,
};

extern "C" FilterTable *__cdecl GetFilterTable(void)
{
    HMODULE module = NULL;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&exported_table), &module)) {
        free_text(exported_table.name);
        free_text(exported_table.information);
        exported_table.name = load_string_copy(module, IDS_NAME);
        exported_table.information = load_string_copy(module, IDS_INFORMATION);
    }
    exported_table.width = 0x30000000;
    exported_table.height = 0x30000000 | (2 * GetSystemMetrics(SM_CYEDGE));
    return &exported_table;
}
