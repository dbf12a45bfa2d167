// Adaptive code trees: building, the update rule and the tree class.
#include "compress/adaptive_tree.h"

#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/memory.h"
#include "kernel/root.h"

namespace {

constexpr int32_t kRescaleLimit = 512;

inline uint16_t OtherChild(const TreeNode& parent, uint16_t child) {
    return uint16_t(parent.child[0] ^ parent.child[1] ^ child);
}

inline void ReplaceChild(TreeNode& parent, uint16_t old, uint16_t now) {
    parent.child[parent.child[1] == old] = now;
}

// Trades the places of a (under pa) and b (under pb). With the second-level flag, b's heavier
// child then trades places with a's old sibling when it outweighs it, and b's weight takes the
// difference (its subtree changed); that inner swap has the flag clear, so at most two swaps
// happen per step.
// IN assertion: a and b have different parents and neither is an ancestor of the other.
inline void SwapUnder(TreeNode* n, uint16_t a, uint16_t pa, uint16_t b, uint16_t pb, bool secondLevel) {
    uint16_t sa = OtherChild(n[pa], a);
    uint16_t c = kNoNode;
    if (n[b].child[0] != kNoNode)
        c = n[b].child[n[n[b].child[0]].weight <= n[n[b].child[1]].weight];
    ReplaceChild(n[pa], a, b);
    ReplaceChild(n[pb], b, a);
    n[a].parent = pb;
    n[b].parent = pa;
    if (secondLevel && c != kNoNode && n[c].weight > n[sa].weight) {
        n[b].weight += n[sa].weight - n[c].weight;
        SwapUnder(n, c, b, sa, pa, false);
    }
}

}  // namespace

void SwapTreeNodes(TreeNode* n, uint16_t a, uint16_t b, bool secondLevel) {
    SwapUnder(n, a, n[a].parent, b, n[b].parent, secondLevel);
}

namespace {

// Joins the two lightest parentless nodes until one root is left; among equal weights the lower
// index counts as lighter. Joined nodes come out in order of weight, so two queues (the leaves
// by weight and index, the joined nodes in creation order) always hold the lightest node at one
// of their fronts: a build costs a pass over the nodes instead of a scan per join, which matters
// because every fresh Compressor builds three trees.
void BuildFromWeights(AdaptiveTree* t) {
    TreeNode* n = t->nodes;
    const int32_t leaves = int32_t(t->symbolCount);
    const int32_t total = 2 * leaves - 1;
    for (int32_t i = 0; i < 2 * leaves; ++i) n[i].parent = kNoNode;
    uint16_t* order = MemNew<uint16_t>(size_t(leaves) + 1);
    for (int32_t i = 0; i < leaves; ++i) order[i] = uint16_t(i);
    // Insertion sort: the leaves of a fresh tree are in order already.
    for (int32_t i = 1; i < leaves; ++i) {
        uint16_t x = order[i];
        int32_t j = i;
        for (; j > 0 && n[order[j - 1]].weight > n[x].weight; --j) order[j] = order[j - 1];
        order[j] = x;
    }
    int32_t nextLeaf = 0;
    int32_t nextJoined = leaves;
    t->nodeCount = leaves;
    auto takeLightest = [&]() -> uint16_t {
        bool leaf = nextLeaf < leaves &&
                    (nextJoined >= t->nodeCount || n[order[nextLeaf]].weight <= n[nextJoined].weight);
        return leaf ? order[nextLeaf++] : uint16_t(nextJoined++);
    };
    while (t->nodeCount < total) {
        uint16_t first = takeLightest();
        uint16_t second = takeLightest();
        TreeNode& joined = n[t->nodeCount];
        joined.weight = n[first].weight + n[second].weight;
        joined.index = uint16_t(t->nodeCount);
        joined.parent = kNoNode;
        joined.child[0] = first;
        joined.child[1] = second;
        n[first].parent = uint16_t(t->nodeCount);
        n[second].parent = uint16_t(t->nodeCount);
        ++t->nodeCount;
    }
    MemFree(order);
    t->root = uint16_t(total - 1);
}

// A fresh tree of n symbols: leaves weigh 1..n, joined as the build joins them.
void BuildFresh(TreeNode* nodes, uint16_t symbols) {
    AdaptiveTree t{};
    t.symbolCount = symbols;
    t.nodes = nodes;
    for (unsigned i = 0; i < 2u * symbols; ++i) {
        nodes[i] = TreeNode{};
        nodes[i].child[0] = kNoNode;
        nodes[i].child[1] = kNoNode;
        nodes[i].parent = kNoNode;
    }
    for (unsigned i = 0; i < symbols; ++i) {
        nodes[i].index = uint16_t(i);
        nodes[i].weight = int32_t(i + 1);
    }
    BuildFromWeights(&t);
}

// Every compressor and reader starts its three trees alike, and a build starts them once per
// file: the fresh tables are built once per alphabet size and copied from then on.
struct FreshTable {
    uint16_t symbols;
    std::unique_ptr<TreeNode[]> nodes;
};

const TreeNode* FreshNodes(uint16_t symbols) {
    static std::mutex lock;
    static std::vector<FreshTable> tables;
    std::lock_guard<std::mutex> hold(lock);
    for (const FreshTable& f : tables)
        if (f.symbols == symbols) return f.nodes.get();
    // Kept for the life of the process, like the alphabets themselves; freed at its exit.
    auto nodes = std::make_unique<TreeNode[]>(2 * size_t(symbols));
    BuildFresh(nodes.get(), symbols);
    tables.push_back(FreshTable{symbols, std::move(nodes)});
    return tables.back().nodes.get();
}

void CopyFresh(AdaptiveTree* t) {
    std::memcpy(t->nodes, FreshNodes(t->symbolCount), 2 * size_t(t->symbolCount) * sizeof(TreeNode));
    t->nodeCount = 2 * int32_t(t->symbolCount) - 1;
    t->root = uint16_t(t->nodeCount - 1);
}

uint8_t TreeInit(AdaptiveTree* t, uint16_t symbols) {
    t->symbolCount = symbols;
    t->rescaleLimit = kRescaleLimit;
    t->nodes = MemNew<TreeNode>(2 * size_t(symbols));
    CopyFresh(t);
    return kHandled;
}

uint8_t TreeRelease(AdaptiveTree* t) {
    MemFree(t->nodes);
    return kNotHandled;
}

uint8_t TreeHandler(Object* self) {
    AdaptiveTree* t = AsTree(self);
    switch (Msg(self).number) {
    case msg::Init:          return TreeInit(t, Arg1<uint16_t>(self));
    case msg::Release:       return TreeRelease(t);
    case tree::BuildTree:    return BuildFromWeights(t), kHandled;
    case tree::UpdateTree:   return UpdateTreeFor(t, Arg1<unsigned>(self)), kHandledSelf;
    default:                 return kNotHandled;
    }
}

}  // namespace

