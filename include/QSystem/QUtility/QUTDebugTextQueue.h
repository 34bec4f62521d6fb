// Short debug texts drawn with a font every frame by the display, each for a
// number of frames.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QKRHeap;
class QUTFont;

class QUTDebugTextQueue {
public:
    // The one queue, its entries on the heap (the current heap when none);
    // made once.
    static QUTDebugTextQueue* create(QUTFont* font, QKRHeap* heap);
    static QUTDebugTextQueue* getManager() { return sManager; }
    static void destroy();

    // Answers the old font; a null font leaves it unchanged.
    QUTFont* setFont(QUTFont* font);
    QUTFont* getFont() const { return mFont; }
    void setColor(GXColor color) { mColor = color; }
    void setVisible(bool on) { mVisible = on ? 1 : 0; }

    // Shows text at (x, y) for `frames` flushes. Longer text than 255 bytes is
    // cut.
    void enter(int x, int y, int frames, const char* text);
    // Draws every entry over the render mode's frame (or the given box) and
    // ages it; an entry whose frames run out is freed.
    void flush();
    void flush(int x, int y, int width, int height);
    std::uint32_t getEntryCount() const;

private:
    struct Entry {
        Entry* mNext;
        std::int16_t mX, mY;
        std::int16_t mFrames;
        std::int16_t mLength;
        char mText[1];
    };

    QUTDebugTextQueue(QUTFont* font, QKRHeap* heap) : mFont(font), mHeap(heap) {}
    ~QUTDebugTextQueue();

    Entry* mFirst = nullptr;
    QUTFont* mFont;
    GXColor mColor{255, 255, 255, 255};
    std::uint8_t mVisible = 1;
    QKRHeap* mHeap;

    static QUTDebugTextQueue* sManager;
};
