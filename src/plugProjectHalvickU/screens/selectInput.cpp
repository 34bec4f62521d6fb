/*
 * Keeps the test flag and debug heap parent, reads the pad and frame timing into small values, and
 * slides windows between hidden and shown.
 */
#include "Halvick/SelectInput.h"

#include <algorithm>

#include "FrameTiming.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"

namespace Halvick {

namespace {
struct DebugHeaps {
    QKRHeap* parent = nullptr;
};
DebugHeaps gDebugHeaps;
} // namespace

bool gTestMode = false;

void setDebugHeapParent(QKRHeap* heap) {
    if (!heap) QUTException::panic("plugProjectHalvickU/vsSelect2D", __LINE__, "Z2Assert");
    gDebugHeaps.parent = heap;
}

QKRHeap* debugHeapParent() { return gDebugHeaps.parent; }

PadWords padWords(const QUTGamePad& pad) { return PadWords{pad.getButton(), pad.getTrigger()}; }

FrameStep currentFrameStep() { return FrameStep{frame_timing::timeScale(), frame_timing::tickDue()}; }

void SlideWindow::open() {
    // Progress stays as it is, so a window reopened while closing slides back from where it
    // stands.
    if (state == kHidden || state == kClosing) state = kOpening;
}

void SlideWindow::close() {
    if (state == kOpening || state == kShown) state = kClosing;
}

void SlideWindow::update(FrameStep step) {
    // Time sets the pace: a step lasting a quarter of kSlideSeconds moves progress by 0.25.
    const float delta = step.seconds() / kSlideSeconds;
    if (state == kOpening) {
        progress = std::min(1.0f, progress + delta);
        if (progress >= 1.0f) state = kShown;
    } else if (state == kClosing) {
        progress = std::max(0.0f, progress - delta);
        if (progress <= 0.0f) state = kHidden;
    }
}

} // namespace Halvick
