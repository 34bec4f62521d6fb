// The named node of an intrusive tree. A node carries its own sibling, parent
// and child links, so building a tree never allocates. Destroying a node does
// not unlink it: owners call removeFromParent and deal with the children.
#pragma once

class CNode {
public:
    // Constant so that static objects built on nodes (parameter lists, managers)
    // are complete before any initialiser of the program runs.
    constexpr CNode() : next(nullptr), prev(nullptr), parent(nullptr), child(nullptr), name("CNode") {}
    virtual ~CNode() {}
    // Number of nodes in the child chain.
    virtual int getChildCount();

    // Appends at the tail of the child chain. A node that heads a chain brings
    // the chain along; only the head gets its parent set.
    void add(CNode* child);
    // Inserts at the head of the child chain.
    void addHead(CNode* child);
    // Appends `other` (with the chain that follows it) after the last sibling
    // of this node's chain. Parents are not touched.
    void concat(CNode* other);
    void removeFromParent();
    // The child at a zero-based index; null at index == child count.
    CNode* getChildAt(int index);
    // Nodes from this one to the end of its sibling chain, itself included.
    int getChainLength();

    CNode* next;
    CNode* prev;
    CNode* parent;
    CNode* child;
    const char* name;
};
