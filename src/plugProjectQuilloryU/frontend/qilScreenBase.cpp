#include "qil/ScreenBase.h"

#include "dr/ScreenUtil.h"

namespace qil::Screen {

void TScreenBase::setArchive(QKRArchive* archive_) {
    if (archive) return;
    archive = archive_;
    doSetup(archive_);
}

bool TScreenBase::open(ArgOpen* arg) {
    if (state != kIdle) return false;
    doOpen(arg);
    state = kOpening;
    return true;
}

bool TScreenBase::close(ArgClose* arg) {
    if (state != kWaiting) return false;
    doClose(arg);
    state = kClosing;
    return true;
}

void TScreenBase::dismiss() {
    doDismiss();
    state = kIdle;
}

void TScreenBase::update() {
    switch (state) {
    case kOpening:
        if (doUpdateOpening()) {
            doEnterWait();
            state = kWaiting;
        }
        break;
    case kWaiting:
        if (doUpdateWaiting()) close(nullptr);
        break;
    case kClosing:
        if (doUpdateClosing()) dismiss();
        break;
    default: break;
    }
}

void TScreenBase::draw() {
    if (state != kIdle) doDraw();
}

// The frame time is a float a little above the true period (1/30 s reads
// as 0.033333335), so a whole number of seconds divides to just under its
// count of frames: the part of a frame below the tolerance is not lost.
std::uint32_t framesOf(float seconds) {
    constexpr float kWholeFrameTolerance = 1e-3f;
    const float frames = seconds / dr::Screen::frameTime() + kWholeFrameTolerance;
    return frames > kWholeFrameTolerance ? static_cast<std::uint32_t>(frames) : 0u;
}

float animRate() { return 60.0f * dr::Screen::frameTime(); }

} // namespace qil::Screen
