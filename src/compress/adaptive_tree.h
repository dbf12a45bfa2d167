// Adaptive binary code trees: the entropy half of the packed stream format.
//
// A tree starts from leaf weights 1..n, is built once by repeatedly joining the two lightest
// parentless nodes (lower index wins a tie), and then adapts after every coded symbol by
// walking from the symbol's leaf to the root: a node whose weight reaches its parent's sibling
// trades places with it (with one corrective second-level swap), and every node on the way gains
// one. When the root reaches the rescale limit all weights are halved. The installer engine
// reads our streams with the same rule, so every step and tie-break here is part of the format.
#pragma once
#include <cstdint>

#include "kernel/object.h"

constexpr uint16_t kNoNode = 0xFFFF;

// 16 bytes, so a node never straddles a cache line and indexing is a shift.
struct TreeNode {
    int32_t weight;
    uint16_t index;      // the symbol of a leaf; an internal node's own position in the table
    uint16_t parent;     // kNoNode for the root
    uint16_t child[2];   // child 0 and child 1; kNoNode for a leaf
    uint32_t unused;
};

struct AdaptiveTree : Object {
    uint16_t symbolCount;
    int32_t nodeCount;
    int32_t rescaleLimit;
    uint16_t root;
    TreeNode* nodes;   // 2n nodes: leaves first (node i is symbol i), then internal nodes
};

extern const ClassDesc kAdaptiveTreeClass;

namespace tree {
constexpr uint16_t BuildTree = 384;
constexpr uint16_t UpdateTree = 385;
}  // namespace tree

inline AdaptiveTree* AsTree(Object* o) { return static_cast<AdaptiveTree*>(o); }
inline AdaptiveTree* TreeCreate(Object* parent, uint16_t symbols) {
    return AsTree(ObjCreate(parent, &kAdaptiveTreeClass, symbols));
}
inline void TreeBuild(AdaptiveTree* t) { ObjSend0(t, tree::BuildTree); }
inline void TreeUpdate(AdaptiveTree* t, unsigned symbol) { ObjSend1(t, tree::UpdateTree, symbol); }

// Back to the shape and weights of a fresh tree, as if destroyed and created anew.
void TreeReset(AdaptiveTree* t);

// The coders adapt after every symbol, so they call the rule directly instead of sending 385.
void UpdateTreeFor(AdaptiveTree* t, unsigned symbol);
// The pieces of the rule, for the encoder's walk that collects a code and updates at once:
// one swap step, and the halving once the root reaches the rescale limit.
void SwapTreeNodes(TreeNode* n, uint16_t a, uint16_t b, bool secondLevel);
// The same rule for the decoder, which knows the path from its walk down (path[0] the root,
// path[depth] the leaf): a swap never moves a node above the one swapped, so the path stays
// valid and the walk up needs no parent links.
void UpdateTreeAlong(AdaptiveTree* t, const uint16_t* path, unsigned depth);
constexpr unsigned kMaxTreeDepth = 273;   // 274 leaves at most
// The rest of the rule after a walk down to depth `depth` (at most 63) that has already added
// one to every node of the path and set bit k of `swaps` when the node at depth - k passed the
// swap test, made on the weights from before the walk (bits for depths 0 and 1 are ignored).
// Those tests stay true to the rule: a swap at depth d changes only weights inside the subtree
// of the node at d - 2, below every test still to come, and the nodes it touches are off the
// path. So the deepest marked depth swaps, its parent gives back its one (the rule skips it)
// and the next test counts two levels up.
void FinishTreeUpdate(AdaptiveTree* t, const uint16_t* path, unsigned depth, uint64_t swaps);
// Every weight halved: the rule's rescale, once the root reaches the limit. The test is inline,
// as the coders make it after every symbol and it is true about once in 256.
void HalveTree(AdaptiveTree* t);
inline void RescaleTree(AdaptiveTree* t) {
    if (t->nodes[t->root].weight >= t->rescaleLimit) HalveTree(t);
}

// Number of bits of a symbol's current code (its leaf's depth).
unsigned TreeCodeLength(const AdaptiveTree* t, unsigned symbol);
inline int32_t TreeRootWeight(const AdaptiveTree* t) { return t->nodes[t->root].weight; }
