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

using namespace sim_detail;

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

}  // namespace

bool sim_watch_batches() {
    HMODULE module = sim().module;
    return module &&
           redirect_import(module, "BeginDeferWindowPos", reinterpret_cast<void *>(begin_batch)) &&
           redirect_import(module, "DeferWindowPos", reinterpret_cast<void *>(defer_in_batch)) &&
           redirect_import(module, "EndDeferWindowPos", reinterpret_cast<void *>(end_batch));
}

bool sim_redirect_user32_import(const char *name, void *replacement) {
    return sim().module && redirect_import(sim().module, name, replacement);
}
