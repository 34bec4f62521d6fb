/*
 * Keeps creatures in a formation of rows inside an ellipse that stretches away from an anchor
 * point. Occupied slots stay packed from index 0 up to the used count: getSlot appends,
 * releaseSlot closes the gap, and the sorts exchange occupants, telling listeners their new index.
 * shape works out the ellipse and has layOut write the slot offsets, while setPos and
 * setPosKeepDirection move the centre. The two halves lean on each other's last result, since
 * placing uses the length from the latest shape and the layout uses the direction from the latest
 * setPos.
 */
#include "Game/Navi/gameCPlate.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "FrameTiming.h"
#include "Game/Zibbi/Zibbi.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {

constexpr const char* kGameCPlateSource = "plugProjectTervaneU/gameCPlate";

// Above this horizontal speed the captain is running and the plate hangs
// right behind him, without the resting gap.
constexpr float kRunningSpeed = 5.0f;
// Below this squeeze a row the ellipse leaves empty still takes three.
constexpr float kFillEmptyRowsBelow = 0.1f;

// Angles run from +z towards +x: 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0).
Vector3f unitOf(float angle) { return {tableSin(angle), 0.0f, tableCos(angle)}; }

// (x, 0, z) of the plate's frame turned by the angle about y, so that the
// plate's +z becomes unitOf(angle).
Vector3f gameCPlateTurned(float angle, const Vector3f& v) {
    float s = tableSin(angle);
    float c = tableCos(angle);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

// Null, creatures that are no Zibbi and stages past the last are all counted as stage 0, so
// getSlot and releaseSlot can count any occupant.
int headStageOf(Creature* creature) {
    if (!creature || !creature->isZibbi()) return 0;
    int stage = static_cast<Zibbi*>(creature)->mHappa;
    return stage < CPlate::kStageCount ? stage : 0;
}

// The cast is unchecked, so sortByColor relies on every occupied slot holding a Zibbi.
int colourOf(Creature* creature) {
    int colour = static_cast<Zibbi*>(creature)->mKind;
    if (colour >= Zibbi::kKindCount)
        QUTException::panic(kGameCPlateSource, __LINE__, "col %d : sort failed !\n", colour);
    return colour;
}

// Reports an index that changed under a creature already in the plate. getSlot does not come
// through here; its caller learns the index from the return value.
void gameCPlateTell(const CPlate::Slot& slot, int index) {
    if (slot.listener) slot.listener->onSlotChange(index);
}

} // namespace

// The size is half the spacing between neighbours: at 6 they stand 12 apart. The length limit caps
// the half-length of the ellipse, and the front offset is the resting gap before its near edge.
CPlate::Parms::Parms()
    : Parameters("Navi::Parms"),
      mFrontOffset(this, makeID32("p000"), "先頭オフセット", 17.5f, 0.0f, 100.0f),
      mLengthLimit(this, makeID32("p001"), "長さリミット", 130.0f, 10.0f, 1000.0f),
      mPositionSize(this, makeID32("p002"), "ポジションの大きさ(最大)", 6.0f, 1.0f, 50.0f) {}

// A negative capacity becomes an empty plate, on which getSlot refuses every request.
CPlate::CPlate(int capacity) : mSlots(new Slot[capacity > 0 ? capacity : 0]), mCapacity(capacity > 0 ? capacity : 0) {}

// The plate owns the slot array but neither the creatures nor the listeners it points to.
CPlate::~CPlate() { delete[] mSlots; }

// Returns the index taken, or -1 when full. The index is not permanent: a release lower down or a
// sort changes it, and the listener is how the holder hears of that.
int CPlate::getSlot(Creature* creature, SlotChangeListener* listener, bool forced) {
    if (mUsed < 0) mUsed = 0;
    if (mUsed >= mCapacity) {
        // A forced request would be written past the last slot; it is refused
        // like any other, and said so, because its caller expected a slot.
        if (forced)
            std::printf("[PC Port] forced formation slot refused: the plate's %d slots are all taken\n", mCapacity);
        return -1;
    }
    // The stage is counted as it is now and taken off again as it is at release, so a change in
    // between has to be reported through changeStage or countHeadStageUp.
    mStageCounts[headStageOf(creature)]++;
    int index = mUsed++;
    mSlots[index].creature = creature;
    mSlots[index].listener = listener;
    return index;
}

