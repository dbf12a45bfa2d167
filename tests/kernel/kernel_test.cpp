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
    if (Msg(self).number == 60 || Msg(self).number == 61) gLog.push_back(n->name);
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
    Object* before2 = MakeNamed(nullptr, "before2");
    Object* after2 = MakeNamed(nullptr, "after2");
    // 61 at the watched object becomes 60 at the targets; each group runs newest first.
    AddHook(watched, 61, 60, after, true);
    AddHook(watched, 61, 60, before, false);
    AddHook(watched, 61, 60, after2, true);
    AddHook(watched, 61, 60, before2, false);
    AddHook(watched, 62, 60, before, false);     // another watched number: not notified
    gLog.clear();
    ObjSend0(watched, 61);
    EXPECT_EQ(gLog, (std::vector<std::string>{"before2", "before", "w", "after2", "after"}));
    // Removal takes the target first, the packed numbers second.
    RemoveHook(watched, after, 61, 60);
    RemoveHook(watched, before, 61, 60);
    RemoveHook(watched, after2, 61, 60);
    RemoveHook(watched, before2, 61, 60);
    gLog.clear();
    ObjSend0(watched, 61);
    EXPECT_EQ(gLog, (std::vector<std::string>{"w"}));
    ObjDestroy(watched);
    ObjDestroy(before);
    ObjDestroy(after);
    ObjDestroy(before2);
    ObjDestroy(after2);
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

// The child destroys only its parent while handling 71: it is torn down and cut loose at once,
// its own child goes when the child's dispatch ends.
uint8_t ParentDestroyer(Object* self) {
    if (Msg(self).number == 71) {
        Object* parent = Parent(self);
        if (Arg1<bool>(self)) ObjDestroy(self);
        ObjDestroy(parent);
        gLog.push_back(self->classId == kTornDown && !Parent(self) ? "k detached" : "k attached");
        return kHandled;
    }
    return NamedHandler(self);
}
const ClassDesc kParentDestroyer{sizeof(Named), 32, &kRootClass, ParentDestroyer, kInitBaseZero};

TEST(Kernel, DestroyingTheParentOfADispatchingChild) {
    for (uintptr_t selfToo : {0, 1}) {
        SCOPED_TRACE(selfToo ? "the child destroys itself first" : "the child destroys only its parent");
        Object* p = MakeNamed(nullptr, "p");
        Object* k = ObjCreate(p, &kParentDestroyer, U("k"));
        MakeNamed(k, "g");
        gLog.clear();
        ObjSend1(k, 71, selfToo);
        EXPECT_EQ(gLog, (std::vector<std::string>{"p:6", "k:2", "k:6", "k:5", "p:2", "p:5", "k detached",
                                                  "g:6", "g:2", "g:5"}));
    }
}

// Children whose name starts with 'x' destroy themselves while handling the broadcast copy.
uint8_t Quitter(Object* self) {
    if (Msg(self).number == 62) {
        const char* name = static_cast<Named*>(self)->name;
        gLog.push_back(name);
        if (name[0] == 'x') ObjDestroy(self);
        return kHandled;
    }
    if (Msg(self).number == msg::Init) static_cast<Named*>(self)->name = Arg1<const char*>(self);
    return kNotHandled;
}
const ClassDesc kQuitter{sizeof(Named), 32, &kRootClass, Quitter, kInitBaseZero};

