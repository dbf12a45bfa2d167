/*
 * Holds a worker at a gate under one lock and condition variable until it is reopened or
 * cancelled.
 */
#include "builder/progress.h"

#include "platform/terminal.h"

void GateSuspend(BuildGate* g) {
    std::lock_guard<std::mutex> hold(g->lock);
    g->closed = true;
}

void GateResume(BuildGate* g) {
    {
        std::lock_guard<std::mutex> hold(g->lock);
        g->closed = false;
    }
    g->wake.notify_all();
}

void GateCancel(BuildGate* g) {
    // Set before GateResume takes the lock, so a woken waiter finds it.
    g->cancel = true;
    GateResume(g);
}

bool GatePass(BuildGate* g) {
    if (!g) return !PlatformInterrupted();
    std::unique_lock<std::mutex> hold(g->lock);
    g->wake.wait(hold, [g] { return !g->closed || g->cancel; });
    return !g->cancel && !PlatformInterrupted();
}
