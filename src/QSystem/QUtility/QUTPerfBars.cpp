/*
 * Draws timing bars and a heap map over the picture. Timed sections are measured between
 * TimeRecord::begin and end, and their costs in microseconds become bar lengths through a scale
 * shared by all instances in g_scales. A call to draw updates that scale and the held peaks before
 * anything is painted, then draws the frame bars, the user bars that go with them, and the heap
 * bar. Everything ends in box, which drops rectangles without area.
 */
#include "QSystem/QUtility/QUTPerfBars.h"

#include <initializer_list>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

QUTPerfBars* QUTPerfBars::sManager = nullptr;

namespace {

constexpr int kSettleFrames = 30;
constexpr float kMaxScale = 10.0f;

// A bar scale: pixels per frame are 20 x scale. It gives way at once when a
// cost no longer fits and grows back slowly once there has been room for a
// while.
struct BarScale {
    float scale = 8.0f;
    int settle = 0;

    // Called once per drawn frame with the cost to fit. A cost of 16666 at scale 8 takes 160
    // pixels. Shrinking starts when less than 30 pixels are left and growing needs more than 60,
    // so one step of growth does not normally set off a shrink.
    void follow(std::uint32_t cost, int width) {
        const auto pixels = [&](float s) { return float(cost) * s * 20.0f / 16666.0f; };
        // The lower limit of 1 ends the loop for a cost that fits at no scale. It also keeps the
        // tick distance at 20 pixels or more, which drawTicks relies on to finish.
        while (float(width - 30) < pixels(scale) && scale > 1.0f) {
            scale -= 0.1f;
            if (scale < 1.0f) scale = 1.0f;
        }
        if (++settle < kSettleFrames) return;
        if (float(width - 60) > pixels(scale)) scale += 0.2f;
        if (scale >= kMaxScale) {
            scale = kMaxScale;
            settle = 0;
        }
    }
};

struct PerfBarScales {
    BarScale frame{8.0f, 0};
    BarScale user{10.0f, 0};
};
PerfBarScales g_scales;

const pc_render_mode* renderMode() {
    const QUTVideo* video = QUTVideo::getManager();
    return video ? video->getRenderMode() : nullptr;
}

// Microseconds of one frame: 50 Hz modes run longer frames.
float frameMicros() {
    const pc_render_mode* mode = renderMode();
    // The mask drops the two lowest bits, so modes 4 to 7 all count as 50 Hz. Without a render
    // mode the 60 Hz length is used.
    return mode && (mode->tv_mode & 0x3C) == 4 ? 20000.0f : 16666.0f;
}

void box(float x, float y, float width, float height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (width <= 0.0f || height <= 0.0f) return;
    Q2DFillBox(x, y, width, height, GXColor{r, g, b, a});
}

// A one-pixel outline.
void frame(float x, float y, float width, float height, GXColor c) {
    box(x, y, width, 1, c.r, c.g, c.b, c.a);
    box(x, y + height - 1, width, 1, c.r, c.g, c.b, c.a);
    box(x, y, 1, height, c.r, c.g, c.b, c.a);
    box(x + width - 1, y, 1, height, c.r, c.g, c.b, c.a);
}

// A higher cost replaces the peak at once. An equal or lower one only ages it, until after
// kPeakHoldFrames frames the current cost takes over, even if it is 0.
void holdPeak(std::uint32_t cost, std::uint32_t* peak, std::uint32_t* age) {
    if (cost > *peak || *age >= std::uint32_t(QUTPerfBars::kPeakHoldFrames)) {
        *peak = cost;
        *age = 0;
        return;
    }
    ++*age;
}

} // namespace

void QUTPerfBars::TimeRecord::begin() { start = pc_os_get_tick(); }

void QUTPerfBars::TimeRecord::end() {
    // The difference is kept in 32 unsigned bits, so it stays right when the tick counter wraps
    // once between begin and end.
    const std::uint32_t ticks = pc_os_get_tick() - start;
    // Ticks run at a quarter of the bus clock. At 162 MHz the divisor is 324, and 40500 ticks x 8
    // / 324 give 1000 microseconds. The product needs 64 bits, as 32 would overflow from 2^29
    // ticks on.
    const std::uint32_t micros = std::uint32_t(std::uint64_t(ticks) * 8 / (pc_os_bus_clock / 500000));
    // A measured section costs at least 1, which keeps it apart from a record with cost 0.
    cost = micros ? micros : 1;
}

