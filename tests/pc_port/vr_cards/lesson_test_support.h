// What the tests of the lesson cards (controller pictures, controls, tutorial
// and tips) share: controls records built by hand per controller family as
// the controls layer fills them, and pixel counts over image regions.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_controls/controller_names.h"
#include "tests/pc_port/vr_cards/card_test_support.h"

namespace lessontest {

// One hand's face controls as the controls layer names them for a family
// (0 Touch, 1 Index, 2 Vive wand, 3 Steam Frame).
inline void fillHand(ButtonControlNames& n, int hand, int family) {
    const char letter = hand == 0 ? 'L' : 'R';
    n.artKind[hand] = family;
    switch (family) {
    case 1:
        n.secondary[hand] = {"B", letter};
        n.primary[hand] = {"A", letter};
        break;
    case 2:
        n.secondary[hand] = {"Menu", letter};
        n.primary[hand] = {"", 0};
        break;
    case 3:
        n.secondary[hand] = {hand == 0 ? "View" : "B", 0};
        n.primary[hand] = {hand == 0 ? "X" : "A", 0};
        break;
    default:
        n.secondary[hand] = {hand == 0 ? "Y" : "B", 0};
        n.primary[hand] = {hand == 0 ? "X" : "A", 0};
        break;
    }
}

inline ButtonControlNames namesFor(int leftFamily, int rightFamily) {
    ButtonControlNames n;
    fillHand(n, 0, leftFamily);
    fillHand(n, 1, rightFamily);
    n.menuPair = leftFamily == 2 && rightFamily == 2 ? "both Menu buttons" : "menu and B";
    n.startControl = n.secondary[0];
    n.startLabel = "the left Menu";
    n.cardsControl = n.primary[1].name.empty() ? ControlName{"Trigger", 'R'} : n.primary[1];
    n.cardsOther = n.primary[0].name.empty() ? ControlName{} : n.primary[0];
    return n;
}

inline bool isGold(cardtest::Bytes p) { return p.a > 200 && p.r > 200 && p.g > 160 && p.b < 110; }
inline bool isAmber(cardtest::Bytes p) { return p.r > 200 && p.g > 150 && p.g < 215 && p.b < 110; }
inline bool isGreen(cardtest::Bytes p) { return p.g > 170 && p.r < 150 && p.b < 140 && p.g > p.r + 50; }
inline bool isLightBlue(cardtest::Bytes p) { return p.b > 200 && p.g > 160 && p.r < 200 && p.b > p.r + 40; }
// Paint a picture adds over the dark panel: a light or saturated colour.
inline bool isPainted(cardtest::Bytes p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi > 110 && (hi - lo > 60 || lo > 110);
}
inline bool isNearWhite(cardtest::Bytes p) { return p.r > 205 && p.g > 205 && p.b > 205; }

// Pixels of an image's canvas rectangle [x0, x1) x [y0, y1) that pass a test.
inline int countIn(const CardImage& im, int x0, int y0, int x1, int y1, bool (*test)(cardtest::Bytes)) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(im.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(im.width, x1); ++x)
            if (test(cardtest::imagePixel(im, x, y))) ++n;
    return n;
}

} // namespace lessontest
