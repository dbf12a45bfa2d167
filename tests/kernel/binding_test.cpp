#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/binding.h"

namespace {

std::vector<std::string> gLog;

// A box with geometry fields; it logs the messages 200 and up with its name and its left edge,
// so a notification shows whether it came before the field was written.
struct Box : Object {
    const char* name;
    uint32_t left, top, width, height;
};

uint8_t BoxHandler(Object* self) {
    auto* b = static_cast<Box*>(self);
    Message& m = Msg(self);
    if (m.number == msg::Init) b->name = Arg1<const char*>(self);
    if (m.number >= 200) gLog.push_back(std::string(b->name) + ":" + std::to_string(m.number) + "@" +
                                        std::to_string(int32_t(b->left)));
    return kNotHandled;
}
const ClassDesc kBox{sizeof(Box), 32, &kRootClass, BoxHandler, kInitBaseZero};

class Bindings : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    void TearDown() override { ObjDestroy(root_); }
    Box* MakeBox(const char* name, uint32_t left = 0) {
        auto* b = static_cast<Box*>(ObjCreate(root_, &kBox, U(name)));
        b->left = left;
        return b;
    }
    // Moves a box the way a window moves itself: write the field, then Recompute.
    static void Move(Box* b, uint32_t left) {
        b->left = left;
        Recompute(b);
    }
    Object* root_ = ObjCreate(nullptr, &kRootClass, 0);
};

