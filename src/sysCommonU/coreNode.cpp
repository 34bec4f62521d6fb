/*
 * Passes update, draw and displayInfo down a tree of nodes, parent before child and in list order.
 */
#include "Node.h"

#include "pc_port/bramlow_stubs/os/os_report.h"

namespace {
// The casts check nothing at run time, so every object linked into children has to be a Node.
Node* nodeOf(QSUPtrLink* link) { return static_cast<Node*>(static_cast<CoreNode*>(link->getObjectPtr())); }
} // namespace

void Node::update() {
    // The next link is read after the child's update, so a child must not unlink itself there.
    for (QSUPtrLink* l = children.getFirstLink(); l; l = l->getNext()) nodeOf(l)->update();
}

void Node::draw(Graphics* gfx) {
    for (QSUPtrLink* l = children.getFirstLink(); l; l = l->getNext()) nodeOf(l)->draw(gfx);
}

void Node::displayInfo(int depth) {
    pc_os_report("%*s[%s]\n", depth > 0 ? depth * 4 : 0, "", name);
    for (QSUPtrLink* l = children.getFirstLink(); l; l = l->getNext()) nodeOf(l)->displayInfo(depth + 1);
}
