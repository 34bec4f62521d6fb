// The game's layout screens: a layout (Q2DScreen) plus callback nodes, each
// bound to one pane, that run every frame (counters, gauges, animated icons,
// message boxes). `Mgr_tuning` draws the whole layout slightly shrunk about
// the frame centre, as the HUD screens and the cutscene message window do.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/Q2D/Q2DScreen.h"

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

class Mgr : public Q2DScreen {
public:
    Mgr() { callbacks.name = "callbacks"; }
    // The nodes live in their creator's heap; only the list goes.
    ~Mgr() override { callbacks.child = nullptr; }

    // Binds the node to the layout's pane of the tag and appends it; null
    // (and the node left unbound) when the layout has no such pane.
    Q2DPane* addCallBack(std::uint64_t tag, CallBackNode* node);
    // The same for a pane the caller already has.
    void addCallBackPane(Q2DPane* pane, CallBackNode* node);
    // The nodes' updates; a screen with steps of its own runs them around.
    virtual void update();
    // The layout at (0, 0) with the context, then every node.
    virtual void draw(Graphics& gfx, Q2DGrafContext& context);

    CNode callbacks;

protected:
    void drawLayoutAndNodes(Graphics& gfx, Q2DGrafContext& context);

private:
    void bind(Q2DPane* pane, CallBackNode* node);
};

class Mgr_tuning : public Mgr {
public:
    // Scale and shift are set again on every draw: values set on the root
    // pane by other means do not survive.
    void draw(Graphics& gfx, Q2DGrafContext& context) override;

    float scaleX = 0.95f;
    float scaleY = 0.95f;
    float offsetX = -15.2f;
    float offsetY = -15.2f;
};

} // namespace Z2DScreen