float QUTPerfBars::getFrameScale() { return g_scales.frame.scale; }
float QUTPerfBars::getUserScale() { return g_scales.user.scale; }

QUTPerfBars::QUTPerfBars() {
    const pc_render_mode* mode = renderMode();
    const int efb = mode ? mode->efb_height : 480;
    mRow = efb <= 400 ? 1 : 2;
    // With 480 lines a row is 2 pixels: the user box covers 410 to 430, the heap bar 432 to 436
    // and the frame box 440 to 456, with two status lines below it. These offsets and the row
    // counts in the draw methods must change together or the parts overlap.
    mBarTop = efb - (mRow == 2 ? 40 : 20);
    mUserTop = efb - (mRow == 2 ? 70 : 35);
}

QUTPerfBars* QUTPerfBars::create() {
    if (!sManager) sManager = new QUTPerfBars();
    return sManager;
}

void QUTPerfBars::destroy() {
    delete sManager;
    sManager = nullptr;
}

void QUTPerfBars::reset() {
    // Index 3, the wait part of the gp bar, is not started here.
    for (int i : {0, 1, 2, 4}) mRecords[i].begin();
    g_scales = PerfBarScales{};
    mStatusCount = 0;
}

// The user bars are drawn from drawFrameBars and so are hidden along with it. The heap bar tests
// its own flag.
void QUTPerfBars::draw() {
    if (mFrameBarsVisible) drawFrameBars();
    drawHeapBar();
}

void QUTPerfBars::hLine(int x, int y, int length, int rows, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                        std::uint8_t a) const {
    box(float(x), float(y), float(length), float(rows * mRow), r, g, b, a);
}

void QUTPerfBars::drawBox(int top, int rows) const {
    box(float(mLeft), float(top), float(mWidth), float(rows * mRow), 0, 0, 50, 200);
    frame(float(mLeft), float(top), float(mWidth), float(rows * mRow), GXColor{50, 50, 150, 255});
}

void QUTPerfBars::drawTicks(int top, int rows, float perFrame) const {
    int tick = 0;
    // The first tick lies on the left edge and is never highlighted; the 5th, 10th and so on are.
    for (float x = 0.0f; x <= float(mWidth); x += perFrame, ++tick) {
        const bool fifth = tick % 5 == 0 && tick != 0;
        box(float(mLeft) + x, float(top), 1, float(rows * mRow), fifth ? 180 : 100, fifth ? 255 : 100, 255, 255);
    }
}

void QUTPerfBars::drawFrameBars() {
    TimeRecord& gp = mRecords[2];
    TimeRecord& gpWait = mRecords[3];
    TimeRecord& cpu = mRecords[1];
    TimeRecord& whole = mRecords[4];
    // The scale must follow the new cost before perFrame is read, or the bars would use last
    // frame's scale.
    g_scales.frame.follow(whole.cost, mWidth);
    for (TimeRecord& r : mRecords) holdPeak(r.cost, &r.peak, &r.peakAge);

    const float perFrame = 20.0f * g_scales.frame.scale;
    const float F = frameMicros();
    // At scale 8 and 60 Hz a cost of 8333 gives 8333 x 160 / 16666 = 80 pixels, half the distance
    // between two ticks.
    const auto length = [&](std::uint32_t cost) { return int(float(cost) * perFrame / F); };

    drawBox(mBarTop, 8);
    drawTicks(mBarTop, 8, perFrame);

    const int below = mBarTop + 8 * mRow;
    const std::uint32_t ticks = std::uint32_t(float(mWidth) / perFrame);
    // The status line spans mStatusCount frame lengths plus 2 pixels, so a count of 2 at scale 8
    // gives 322. A count beyond the whole frames that fit fills the width in red instead.
    if (mStatusCount > ticks)
        hLine(mLeft, below, mWidth, 1, 250, 0, 0, 200);
    else
        hLine(mLeft, below, int(perFrame * float(mStatusCount)) + 2, 1, 0, 250, 250, 200);
    const int wholeLength = length(whole.cost);
    if (wholeLength > mWidth)
        hLine(mLeft, below + mRow, mWidth, 1, 255, 100, 0, 255);
    else
        hLine(mLeft, below + mRow, wholeLength, 1, 50, 255, 0, 255);

    hLine(mLeft, mBarTop + 1 * mRow, length(gp.cost), 2, 80, 255, 80, 255);
    // The wait part starts where the gp bar ends, so both read as one bar of their summed cost.
    hLine(mLeft + length(gp.cost), mBarTop + 1 * mRow, length(gpWait.cost), 2, 0, 255, 0, 255);
    hLine(mLeft, mBarTop + 3 * mRow, length(cpu.cost), 2, 255, 80, 80, 255);
    hLine(mLeft, mBarTop + 5 * mRow, length(whole.cost), 2, 180, 180, 160, 255);
    if (!mDetail) {
        hLine(mLeft + length(gp.peak), mBarTop + 1 * mRow, 6, 2, 100, 255, 120, 255);
        hLine(mLeft + length(cpu.peak), mBarTop + 3 * mRow, 6, 2, 255, 100, 100, 255);
        hLine(mLeft + length(whole.peak), mBarTop + 5 * mRow, 6, 2, 200, 200, 200, 255);
    }
    drawUserBars();
}

