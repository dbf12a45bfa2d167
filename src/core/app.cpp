/*
 * Keeps the application object that heads the object tree and sends periodic messages to other
 * objects. AppStartWith creates it under a bare top node, registers it, then builds the module
 * path and argument list; AppStop takes it down again. Timer requests travel through AppSend3 to
 * ApplicationHandler, which only edits the timer ring. AppTick, driven by the event loop, walks
 * that ring and sends the messages that are due. A cancelled entry is only marked, and a later
 * tick frees it.
 */
#include "core/app.h"

#include "base/memory.h"
#include "base/msgbox.h"
#include "core/file_path.h"
#include "core/str.h"
#include "kernel/root.h"
#include "platform/event_loop.h"
#include "platform/process.h"

namespace {

// The bare node above the application object: no class, no handler.
Object gTop;
const AppGuiHooks* gGui = nullptr;

Application* AsApp(Object* o) { return static_cast<Application*>(o); }

uint8_t AppInit(Application* a) {
    if (!CurrentEventLoop().startTick(AppTick)) FatalError("SetTimer");
    a->timerId = 1;
    a->flags |= kObjTop;   // forwarded messages stop here
    return kHandled;
}

uint8_t AppRelease(Application* a) {
    // The tick stops before the ring is freed, and the cleared timerId keeps a repeated release
    // from stopping it twice.
    if (a->timerId) CurrentEventLoop().stopTick();
    a->timerId = 0;
    RingFreeAll(&a->timers, nullptr, 0);
    a->purge = 0;
    return kHandled;
}

uint8_t AppGetArg(Application* a, uintptr_t index) {
    // An index past the arguments answers none instead of reading behind the array.
    return Reply(a, index < a->argCount ? U(a->args[index]) : 0);
}

// Marks the first matching entry instead of freeing it, because the request may come from a
// message that AppTick is sending while it stands on that very node. One call cancels one entry: a
// timer started twice needs two stops.
uint8_t AppStopTimer(Application* a, Object* target, uint32_t message) {
    Node* n = a->timers;
    if (!n) return kHandled;
    do {
        auto* t = static_cast<TimerEntry*>(n);
        if (t->tag == U(target) && t->message == message) {
            t->tag = 0;
            a->purge = 1;
            break;
        }
        n = n->next;
    } while (n != a->timers);
    return kHandled;
}

// A period of 0 counts as 1. With period 3 the countdown starts at 2, so the next tick reaches 3
// and sends; it then restarts at 0 and sends on each third tick.
uint8_t AppStartTimer(Application* a, Object* target, uint32_t message, uint32_t period) {
    auto* t = static_cast<TimerEntry*>(NodeAlloc(&a->timers, sizeof(TimerEntry), U(target)));
    t->period = period ? period : 1;
    t->countdown = t->period - 1;   // the first message goes out at the next tick
    t->message = message;
    return kHandled;
}

uint8_t ApplicationHandler(Object* self) {
    Application* a = AsApp(self);
    Message& m = Msg(self);
    switch (m.number) {
    case msg::Init:        return AppInit(a);
    case msg::Release:     return AppRelease(a);
    case app::Report:      return kHandled;   // the application adds a handler when it cares
    case app::GetArg:      return AppGetArg(a, Arg1(m));
    case app::StopTimer:   return AppStopTimer(a, Arg1<Object*>(m), Arg2<uint32_t>(m));
    case app::StartTimer:  return AppStartTimer(a, Arg1<Object*>(m), Arg2<uint32_t>(m), Arg3<uint32_t>(m));
    default:               return kNotHandled;
    }
}

uintptr_t Cancelled(Node* n, uintptr_t) { return n->tag == 0; }

}  // namespace

const ClassDesc kApplicationClass{sizeof(Application), 32, &kRootClass, ApplicationHandler, kInitNoBase};

void SetAppGuiHooks(const AppGuiHooks* hooks) { gGui = hooks; }

void AppTick() {
    Application* a = App();
    // AppInit starts the tick before AppStartWith registers the object, so a tick may find no
    // application.
    if (!a) return;
    if (a->purge) {
        while (Node* n = RingFind(a->timers, Cancelled, 0)) NodeFree(n);
        a->purge = 0;
    }
    Node* first = a->timers;
    if (!first) return;
    // Entries started by a message go in front of the first one and wait for the next tick.
    Node* n = first;
    do {
        auto* t = static_cast<TimerEntry*>(n);
        Node* next = n->next;
        if (++t->countdown >= t->period) {
            t->countdown = 0;
            if (t->tag) ObjSend0(reinterpret_cast<Object*>(t->tag), t->message);
            // Stopping the application frees the ring, so neither a nor next may be touched after
            // that.
            if (App() != a) return;   // the message ended the run
        }
        n = next;
    } while (n != first && a->timers);
}

uintptr_t AppStart(const char* name) { return AppStartWith(name, PlatformCommandLine().c_str()); }

uintptr_t AppStartWith(const char* name, const char* commandLine) {
    SetAppName(name);
    gTop = Object{};
    auto* a = AsApp(ObjCreate(&gTop, &kApplicationClass, 0));
    // Registered before the objects below are made, since AppCreate hangs them under the
    // application object.
    SetAppObject(a);

    a->modulePath = static_cast<FilePath*>(AppCreate(&kFilePathClass));
    PathReserve(a->modulePath);
    StrAssign(a->modulePath, PlatformModulePath().c_str());

    a->commandLine = static_cast<Str*>(AppCreate(&kStrClass));
    StrAssign(a->commandLine, commandLine);
    StrTrim(a->commandLine, ' ', 2);
    a->argCount = uint16_t(StrCountFields(a->commandLine, ' '));
    a->args = MemNew<Str*>(a->argCount);
    for (unsigned i = 0; i < a->argCount; ++i) a->args[i] = StrGetField(a->commandLine, i, ' ', nullptr);

    for (unsigned i = 0; i < 32; ++i) a->bitMasks[i] = 0x80000000u >> i;
    return gGui && gGui->init ? gGui->init() : 1;
}

void AppStop() {
    Application* a = App();
    if (!a) return;
    // The GUI hook runs while the application and its objects still exist.
    if (gGui && gGui->stop) gGui->stop();
    MemFree(a->args);
    // The array is gone but its strings live until ObjDestroy; a zero count makes GetArg answer
    // none during the teardown.
    a->argCount = 0;
    ObjDestroy(a);
    SetAppObject(nullptr);
    gTop = Object{};
}

uintptr_t AppRun() {
    CurrentEventLoop().run();
    return 0;
}

void AppQuit() { CurrentEventLoop().quit(); }

// Without an application the answer is 0, so reports and timer calls before start or after stop do
// nothing.
uintptr_t AppSend3(uint32_t code, uintptr_t a1, uintptr_t a2, uintptr_t a3) {
    Object* a = AppObject();
    return a ? ObjSend3(a, code, a1, a2, a3) : 0;
}
