// Tree nodes and rings: circular doubly linked sibling rings entered through an owner's field.
#include "base/memory.h"
#include "kernel/object.h"

// The node is spliced in between the oldest member and the old entry, and the entry then moves to
// it, so rings run newest first and entry->prev is the oldest. Linking B to a ring holding only A
// gives entry B, with next and prev of both pointing at the other.
Node* NodeLink(Node** entry, Node* node) {
    Node* first = *entry;
    if (first) {
        node->next = first;
        node->prev = first->prev;
        first->prev->next = node;
        first->prev = node;
    } else {
        node->next = node->prev = node;
    }
    *entry = node;
    // NodeUnlink reaches the owner's field through this address, so the field must stay put while
    // the ring has members.
    node->entry = entry;
    return node;
}

Node* NodeAlloc(Node** entry, size_t size, uintptr_t tag) {
    auto* node = static_cast<Node*>(MemAlloc(size));
    node->tag = tag;
    return NodeLink(entry, node);
}

// Returns the successor, or null when the ring is now empty. An unlinked node has null links, so a
// second call changes nothing.
Node* NodeUnlink(Node* node) {
    Node** entry = node->entry;
    Node* next = node->next == node ? nullptr : node->next;
    if (next) {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    if (entry && *entry == node) *entry = next;
    node->next = node->prev = nullptr;
    node->parent = nullptr;
    node->entry = nullptr;
    return next;
}

Node* NodeFree(Node* node) {
    Node* next = NodeUnlink(node);
    MemFree(node);
    return next;
}

Node* RingFind(Node* first, NodeTest test, uintptr_t value) {
    Node* n = first;
    if (!n) return nullptr;
    do {
        if (test(n, value)) return n;
        n = n->next;
    } while (n != first);
    return nullptr;
}

// Starts at first->prev, so the oldest match wins, where RingFind returns the newest.
Node* RingFindBack(Node* first, NodeTest test, uintptr_t value) {
    if (!first) return nullptr;
    Node* n = first->prev;
    Node* stop = n;
    do {
        if (test(n, value)) return n;
        n = n->prev;
    } while (n != stop);
    return nullptr;
}

// Reads the entry afresh each round, so a visit may remove other members too.
void RingFreeAll(Node** entry, NodeVisit visit, uintptr_t value) {
    while (Node* n = *entry) {
        if (visit) visit(n, value);
        // The visit may already have taken the node out.
        if (*entry == n) NodeFree(n);
    }
}
