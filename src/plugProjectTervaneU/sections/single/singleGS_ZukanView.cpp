/*
 * Turns a flat entry number into a treasure's config, scatters a group over a disc, sizes the
 * captured picture and works out the sky glow. Entries run through the treasure list and then the
 * item list, and the count, the split and the lookup all depend on that order. A group starts at
 * random points, which repeated passes push apart and set on the ground. The glow takes two steps:
 * a level from the view direction, then the drawing passes for that level.
 */
#include "Game/IllustratedBook/ZukanView.h"

#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/PelletList.h"
#include "QSystem/QUtility/QUTException.h"
#include "sysMath.h"

namespace Game::IllustratedBook {

namespace {

constexpr const char* kSingleGS_ZukanViewSource = "singleGS_Zukan";
// Pushing one pair apart can bring another too close, so the pass is repeated; five passes reduce
// overlaps but do not promise the full spacing.
constexpr int kSpreadPasses = 5;
constexpr int kMaxGroup = 255;

float groundUnder(const Vector3f& p) { return mapMgr ? mapMgr->getMinY(p) : 0.0f; }

// One pass: each pair closer than the spacing is pushed apart by half the
// shortfall each.
void spreadOnce(int n, float spacing, Vector3f* o) {
    // Pushes are gathered first and applied afterwards, so each pair is measured from the same
    // positions whatever the loop order.
    Vector3f push[kMaxGroup];
    for (int i = 0; i < n; i++) push[i] = Vector3f(0.0f, 0.0f, 0.0f);
    for (int p = 0; p < n; p++) {
        for (int q = p + 1; q < n; q++) {
            const Vector3f v = o[p] - o[q];
            const float length = v.length();
            // Coinciding points give no direction to push in, and the division below needs a
            // length above zero.
            if (length <= 0.0f || length >= spacing) continue;
            // With spacing 10 and length 6, v is scaled by 2/6: each point moves 2 and the pair
            // ends 10 apart.
            const Vector3f d = v * ((spacing - length) * 0.5f / length);
            push[p] += d;
            push[q] -= d;
        }
    }
    for (int i = 0; i < n; i++) {
        o[i] += push[i];
        o[i].y = groundUnder(o[i]);
    }
}

} // namespace

int getTreasureEntryCount() {
    if (!PelletList::mgr) return 0;
    return PelletList::mgr->getConfigCount(PelletList::kTreasure) + PelletList::mgr->getConfigCount(PelletList::kItem);
}

bool splitTreasureIndex(int entry, int& kind, int& index) {
    // Without a list manager the count is 0, so this also guards the `mgr` uses below.
    if (entry < 0 || entry >= getTreasureEntryCount()) return false;
    const int treasures = PelletList::mgr->getConfigCount(PelletList::kTreasure);
    kind = entry < treasures ? PelletList::kTreasure : PelletList::kItem;
    // With 100 treasures, entry 99 is treasure 99 and entry 100 is item 0.
    index = entry < treasures ? entry : entry - treasures;
    return true;
}

PelletConfig* getTreasureConfig(int entry) {
    int kind = 0;
    int index = 0;
    if (!splitTreasureIndex(entry, kind, index)) return nullptr;
    return PelletList::mgr->getConfigList(kind)->getPelletConfig(index);
}

bool bringsButterflies(int kind, int defeated) {
    return (kind == 2 || kind == 42 || kind == 43) && defeated > kSwarmDefeatedAbove;
}

bool dropsCarrots(int kind) { return kind == 12 || kind == 13 || kind == 14 || kind == 34 || kind == 70; }

void placeInDisc(int n, float range, float spacing, Vector3f* out) {
    if (n <= 0) return;
    if (n > kMaxGroup) n = kMaxGroup;
    out[0] = Vector3f(0.0f, 0.0f, 0.0f);
    for (int i = 1; i < n; i++) {
        const float a = random() * kTwoPi;
        // An even spread of distances, not of area, so points crowd towards the centre before the
        // passes.
        const float d = random() * range;
        out[i] = Vector3f(tableSin(a) * d, 0.0f, tableCos(a) * d);
    }
    for (int pass = 0; pass < kSpreadPasses; pass++) spreadOnce(n, spacing, out);
}

void checkSpecimenPellets(int count) {
    if (count > kMaxSpecimenPellets) QUTException::panic(kSingleGS_ZukanViewSource, __LINE__, "too many pellet\n");
}

void captureSize(int frameWidth, int& width, int& height) {
    // Rounds to the nearest multiple of four: a 640 frame gives 480 by 288.
    auto snap4 = [](float v) { return 4 * int(v * 0.25f + 0.5f); };
    width = snap4(float(frameWidth) * 0.75f);
    height = snap4(float(frameWidth) * 0.6f * 0.75f);
}

float glowTarget(float viewDirY, bool treasures) {
    const float s10 = tableSin(10.0f * kPi / 180.0f);
    const float s15 = tableSin(15.0f * kPi / 180.0f);
    const float s20 = tableSin(20.0f * kPi / 180.0f);
    // The level rises from 0 at 15 degrees below the horizon to 1 at about 5 below; treasures
    // start and finish lower.
    const float level = treasures ? (viewDirY + s20) / s10 + 0.1f : (viewDirY + s15) / s10;
    return level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}

int glowPasses(float glowLevel, uint8_t alpha, GlowPass out[4]) {
    int count = 0;
    int a = alpha;
    for (int i = 1; i <= 4; i++) {
        float t = (glowLevel - float(i - 1) * 0.25f) / (float(i) * 0.25f);
        if (t > 1.0f) t = 1.0f;
        if (t <= 0.0f) continue;
        // The alpha carries over from pass to pass. Level 0.6 with alpha 200 gives t = 1, 0.7 and
        // 0.13, so alphas 200, 140 and 19; the fourth pass is skipped.
        a = int(float(a) * t + 0.5f);
        out[count++] = GlowPass{i, 0.005f * float(i), uint8_t(a)};
    }
    return count;
}

} // namespace Game::IllustratedBook
