// The rendering processor of the game's message layer: lays one message out
// and draws it with the message font.
#pragma once

#include <cstdint>

class QUTFont;

namespace Z2QME {

class TReference;

class TRenderingProcessor {
public:
    explicit TRenderingProcessor(TReference* reference);

    void setFont(QUTFont* font_) { font = font_; }

    // Positions the processor at the start of message (group, index).
    void resetToMessage(uint16_t group, uint16_t index);
    // Clears what the last pass left (positions, select and return stacks).
    void resetProcessing();
    // Makes message (group, index) the one the next pass walks.
    void selectMessage(uint16_t group, uint16_t index);
    // Walks the selected message to its end, drawing it.
    void processToEnd();

    TReference* reference;
    QUTFont* font = nullptr;
    QUTFont* drawFont = nullptr; // the font the characters are drawn with
};

} // namespace Z2QME
