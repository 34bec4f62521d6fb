// The section draw passes' two debug logs: the onions' animation state each
// frame (BRIMWATER_LOG_ONION) and, while a cutscene plays, the captains'
// matrices as each viewport draws them (ZIBBET_NAVI_MTX_DEBUG, at most 6000
// lines a run). Both switches are read once.
#include "sectionDrawLogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Camera.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr int kOnyons = 3;
// Joints past the 64th are left out of move, turn and drawErr.
constexpr int kLoggedJoints = 64;
constexpr int kNaviLineLimit = 6000;

// What the onion log compares each frame with the last, per onion.
struct OnyonTrace {
    float lastFrame = 0.0f;
    // -1 already means no animation, so -2 makes an onion's first pass count as a change even when
    // it has none.
    int lastAnim = -2;
    Vector3f joints[kLoggedJoints];
    Vector3f axes[kLoggedJoints]; // each joint's x axis, for its turn
    // How many leading entries of both arrays hold the last pass's values; 0 means there is
    // nothing to compare with.
    int joints_kept = 0;
};

struct DrawLogState {
    int onyonSwitch = -1; // -1 unread
    int naviSwitch = -1;
    int naviLines = 0;
    OnyonTrace onyons[kOnyons];
};
DrawLogState g_logs;

// The variable's presence decides, not its value: setting it to 0 turns the log on too. The answer
// stays in cached, so later changes to the environment go unseen until the state is reset.
bool sectionDrawLogsSwitchOn(int& cached, const char* name) {
    if (cached < 0) cached = std::getenv(name) ? 1 : 0;
    return cached == 1;
}

// The matrices are three rows of four, so column 3 is the position and column 0 the x axis.
Vector3f column(const float m[3][4], int c) { return Vector3f(m[0][c], m[1][c], m[2][c]); }

float length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float turnDegrees(const Vector3f& a, const Vector3f& b) {
    const float la = length(a), lb = length(b);
    // A zero-length axis has no direction, and dividing by its length would spoil the cosine.
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    // Rounding can carry the cosine of two equal axes just past 1, where acos gives NaN; clamped,
    // the turn is 0.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    // For (1,0,0) and (0,2,0) the lengths are 1 and 2 and the dot product is 0, which gives 90
    // degrees.
    return std::acos(c) * 180.0f / kPi;
}

// The view matrix times a point.
Vector3f viewPoint(const float v[3][4], const Vector3f& p) {
    return Vector3f(v[0][0] * p.x + v[0][1] * p.y + v[0][2] * p.z + v[0][3],
                    v[1][0] * p.x + v[1][1] * p.y + v[1][2] * p.z + v[1][3],
                    v[2][0] * p.x + v[2][1] * p.y + v[2][2] * p.z + v[2][3]);
}

// Once for each new animation: its frame count and key events.
void logAnimation(int index, const SysShape::Animator& animator) {
    const SysShape::AnimInfo* info = animator.animation;
    std::printf("[ONION] t=%d anim %d: %d frames, keys:", index, info ? int(info->id) : -1, int(animator.frameCount()));
    // The list's head holds no event itself; its children do, and the cast below relies on each
    // being a KeyEvent.
    if (info)
        for (const CNode* n = info->keys.child; n; n = n->next) {
            const auto* key = static_cast<const SysShape::KeyEvent*>(n);
            std::printf(" %d@%d", int(key->type), int(key->frame));
        }
    std::printf("\n");
}

