// The buried sprouts' effects: the falling seed's trail, the halo over a
// waiting sprout, the growth glow and the one-shot glows, appear effect and
// splash. No particle library exists yet: the Zibbi effect manager keeps
// its chase lists (who follows which position, in which list) and the
// one-shot effects go to the effect log, which the callers' tests read.
#pragma once

#include "Matrix34f.h"
#include "Vector3.h"
#include "efx/Arg.h"

namespace efx {

// One follower of a position in one of the manager's lists.
struct ChaseContext {
    const Vector3f* position = nullptr;
    int list = -1; // -1 while in none
    ChaseContext* prev = nullptr;
    ChaseContext* next = nullptr;
};

// The Zibbi effect manager's shared chase lists: one halo list for each of
// the colours 0 to 4, one shared by 5 and 6, and the falling trails' list.
class TZbkEffectMgr {
public:
    static constexpr int kHaloLists = 6;
    static constexpr int kTrailList = kHaloLists;
    static constexpr int kLists = kHaloLists + 1;

    // The halo list of a colour; -1 for -1 (no halo); any other colour
    // stops the game ("illegal kourin color %d\n").
    static int haloList(int colour);
    // Joins the halo list of `colour` (none for -1), leaving any list first.
    void attachKourin(ChaseContext& context, int colour);
    void attachTrail(ChaseContext& context);
    // Leaves the context's list; nothing when it is in none.
    void detach(ChaseContext& context);
    int count(int list) const { return list >= 0 && list < kLists ? mCounts[list] : 0; }
    // Every list empty. Tests only.
    void resetForTest();

    // The manager's life as the world's particle manager drives it: made with
    // it, its shared emitters started per scene, its position pool cleared
    // each frame and its emitters ended at a scene's teardown. Null while
    // none was made.
    static void createInstance();
    static void deleteInstance();
    static TZbkEffectMgr* current();
    void startAll() { ++mStarts; }
    void clear() { ++mClears; }
    void killAll() { ++mKills; }
    int starts() const { return mStarts; }
    int clears() const { return mClears; }
    int kills() const { return mKills; }

private:
    void join(ChaseContext& context, int list);

    ChaseContext* mHeads[kLists] = {};
    int mCounts[kLists] = {};
    int mStarts = 0;
    int mClears = 0;
    int mKills = 0;
};
TZbkEffectMgr& zbkEffectMgr();

// The growth glow (emitter 350): follows a position until it fades.
class TZbkGlow1 {
public:
    static constexpr int kEmitter = 350;
    void create(const Vector3f* position);
    void fade() { mChased = nullptr; }
    const Vector3f* chased() const { return mChased; }

private:
    const Vector3f* mChased = nullptr;
};

// One-shot effects, written into the effect log by their class name.
void createSimpleGlow2(const Vector3f& position); // TZbkGlow2, emitters 351 and 352
void createSimpleZbkAp(const Vector3f& position); // TZbkAp
struct TEnemyDive {
    static constexpr int kEmitters[2] = {345, 346};
    // The scale goes to the effect log's scale.
    static bool create(const ArgScale& arg);
};

// The effect record a sprout owns: its halo colour, where its leaf, body
// and joint are, the growth glow and the two chase contexts.
struct SproutEffectSet {
    SproutEffectSet() = default;
    ~SproutEffectSet();
    SproutEffectSet(const SproutEffectSet&) = delete;
    SproutEffectSet& operator=(const SproutEffectSet&) = delete;

    // Halo colour -1, pointers cleared; the contexts leave their lists.
    void reset();
    // A null position stops the game (assertions).
    void startFallTrail(const Vector3f* position);
    void stopFallTrail();
    // Joins the halo list of the record's colour (none for -1).
    void startHalo(const Vector3f* position);
    void stopHalo();
    void startGrowGlow(const Vector3f* position);

    int mHaloColour = -1;
    const Vector3f* mLeafPosition = nullptr;
    const Vector3f* mPosition = nullptr;
    const Matrix34f* mBaseMatrix = nullptr;
    const Matrix34f* mLeafJointMatrix = nullptr;
    TZbkGlow1 mGlow;
    ChaseContext mTrail;
    ChaseContext mHalo;
};

} // namespace efx