// Closes the gap by moving later occupants down one. With five used and index 2 released, 3 and 4
// become 2 and 3, their listeners are told, and slot 4 is emptied. Offsets belong to the slots and
// stay, so the creatures move up in the formation.
void CPlate::releaseSlot(Creature* creature, int index) {
    if (!validSlotID(index) || mSlots[index].creature != creature)
        QUTException::panic(kGameCPlateSource, __LINE__, " sorry ...\n");
    mStageCounts[headStageOf(creature)]--;
    mPositions--;
    mUsed--;
    for (int i = index; i < mUsed; ++i) {
        mSlots[i].creature = mSlots[i + 1].creature;
        mSlots[i].listener = mSlots[i + 1].listener;
        gameCPlateTell(mSlots[i], i);
    }
    mSlots[mUsed].creature = nullptr;
    mSlots[mUsed].listener = nullptr;
}

// Call this after the Zibbi already carries its new stage. With three stages, (stage + 2) % 3 is
// the one before it, so a new stage of 0 takes one off stage 2.
void CPlate::changeStage(Creature* zibbi) {
    if (!zibbi->isZibbi()) QUTException::panic(kGameCPlateSource, __LINE__, "Z2Assert");
    int stage = headStageOf(zibbi);
    mStageCounts[stage]++;
    mStageCounts[(stage + 2) % kStageCount]--;
}

// Both stages are checked before either count changes; equal stages leave the counts as they were.
void CPlate::countHeadStageUp(int from, int to) {
    if (from < 0 || from >= kStageCount || to < 0 || to >= kStageCount)
        QUTException::panic(kGameCPlateSource, __LINE__, "Z2Assert");
    mStageCounts[from]--;
    mStageCounts[to]++;
}

// Adds the centre from the last placing to the offset from the last layout. Offsets have no
// height, so the result lies at the anchor's height.
Vector3f CPlate::getSlotPosition(int index) {
    if (!validSlotID(index)) QUTException::panic(kGameCPlateSource, __LINE__, "invalid slot idx %d\n", index);
    return mCentre + mSlots[index].worldOffset;
}

void CPlate::place(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor) {
    // The gap follows the velocity of the previous move, so the first move
    // after the captain stops still has none.
    float previousSpeed = fastSqrt(mVelocity.x * mVelocity.x + mVelocity.z * mVelocity.z);
    // The gap is measured to the near edge of the ellipse, hence the length added below. At rest
    // with factor 1, offset 17.5 and length 30, the centre lies 47.5 from the anchor.
    float gap = previousSpeed > kRunningSpeed ? 0.0f : frontFactor * mParms.mFrontOffset.value;
    mAnchor = anchor;
    Vector3f along = unitOf(direction);
    mCentre = anchor + along * (gap + mLength);
    mCentre.y = anchor.y;
    // Stored after the gap was chosen from the old value; moving it up would make the gap follow
    // the current velocity.
    mVelocity = velocity;
    mFlagB = 0;
    // Uses the radius of the unsqueezed circle, so squeezing does not shift this point.
    mReferencePoint = anchor + along * mNaturalRadius;
    mReferencePoint.y = anchor.y;
}

// The new direction reaches the slot offsets at the next shape, not here.
void CPlate::setPos(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor) {
    mDirection = direction;
    place(anchor, direction, velocity, frontFactor);
}

// The centre swings to the given direction while the rows keep the one stored by setPos.
void CPlate::setPosKeepDirection(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor) {
    place(anchor, direction, velocity, frontFactor);
}

// Sets the ellipse's half-width and half-length. With 16 positions of size 6 the natural radius is
// 28.4: squeeze 0 gives width 28.4 and length 25.8, squeeze 1 gives width 11.4 and length 64.3.
void CPlate::shape(int positions, float squeeze) {
    float t = squeeze < 0.0f ? 0.0f : (squeeze > 1.0f ? 1.0f : squeeze);
    if (positions < mPositions) {
        mUsed -= mPositions - positions;
        // More positions given up than slots taken would leave a negative
        // count that the next request writes below the array with.
        if (mUsed < 0) mUsed = 0;
    }
    mPositions = positions;

    float s = mParms.mPositionSize.value;
    // While the countdown runs the spacing is halved, which quarters the area.
    if (mSqueezeCountdown != 0) s *= 0.5f;
    float n = float(positions);
    mNaturalRadius = positions > 0 ? 2.1f * s * std::sqrt(n / kPi) : 0.0f;
    float roomy = 1.9f * s;
    // Sorting the two widths makes squeezing narrow small groups too: one position of size 6 goes
    // from 11.4 down to 7.1.
    float wide = mNaturalRadius > roomy ? mNaturalRadius : roomy;
    float narrow = mNaturalRadius > roomy ? roomy : mNaturalRadius;
    mWidth = wide - (wide - narrow) * t;

    // Every position gets the same area, 4 s^2, however the ellipse is drawn.
    float area = 4.0f * n * s * s;
    // The width is zero with no positions and full squeeze, and the fixed length avoids dividing
    // by it.
    mLength = mWidth == 0.0f ? 10.0f : area / (kPi * mWidth);
    if (mLength > mParms.mLengthLimit.value) {
        mLength = mParms.mLengthLimit.value;
        // What the limit cuts off the length goes into the width, keeping the area.
        mWidth = area / (kPi * mLength);
    }
    layOut(t);
}

