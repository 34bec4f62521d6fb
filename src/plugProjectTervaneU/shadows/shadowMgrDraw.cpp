// The shadows' frame: the update bakes every active shadow into each view's
// camera, the draw of a view submits the baked matrices. In the headset the
// eye is drawn from a later head pose than the one the update saw, so the
// world pass re-bases the round shadows onto the view actually drawn.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Camera.h"
#include "Game/Creature.h"
#include "Game/ShadowMgr.h"
#include "Game/hooks/vr_render.h"
#include "QSystem/Q3D/hooks/vr_render.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "hooks/vr_view.h"
#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/present/hooks/vr_render.h"

namespace Game {

namespace {

enum ShadowTest : int { kTestLod = 1, kTestNoFollow = 2 };

// Both limits are squared lengths, so followModel compares them without a square root; 1e-6 stands
// for a move of 0.001 units.
constexpr float kFollowMinSq = 1e-6f;
constexpr float kFollowMaxSq = 2500.0f; // 50 units
constexpr int kRebaseTraceEvery = 30;

// The switches, read once at their first use, and the lines written once.
struct ShadowFrameState {
    // In each of these four, -1 means the environment has not been asked yet, and 0 or 1 is the
    // remembered answer.
    int noRoundShadows = -1;
    int stale = -1;
    int log = -1;
    int atEye = -1;
    bool toldRebase = false;
    bool toldFinestCut = false;
    bool toldAtEye = false;
    bool toldFollow = false;
};
ShadowFrameState g_state;

// The variable's presence is what counts, not its value: set to "0" it still switches the test on.
// The answer is kept, so a change to the environment during play has no effect until the state is
// reset.
bool shadowMgrDrawSwitchOn(int& cached, const char* name) {
    if (cached < 0) cached = std::getenv(name) ? 1 : 0;
    return cached != 0;
}
bool noRoundShadows() { return shadowMgrDrawSwitchOn(g_state.noRoundShadows, "BRIMWATER_TEST_NO_ROUND_SHADOWS"); }
bool staleShadows() { return shadowMgrDrawSwitchOn(g_state.stale, "BRIMWATER_TEST_SHADOW_STALE"); }
bool traceShadows() { return shadowMgrDrawSwitchOn(g_state.log, "BRIMWATER_TEST_SHADOW_LOG"); }
bool shadowAtEye() { return shadowMgrDrawSwitchOn(g_state.atEye, "BRIMWATER_TEST_SHADOW_AT_EYE"); }

void tellOnce(bool& told, const char* line) {
    if (told) return;
    told = true;
    std::fputs(line, stdout);
    std::fflush(stdout);
}

bool finite3(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The address loses its low four bits, is spread by an odd multiplier and then masked. The mask
// acts as a remainder only while kFollowSlots is a power of two; the probing in noteFollow and
// findFollow wraps by the same mask.
int followSlot(const void* node) {
    return int(((reinterpret_cast<uintptr_t>(node) >> 4) * 433u) & uintptr_t(ShadowMgr::kFollowSlots - 1));
}

// The translation of the model's root joint, where the follow table looks.
bool modelRoot(Creature* creature, Vector3f& out) {
    // A model without joints, or a root position that is not finite, gives false. In the second
    // case out has already been written, so callers must drop it on false.
    if (!creature || !creature->model || creature->model->jointCount <= 0) return false;
    const pc_mtx34* root = creature->model->getMatrix(0);
    if (!root) return false;
    out = Vector3f((*root)[0][3], (*root)[1][3], (*root)[2][3]);
    return finite3(out);
}

// The range test comes first because each viewport has its own bit, found by shifting the first
// one; a view outside 0 to 3 would reach some unrelated flag.
bool visibleIn(Creature* creature, int view) {
    return view >= 0 && view < 4 && (creature->lodFlags & (Creature::kLODViewport0 << view)) != 0;
}

// a x b into ab, which is neither: the console library's product, term for
// term, without its copy for aliased arguments (the bake runs it twice per
// shadow every frame).
void multiply(const Matrix34f& a, const Matrix34f& b, Matrix34f& ab) {
    // The matrices have three rows, with 0 0 0 1 understood as the fourth, which is why a's own
    // translation is added to the last column alone. Were ab the same as b, row 0 would be
    // overwritten before rows 1 and 2 had read it.
    for (int r = 0; r < 3; r++) {
        const float a0 = a.m[r][0], a1 = a.m[r][1], a2 = a.m[r][2];
        for (int c = 0; c < 3; c++) ab.m[r][c] = a0 * b.m[0][c] + a1 * b.m[1][c] + a2 * b.m[2][c];
        ab.m[r][3] = a0 * b.m[0][3] + a1 * b.m[1][3] + a2 * b.m[2][3] + a.m[r][3];
    }
}

// The views a frame's bake writes into: the visible ones and their view
// matrices, looked up once per frame rather than once per shadow.
struct BakeViews {
    // The entries are packed: with viewport 1 alone visible, count is 1 and index[0] is 1. The
    // matrices are stored under the viewport's number, not under the position in this list.
    int count = 0;
    int index[4] = {};
    const Matrix34f* view[4] = {};
};

} // namespace

void shadowMgrResetProcessStateForTest() { g_state = ShadowFrameState{}; }

// ---- update ----------------------------------------------------------------

void ShadowMgr::update() {
    // The views are recorded before the shadows are baked, from the same viewport matrices,
    // because rebaseMatrix later undoes exactly the view that the shadows were multiplied by.
    if (!mEnabled) return;
    bakeViews();
    const bool vrOn = bw_play_vr_on();
    // The follow table is emptied as a whole and refilled by every bake in the headset. Entries
    // are never removed singly, since a hole in a probe chain would make findFollow stop too
    // early, and an old entry would measure a move from an earlier bake.
    if (vrOn && mFollowCount > 0) {
        for (int i = 0; i < kFollowSlots; i++) mFollow[i] = FollowEntry{};
        mFollowCount = 0;
    }
    bakeRoundShadows(vrOn);
    bakeJointShadows();
}

void ShadowMgr::bakeViews() {
    CylinderBase* drawer = currentDrawer();
    for (int i = 0; i < mViewCount; i++) {
        Viewport* vp = mViewports[i];
        drawer->setCamera(i, vp ? vp->camera : nullptr);
        // The baked matrices are kept for the first two views, the same limit that draw tests;
        // later views still get their camera set.
        if (i > 1) continue;
        // A view that is hidden or has no camera is marked invalid, so a matrix left from an
        // earlier frame is not used for re-basing.
        mBakedValid[i] = vp && vp->isVisible() && vp->camera;
        if (mBakedValid[i]) mBaked[i] = *vp->getMatrix(false);
    }
}

void ShadowMgr::bakeRoundShadows(bool vrOn) {
    CylinderBase* drawer = currentDrawer();
    BakeViews views;
    for (int i = 0; i < mViewCount; i++) {
        Viewport* vp = mViewports[i];
        if (!vp || !vp->isVisible()) continue;
        views.index[views.count] = i;
        views.view[views.count++] = vp->getMatrix(false);
    }
    for (CNode* n = mActive.child; n; n = n->next) {
        auto* node = static_cast<ShadowNode*>(n);
        Creature* creature = node->mCreature;
        if (!creature || !creature->needShadow()) continue;
        ShadowParam param;
        creature->getShadowParam(param);
        // Every flag but the forced draw is dropped before this frame's levels are set.
        node->mFlags &= ShadowNode::kForceDraw;
        Matrix34f shadow;
        drawer->makeShadowMatrix(param, shadow);
        if (vrOn) noteFollow(node, creature);
        // The shadow's matrix is made once in world space and then carried into each visible view.
        // With levels of detail off, level 0 is stored.
        for (int v = 0; v < views.count; v++) {
            const int i = views.index[v];
            multiply(*views.view[v], shadow, node->mViewMatrices[i]);
            node->setLevel(i, mLodEnabled ? drawer->getLevel(i, shadow) : 0);
        }
    }
}

void ShadowMgr::bakeJointShadows() {
    for (CNode* r = mActiveJoints.child; r; r = r->next) {
        auto* root = static_cast<JointShadowRootNode*>(r);
        if (!root->mCreature || !root->mCreature->needShadow()) continue;
        for (CNode* c = root->child; c; c = c->next) {
            auto* joint = static_cast<JointShadowNode*>(c);
            // Both limits are needed, as a joint node may hold fewer view matrices than the
            // manager has views.
            for (int i = 0; i < mViewCount && i < joint->mViewCount; i++) {
                Viewport* vp = mViewports[i];
                if (!vp || !vp->isVisible()) continue;
                multiply(*vp->getMatrix(false), *joint->mMatrix, joint->mViewMatrices[i]);
            }
        }
    }
}

// Remembers where the model's root stood at the bake, so that followModel can measure how far it
// has moved by the draw. The table is open addressed: from the hashed slot it walks on until it
// meets the same node, which is refreshed, or an empty slot, which is taken.
void ShadowMgr::noteFollow(ShadowNode* node, Creature* creature) {
    Vector3f root;
    if (!modelRoot(creature, root)) return;
    const int start = followSlot(node);
    for (int probe = 0; probe < kFollowSlots; probe++) {
        FollowEntry& e = mFollow[(start + probe) & (kFollowSlots - 1)];
        if (e.node == node) {
            e.creature = creature;
            e.root = root;
            return;
        }
        if (e.node) continue;
        // Past the fill limit a new node is simply not noted. Its shadow is still drawn, but does
        // not follow the model.
        if (mFollowCount >= kFollowFillLimit) return;
        e = FollowEntry{node, creature, root};
        mFollowCount++;
        return;
    }
}

// Walks the slots in the order noteFollow filled them, so the first empty one proves that the node
// was never noted.
const ShadowMgr::FollowEntry* ShadowMgr::findFollow(const ShadowNode* node) const {
    const int start = followSlot(node);
    for (int probe = 0; probe < kFollowSlots; probe++) {
        const FollowEntry& e = mFollow[(start + probe) & (kFollowSlots - 1)];
        if (e.node == node) return &e;
        if (!e.node) return nullptr;
    }
    return nullptr;
}

// ---- draw ------------------------------------------------------------------

void ShadowMgr::draw(Graphics& gfx, int view) {
    (void)gfx;
    if (!mEnabled || view < 0 || view >= mViewCount) return;
    Viewport* vp = mViewports[view];
    if (!vp || !vp->isVisible()) return;
    const bool world = bw_render_in_world_pass();
    if (world && noRoundShadows()) return;

    CylinderBase& drawer = *currentDrawer();
    const float bounds[4] = {vp->bounds.p1.x, vp->bounds.p1.y, vp->bounds.p2.x, vp->bounds.p2.y};
    drawer.setScreenRect(bounds);
    if (mCylinderKind == 0) drawer.setupView(view);
    drawer.drawInit();
    vp->setProjection();
    vp->setViewport();

    Matrix34f rebase;
    // The order of the tests matters: view < 2 guards the index into mBakedValid, and rebaseMatrix
    // comes last because it fills the matrix and may print.
    const bool rebased =
        world && view < 2 && mBakedValid[view] && !staleShadows() && vp->camera && rebaseMatrix(view, rebase);
    // Following needs a re-based matrix, because the model's move is turned by the current view
    // and would not fit a matrix still in the baked one.
    const bool follow = rebased && bw_view_immersive_cutscene() && !bw_render_shadow_test(kTestNoFollow);

    if (world) {
        if (!g_state.toldFinestCut) {
            g_state.toldFinestCut = true;
            std::printf("[VR shadow] round shadows: the 12-sided cut at every distance (the game's LOD cuts %s)\n",
                        bw_render_shadow_test(kTestLod) ? "kept: BRIMWATER_TEST_SHADOW_LOD" : "are for the TV");
            std::fflush(stdout);
        }
        // The test cylinder is built in world space round the camera and multiplied by the view
        // being drawn, so it needs no re-basing.
        if (shadowAtEye() && vp->camera) {
            tellOnce(g_state.toldAtEye,
                     "[VR shadow] test: a round shadow's cylinder round your head, drawn first "
                     "(BRIMWATER_TEST_SHADOW_AT_EYE)\n");
            Matrix34f eye;
            eye.makeST(Vector3f(6.0f, 12.0f, 6.0f), vp->camera->getPosition() + Vector3f(0.0f, 6.0f, 0.0f));
            Matrix34f drawn;
            multiply(*vp->getMatrix(false), eye, drawn);
            drawer.drawCylinder(drawn, 0);
        }
    }
    drawRoundShadows(drawer, view, rebased ? &rebase : nullptr, follow);
    drawJointShadows(drawer, view, rebased ? &rebase : nullptr);
    drawer.drawFinish();
}

// The result is the current view times the inverse of the baked view. A baked matrix is the old
// view times the shadow, so multiplying it by this cancels the old view and leaves the current
// view times the shadow. If the baked view only shifts z by -100 and the current one by -98, the
// result shifts z by 2. Without an inverse it returns false and the shadows are drawn as baked.
bool ShadowMgr::rebaseMatrix(int view, Matrix34f& out) {
    Matrix34f inverse;
    if (!pc_mtx_inverse(mBaked[view].m, inverse.m)) return false;
    multiply(*mViewports[view]->getMatrix(false), inverse, out);
    tellOnce(g_state.toldRebase,
             "[VR shadow] round shadows: drawn from this frame's view (the update baked the one before it)\n");
    if (traceShadows() && mRebaseCount++ % kRebaseTraceEvery == 0) {
        const float move = out.getTranslation().length();
        // The diagonal of a rotation sums to 1 + 2 cos(angle): a quarter turn sums to 1, which
        // gives a cosine of 0 and so 90 degrees.
        const float cosine = (out.m[0][0] + out.m[1][1] + out.m[2][2] - 1.0f) / 2.0f;
        // Rounding can carry the cosine of a still view past 1.
        const float turn = std::acos(cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine)) * 180.0f / 3.1415927f;
        std::printf("[VR shadow trace] round shadows rebased: move %.1f units, turn %.1f deg\n", double(move),
                    double(turn));
        std::fflush(stdout);
    }
    return true;
}

void ShadowMgr::drawRoundShadows(CylinderBase& drawer, int view, const Matrix34f* rebase, bool follow) {
    const bool world = bw_render_in_world_pass();
    const bool keepLod = world && bw_render_shadow_test(kTestLod);
    for (CNode* n = mActive.child; n; n = n->next) {
        auto* node = static_cast<ShadowNode*>(n);
        Creature* creature = node->mCreature;
        if (!creature) continue;
        if (world && bw_render_is_player_captain(creature)) continue;
        if (!creature->needShadow()) continue;
        // A forced node is drawn even when the creature's flag for this viewport is off.
        if (!node->isForced() && !visibleIn(creature, view)) continue;
        // The world pass takes level 0 whatever the bake chose, unless the test switch keeps the
        // levels; other passes use the baked level.
        const int level = world && !keepLod ? 0 : node->getLevel(view);
        if (!rebase) {
            drawer.drawCylinder(node->mViewMatrices[view], level);
            continue;
        }
        // The product goes into a local matrix because multiply may not write over its input, and
        // because the baked matrix must stay as it is: a second draw before the next update would
        // otherwise be re-based twice.
        Matrix34f drawn;
        multiply(*rebase, node->mViewMatrices[view], drawn);
        if (follow) followModel(node, view, drawn);
        drawer.drawCylinder(drawn, level);
    }
}

void ShadowMgr::followModel(ShadowNode* node, int view, Matrix34f& matrix) {
    const FollowEntry* e = findFollow(node);
    // A node that now belongs to another creature than at the bake is left alone, as the two roots
    // would not be of the same model.
    if (!e || e->creature != node->mCreature) return;
    Vector3f now;
    if (!modelRoot(node->mCreature, now)) return;
    const Vector3f d = now - e->root;
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // A move of (3, 0, 4) gives 25 and is followed; one of 60 units gives 3600 and is taken as a
    // jump, leaving the shadow where it was baked. The negated form also turns away a length that
    // is not a number.
    if (!(lengthSq > kFollowMinSq && lengthSq <= kFollowMaxSq)) return;
    // The matrix is already in view space, so the world-space move is turned by the current view
    // before it is added to the translation.
    const Vector3f moved = mViewports[view]->getMatrix(false)->mtxMultDir(d);
    matrix.setTranslation(matrix.getTranslation() + moved);
    if (!g_state.toldFollow) {
        g_state.toldFollow = true;
        std::printf(
            "[VR shadow] round shadows: in an Immersive cutscene each keeps under its model as drawn (the "
            "first moved %.2f units)\n",
            double(std::sqrt(lengthSq)));
        std::fflush(stdout);
    }
}

// The joints take the same re-basing as the round shadows but do not follow the model, and they
// pass a shape index where the round ones pass a level.
void ShadowMgr::drawJointShadows(CylinderBase& drawer, int view, const Matrix34f* rebase) {
    for (CNode* r = mActiveJoints.child; r; r = r->next) {
        auto* root = static_cast<JointShadowRootNode*>(r);
        Creature* creature = root->mCreature;
        if (!creature || !creature->needShadow()) continue;
        if (!root->mForceDraw && !visibleIn(creature, view)) continue;
        for (CNode* c = root->child; c; c = c->next) {
            auto* joint = static_cast<JointShadowNode*>(c);
            if (view >= joint->mViewCount) continue;
            if (!rebase) {
                drawer.drawCylinder(joint->mViewMatrices[view], joint->mShapeIndex);
                continue;
            }
            Matrix34f drawn;
            multiply(*rebase, joint->mViewMatrices[view], drawn);
            drawer.drawCylinder(drawn, joint->mShapeIndex);
        }
    }
}

} // namespace Game
