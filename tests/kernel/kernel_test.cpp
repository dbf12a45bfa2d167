#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object.h"
#include "kernel/root.h"

namespace {

std::vector<std::string> gLog;

struct Probe : Object {
    uintptr_t initParam[4];
};

// Four classes on top of each other, each logging its Init with the parameter it got.
uint8_t HandlerA(Object* self) {
    if (Msg(self).number == msg::Init) gLog.push_back("A" + std::to_string(Arg1<uintptr_t>(self)));
    if (Msg(self).number == 40) return Reply(self, 4000);
    return kNotHandled;
}
uint8_t HandlerB(Object* self) {
    if (Msg(self).number == msg::Init) gLog.push_back("B" + std::to_string(Arg1<uintptr_t>(self)));
    return kNotHandled;
}
uint8_t HandlerC(Object* self) {
    if (Msg(self).number == msg::Init) gLog.push_back("C" + std::to_string(Arg1<uintptr_t>(self)));
    if (Msg(self).number == 41) return kHandledSelf;
    return kNotHandled;
}
uint8_t HandlerD(Object* self) {
    if (Msg(self).number == msg::Init) gLog.push_back("D" + std::to_string(Arg1<uintptr_t>(self)));
    if (Msg(self).number == 40) return Reply(self, ObjCallFrom(self, HandlerA) + 1);
    return kNotHandled;
}

const ClassDesc kA{sizeof(Probe), 32, &kRootClass, HandlerA, kInitBaseZero};
const ClassDesc kB{sizeof(Probe), 64, &kA, HandlerB, kInitBaseZero};
const ClassDesc kC{sizeof(Probe), 96, &kB, HandlerC, kInitBaseParam};
const ClassDesc kD{sizeof(Probe), 128, &kC, HandlerD, kInitBaseParam};
const ClassDesc kNoBase{sizeof(Probe), 32, &kRootClass, HandlerA, kInitNoBase};

uint8_t RootSpy(Object* self) {
    if (Msg(self).number == msg::Init) gLog.push_back("root");
    return kNotHandled;
}

TEST(Kernel, InitModesChooseWhatTheBasesGet) {
    gLog.clear();
    Object* d = ObjCreate(nullptr, &kD, 7);
    // D (mode 2) gives 7 to C, C (mode 2) gives 7 to B, B (mode 0) gives 0 to A.
    EXPECT_EQ(gLog, (std::vector<std::string>{"A0", "B7", "C7", "D7"}));
    EXPECT_EQ(d->classCount, 5);
    EXPECT_EQ(d->classId, 128);
    ObjDestroy(d);

    gLog.clear();
    Object* n = ObjCreate(nullptr, &kNoBase, 3);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A3"}));
    AddHandler(n, RootSpy, 1000);
    EXPECT_EQ(n->classCount, 3);
    EXPECT_EQ(n->handlers[2], RootSpy);
    EXPECT_EQ(n->handlers[3], nullptr);
    ObjDestroy(n);
}

TEST(Kernel, ResultsAndCallFrom) {
    Object* d = ObjCreate(nullptr, &kD, 0);
    EXPECT_EQ(ObjSend0(d, 40), 4001u);          // D asks A through ObjCallFrom, then adds one
    EXPECT_EQ(ObjSend0(d, 41), U(d));           // code 2: the result is the object
    EXPECT_EQ(ObjSend0(d, 42), 0u);             // nobody takes it
    EXPECT_EQ(ObjCallFrom(d, RootSpy), 0u);     // not in the list
    ObjDestroy(d);
}

uint8_t TopHandler(Object* self) {
    if (Msg(self).number == 50) return Reply(self, 77);
    return kNotHandled;
}
const ClassDesc kTop{sizeof(Object), 32, &kRootClass, TopHandler, kInitBaseZero};

TEST(Kernel, ForwardingClimbsToTheTopFlag) {
    Object* top = ObjCreate(nullptr, &kTop, 0);
    Object* mid = ObjCreate(top, &kRootClass, 0);
    Object* leaf = ObjCreate(mid, &kRootClass, 0);
    EXPECT_EQ(ObjSend0(leaf, 50 | send::Forward), 77u);
    top->flags |= kObjTop;
    mid->flags |= kObjTop;
    EXPECT_EQ(ObjSend0(leaf, 50 | send::Forward), 0u);
    ObjDestroy(top);
}

struct Named : Object {
    const char* name;
};
uint8_t NamedHandler(Object* self) {
    auto* n = static_cast<Named*>(self);
    if (Msg(self).number == msg::Init) n->name = Arg1<const char*>(self);
    if (Msg(self).number == 60) gLog.push_back(n->name);
    if (Msg(self).number == msg::Detach || Msg(self).number == msg::Closing ||
        Msg(self).number == msg::Release)
        gLog.push_back(std::string(n->name) + ":" + std::to_string(Msg(self).number));
    return kNotHandled;
}
const ClassDesc kNamed{sizeof(Named), 32, &kRootClass, NamedHandler, kInitBaseZero};

Object* MakeNamed(Object* parent, const char* name) {
    return ObjCreate(parent, &kNamed, U(name));
}

TEST(Kernel, BroadcastOrders) {
    Object* p = MakeNamed(nullptr, "p");
    Object* a = MakeNamed(p, "a");
    MakeNamed(a, "a1");
    MakeNamed(p, "b");
    gLog.clear();
    ObjSend0(p, 60 | send::Children);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p", "b", "a"}));
    gLog.clear();
    ObjSend0(p, 60 | send::Children | send::OldestFirst);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p", "a", "b"}));
    gLog.clear();
    ObjSend0(p, 60 | send::Subtree);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p", "b", "a", "a1"}));
    gLog.clear();
    ObjDestroy(p);
}

TEST(Kernel, HooksNotifyBeforeAndAfter) {
    Object* watched = MakeNamed(nullptr, "w");
    Object* before = MakeNamed(nullptr, "before");
    Object* after = MakeNamed(nullptr, "after");
    // 61 at the watched object becomes 60 at the targets.
    AddHook(watched, 61, 60, after, true);
    AddHook(watched, 61, 60, before, false);
    gLog.clear();
    ObjSend0(watched, 61);
    EXPECT_EQ(gLog, (std::vector<std::string>{"before", "after"}));
    RemoveHook(watched, after, 61, 60);
    RemoveHook(watched, before, 61, 60);
    gLog.clear();
    ObjSend0(watched, 61);
    EXPECT_TRUE(gLog.empty());
    ObjDestroy(watched);
    ObjDestroy(before);
    ObjDestroy(after);
}

// A handler that destroys its object and its parent while it runs.
bool gSawEnd = false;
uint8_t SelfDestroyer(Object* self) {
    if (Msg(self).number == 70) {
        ObjDestroy(self);
        ObjDestroy(Parent(self));
        gSawEnd = self->classId == kTornDown;   // torn down, not freed: still readable
        return kHandled;
    }
    return NamedHandler(self);
}
const ClassDesc kSelfDestroyer{sizeof(Named), 32, &kRootClass, SelfDestroyer, kInitBaseZero};

TEST(Kernel, DestroyFromInsideAHandlerWaitsForTheDispatch) {
    Object* p = MakeNamed(nullptr, "p");
    Object* k = ObjCreate(p, &kSelfDestroyer, U("k"));
    gLog.clear();
    gSawEnd = false;
    ObjSend0(k, 70);
    EXPECT_TRUE(gSawEnd);
    // The busy child got 2, 6, 5 while the parent went; the parent got 6, then 2 and 5.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p:6", "k:2", "k:6", "k:5", "p:2", "p:5"}));
}

}  // namespace
