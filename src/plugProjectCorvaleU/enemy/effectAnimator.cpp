// The yellow Derede's effect curves: per animation, three keyed curves that
// the species applies at the animation's current frame.
#include "Game/Enemies/EffectAnimator.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemy.h"

namespace EffectAnimator {

namespace {

constexpr const char* kEffectAnimatorSource = "src/plugProjectCorvaleU/effectAnimator";
// Closes each curve. Any negative time ends the count in setKeys, so real keys must not have one.
constexpr Key kEnd{-1.0f, 0.0f};

// The curves by animation index: vibration, bristle, length.
constexpr Key kVib0[] = {{0, 0}, {32, 0}, {45, 0.3f}, {60, 0}, kEnd};
// Keys are pairs of time and value, in rising order of time as getValue needs. The number in a
// curve's name is its animation index.
constexpr Key kBri0[] = {{0, 0.25f}, {20, 0.15f}, {40, 0.15f}, {50, 0.85f}, {60, 0.25f}, kEnd};
constexpr Key kLen0[] = {{0, 1}, {60, 1}, kEnd};
constexpr Key kVib2[] = {{0, 0}, {10, 1}, {30, 0.5f}, {40, 0}, {80, 0}, kEnd};
constexpr Key kBri2[] = {{0, 0.25f}, {30, 0.15f}, {35, 1}, {65, 0.4f}, {80, 0.25f}, kEnd};
constexpr Key kLen2[] = {{0, 1}, {30, 1}, {35, 1.25f}, {55, 1}, {80, 1}, kEnd};
constexpr Key kVib3[] = {{0, 0}, {50, 0}, kEnd};
constexpr Key kBri3[] = {{0, 0.25f},  {8, 0.3f},  {13, 0.12f}, {22, 0.3f}, {24, 0.3f},
                         {29, 0.12f}, {36, 0.3f}, {50, 0.25f}, kEnd};
constexpr Key kLen3[] = {{0, 1}, {50, 1}, kEnd};
constexpr Key kVib4[] = {{0, 0},       {15, 0},      {20, 1},  {40, 0.7f}, {50, 0}, {102, 0},
                         {107, 0.25f}, {125, 0.06f}, {129, 0}, {180, 0},   kEnd};
constexpr Key kBri4[] = {{0, 0.25f},   {15, 0.2f},   {22, 2},      {30, 1.8f},   {45, 0.25f}, {70, 0.12f},
                         {102, 0.35f}, {130, 0.12f}, {140, 0.25f}, {180, 0.25f}, kEnd};
constexpr Key kLen4[] = {{0, 1}, {180, 1}, kEnd};
constexpr Key kVib7[] = {{0, 0}, {10, 0}, {14, 0.6f}, {19, 0}, {25, 0}, kEnd};
constexpr Key kBri7[] = {{0, 0.25f}, {25, 0.25f}, kEnd};
constexpr Key kLen7[] = {{0, 1}, {25, 1}, kEnd};

struct Curves {
    const Key* vibration;
    const Key* bristle;
    const Key* length;
};
// The position is the animation index; 1, 5, 6 and 8 have no curves, and their null pointers tell
// create to make no group.
constexpr Curves kCurves[Mgr::kIndices] = {
    {kVib0, kBri0, kLen0}, {}, {kVib2, kBri2, kLen2}, {kVib3, kBri3, kLen3}, {kVib4, kBri4, kLen4}, {}, {},
    {kVib7, kBri7, kLen7}, {},
};

// Shared by all curves, so the message in getValue appears once per run and not on each frame.
bool g_toldPastEnd = false;

} // namespace

void Effect::setVibration(float v) {
    if (glow) glow->setRaySpread(v);
}
void Effect::setBristle(float v) {
    if (glow) glow->setRayOmniSpeed(v);
}
void Effect::setLength(float v) {
    if (glow) glow->setRayParticleScaleY(v);
}

// Keeps the pointer and does not copy, so the keys must outlive the object. The count leaves out
// the closing key; a null curve gives 0.
void Obj::setKeys(const Key* curve) {
    keys = curve;
    keyCount = 0;
    while (curve && curve[keyCount].time >= 0.0f) keyCount++;
}

float Obj::getValue(float time) const {
    if (keyCount == 0) return 0.0f;
    // Stops at the first key that is not before the given time.
    int i = 0;
    while (i < keyCount && keys[i].time < time) i++;
    if (i == keyCount) {
        if (!g_toldPastEnd) {
            g_toldPastEnd = true;
            std::printf("effectAnimator: time %.2f past the last key %.2f; the last value holds\n", double(time),
                        double(keys[keyCount - 1].time));
        }
        return keys[keyCount - 1].value;
    }
    // At or before the first key there is no earlier one to blend from.
    if (i == 0) return keys[0].value;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Straight line between two keys. On kVib0 at time 50, between 45 (0.3) and 60 (0), it gives
    // 0.3 + 5/15 * -0.3 = 0.2. The divisor cannot be 0, since a lies before the time and b does
    // not.
    return a.value + (time - a.time) / (b.time - a.time) * (b.value - a.value);
}

// The cast is unchecked: a group may hold only Obj nodes, which is all that create adds.
void animateGroup(CNode& group, Effect& effect, float time) {
    for (CNode* c = group.child; c; c = c->next) static_cast<Obj*>(c)->animate(effect, time);
}

void Mgr::create() {
    groups = new CNode*[kIndices];
    for (int i = 0; i < kIndices; i++) {
        const Curves& c = kCurves[i];
        if (!c.vibration) {
            groups[i] = nullptr;
            continue;
        }
        auto* group = new CNode();
        Obj* objs[3] = {new VibrationObj(), new BristleObj(), new LengthObj()};
        const Key* curves[3] = {c.vibration, c.bristle, c.length};
        for (int k = 0; k < 3; k++) {
            objs[k]->setKeys(curves[k]);
            group->add(objs[k]);
        }
        groups[i] = group;
    }
}

// The latest key time among the three curves, such as 80 for index 2. Without curves it is
// infinity, so no time counts as past the end.
float Mgr::curveEnd(int index) const {
    float end = std::numeric_limits<float>::infinity();
    if (!groups || index < 0 || index >= kIndices || !groups[index]) return end;
    end = 0.0f;
    for (CNode* c = groups[index]->child; c; c = c->next) {
        const auto* curve = static_cast<const Obj*>(c);
        if (curve->keyCount > 0) end = std::max(end, curve->keys[curve->keyCount - 1].time);
    }
    return end;
}

void Mgr::animate(int index, Effect& effect, float time) {
    // An index past the table stops the program, while a negative one is accepted and takes the
    // resting values below.
    if (index >= kIndices) QUTException::panic(kEffectAnimatorSource, 359, "Z2Assert");
    if (groups && index >= 0 && groups[index]) {
        animateGroup(*groups[index], effect, time);
        return;
    }
    // Resting values, set anew on each call so that nothing stays from an earlier animation. They
    // equal the first key of each curve in the table, so an animation with curves starts from them
    // without a jump.
    effect.setVibration(0.0f);
    effect.setBristle(0.25f);
    effect.setLength(1.0f);
}

} // namespace EffectAnimator