const ClassDesc kAdaptiveTreeClass{sizeof(AdaptiveTree), 384, &kRootClass, TreeHandler,
                                   kInitBaseZero};

void TreeReset(AdaptiveTree* t) { CopyFresh(t); }

void UpdateTreeFor(AdaptiveTree* t, unsigned symbol) {
    TreeNode* n = t->nodes;
    uint16_t x = uint16_t(symbol);
    while (x != kNoNode) {
        uint16_t p = n[x].parent;
        if (p != kNoNode) {
            uint16_t g = n[p].parent;
            if (g != kNoNode) {
                uint16_t u = OtherChild(n[g], p);
                if (n[u].weight <= n[x].weight) SwapTreeNodes(n, x, u, true);
            }
        }
        n[x].weight += 1;
        x = n[x].parent;   // after a swap this is the grandparent: the old parent is skipped
    }
    RescaleTree(t);
}

void UpdateTreeAlong(AdaptiveTree* t, const uint16_t* path, unsigned depth) {
    TreeNode* n = t->nodes;
    int i = int(depth);
    while (i >= 2) {
        const uint16_t x = path[i], p = path[i - 1], g = path[i - 2];
        const uint16_t u = OtherChild(n[g], p);
        if (n[u].weight <= n[x].weight) {
            SwapTreeNodes(n, x, u, true);
            ++n[x].weight;
            i -= 2;   // x now hangs under g: the old parent is skipped
        } else {
            ++n[x].weight;
            i -= 1;
        }
    }
    for (; i >= 0; --i) ++n[path[i]].weight;
    RescaleTree(t);
}

void FinishTreeUpdate(AdaptiveTree* t, const uint16_t* path, unsigned depth, uint64_t swaps) {
    TreeNode* n = t->nodes;
    swaps &= depth >= 2 ? (uint64_t(2) << (depth - 2)) - 1 : 0;
    while (swaps) {
        const unsigned k = unsigned(std::countr_zero(swaps));
        const unsigned d = depth - k;
        const uint16_t x = path[d], p = path[d - 1], g = path[d - 2];
        // The parents come from the path, not from the nodes.
        SwapUnder(n, x, p, OtherChild(n[g], p), g, true);
        --n[p].weight;
        swaps &= ~((uint64_t(4) << k) - 1);   // depth d - 1 is skipped
    }
    RescaleTree(t);
}

void HalveTree(AdaptiveTree* t) {
    const int32_t used = 2 * int32_t(t->symbolCount) - 1;
    for (int32_t i = 0; i < used; ++i) t->nodes[i].weight >>= 1;
}

unsigned TreeCodeLength(const AdaptiveTree* t, unsigned symbol) {
    unsigned length = 0;
    for (uint16_t x = uint16_t(symbol); t->nodes[x].parent != kNoNode; x = t->nodes[x].parent)
        ++length;
    return length;
}
