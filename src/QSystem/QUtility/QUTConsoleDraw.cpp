// Drawing of the consoles: with a font over the picture, or straight into the
// frame buffer with the built-in printer (the halt screen's direct console).
#include <chrono>
#include <cstring>
#include <thread>

#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTFont.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/host/pc_vi.h"

namespace {

constexpr GXColor kWhite{255, 255, 255, 255};
constexpr GXColor kInactiveText{230, 230, 230, 255};
constexpr GXColor kScrolledToTop{255, 230, 230, 255};
constexpr GXColor kScrolledBack{230, 230, 255, 255};

// The render mode's frame size, 640 x 480 without a video manager.
void screenSize(float* width, float* height) {
    const QUTVideo* video = QUTVideo::getManager();
    const pc_render_mode* mode = video ? video->getRenderMode() : nullptr;
    *width = mode ? float(mode->fb_width) : 640.0f;
    *height = mode ? float(mode->efb_height) : 480.0f;
}

} // namespace

void QUTConsole::draw(int kind) const {
    if (!mVisible || (!mFont && kind != kDrawDirect)) return;
    if (kind == kDrawDirect)
        drawDirect();
    else
        drawWithFont(kind);
}

void QUTConsole::drawDirect() const {
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::getManager();
    if (!printer) return;
    const int lineHeight = int(mCharHeight + 2.0f);
    printer->erase(mX - 3, mY - 2, int(mChars) * QUTFrameBufferPrinter::kCell + 6, int(mVisibleLines) * lineHeight + 4);
    printer->setColor(kWhite);
    for (std::uint32_t i = 0;; ++i) {
        const int line = shownLine(i);
        if (line < 0) break;
        printer->drawString(mX, mY + int(i) * lineHeight, textAt(line));
    }
}

void QUTConsole::drawWithFont(int kind) const {
    float width, height;
    screenSize(&width, &height);
    Q2DSetOrthoPort(0.0f, 0.0f, width, height, -1.0f, 1.0f);
    const float lineHeight = mCharHeight + 2.0f;
    Q2DFillBox(float(mX - 2), float(mY) - lineHeight, float(mChars) * mCharWidth + 4.0f,
               float(mVisibleLines) * lineHeight, kind == kDrawActive ? mActiveBack : mInactiveBack);
    mFont->setDrawState();
    GXColor text = kInactiveText;
    if (kind == kDrawActive) {
        // White while the newest line is on screen; tinted when scrolled back.
        if (std::uint32_t(wrap(int(mCurrent) - mView)) < mVisibleLines)
            text = kWhite;
        else
            text = mView == mOldest ? kScrolledToTop : kScrolledBack;
    }
    mFont->setColor(text);
    for (std::uint32_t i = 0;; ++i) {
        const int line = shownLine(i);
        if (line < 0) break;
        const char* s = textAt(line);
        mFont->drawString(float(mX), float(mY) + float(i) * lineHeight, mCharWidth, mCharHeight, s, int(std::strlen(s)),
                          true);
    }
}

void QUTConsoleRegistry::draw() const {
    for (QUTConsole* c = getFirstConsole(); c; c = getNextConsole(c)) {
        if (c != mActive && c->isVisible() && c->getFont()) c->draw(QUTConsole::kDrawInactive);
    }
    if (mActive && mActive->isVisible() && mActive->getFont()) mActive->draw(QUTConsole::kDrawActive);
}

// Until the retrace count changes: on the main thread one retrace wait; on
// another thread (the halt screen) polled, for at most 100 ms, as the main
// thread may be the one that hangs.
void QUTConsoleRegistry::waitForRetrace() {
    if (pc_vi_on_main_thread()) {
        pc_vi_wait_retrace();
        return;
    }
    const std::uint32_t start = pc_vi_get_retrace_count();
    for (int i = 0; i < 100 && pc_vi_get_retrace_count() == start; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void QUTConsoleRegistry::drawDirect(bool waitRetrace) const {
    if (!mDirect) return;
    if (waitRetrace) {
        const int level = pc_os_enable_interrupts();
        waitForRetrace();
        pc_os_restore_interrupts(level);
    }
    if (mDirect->isVisible()) mDirect->draw(QUTConsole::kDrawDirect);
}
