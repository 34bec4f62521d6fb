// Callback nodes of the game's layout screens: extra work bound to single
// panes of a layout (counters, gauges, animated icons, messages) that the
// screen runs every frame. The layout screen that holds them comes with the
// screen framework.
#pragma once

#include "CNode.h"

class Graphics;
class Q2DGrafContext;
class Q2DPane;

namespace Z2DScreen {

class Node : public CNode {
public:
    // Per frame.
    virtual void update() {}
    virtual void draw(Graphics&, Q2DGrafContext&) {}
    // Once, when the node is bound to its pane.
    virtual void doInit() {}
};

// A node that works on one pane of the layout.
class CallBackNode : public Node {
public:
    Q2DPane* pane = nullptr;
};

} // namespace Z2DScreen
