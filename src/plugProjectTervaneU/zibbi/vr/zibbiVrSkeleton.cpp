// Where a Zibbi's matrices live and which joint is which, for the animation
// layer that poses Zibbis itself: one answer per model data, cached, so that
// the per-frame question is a key comparison and a copy. Also the moment of
// the frame at which each Zibbi is handed to that layer.
#include <cstdio>
#include <cstring>

#include "Game/Zibbi/Zibbi.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/hooks/quirks.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "SysShape/hooks/vr_controls.h"
#include "zibbiVrState.h"

namespace {
// Only the first 16 joints get a parent; the walk goes 32 levels deep.
constexpr int kParentJoints = 16;
constexpr int kMaxDepth = 32;
} // namespace

namespace Game {
namespace {

using namespace zibbiVr;

// In the order of the entry's named joints; the spare joint (-1) stands
// fourth.
constexpr const char* kJointNames[] = {"kosinull",  "sebonjnt", "headjnt",  nullptr,     "happajnt1", "happajnt2",
                                       "happajnt3", "rhandjnt", "lhandjnt", "legcentre", "rlegjnt",   "llegjnt"};
constexpr int kSkeletonLogLimit = 6;

void fillNamed(SkeletonEntry& e, const Q3DModelData& data) {
    for (int32_t& n : e.named) n = -1;
    if (!data.jointTree.jointNames) return;
    const QUTNameTab names(data.jointTree.jointNames);
    for (int i = 0; i < 12; ++i) {
        if (!kJointNames[i]) continue;
        const int index = names.getIndex(kJointNames[i]);
        e.named[i] = index >= 0 && index < e.jointCount ? index : -1;
    }
}

void logSkeleton(const SkeletonEntry& e, const Q3DModelData& data) {
    State& s = state();
    if (s.skeletonLogs >= kSkeletonLogLimit) return;
    ++s.skeletonLogs;
    const int32_t* n = e.named;
    std::printf(
        "[Brimwater] anims: a Zibbet model's skeleton: %d joints, %d envelopes; hips %d spine %d head %d stem "
        "%d/%d/%d arms %d/%d legs %d/%d/%d\n",
        e.jointCount, int(data.jointTree.envelopeCount), n[0], n[1], n[2], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
        n[11]);
}

// Out of line: the query's common case is the last entry again.
[[gnu::noinline]] SkeletonEntry& findOrFillEntry(Q3DModelData* data, int32_t joints) {
    State& s = state();
    SkeletonEntry* found = nullptr;
    for (SkeletonEntry& e : s.skeletons) {
        if (e.modelData != data) continue;
        if (e.jointCount == joints)
            found = &e;
        else
            e = SkeletonEntry{};
    }
    if (found) {
        s.lastSkeleton = int(found - s.skeletons);
        return *found;
    }
    SkeletonEntry* slot = &s.skeletons[0];
    for (SkeletonEntry& e : s.skeletons) {
        if (e.modelData) continue;
        slot = &e;
        break;
    }
    SkeletonEntry& e = *slot;
    e = SkeletonEntry{};
    e.modelData = data;
    e.jointCount = joints;
    fillNamed(e, *data);
    for (int32_t& p : e.parents) p = -1;
    bw_zibbi_fill_joint_parents(data->jointTree.root, -1, e.parents, joints, 0);
    logSkeleton(e, *data);
    s.lastSkeleton = int(slot - s.skeletons);
    return e;
}

SkeletonEntry& entryFor(Q3DModelData* data) {
    const int32_t joints = data->jointTree.jointCount;
    // The same model data as last time: a second entry of it cannot exist,
    // the first query of a data empties every other.
    SkeletonEntry& last = g_state.skeletons[g_state.lastSkeleton];
    if (last.modelData == data && last.jointCount == joints) return last;
    return findOrFillEntry(data, joints);
}

// A Zibbi's state object answers "dead or dying" by its class alone, and the
// machine keeps its state objects for the stage: one state object found
// living is remembered, so the common query tests the alive flag and one
// pointer instead of two calls through the table.
[[gnu::noinline]] bool livingState(ZibbiState* current) {
    if (current->isDeadOrDying()) return false;
    g_state.livingState = current;
    return true;
}

// The pool objects are Zibbis exactly, so this is the Zibbi's own liveness.
bool skeletonLive(const Zibbi& z) {
    if (!(z.flags & Creature::kFlagAlive)) return false;
    FSMState<Zibbi, Zibbi::StateID>* current = z.mCurrentState;
    return !current || current == g_state.livingState || livingState(static_cast<ZibbiState*>(current));
}

} // namespace

bool ZibbiMgr::getZibbiSkeleton(int index, BwZibbiSkeleton* out) {
    if (!out || !enter() || !validIndex(index) || zibbiMgr->freeFlags[index] != 0) return false;
    // The stage check left the pool's array in the record: one load fewer on
    // the way from the pool to the matrices.
    const Zibbi& z = g_state.objects[index];
    if (!skeletonLive(z) || !z.model || !z.model->q3dModel) return false;
    Q3DModel* m = z.model->q3dModel;
    Q3DMtxBuffer* buffer = m->mtxBuffer;
    Q3DModelData* data = m->modelData;
    if (!buffer || !data || !buffer->jointMatrices) return false;
    // Read before the record is written, which the compiler must assume
    // could change the model's pointers.
    const uint32_t token = tokenAt(z, index);
    const SkeletonEntry& e = entryFor(data);
    out->jointMatrices = buffer->jointMatrices;
    out->jointCount = e.jointCount;
    const bool envelopes = data->jointTree.envelopeCount != 0 && buffer->envelopeMatrices;
    out->envelopeMatrices = envelopes ? buffer->envelopeMatrices : nullptr;
    out->envelopeCount = envelopes ? data->jointTree.envelopeCount : 0;
    out->baseMatrix = m->baseMatrix;
    static_assert(sizeof(SkeletonEntry::named) + sizeof(SkeletonEntry::parents) == 28 * sizeof(int32_t));
    std::memcpy(&out->hips, e.named, sizeof(e.named) + sizeof(e.parents));
    out->token = token;
    return true;
}

void ZibbiMgr::clearSkeletonCache() {
    for (SkeletonEntry& e : state().skeletons) e = SkeletonEntry{};
    g_state.livingState = nullptr;
}

const Q3DModelData* ZibbiMgr::skeletonCacheKey(int entry) {
    return entry >= 0 && entry < kSkeletonEntries ? state().skeletons[entry].modelData : nullptr;
}

void ZibbiMgr::calcZibbiEnvelopes(int index) {
    Zibbi* z = getVrZibbi(index);
    if (z && z->model && z->model->q3dModel) z->model->q3dModel->calcEnvelopeMatrices();
}

void ZibbiMgr::setEffectsActive(bool active) {
    if (!zibbiMgr || !zibbiMgr->objects) return;
    zibbiMgr->mDrawFlags =
        active ? uint8_t(zibbiMgr->mDrawFlags & ~kDrawCutsceneOnly) : uint8_t(zibbiMgr->mDrawFlags | kDrawCutsceneOnly);
    for (int i = 0; i < zibbiMgr->capacity; ++i) {
        if (zibbiMgr->freeFlags[i] != 0) continue;
        Zibbi& z = zibbiMgr->objects[i];
        // The cutscene's own Zibbis keep their effects.
        if (z.isMovieActor() || !z.mEffect) continue;
        if (active)
            z.mEffect->resume();
        else
            z.mEffect->suspend();
    }
}

namespace {

// The pass whose view matrices are drawn: the immediate one of a viewport's
// draw; in headset play the eyes draw from the update's buffered pass (no
// viewport draw computes its own), so a pose left to an immediate pass would
// never be seen.
bool drawnFromThisPass() { return !SysShape::Model::isViewCalcPassBuffered() || bw_play_in_play(); }

} // namespace

void ZibbiMgr::onZibbiViewCalc(Creature* c) {
    if (!bw_anims_enabled() || !drawnFromThisPass() || !c || !enter() || !c->isZibbi()) return;
    const std::ptrdiff_t index = static_cast<Zibbi*>(c) - zibbiMgr->objects;
    if (index >= 0 && index < zibbiMgr->capacity && index < kSlots) bw_anims_pose_zibbi(int(index));
}

} // namespace Game

void bw_zibbi_fill_joint_parents(const void* node, int parent, int32_t* parents, int jointCount, int depth) {
    for (auto* joint = static_cast<const Q3DJoint*>(node); joint && depth < kMaxDepth; joint = joint->sibling) {
        if (joint->index < kParentJoints && joint->index < jointCount) parents[joint->index] = parent;
        bw_zibbi_fill_joint_parents(joint->child, joint->index, parents, jointCount, depth + 1);
    }
}
