// Defined in src/plugProjectTervaneU/navi.
// The formation plate that trails behind a captain: an ellipse of numbered
// positions, sized so that every Zibbi of the squad gets the same floor
// area, that the squad runs to. A Zibbi takes a slot and is told through its
// listener whenever its slot number changes (a slot before it was freed, or
// the plate was sorted).
#pragma once

#include <cstdint>

#include "Container.h"
#include "Parameters.h"
#include "Vector3.h"

namespace Game {

class Creature;
class Zibbi;

class SlotChangeListener {
public:
    // The listener's slot now has this index.
    virtual void onSlotChange(int newSlot) = 0;

protected:
    ~SlotChangeListener() = default;
};

class CPlate : public Container<Creature> {
public:
    struct Parms : public Parameters {
        Parms();

        Parm<float> mFrontOffset;  // p000: gap between the anchor and the front while the anchor is slow
        Parm<float> mLengthLimit;  // p001
        Parm<float> mPositionSize; // p002: half the spacing between neighbours
    };

    struct Slot {
        Vector3f localPosition; // in the plate's frame
        Vector3f worldOffset;   // the local position turned by the direction
        Creature* creature = nullptr;
        SlotChangeListener* listener = nullptr;
    };

    static constexpr int kStageCount = 3;
    // Game ticks of halved position size after a platform touch.
    static constexpr uint8_t kSqueezeTicks = 10;

    explicit CPlate(int capacity);
    ~CPlate() override;
    CPlate(const CPlate&) = delete;
    CPlate& operator=(const CPlate&) = delete;

    // --- container: the used slots in order ---------------------------------
    Creature* getObject(void* cookie) override { return get(cookie); }
    void* getNext(void* cookie) override { return indexCookie(cookieIndex(cookie) + 1); }
    void* getStart() override { return indexCookie(0); }
    void* getEnd() override { return indexCookie(mUsed); }
    Creature* get(void* cookie) override { return mSlots[cookieIndex(cookie)].creature; }

    // The new slot's index; -1 on a full plate, forced or not (a forced
    // request is the only one that says so in the log).
    int getSlot(Creature* creature, SlotChangeListener* listener, bool forced);
    // The slot must hold the creature; the later slots move down by one.
    void releaseSlot(Creature* creature, int index);
    // The Zibbi's head stage has just risen by one.
    void changeStage(Creature* zibbi);
    // One member's head stage has changed from `from` to `to`.
    void countHeadStageUp(int from, int to);
    bool validSlotID(int index) const { return index >= 0 && index < mUsed; }
    Vector3f getSlotPosition(int index);

    // Hangs the plate from the anchor along the direction (radians; the
    // captain passes his facing + pi so that the plate lies behind him).
    void setPos(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor);
    // The same, but the stored direction (and with it the slots' turn) is
    // left as it was.
    void setPosKeepDirection(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor);
    // Re-sizes the ellipse for n positions, squeezed narrower and longer by
    // t (0-1), and lays the positions out.
    void shape(int positions, float squeeze);
    // Z's colour first, then the others in cyclic order; within a colour by
    // head stage, from `stage` on (or Z's own stage first for -1).
    void sortByColor(Zibbi* zibbi, int stage);
    // Nearest to the point first.
    void sortByDistance(const Vector3f& point);
    void startSqueeze() { mSqueezeCountdown = kSqueezeTicks; }
    void tickSqueeze();

    Parms mParms;
    Vector3f mReferencePoint; // the anchor moved by the natural radius along the direction
    float mLength = 10.0f;
    float mWidth = 10.0f;
    float mNaturalRadius = 0.0f;
    int mPositions = 0;
    Slot* mSlots;
    int mCapacity;
    int mUsed = 0;
    Vector3f mAnchor;
    Vector3f mCentre;
    Vector3f mVelocity;
    float mDirection = 0.0f;
    Vector3f mFrontOffset;
    uint8_t mSqueezeCountdown = 0;
    int mStageCounts[kStageCount] = {};
    uint8_t mFlagA = 0;
    uint8_t mFlagB = 1; // cleared by every move of the plate

private:
    void place(const Vector3f& anchor, float direction, const Vector3f& velocity, float frontFactor);
    void layOut(float squeeze);
    void swapSlots(int p, int q);
};

} // namespace Game
