// The round life gauge: a pie of `total` segments that runs towards the
// life it is given at an eased pace, green above half life, yellow below,
// red below a fifth. The enemies' boards draw it with 32 segments, the
// captains' HUD gauges with 128.
#pragma once

#include <cstdint>

struct LifeGauge {
    static constexpr std::uint8_t kSegments = 32;

    // A full ring: every segment shown until the first update.
    LifeGauge() = default;
    explicit LifeGauge(std::uint8_t total_) : shown(total_), total(total_) {}

    // A full ring of `segments` (the captains' HUD gauges take 128).
    void init(std::uint8_t segments) {
        accumulator = 0.0f;
        shown = total = segments;
    }

    // One frame toward `ratio` (0..1): the frame time in seconds and the
    // time scale pace the run-down.
    void update(float ratio, float frameTime, float timeScale);
    // One triangle per shown segment from the centre to the rim, from twelve
    // o'clock round by a segment each, in the current matrix.
    void draw(float radius, float centreX, float centreY) const;
    // The drawing state of plain coloured triangles: position and colour
    // sent directly, no texture, blended by alpha, no depth test.
    static void beginPlainDraw();
    // round(ratio x total), half away from zero, for a ratio in 0..1.
    std::uint8_t segmentsFor(float ratio) const;

    float accumulator = 0.0f; // fractional segments not yet moved
    std::uint8_t colour[4] = {0, 255, 0, 255};
    std::uint8_t shown = kSegments;
    std::uint8_t total = kSegments;
};