// Compares the onion with its trace and then overwrites the trace, so each value must be read
// before it is replaced.
void logOnyon(uint32_t frame, int index, Onyon& onyon) {
    OnyonTrace& trace = g_logs.onyons[index];
    SysShape::Animator& animator = onyon.mAnimator;
    const int anim = animator.animation ? int(animator.animation->id) : -1;
    if (anim != trace.lastAnim) {
        logAnimation(index, animator);
        // Forgets the old pose, so the jump into a new animation is not reported as movement: that
        // line shows move 0 and joint -1.
        trace.joints_kept = 0;
    }
    SysShape::Model* model = onyon.model;
    // Without a model the count is 0, which also empties the trace for the next pass.
    const int joints = model ? (model->jointCount < kLoggedJoints ? model->jointCount : kLoggedJoints) : 0;
    float move = 0.0f, turn = 0.0f, drawErr = 0.0f;
    int moveJoint = -1, turnJoint = -1, drawJoint = -1;
    const pc_mtx34* draw =
        model && model->q3dModel && model->q3dModel->mtxBuffer ? model->q3dModel->mtxBuffer->drawMatrices(0) : nullptr;
    for (int j = 0; j < joints; j++) {
        const float(*world)[4] = *model->joints[j].getWorldMatrix();
        const Vector3f at = column(world, 3);
        const Vector3f axis = column(world, 0);
        // Joints that were not there last pass have no old value and are only stored.
        if (j < trace.joints_kept) {
            const float d = length(at - trace.joints[j]);
            // Keeps the largest distance and its joint. Distances 0.5, 2 and 2 give move=2 at j1,
            // as a tie keeps the first; -1 means nothing moved.
            if (d > move) move = d, moveJoint = j;
            const float t = turnDegrees(axis, trace.axes[j]);
            if (t > turn) turn = t, turnJoint = j;
        }
        trace.joints[j] = at;
        trace.axes[j] = axis;
        // How far the matrix drawn is from the joint seen through the view.
        if (draw) {
            // The drawn matrix is already in view space, so the joint's world position goes
            // through the view before the two are subtracted.
            const float e = length(column(draw[j], 3) - viewPoint(model->q3dModel->viewMatrix, at));
            if (e > drawErr) drawErr = e, drawJoint = j;
        }
    }
    trace.joints_kept = joints;
    // Animation frames advanced since the last pass: 11.5 to 12.5 gives 1.0, and a loop from 29
    // back to 1 gives -28. A new animation gives 0, since its frames don't continue the old one's.
    const float speed = anim == trace.lastAnim ? animator.frame - trace.lastFrame : 0.0f;
    const int zibbis = PlayData::hasGlobal() ? playData().mZibbiContainer.getColorSum(index) : 0;
    const int kind = animator.animation && animator.animation->animation ? animator.animation->animation->getKind() : 0;
    std::printf(
        "[ONION] d=%u t=%d anim=%d frame=%.2f speed=%.1f move=%.3f(j%d) drawErr=%.3f(m%d) imm=%d skin=%d "
        "zibbis=%d turn=%.2f(j%d) kind=%d\n",
        frame, index, anim, double(animator.frame), double(speed), double(move), moveJoint, double(drawErr), drawJoint,
        model && model->isMtxImmediate() ? 1 : 0, model && model->q3dModel && model->q3dModel->skinningDeformer ? 1 : 0,
        zibbis, double(turn), turnJoint, kind);
    // Set only now, because the test for a new animation and the speed both need the old values.
    trace.lastAnim = anim;
    trace.lastFrame = animator.frame;
}

// Puts the captain's position from three sources side by side (the object, its base matrix and its
// first joint), then the camera's view translation beside the one the model holds, so a stale
// matrix shows up as a difference.
void logNavi(const Viewport& viewport, Navi& navi) {
    const Vector3f pos = navi.getPosition();
    const Vector3f posMtx = navi.baseMatrix.getTranslation();
    SysShape::Model* model = navi.model;
    Vector3f draw0;
    if (model && model->jointCount > 0) draw0 = column(*model->joints[0].getWorldMatrix(), 3);
    Vector3f rendererView, modelView;
    if (viewport.camera) rendererView = viewport.camera->getViewMatrix(false)->getTranslation();
    if (model && model->q3dModel) modelView = column(model->q3dModel->viewMatrix, 3);
    std::fprintf(stderr,
                 "[NAVIMTX] vp=%d navi=%d hold=%d pos=(%.1f %.1f %.1f) posMtx=(%.1f %.1f %.1f) drawMtx0=(%.1f %.1f "
                 "%.1f) view=%d imm=%d curView=(%.1f %.1f %.1f) mdlView=(%.1f %.1f %.1f) calcMode=%d\n",
                 int(viewport.vpNo), int(navi.mIndex), navi.heldZibbiState >= 0 ? 1 : 0, double(pos.x), double(pos.y),
                 double(pos.z), double(posMtx.x), double(posMtx.y), double(posMtx.z), double(draw0.x), double(draw0.y),
                 double(draw0.z), int(viewport.vpNo), model && model->isMtxImmediate() ? 1 : 0, double(rendererView.x),
                 double(rendererView.y), double(rendererView.z), double(modelView.x), double(modelView.y),
                 double(modelView.z), SysShape::Model::isViewCalcPassBuffered() ? 1 : 0);
}

} // namespace

// The viewport draw calls this, so two drawn viewports give two lines per onion, the second
// compared with the first.
void logOnyonsForFrame(uint32_t frame) {
    if (!sectionDrawLogsSwitchOn(g_logs.onyonSwitch, "BRIMWATER_LOG_ONION") || !ItemOnyon::mgr) return;
    for (int i = 0; i < kOnyons; i++)
        if (Onyon* onyon = ItemOnyon::mgr->getOnyon(i)) logOnyon(frame, i, *onyon);
}

void logNaviMatrices(const Viewport& viewport) {
    if (!sectionDrawLogsSwitchOn(g_logs.naviSwitch, "ZIBBET_NAVI_MTX_DEBUG") || !moviePlays() || !naviMgr) return;
    // The limit is tested once a frame, before the captains.
    if (g_logs.naviLines >= kNaviLineLimit) return;
    for (int i = 0; i < naviMgr->capacity; i++) {
        // The array is walked by slot, and a nonzero flag marks a slot with no captain in use.
        if (naviMgr->freeFlags[i] != 0) continue;
        logNavi(viewport, naviMgr->objects[i]);
        // A call that starts below the limit finishes its captains: from 5999 with two captains
        // the count ends at 6001, and the next call stops.
        ++g_logs.naviLines;
    }
}

// Besides the counters, this makes the next call read the environment again and each onion print
// its animation line anew.
void resetDrawLogsForTest() { g_logs = DrawLogState{}; }

} // namespace Game
