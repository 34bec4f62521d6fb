// A small tree of named nodes whose update, draw and print operations recurse
// over the children. The child list holds the children's own links.
#pragma once

#include "QSystem/QSupport/QSUPtrList.h"

class Graphics;

// The data part of a Node.
class CoreNode {
public:
    explicit CoreNode(const char* name_) : name(name_), children(true), link(this) {}

    const char* name;
    QSUPtrList children; // links of the children
    QSUPtrLink link;     // this node's link in its parent's children
};

class Node : public CoreNode {
public:
    explicit Node(const char* name_) : CoreNode(name_) {}

    // Each walks the children in list order, depth first.
    virtual void update();
    virtual void draw(Graphics* gfx);
    // Prints four blanks per depth and "[name]" through the debug report,
    // then the children one level deeper.
    virtual void displayInfo(int depth);
    // After the three operations, where a derived tree (the heap status
    // display's) puts its own destructor, so that a node deleted through this
    // base still runs the derived one.
    virtual ~Node() = default;
};
