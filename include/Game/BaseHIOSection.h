// The base of the sections that keep a tree of debug-parameter nodes and a
// display of their own (the boot, title and demo sections and the games).
#pragma once

#include "Section.h"

class CNode;
class QFWDisplay;

namespace Game {

class BaseHIOSection : public Section {
public:
    explicit BaseHIOSection(QKRHeap* parentHeap);
    ~BaseHIOSection() override = default;

    // The debug-parameter root (null: none).
    void initHIO(CNode* root);
    void addHIONode(CNode* node);
    // Attaches the display (the section must not have one yet), makes a fader
    // over the render size, owns the display and makes it current.
    void setDisplay(QFWDisplay* display, int buffers);

    CNode* hioRoot = nullptr;
};

} // namespace Game