TEST_F(Bindings, Formulas) {
    struct Case {
        const char* what;
        int32_t source;
        std::function<void(BindRule&, Box*)> formula;
        int32_t expected;
    };
    const Case cases[] = {
        {"half minus four", 100, [](BindRule& r, Box* s) { r.Load(s, &s->left).Div(2).Add(-4); }, 46},
        {"fifty percent", 300, [](BindRule& r, Box* s) { r.Load(s, &s->left).Percent(50); }, 150},
        {"max after a load", 4, [](BindRule& r, Box* s) { r.Load(s, &s->left).Max(10); }, 10},
        {"min", 40, [](BindRule& r, Box* s) { r.Load(s, &s->left).Min(10); }, 10},
        {"signed division", -100, [](BindRule& r, Box* s) { r.Load(s, &s->left).Div(3); }, -33},
        {"percent keeps 32 bits", 100000, [](BindRule& r, Box* s) { r.Load(s, &s->left).Percent(50000); },
         int32_t(uint32_t(100000u * 50000u) / 100)},
        {"two sources", 30, [](BindRule& r, Box* s) { r.Load(s, &s->left).AddField(s, &s->width).Add(1); }, 38},
        {"subtract and min", 30,
         [](BindRule& r, Box* s) { r.Load(s, &s->left).SubField(s, &s->width).MinField(s, &s->top); }, 5},
        // Five opcodes: the fifth sits in a second opcode item behind the operands of the first.
        {"second opcode item", 10,
         [](BindRule& r, Box* s) { r.Load(s, &s->left).Add(1).Add(2).Add(3).Add(4); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box* s = MakeBox("s", uint32_t(c.source));
        s->width = 7;
        s->top = 5;
        Box* a = MakeBox("a");
        BindRule rule(a, &a->left);
        c.formula(rule, s);
        EXPECT_TRUE(rule.Bind());
        EXPECT_EQ(int32_t(a->left), c.expected);
        ObjDestroy(a);
        ObjDestroy(s);
    }
}

TEST_F(Bindings, RawDescription) {
    // Formula 9, 2 with d = 2, 0 with -4, 7: the divisor rides in the opcode item, the end opcode
    // is the item after the last operand.
    Box* s = MakeBox("s", 100);
    Box* a = MakeBox("a");
    const uintptr_t d[] = {BindHeader(4, 1, 0, 0), U(&a->left), U(s), 0x00020209, U(&s->left), uint32_t(-4), 7};
    EXPECT_TRUE(BindDescription(a, d, std::size(d)));
    EXPECT_EQ(a->left, 46u);
    Move(s, 200);
    EXPECT_EQ(a->left, 96u);
}

TEST_F(Bindings, ChangesTravelFromSourceToDependant) {
    Box* b = MakeBox("b", 100);
    Box* a = MakeBox("a");
    Box* c = MakeBox("c");
    ASSERT_TRUE(BindRule(a, &a->left, 201).Load(b, &b->left).Add(-18).Bind());
    ASSERT_TRUE(BindRule(c, &c->left).Load(a, &a->left).Bind());
    EXPECT_EQ(a->left, 82u);
    EXPECT_EQ(c->left, 82u);
    gLog.clear();
    Move(b, 50);
    EXPECT_EQ(a->left, 32u);
    EXPECT_EQ(c->left, 32u);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:201@82"}));   // told before the write
    // Moving the dependant alone does not move its source.
    Move(a, 7);
    EXPECT_EQ(b->left, 50u);
    // Binding the field again replaces the old binding.
    Box* d = MakeBox("d", 1000);
    ASSERT_TRUE(BindRule(a, &a->left).Load(d, &d->left).Bind());
    EXPECT_EQ(a->left, 1000u);
    Move(b, 60);
    EXPECT_EQ(a->left, 1000u);
    EXPECT_EQ(FindBinding(b, &b->left), nullptr);   // nobody reads b any more
}

TEST_F(Bindings, CyclesAreRefused) {
    Box* a = MakeBox("a", 1);
    Box* b = MakeBox("b", 2);
    Box* c = MakeBox("c", 3);
    ASSERT_TRUE(BindRule(a, &a->left).Load(b, &b->left).Bind());
    EXPECT_FALSE(BindRule(b, &b->left).Load(a, &a->left).Bind());
    EXPECT_FALSE(BindRule(a, &a->top).Load(a, &a->top).Bind());
    ASSERT_TRUE(BindRule(c, &c->left).Load(a, &a->left).Bind());
    EXPECT_FALSE(BindRule(b, &b->left).Load(c, &c->left).Bind());
    EXPECT_EQ(b->left, 2u);
    EXPECT_EQ(FindBinding(a, &a->top), nullptr);
    // The refused bindings left the accepted ones working.
    Move(b, 9);
    EXPECT_EQ(a->left, 9u);
    EXPECT_EQ(c->left, 9u);
    // Two paths to the same record are no cycle.
    ASSERT_TRUE(BindRule(c, &c->top).Load(a, &a->left).AddField(b, &b->left).Bind());
    EXPECT_EQ(c->top, 18u);
    Box* e = MakeBox("e", 4);
    EXPECT_TRUE(BindRule(b, &b->left).Load(e, &e->left).Bind());
    EXPECT_EQ(c->top, 8u);
}

TEST_F(Bindings, SilentBindingKeepsTheValueInTheRecordOnly) {
    Box* b = MakeBox("b", 100);
    Box* a = MakeBox("a", 5);
    ASSERT_TRUE(BindRule(a, &a->left, 201).Load(b, &b->left).Add(1).Silent().Bind());
    Move(b, 200);
    EXPECT_EQ(a->left, 5u);
    EXPECT_EQ(BindingValue(FindBinding(a, &a->left)), 201u);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(Bindings, WatchModeSendsItsMessageOnAnyChange) {
    Box* b = MakeBox("b", 1);
    Box* c = MakeBox("c", 2);
    Box* a = MakeBox("a", 3);
    ASSERT_TRUE(BindRule(a, &a->height).Watch(210).Watched(b, &b->left).Watched(c, &c->left).Bind());
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:210@3"}));   // the first check sees a change
    gLog.clear();
    Recompute(b);                                              // nothing changed
    EXPECT_TRUE(gLog.empty());
    Move(c, 4);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a:210@3"}));
}

TEST_F(Bindings, DestroyingEitherSideUnbinds) {
    Box* b = MakeBox("b", 100);
    Box* a = MakeBox("a");
    Box* c = MakeBox("c");
    ASSERT_TRUE(BindRule(a, &a->left).Load(b, &b->left).Bind());
    ASSERT_TRUE(BindRule(c, &c->left).Load(b, &b->left).Add(1).Bind());
    ObjDestroy(b);
    EXPECT_EQ(FindBinding(a, &a->left), nullptr);
    EXPECT_EQ(a->left, 100u);
    EXPECT_EQ(c->left, 101u);

    Box* d = MakeBox("d", 5);
    ASSERT_TRUE(BindRule(a, &a->top).Load(d, &d->left).Bind());
    ObjDestroy(a);
    EXPECT_EQ(FindBinding(d, &d->left), nullptr);   // its only reader went
    Move(d, 6);
}

TEST_F(Bindings, CascadeFollowsTheDependants) {
    Box* b = MakeBox("b", 10);
    Box* a = MakeBox("a");
    Box* c = MakeBox("c");
    ASSERT_TRUE(BindRule(a, &a->left).Load(b, &b->left).Bind());
    ASSERT_TRUE(BindRule(c, &c->left).Load(a, &a->left).Bind());
    ASSERT_TRUE(BindRule(c, &c->top).Load(b, &b->left).Bind());
    gLog.clear();
    Cascade(b, 220, &b->left);
    // c hears it once per dependency: through a and directly.
    EXPECT_EQ(gLog, (std::vector<std::string>{"b:220@10", "c:220@10", "a:220@10", "c:220@10"}));
}

}  // namespace
