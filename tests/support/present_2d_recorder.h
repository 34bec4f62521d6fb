// A recording fake of the presentation's 2D services (pc_port/present/
// present_2d.h) for the tests of the 2D library: the aspect the test sets and
// every hold, widening and post start asked for, in order, and the split
// views' projection offsets (pc_port/present/projection_offset.h) and the
// glyphs the fonts traced. Link
// `present_2d_recorder` instead of `present`.
#pragma once

#include <utility>
#include <vector>

#include "pc_port/present/present_2d.h"

namespace present2drec {

struct Record {
    float aspect = 640.0f / 480.0f;
    // The frame copies asked for (none is ever made) and shown again.
    int framesKept = 0;
    int keptFramesShown = 0;
    int postStarts = 0;
    int postAllowed = -1; // the last pc_gx_set_post_allowed, -1 before any
    std::vector<bool> fullScissorHolds;
    std::vector<bool> unmappedOrthoHolds;
    std::vector<float> persp2dFactors;
    // Every projection offset set (x, y), the last one in force.
    std::vector<std::pair<float, float>> projectionOffsets;
    std::vector<PcGxFontGlyph> glyphs;
    // The co-op split: the display's aspect the test sets, the begins and
    // ends asked for, and every place (x0, y0, x1, y1, aspect).
    float displayAspect = 640.0f / 480.0f;
    int splitBegins = 0, splitEnds = 0;
    struct SplitPlace {
        float x0, y0, x1, y1, aspect;
    };
    std::vector<SplitPlace> splitPlaces;
    // The front end's side bars of a wide target (pc_port/present/overlay.h).
    int sideBarExtends = 0;
};
Record& record();
// Back to a 4:3 target with nothing asked.
void reset();

} // namespace present2drec
