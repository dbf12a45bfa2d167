#include "builder/progress.h"

#include <cstdio>
#include <cstring>

#include "base/memory.h"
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
    g->cancel = true;
    GateResume(g);
}

bool GatePass(BuildGate* g) {
    if (!g) return !PlatformInterrupted();
    std::unique_lock<std::mutex> hold(g->lock);
    g->wake.wait(hold, [g] { return !g->closed || g->cancel; });
    return !g->cancel && !PlatformInterrupted();
}

struct TerminalView {
    bool inPlace;
    bool lineOpen;
    char status[512];
    uint32_t maximum, position, unpacked, packed, files;
    int shownPercent;
};

namespace {

TerminalView* Self(void* context) { return static_cast<TerminalView*>(context); }

int Percent(const TerminalView* v) {
    if (v->position >= v->maximum) return 100;
    return int(uint64_t(v->position) * 100 / v->maximum);
}

// The status text cut from the left so that the line fits 79 columns.
void Draw(TerminalView* v) {
    char tail[80];
    const char* status = v->status;
    size_t n = std::strlen(status);
    if (n > 36) {
        std::snprintf(tail, sizeof tail, "...%s", status + n - 33);
        status = tail;
    }
    std::fprintf(stderr, "\r%-36s %3d%%  %u -> %u bytes, %u files\x1b[K", status, Percent(v), v->unpacked,
                 v->packed, v->files);
    std::fflush(stderr);
    v->lineOpen = true;
    v->shownPercent = Percent(v);
}

void ShowText(void* context, uint16_t control, const char* text) {
    TerminalView* v = Self(context);
    if (control != build_ctl::Status) return;
    std::snprintf(v->status, sizeof v->status, "%s", text);
    if (v->inPlace)
        Draw(v);
    else
        std::fprintf(stderr, "%s\n", text);
}

void ShowNumber(void* context, uint16_t control, uint32_t value) {
    TerminalView* v = Self(context);
    if (control == build_ctl::Unpacked) v->unpacked = value;
    if (control == build_ctl::Files) v->files = value;
    if (control == build_ctl::Packed) {
        v->packed = value;
        if (v->inPlace && Percent(v) != v->shownPercent) Draw(v);
    }
}

void ShowBar(void* context, uint16_t operation, uint32_t value) {
    TerminalView* v = Self(context);
    if (operation == bar_op::Maximum) v->maximum = value;
    if (operation == bar_op::Position) v->position = value;
    if (v->inPlace && Percent(v) != v->shownPercent) Draw(v);
}

void Finished(void* context) {
    TerminalView* v = Self(context);
    TerminalViewBreak(v);
    std::fprintf(stderr, "%u files, %u bytes packed to %u bytes\n", v->files, v->unpacked, v->packed);
}

}  // namespace

TerminalView* TerminalViewCreate(bool inPlace) {
    auto* v = MemNew<TerminalView>();
    v->inPlace = inPlace;
    v->shownPercent = -1;
    return v;
}

void TerminalViewDestroy(TerminalView* v) {
    TerminalViewBreak(v);
    MemFree(v);
}

void TerminalViewBreak(TerminalView* v) {
    if (v->lineOpen) std::fputc('\n', stderr);
    v->lineOpen = false;
}

BuildView TerminalBuildView(TerminalView* v) { return BuildView{ShowText, ShowNumber, ShowBar, Finished, v}; }
