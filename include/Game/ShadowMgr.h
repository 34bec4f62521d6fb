// The shadows of the creatures in play: each creature that casts a round
// shadow has one node, kept in the active list while the creature is in play
// and in the inactive list otherwise. The shadow volumes themselves are
// drawn by the enemies' shadow drawers, which come later; until then the
// lists are all there is.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Matrix34f.h"

namespace Game {

class Creature;

// A creature's round shadow: one matrix per view, identity until baked.
class ShadowNode : public CNode {
public:
    ShadowNode(Creature* creature, int viewCount);
    ~ShadowNode() override;
    ShadowNode(const ShadowNode&) = delete;
    ShadowNode& operator=(const ShadowNode&) = delete;

    // Identity matrices and no flags, as on entering play.
    void reset();

    static constexpr uint32_t kForceDraw = 0x10000000;

    Creature* mCreature;
    int mViewCount;
    Matrix34f* mViewMatrices; // one per view
    uint32_t mFlags = 0;      // the level of detail of views 0-3 by nibble, and kForceDraw
};

class ShadowMgr : public CNode {
public:
    explicit ShadowMgr(int viewCount);
    ~ShadowMgr() override;
    ShadowMgr(const ShadowMgr&) = delete;
    ShadowMgr& operator=(const ShadowMgr&) = delete;

    // The creature's round shadow: the one it has (inactive list first),
    // else a new one in the inactive list.
    ShadowNode* createShadow(Creature* creature);
    // Into play: the round shadow moves to the active list, reset.
    void addShadow(Creature* creature);
    // Out of play: back to the inactive list.
    void delShadow(Creature* creature);
    void addNormalShadow(Creature* creature) { addShadow(creature); }
    void delNormalShadow(Creature* creature) { delShadow(creature); }
    // The creature's nodes lose it and leave their lists for good.
    void destroyShadow(Creature* creature);
    // Forgets every node (their memory goes with the section's heap).
    void clearLists();

    int getActiveCount() { return mActive.getChildCount(); }
    int getCreatedCount() const { return mCreatedCount; }
    ShadowNode* findShadow(CNode& list, Creature* creature);

    int mViewCount;
    int mCreatedCount = 0;
    CNode mActive;
    CNode mInactive;
};

// The shadow manager of the current game section; null without one.
extern ShadowMgr* shadowMgr;

} // namespace Game
