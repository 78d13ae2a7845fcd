/*
 * The plug-in's deferred window positioning, watched and made to fail on
 * a test's word: its imports of BeginDeferWindowPos, DeferWindowPos and
 * EndDeferWindowPos are pointed at functions here, which count the calls
 * and pass them on, unless SimBatches says a call fails. A failed
 * DeferWindowPos gives NULL and the batch is gone, as Windows documents; a
 * failed EndDeferWindowPos makes none of the batch's moves. A test may
 * point any other of its USER32 imports elsewhere the same way.
 */
#include "sim_internal.h"

#include <cstring>

namespace {

HDWP WINAPI begin_batch(int count) {
    sim().batches.begins++;
    sim().batches.reorders = 0;
    return BeginDeferWindowPos(count);
}

HDWP WINAPI defer_in_batch(HDWP batch, HWND window, HWND insert_after, int x, int y,
                           int cx, int cy, UINT flags) {
    SimBatches &b = sim().batches;
    if (++b.defers == b.failing_defer) return nullptr;
    if (!(flags & SWP_NOZORDER) && ++b.reorders > b.most_reorders) b.most_reorders = b.reorders;
    return DeferWindowPos(batch, window, insert_after, x, y, cx, cy, flags);
}

BOOL WINAPI end_batch(HDWP batch) {
    SimBatches &b = sim().batches;
    if (++b.ends == b.failing_end) return FALSE;
    return EndDeferWindowPos(batch);
}

/* Points the module's import of `name` from USER32 at `replacement`. */
bool redirect(HMODULE module, const char *name, void *replacement) {
    void *original = reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("user32.dll"), name));
    BYTE *base = reinterpret_cast<BYTE *>(module);
    IMAGE_NT_HEADERS *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!original || !imports.VirtualAddress) return false;
    for (IMAGE_IMPORT_DESCRIPTOR *d =
             reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<char *>(base + d->Name), "user32.dll") != 0) continue;
        for (IMAGE_THUNK_DATA *t = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
             t->u1.Function; ++t) {
            if (reinterpret_cast<void *>(t->u1.Function) != original) continue;
            DWORD protection;
            if (!VirtualProtect(&t->u1.Function, sizeof t->u1.Function, PAGE_READWRITE,
                                &protection))
                return false;
            t->u1.Function = reinterpret_cast<DWORD_PTR>(replacement);
            VirtualProtect(&t->u1.Function, sizeof t->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

}  // namespace

bool sim_watch_batches() {
    HMODULE module = sim().module;
    return module && redirect(module, "BeginDeferWindowPos", reinterpret_cast<void *>(begin_batch)) &&
           redirect(module, "DeferWindowPos", reinterpret_cast<void *>(defer_in_batch)) &&
           redirect(module, "EndDeferWindowPos", reinterpret_cast<void *>(end_batch));
}

bool sim_redirect_user32_import(const char *name, void *replacement) {
    return sim().module && redirect(sim().module, name, replacement);
}
