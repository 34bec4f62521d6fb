// What the stage selects and the challenge result read of a frame: a pad's
// held and newly-pressed words (console bits) and the frame's timing.
#pragma once

#include <cstdint>

class QKRHeap;
class QUTGamePad;

namespace Halvick {

namespace pad {
inline constexpr std::uint32_t kLeft = 0x1;
inline constexpr std::uint32_t kRight = 0x2;
inline constexpr std::uint32_t kDown = 0x4;
inline constexpr std::uint32_t kUp = 0x8;
inline constexpr std::uint32_t kZ = 0x10;
inline constexpr std::uint32_t kR = 0x20;
inline constexpr std::uint32_t kL = 0x40;
inline constexpr std::uint32_t kA = 0x100;
inline constexpr std::uint32_t kB = 0x200;
inline constexpr std::uint32_t kStart = 0x1000;
// The main stick's directions are the cross's shifted left by 24.
inline constexpr int kStickShift = 24;
} // namespace pad

struct PadWords {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    bool pressedAny(std::uint32_t bits) const { return (pressed & bits) != 0; }
    // The cross or the main stick held that way.
    bool holdsDirection(std::uint32_t direction) const {
        return (held & (direction | (direction << pad::kStickShift))) != 0;
    }
};

// The system's time scale (1 at 30 frames per second) and whether a game
// tick falls on this frame.
struct FrameStep {
    float timeScale = 1.0f;
    bool gameTick = true;
    // Seconds of this frame.
    float seconds() const { return timeScale / 30.0f; }
};

// A window that slides in over the screen and out again: hidden, opening,
// shown, closing.
// Test mode: a screen opened on a member of another kind shows test
// values on a debug heap of its own, made in the parent a test sets; the
// game never sets one, so play never reaches it. A null heap stops the
// program.
extern bool gTestMode;
void setDebugHeapParent(QKRHeap* heap);
QKRHeap* debugHeapParent();

// A pad's words of this frame.
PadWords padWords(const QUTGamePad& pad);
// The system's frame timing of this frame.
FrameStep currentFrameStep();

// (The rules windows of both selects.)
struct SlideWindow {
    enum State : std::int32_t { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };
    static constexpr float kSlideSeconds = 0.3f;
    void open();
    void close();
    void update(FrameStep step);
    bool hidden() const { return state == kHidden; }
    std::int32_t state = kHidden;
    float progress = 0.0f;
};

} // namespace Halvick