void QUTPerfBars::drawUserBars() {
    std::uint32_t largest = 0;
    // One scale serves all user bars, so the largest cost decides it and their lengths can be
    // compared.
    for (const UserRecord& u : mUser) largest = u.cost > largest ? u.cost : largest;
    g_scales.user.follow(largest, mWidth);
    const float perFrame = 20.0f * g_scales.user.scale;
    const float F = frameMicros();
    drawBox(mUserTop, 10);
    drawTicks(mUserTop, 10, perFrame);
    int row = 1;
    for (UserRecord& u : mUser) {
        holdPeak(u.cost, &u.peak, &u.peakAge);
        // A record whose cost has dropped to 0 still shows its peak mark until the hold time runs
        // out.
        if (u.cost || u.peak) {
            hLine(mLeft, mUserTop + row * mRow, int(float(u.cost) * perFrame / F), 1, u.r, u.g, u.b, 255);
            hLine(mLeft + int(float(u.peak) * perFrame / F), mUserTop + row * mRow, 3, 1, 255, 200, 50, 255);
        }
        // The cost is used up by drawing and must be set again for the next frame. The row
        // advances for empty records too, so each record keeps its place.
        u.cost = 0;
        ++row;
    }
}

// The arena from its base to its top, with the system heap's range and free
// size and those of the chosen heap.
void QUTPerfBars::drawHeapBar() {
    if (!mHeapBarVisible) return;
    const int top = mBarTop - 4 * mRow;
    const float rows = float(2 * mRow);
    box(float(mLeft), float(top), float(mWidth), rows, 100, 0, 50, 200);
    frame(float(mLeft), float(top), float(mWidth), rows, GXColor{100, 50, 150, 255});
    const auto base = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_base());
    if (!base) return;
    const float scale = float(mWidth) / float(kPcOsArenaSize);
    const auto at = [&](const void* p) {
        // Maps an address to a screen position. The pointer must not lie below the arena base,
        // since the subtraction is unsigned.
        return float(mLeft) + float(reinterpret_cast<std::uintptr_t>(p) - base) * scale;
    };
    const auto lo = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_lo());
    const auto hi = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_hi());
    // The two boxes mark what lies outside the range from lo to hi, at the bottom and at the top
    // of the arena.
    if (lo > base) box(float(mLeft), float(top), float(lo - base) * scale, rows, 255, 50, 150, 255);
    if (hi > base && hi < base + kPcOsArenaSize)
        box(at(reinterpret_cast<void*>(hi)), float(top), float(base + kPcOsArenaSize - hi) * scale, rows, 255, 50, 150,
            255);

    const auto drawHeap = [&](QKRHeap* heap, float y, float height, GXColor range, GXColor free) {
        const float x = at(heap->getStartAddr());
        box(x, y, at(heap->getEndAddr()) - x, height, range.r, range.g, range.b, range.a);
        // The free size is drawn as an amount from the heap's left edge; it does not show where
        // the free blocks lie.
        box(x, y, float(heap->getTotalFreeSize()) * scale, height, free.r, free.g, free.b, free.a);
    };
    QKRHeap* system = QKRHeap::getSystemHeap();
    if (system) drawHeap(system, float(top), rows, GXColor{0, 50, 150, 255}, GXColor{0, 250, 250, 255});
    // Without a chosen heap the current one is shown. It takes the lower half of the bar and is
    // drawn last, so the system heap stays visible above it.
    QKRHeap* chosen = mHeap ? mHeap : QKRHeap::getCurrentHeap();
    if (chosen && (!mSkipHeapMap || chosen == system))
        drawHeap(chosen, float(top) + rows / 2, rows / 2, GXColor{255, 0, 200, 255}, GXColor{255, 180, 250, 255});
}
