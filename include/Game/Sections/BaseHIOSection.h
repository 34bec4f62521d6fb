// Defined in src/sysVTU.
// The base of the sections that keep a tree of debug-parameter nodes and a
// display of their own (the boot, title and demo sections and the games).
#pragma once

#include "CNode.h"
#include "Section.h"

class Controller;
class QFWDisplay;

namespace Game {

class BaseHIOSection;

// The root of a section's debug-parameter tree.
class HIORootNode : public CNode {
public:
    explicit HIORootNode(BaseHIOSection* owner) : section(owner) { name = "system"; }
    ~HIORootNode() override = default;

    BaseHIOSection* section;
};

class BaseHIOSection : public Section {
public:
    // The section's heap must be in one piece when the section starts: a
    // hole there means an earlier section left memory behind.
    explicit BaseHIOSection(QKRHeap* parentHeap);
    ~BaseHIOSection() override;

    // The debug-parameter root; null makes a root of this section ("system").
    virtual void initHIO(CNode* root);
    virtual void refreshHIO() {}
    // Children are owned by whoever made them, not by the root.
    void addGenNode(CNode* node);
    void addHIONode(CNode* node) { addGenNode(node); }
    // Attaches the display (the section must not have one yet, and it must
    // be given), makes a fader over the render size, owns the display, makes
    // it current and sets the frame rate.
    void setDisplay(QFWDisplay* display, int frameRate);

protected:
    // The hook-only form: no heap check, no pad.
    BaseHIOSection() = default;

public:
    // Stops when the heap's largest free block is not all of its free space.
    static void checkHeapInOnePiece(QKRHeap* heap);

    CNode* hioRoot = nullptr;
    // Pad of the fourth port, for debugging.
    Controller* debugController = nullptr;
};

} // namespace Game
