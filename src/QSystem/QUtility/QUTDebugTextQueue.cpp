/*
 * Keeps short-lived texts in a linked list and draws them over the picture, each for the number of
 * flushes it was entered with. enter() copies a text into a new entry at the end of the list;
 * flush() draws the list in order, counts each entry down and frees those that have run out. The
 * single queue is made by create(), and its entries come from the heap chosen there.
 */
#include "QSystem/QUtility/QUTDebugTextQueue.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTFont.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "QSystem/QUtility/hooks/Q2D.h"

QUTDebugTextQueue* QUTDebugTextQueue::sManager = nullptr;

QUTDebugTextQueue* QUTDebugTextQueue::create(QUTFont* font, QKRHeap* heap) {
    if (!sManager) {
        if (!heap) heap = QKRHeap::getCurrentHeap();
        sManager = new (heap, 0) QUTDebugTextQueue(font, heap);
    }
    return sManager;
}

void QUTDebugTextQueue::destroy() {
    delete sManager;
    sManager = nullptr;
}

QUTDebugTextQueue::~QUTDebugTextQueue() {
    while (Entry* e = mFirst) {
        mFirst = e->mNext;
        ::operator delete(e);
    }
}

QUTFont* QUTDebugTextQueue::setFont(QUTFont* font) {
    QUTFont* old = mFont;
    if (font) mFont = font;
    return old;
}

void QUTDebugTextQueue::enter(int x, int y, int frames, const char* text) {
    if (!text) return;
    const std::size_t length = std::strlen(text) < 255 ? std::strlen(text) : 255;
    // The entry and its text share one block cut to length: "HELLO" takes the fields before mText
    // plus 6 bytes. Longer texts are cut to 255 bytes, and without memory the text is dropped.
    auto* e = static_cast<Entry*>(::operator new(offsetof(Entry, mText) + length + 1, mHeap, int(alignof(Entry))));
    if (!e) return;
    e->mX = std::int16_t(x);
    e->mY = std::int16_t(y);
    e->mFrames = std::int16_t(frames);
    e->mLength = std::int16_t(length);
    std::memcpy(e->mText, text, length);
    e->mText[length] = '\0';
    // New entries go last, so texts draw in the order they came.
    Entry** at = &mFirst;
    while (*at) at = &(*at)->mNext;
    e->mNext = nullptr;
    *at = e;
}

std::uint32_t QUTDebugTextQueue::getEntryCount() const {
    std::uint32_t n = 0;
    for (const Entry* e = mFirst; e; e = e->mNext) ++n;
    return n;
}

void QUTDebugTextQueue::flush() {
    const QUTVideo* video = QUTVideo::getManager();
    const pc_render_mode* mode = video ? video->getRenderMode() : nullptr;
    flush(0, 0, mode ? mode->fb_width : 640, mode ? mode->efb_height : 480);
}

void QUTDebugTextQueue::flush(int x, int y, int width, int height) {
    Q2DSetOrthoPort(float(x), float(y), float(width), float(height), -1.0f, 1.0f);
    if (mFont) {
        mFont->setDrawState();
        mFont->setColor(mColor);
    }
    for (Entry** at = &mFirst; *at;) {
        Entry* e = *at;
        if (mVisible && mFont) {
            mFont->drawString(e->mX, e->mY, float(mFont->getWidth()), float(mFont->getHeight()), e->mText, e->mLength,
                              true);
        }
        // The count drops after drawing, and also while the queue is hidden or has no font. An
        // entry made with 3 frames lasts for three flushes, and one made with 0 still gets one.
        if (--e->mFrames <= 0) {
            *at = e->mNext;
            ::operator delete(e);
        } else {
            at = &e->mNext;
        }
    }
}
