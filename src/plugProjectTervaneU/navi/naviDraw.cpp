#include <initializer_list>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/hooks/vr_controls.h"
#include "Game/hooks/vr_render.h"
#include "Game/hooks/vr_view.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "Game/Navi/NaviLockOn.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DFrameCtrl.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"
#include "efx/TNaviEffect.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "naviPeers.h"

namespace Game {

namespace {

// The cursor ring turns at this many material frames per second.
constexpr float kRingAnimRate = 10.0f;
// A dead captain never placed drops from the draw lists and both views.
constexpr uint8_t kUnplacedHiddenBits = 0x34;
constexpr Color4 kWhiteMarker{255, 255, 255, 255};

struct DrawState {
    // Per captain index: his antenna lights were hidden from the headset
    // last frame, so that coming back into shot restarts them once.
    bool lightsHidden[2] = {};
};
DrawState g_draw;

void setColumn(Matrix34f& m, int column, const Vector3f& v) {
    m.m[0][column] = v.x;
    m.m[1][column] = v.y;
    m.m[2][column] = v.z;
}

void placeModel(SysShape::Model* model, const Matrix34f& matrix) {
    if (!model || !model->q3dModel) return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) model->q3dModel->baseMatrix[r][c] = matrix.m[r][c];
    model->q3dModel->calc();
}

// The next Zibbi's colour, or white when no Zibbi is ready to be thrown.
Color4 markerTint(Creature* next) {
    if (!next || !next->isZibbi()) return kWhiteMarker;
    int kind = static_cast<Zibbi*>(next)->mKind;
    return kind < Zibbi::kKindCount ? zibbiCodeColors[kind] : kWhiteMarker;
}

void tintMarker(SysShape::Model* marker, const Color4& tint) {
    if (!marker || !marker->q3dModel) return;
    Q3DModel& model = *marker->q3dModel;
    Q3DMaterialTable& materials = model.modelData->materialTable;
    const GXColor colour{tint.r, tint.g, tint.b, tint.a};
    for (uint16_t i = 0; i < materials.count; ++i)
        if (Q3DMaterial* material = materials.getMaterial(i); material && material->colorBlock)
            material->colorBlock->setMaterialColor(0, colour);
    model.calcMaterial();
    model.updateDisplayLists();
}

void enterShown(SysShape::Model* model, bool shown) {
    if (!model) return;
    if (shown)
        model->show();
    else
        model->hide();
    if (model->q3dModel) model->q3dModel->entry();
}

bool isFirstPersonCaptain(const Navi* navi) { return navi == firstPersonCaptain[0] || navi == firstPersonCaptain[1]; }

// The body takes the creature's matrix, and his collision follows it.
void settleBody(Navi& navi) {
    placeModel(navi.model, navi.baseMatrix);
    if (navi.collTree) navi.collTree->update();
}

} // namespace

void Navi::doAnimation() {
    if (isDemoAnim()) {
        animateForCutscene();
        placeCursorModels();
        return;
    }
    // A front-end scene has no ground for the walking body to stand on.
    if (mapMgr)
        FakeZibbi::doAnimation();
    else
        animateForFrontEnd();
    updateAntennaTip();
    updateHeadMtx();
    followCursorEffect();
    placeCursorModels();
}

// The whistle's ring of dots stands where the cursor is this frame, as
// wide as it is; only the whistle's own step turns it.
void Navi::followCursorEffect() {
    efx::TCursor& ring = effects->mCursor;
    ring.mCentre = whistle.worldPos;
    ring.mRadius = whistle.radius;
    ring.placeDots();
}

void Navi::animateForCutscene() {
    updateCell();
    CreatureLODParm lod;
    lod.nearThreshold = 0.02f;
    lod.middleThreshold = 0.015f;
    updateLOD(lod);
    // The cutscene's animation drives the whole body from its root.
    if (model) model->clearAnimatorAll();
    const float step = frameTime() * kBaseRate;
    mainAnimator.animate(step);
    lowerAnimator.animate(step);
    updateTrMatrix();
    if (!model || !model->q3dModel) return;
    if (model->jointCount > 0 && model->joints[0].q3dJoint)
        model->joints[0].q3dJoint->mtxCalc = lowerAnimator.animation ? lowerAnimator.getCalc() : nullptr;
    settleBody(*this);
}

void Navi::animateForFrontEnd() {
    updateCell();
    if (!gameSystem || !gameSystem->mIsFrozen) {
        const float step = motionRate * frameTime();
        Q3DKeyEventLatch = 0;
        mainAnimator.animate(step);
        Q3DKeyEventLatch = 0;
        lowerAnimator.animate(step);
    }
    updateTrMatrix();
    turnToTargetVelocity();
    updateLook();
    settleBody(*this);
}