TEST(Kernel, BroadcastSurvivesChildrenDestroyingThemselves) {
    struct Case {
        uint32_t code;
        std::vector<const char*> created;   // oldest first
        std::vector<std::string> visited;
        std::string left;                   // the children that remain, newest first
    };
    const Case cases[] = {
        {62 | send::Children, {"a", "x1", "x2"}, {"x2", "x1", "a"}, "a"},
        {62 | send::Children | send::OldestFirst, {"x0", "b", "x1"}, {"x0", "b", "x1"}, "b"},
        {62 | send::Subtree, {"x0", "c"}, {"c", "x0"}, "c"},
    };
    for (const Case& c : cases) {
        Object* p = MakeNamed(nullptr, "p");
        for (const char* name : c.created) ObjCreate(p, &kQuitter, U(name));
        gLog.clear();
        ObjSend0(p, c.code);
        EXPECT_EQ(gLog, c.visited);
        std::string left;
        Object* first = FirstChild(p);
        for (Object* k = first; k; k = k->next == first ? nullptr : static_cast<Object*>(k->next))
            left += static_cast<Named*>(k)->name;
        EXPECT_EQ(left, c.left);
        ObjDestroy(p);
    }
}

// Answers 40 and 42 with 9, so its place in the handler list shows in the answers.
uint8_t Extra(Object* self) {
    if (Msg(self).number == 40 || Msg(self).number == 42) return Reply(self, 9);
    return kNotHandled;
}

TEST(Kernel, AddHandlerPositions) {
    struct Case {
        unsigned position;
        unsigned index;          // where it lands in D, C, B, A, root
        uintptr_t answer40, answer42;
    };
    const Case cases[] = {
        {0, 0, 9, 9},            // before every class handler
        {1, 1, 4001, 9},         // after D, which answers 40 itself
        {5, 5, 4001, 9},         // the class count: just before the end
        {1000, 5, 4001, 9},      // clamped to the same place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Object* d = ObjCreate(nullptr, &kD, 0);
        AddHandler(d, Extra, c.position);
        EXPECT_EQ(d->classCount, 6);
        EXPECT_EQ(d->handlers[c.index], Extra);
        EXPECT_EQ(d->handlers[6], nullptr);
        EXPECT_EQ(ObjSend0(d, 40), c.answer40);
        EXPECT_EQ(ObjSend0(d, 42), c.answer42);
        ObjDestroy(d);
    }
}

// 90 reads three list items; 80 passes its own message on as 81, whose handler reads arguments.
uint8_t ArgsHandler(Object* self) {
    Message& m = Msg(self);
    switch (m.number) {
    case 80: return Reply(self, ObjSend0(self, 81 | send::Reuse) + 1);
    case 81: return Reply(self, Arg1(m) * 100 + Arg2(m) * 10 + Arg3(m));
    case 90: return Reply(self, m.list[0] * 100 + m.list[1] * 10 + *reinterpret_cast<int*>(m.list[2]));
    case 91: return Reply(self, m.list[0] + m.list[1]);
    default: return NamedHandler(self);
    }
}
const ClassDesc kArgs{sizeof(Named), 32, &kRootClass, ArgsHandler, kInitBaseZero};

TEST(Kernel, ArgumentListsAndReusedMessages) {
    Object* o = ObjCreate(nullptr, &kArgs, U("o"));
    int seven = 7;
    // Narrow integers and pointers mixed in one list.
    EXPECT_EQ(ObjSendList(o, 90, 3, 1, uint8_t(2), &seven), 127u);
    EXPECT_EQ(ObjSendList(o, 91, 2, -1, 3), 2u);
    EXPECT_EQ(ObjSendList(o, 91, 2, uint64_t(1) << 40, 5), (uintptr_t(1) << 40) + 5);

    // 81 sees 80's arguments; 80 itself is still 80 afterwards, as its after-hook shows.
    Object* target = MakeNamed(nullptr, "hooked");
    AddHook(o, 80, 60, target, true);
    AddHook(o, 81, 60, target, true);
    gLog.clear();
    EXPECT_EQ(ObjSend3(o, 80, 1, 2, 3), 124u);
    EXPECT_EQ(gLog, (std::vector<std::string>{"hooked", "hooked"}));
    // Outside any dispatch there is nothing to reuse: a fresh, empty message goes.
    EXPECT_EQ(ObjSend0(o, 81 | send::Reuse), 0u);
    ObjDestroy(o);
    ObjDestroy(target);
}

}  // namespace