// Fills rows from the edge nearest the anchor outwards, 2s apart. A row takes 2k + 1 positions, k
// being how many spacings fit in its half-width: 28.4 at size 6 gives k = 2, so x runs 24, 12, 0,
// -12, -24. Beyond the far end the width counts as zero, and rows go on until all positions are
// placed.
void CPlate::layOut(float squeeze) {
    float s = mParms.mPositionSize.value;
    if (mSqueezeCountdown != 0) s *= 0.5f;
    // Positions beyond the slot array have no slot to hold them.
    int count = mPositions < mCapacity ? mPositions : mCapacity;
    float z = -mLength;
    float side = 1.0f;
    for (int i = 0; i < count;) {
        float h2 = mLength * mLength - z * z;
        float h = h2 > 0.0f ? std::sqrt(h2) : 0.0f;
        int k = int(h * mWidth / mLength / (2.0f * s));
        // A lone last position stays in the middle instead of starting a row of three at its side.
        if (k <= 0 && squeeze < kFillEmptyRowsBelow) k = (count - i == 1) ? 0 : 1;
        if (k < 0) k = 0;
        float x = 2.0f * float(k) * s * side;
        for (int j = 0; j < 2 * k + 1 && i < count; ++j, ++i) {
            mSlots[i].localPosition = Vector3f(x, 0.0f, z);
            mSlots[i].worldOffset = gameCPlateTurned(mDirection, mSlots[i].localPosition);
            x -= 2.0f * s * side;
        }
        z += 2.0f * s;
        // Alternate rows run the other way, so the last slot of one row is near the first of the
        // next.
        side = -side;
    }
}

// Exchanges the occupants while the offsets stay. Listeners are told after both swaps, when the
// slots already hold their new occupants.
void CPlate::swapSlots(int p, int q) {
    std::swap(mSlots[p].creature, mSlots[q].creature);
    std::swap(mSlots[p].listener, mSlots[q].listener);
    gameCPlateTell(mSlots[q], q);
    gameCPlateTell(mSlots[p], p);
}

// Orders by colour counted round from this Zibbi's own: with five kinds and kind 3 first, the
// order is 3, 4, 0, 1, 2. Within a colour, a stage of 0 or more is counted round the same way,
// while a negative one puts those sharing the Zibbi's stage in front.
void CPlate::sortByColor(Zibbi* zibbi, int stage) {
    int first = colourOf(zibbi);
    auto colourRank = [first](int colour) { return (colour - first + Zibbi::kKindCount) % Zibbi::kKindCount; };
    auto stageRank = [stage](int s) { return (s - stage + kStageCount) % kStageCount; };
    int ownStage = headStageOf(zibbi);
    for (int p = 0; p < mUsed; ++p) {
        for (int q = p + 1; q < mUsed; ++q) {
            int cp = colourOf(mSlots[p].creature);
            int cq = colourOf(mSlots[q].creature);
            bool exchange;
            if (cp != cq) {
                exchange = colourRank(cq) < colourRank(cp);
            } else if (stage >= 0) {
                exchange = stageRank(headStageOf(mSlots[q].creature)) < stageRank(headStageOf(mSlots[p].creature));
            } else {
                exchange = headStageOf(mSlots[q].creature) == ownStage && headStageOf(mSlots[p].creature) != ownStage;
            }
            if (exchange) swapSlots(p, q);
        }
    }
}

// Walking from back to front carries the nearest creature into slot 0 on the first pass. Equal
// distances are not swapped, so their listeners are not called.
void CPlate::sortByDistance(const Vector3f& point) {
    for (int n = mUsed - 1; n >= 1; --n) {
        for (int b = n; b >= 1; --b) {
            float here = mSlots[b].creature->getPosition().distance(point);
            float before = mSlots[b - 1].creature->getPosition().distance(point);
            if (here < before) swapSlots(b - 1, b);
        }
    }
}

// Counts due ticks rather than calls. At zero the full spacing returns with the next shape.
void CPlate::tickSqueeze() {
    if (frame_timing::tickDue() && mSqueezeCountdown != 0) mSqueezeCountdown--;
}

} // namespace Game