void Navi::updateAntennaTip() {
    SysShape::Joint* tip = model ? model->getJoint("happajnt3") : nullptr;
    if (!tip) return;
    const pc_mtx34& m = *tip->getWorldMatrix();
    constexpr float kTipOffset = 5.0f;
    antennaTip =
        Vector3f(m[0][0] * kTipOffset + m[0][3], m[1][0] * kTipOffset + m[1][3], m[2][0] * kTipOffset + m[2][3]);
    pc_mtx_copy(m, antennaMtx.m);
    antennaMtx.setTranslation(antennaTip);
}

void Navi::updateHeadMtx() {
    SysShape::Joint* head = model ? model->getJoint("headjnt") : nullptr;
    if (!head) {
        headMtx = antennaMtx;
        return;
    }
    pc_mtx_copy(*head->getWorldMatrix(), headMtx.m);
}

void Navi::placeCursorModels() {
    Vector3f toCursor = cursor.position - position;
    toCursor.normalise();
    const Vector3f& up = cursor.normal;
    Vector3f xAxis = up.cross(toCursor);
    xAxis.normalise();
    Vector3f zAxis = xAxis.cross(up);
    zAxis.normalise();
    // In the headset the cursor is smaller, and all but gone while hidden.
    const float cursorScale = navi_peers::headsetOwns(*this) ? bw_play_cursor_scale() : 1.0f;
    Matrix34f matrix;
    setColumn(matrix, 0, xAxis * cursorScale);
    setColumn(matrix, 1, up * cursorScale);
    setColumn(matrix, 2, zAxis * cursorScale);
    setColumn(matrix, 3, cursor.position);
    placeModel(cursorModel, matrix);
    placeModel(markerModel, matrix);
}

void Navi::enterDrawLists() {
    FakeZibbi::enterDrawLists();
    if (!isAlive() && notPlaced) lodFlags &= uint8_t(~kUnplacedHiddenBits);
    if (!mController) return;
    advanceCursorAnims();
    const bool inCutscene = naviFlags & kFlagInMovie;
    // A cutscene that moves its actors keeps the cursor out of its shots.
    const bool actorsDriven = movieDrivesActors();
    if (!inCutscene) enterShown(cursorModel, !actorsDriven);
    tintMarker(markerModel, markerTint(nextThrowZibbi));
    // A locked target shows its own ring in the marker's place.
    if (!inCutscene) enterShown(markerModel, !actorsDriven && !lock_on::recordOf(*this).target);
}

void Navi::advanceCursorAnims() {
    ringAnim->animate(kRingAnimRate);
    arrowAnim->animate(0.0f);
}

void Navi::setupViewport(int viewport) {
    Creature::setupViewport(viewport);
    if (model) {
        // The captain the player's view sits in is not drawn in that view.
        const bool hidden = isFirstPersonCaptain(this) && viewport == mIndex;
        if (hidden) {
            model->hidePackets();
        } else if (lodFlags & (kLODViewport0 << viewport)) {
            model->showPackets();
        }
        // The headset's own shadow follows the captain the player embodies.
        bw_render_mark_player_model(this, model->q3dModel, position.x, position.y, position.z, hidden);
    }
    hideWhenOffShot();
    const bool seen = (lodFlags & (kLODViewport0 << viewport)) && !lock_on::recordOf(*this).target;
    for (SysShape::Model* cursorPart : {cursorModel, markerModel}) {
        if (!cursorPart) continue;
        cursorPart->setCurrentViewNo(uint32_t(viewport));
        if (seen) {
            cursorPart->showPackets();
        } else {
            cursorPart->hidePackets();
        }
    }
}

void Navi::hideWhenOffShot() {
    bool& lightsHidden = g_draw.lightsHidden[mIndex & 1];
    if (bw_view_creature_left_out(this)) {
        if (model) model->hidePackets();
        effects->hideAntennaLights();
        lightsHidden = true;
    } else if (lightsHidden) {
        effects->restartAntennaLights();
        lightsHidden = false;
    }
}

void Navi::calcViewMatrices() {
    Creature::calcViewMatrices();
    if (cursorModel) cursorModel->viewCalc();
    if (markerModel) markerModel->viewCalc();
}

void Navi::simulate(float dt) {
    if (movieDrivesActors()) velocity = targetVelocity = collisionPush = Vector3f();
    FakeZibbi::simulate(dt);
}

} // namespace Game
