/*
 * Tracks which creatures cast shadows, as whole-body nodes and as roots holding a node per joint,
 * each kind with an active and an inactive list. createShadow files a body node as inactive, while
 * a joint root files itself when constructed; addShadow and delShadow then move both kinds
 * together. Two drawers share the manager's parameters and colour, which are loaded from a text
 * file. Destroying a creature's shadows takes them out of all four lists.
 */
#include "Game/ShadowMgr.h"

#include <cstdio>
#include <initializer_list>

#include "Game/Creature.h"
#include "Game/Navi/Navi.h"
#include "Game/TextFileLoad.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Stream.h"

namespace Game {

ShadowMgr* shadowMgr = nullptr;

ShadowParms::ShadowParms()
    : Parameters("ShadowParms"),
      mLodNear(this, makeID32("lodn"), "LOD Near：", 0.1f, 0.0f, 0.2f),
      mLodFar(this, makeID32("lodf"), "LOD Far：", 0.02f, 0.0f, 0.2f) {}

ShadowNode::ShadowNode(Creature* creature, int viewCount)
    : mCreature(creature), mViewCount(viewCount), mViewMatrices(new Matrix34f[size_t(viewCount)]) {
    name = "ShadowNode";
}

ShadowNode::~ShadowNode() { delete[] mViewMatrices; }

void ShadowNode::reset() {
    mFlags = 0;
    for (int i = 0; i < mViewCount; i++) mViewMatrices[i].makeIdentity();
}

// Each view has four bits of the flags: view 2 is read from bits 8 to 11. A view outside 0 to 3
// reads as level 0.
int ShadowNode::getLevel(int view) const {
    if (view < 0 || view > 3) return 0;
    return int((mFlags >> (4 * view)) & 0xF);
}

void ShadowNode::setLevel(int view, int level) {
    if (view < 0 || view > 3) return;
    const uint32_t shift = uint32_t(4 * view);
    // Clears the view's four bits and writes the new level, leaving every other flag alone. Level
    // 2 for view 1 clears 0xF0 and sets 0x20; only the low four bits of a level are kept.
    mFlags = (mFlags & ~(0xFu << shift)) | (uint32_t(level & 0xF) << shift);
}

JointShadowNode::JointShadowNode(int viewCount)
    : mMatrix(new Matrix34f), mViewCount(viewCount), mViewMatrices(new Matrix34f[size_t(viewCount)]) {
    name = "JointShadowNode";
}

JointShadowNode::~JointShadowNode() {
    delete mMatrix;
    delete[] mViewMatrices;
}

void JointShadowNode::reset() {
    mMatrix->makeIdentity();
    for (int i = 0; i < mViewCount; i++) mViewMatrices[i].makeIdentity();
}

JointShadowRootNode::JointShadowRootNode(Creature* creature) : mCreature(creature) {
    name = "JointShadowRootNode";
    // The root enters itself in the global manager's inactive list, so the manager has to exist by
    // then. Without a manager or a creature it is in no list, and addShadow won't find it.
    if (creature && shadowMgr) shadowMgr->mInactiveJoints.add(this);
}

// The flags keep a level for four views and the drawers a camera for four:
// the count is held to 1..4.
ShadowMgr::ShadowMgr(int viewCount)
    : mViewCount(viewCount < 1 ? 1 : (viewCount > CylinderBase::kMaxViews ? CylinderBase::kMaxViews : viewCount)),
      mViewports(new Viewport*[size_t(mViewCount)]()),
      mFollow(new FollowEntry[kFollowSlots]) {
    name = "ShadowMgr";
    mActive.name = "active";
    mInactive.name = "inactive";
    mActiveJoints.name = "active joints";
    mInactiveJoints.name = "inactive joints";
    for (int kind = 0; kind < 2; kind++) {
        mCylinders[kind] = game_make_shadow_cylinder(kind, &mParms, mColour);
        // The hook may return null for a kind; the plain CylinderBase then takes its place, so
        // both entries can be used without a test. Drawers keep pointers to the manager's
        // parameters and colour and must not outlive it.
        if (!mCylinders[kind]) mCylinders[kind] = new CylinderBase(&mParms, mColour);
    }
    loadCheckedTextFileInto(kParmsPath, *this, "ShadowMgr");
    mEnabled = 1;
    mLodEnabled = 1;
    mCylinderKind = 0;
    mReserved = 0;
}

// Nodes still listed go with the manager, so that a manager made outside a
// section's heap leaves nothing behind.
ShadowMgr::~ShadowMgr() {
    for (CNode* list : {&mActive, &mInactive, &mActiveJoints, &mInactiveJoints})
        while (CNode* n = list->child) {
            n->removeFromParent();
            // A joint root's children are deleted before the root itself. Nodes in the two body
            // lists usually have none, and the loop then passes them by.
            while (CNode* c = n->child) {
                c->removeFromParent();
                delete c;
            }
            delete n;
        }
    delete mCylinders[0];
    delete mCylinders[1];
    delete[] mViewports;
    delete[] mFollow;
    if (shadowMgr == this) shadowMgr = nullptr;
}

Creature* ShadowMgr::getActiveCreature(int index) {
    CNode* n = mActive.getChildAt(index);
    return n ? static_cast<ShadowNode*>(n)->mCreature : nullptr;
}

void ShadowMgr::setViewport(Viewport* viewport, int index) {
    // A viewport outside the view count is ignored. The pointer is only stored: the destructor
    // frees the array, not the viewports.
    if (index >= 0 && index < mViewCount) mViewports[index] = viewport;
}

void ShadowMgr::setLightSetting(const uint8_t* shadowColour) {
    for (CylinderBase* c : mCylinders) c->setLightSetting(shadowColour);
}

ShadowNode* ShadowMgr::findShadow(CNode& list, Creature* creature) {
    for (CNode* n = list.child; n; n = n->next)
        if (static_cast<ShadowNode*>(n)->mCreature == creature) return static_cast<ShadowNode*>(n);
    return nullptr;
}

ShadowNode* ShadowMgr::createShadow(Creature* creature) {
    if (ShadowNode* n = findShadow(mInactive, creature)) return n;
    if (ShadowNode* n = findShadow(mActive, creature)) return n;
    auto* node = new ShadowNode(creature, mViewCount);
    mInactive.add(node);
    mCreatedCount++;
    return node;
}

// Moves every root of the creature, not just the first, as one creature may have several. Only
// activation asks for the reset, so a deactivated root keeps its last matrices.
void ShadowMgr::moveRoots(Creature* creature, CNode& from, CNode& to, bool reset) {
    CNode* n = from.child;
    while (n) {
        // Taken before the move, because adding the root to the other list changes its own next
        // link.
        CNode* following = n->next;
        auto* root = static_cast<JointShadowRootNode*>(n);
        if (root->mCreature == creature) {
            root->removeFromParent();
            if (reset) {
                root->mForceDraw = 0;
                for (CNode* c = root->child; c; c = c->next) static_cast<JointShadowNode*>(c)->reset();
            }
            to.add(root);
        }
        n = following;
    }
}

void ShadowMgr::addShadow(Creature* creature) {
    addJointShadow(creature);
    addNormalShadow(creature);
}

void ShadowMgr::delShadow(Creature* creature) {
    delJointShadow(creature);
    delNormalShadow(creature);
}

void ShadowMgr::addNormalShadow(Creature* creature) {
    // Only the inactive list is searched, so adding a shadow that is already active changes
    // nothing and keeps its matrices and levels.
    ShadowNode* n = findShadow(mInactive, creature);
    if (!n) return;
    n->removeFromParent();
    n->reset();
    mActive.add(n);
}

void ShadowMgr::delNormalShadow(Creature* creature) {
    ShadowNode* n = findShadow(mActive, creature);
    if (!n) return;
    n->removeFromParent();
    mInactive.add(n);
}

void ShadowMgr::addJointShadow(Creature* creature) { moveRoots(creature, mInactiveJoints, mActiveJoints, true); }

void ShadowMgr::delJointShadow(Creature* creature) { moveRoots(creature, mActiveJoints, mInactiveJoints, false); }

void ShadowMgr::destroyShadow(Creature* creature) {
    for (CNode* list : {&mActive, &mInactive})
        while (ShadowNode* n = findShadow(*list, creature)) {
            n->mCreature = nullptr;
            n->removeFromParent();
        }
    for (CNode* list : {&mActiveJoints, &mInactiveJoints}) {
        CNode* n = list->child;
        while (n) {
            CNode* following = n->next;
            auto* root = static_cast<JointShadowRootNode*>(n);
            if (root->mCreature == creature) {
                // Clearing the creature keeps a root that is still referred to elsewhere from
                // pointing at one that is gone. The root is unlinked, not deleted.
                root->mCreature = nullptr;
                root->removeFromParent();
            }
            n = following;
        }
    }
}

// The nodes are the section heap's: emptied, not freed.
void ShadowMgr::clearLists() {
    for (CNode* list : {&mActive, &mInactive, &mActiveJoints, &mInactiveJoints}) list->child = nullptr;
}

void ShadowMgr::setForceVisible(Creature* creature, bool on) {
    // Inactive shadows are marked too, but activation clears the mark again in the reset. A mark
    // that should last through addShadow has to be set after it.
    for (CNode* list : {&mInactive, &mActive})
        if (ShadowNode* n = findShadow(*list, creature)) {
            if (on) {
                n->mFlags |= ShadowNode::kForceDraw;
            } else {
                n->mFlags &= ~ShadowNode::kForceDraw;
            }
        }
    for (CNode* list : {&mInactiveJoints, &mActiveJoints})
        for (CNode* n = list->child; n; n = n->next) {
            auto* root = static_cast<JointShadowRootNode*>(n);
            if (root->mCreature == creature) root->mForceDraw = on ? 1 : 0;
        }
}

// ---- parameter file --------------------------------------------------------

void ShadowMgr::write(Stream& stream) {
    // The order and the widths here are the file format: readChecked takes the same items in the
    // same order, so the two must be changed together.
    stream.writeShort(mEnabled);
    stream.writeShort(mLodEnabled);
    stream.writeInt(mCylinderKind);
    stream.writeInt(mReserved);
    for (uint8_t c : mColour) stream.writeByte(c);
    mParms.write(stream);
}

// Drops the result, so a caller that needs to know of a short file must use readChecked.
void ShadowMgr::read(Stream& stream) { readChecked(stream); }

// Stops with false at the first missing item. What was read before it stays in force, and the rest
// keeps its earlier values.
bool ShadowMgr::readChecked(Stream& stream) {
    // Each item only when the file still holds it: reading past the last
    // token would stop the program.
    if (!textTokenFollows(stream)) return false;
    mEnabled = uint8_t(stream.readShort());
    if (!textTokenFollows(stream)) return false;
    mLodEnabled = uint8_t(stream.readShort());
    if (!textTokenFollows(stream)) return false;
    const int32_t kind = stream.readInt();
    // Only two drawers exist: another kind would draw through neither.
    if (kind == 0 || kind == 1) {
        mCylinderKind = kind;
    } else {
        // An unknown kind is reported but doesn't end the reading; the items after it are still
        // taken.
        std::printf("[ShadowMgr] shadow drawer kind %d unknown: kind %d kept\n", int(kind), int(mCylinderKind));
        std::fflush(stdout);
    }
    if (!textTokenFollows(stream)) return false;
    mReserved = stream.readInt();
    for (uint8_t& c : mColour) {
        if (!textTokenFollows(stream)) return false;
        c = stream.readByte();
    }
    return mParms.readChecked(stream);
}

bool getNaviFacing(Navi* navi, float* angle) {
    // On false the angle is left untouched, so the caller must not use it without a value of its
    // own.
    if (!navi || !angle) return false;
    *angle = navi->getFaceDir();
    return true;
}

} // namespace Game
