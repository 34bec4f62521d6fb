// The treasure zoom: a collected object grows in a viewport of its own and
// the player may turn the camera around it.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Controller.h"
#include "Delegate.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ZoomCamera.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/hooks/vr_render.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Sys/DrawBuffer.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Rect.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "Viewport.h"
#include "SysShape/Model.h"
#include "hooks/sound.h"
#include "sysMath.h"

namespace Game {

namespace {

// This kind of object is larger than its rough sphere says.
constexpr int16_t kWideTreasureType = 1030;
constexpr float kWideTreasureScale = 1.5f;
constexpr float kScreenPercent = 20.0f;
// The camera starts at three quarters of the fitting distance: a full distance of 400 puts it at
// 300.
constexpr float kStartDistanceShare = 0.75f;
constexpr float kStartPolar = kPi / 4.0f;
// The scale runs from 0 to 1 in half a second, which is 15 draws at 1/30 second each.
constexpr float kGrowthPerSecond = 2.0f;
// frameZoom starts the growth, and drawTreasureZoom moves it on to full and then, for an appraised
// pellet, to appraised.
enum ZoomState : uint32_t { kZoomIdle = 0, kZoomGrowing = 1, kZoomFull = 2, kZoomAppraised = 4 };
// Visible, and in the first two viewports.
constexpr uint8_t kZoomLodFlags = 0x34;
constexpr uint32_t kZoomLogEvery = 30;

} // namespace

// Turns by the stick and tells whether the camera moved, which doUpdate uses to decide on the
// sound. Each axis has its own dead zone, so a slight sideways drift does not spoil a purely
// vertical turn.
bool BaseGameSection::ZoomCamera::turn(float x, float y) {
    const bool turnsYaw = std::fabs(x) >= kDeadZone;
    const bool turnsPolar = std::fabs(y) >= kDeadZone;
    if (turnsYaw) mYaw = normalizeAngle(mYaw - kYawStep * x);
    float polar = turnsPolar ? mPolar - kPolarStep * y : mPolar;
    bool moved = turnsYaw || turnsPolar;
    // The polar angle stays within a band around the angle frameZoom set. A push against the limit
    // counts as movement only if the yaw turns too, so holding the stick there does not keep the
    // sound playing.
    if (polar < mBasePolar - kPolarBand || polar > mBasePolar + kPolarBand) {
        polar = polar < mBasePolar ? mBasePolar - kPolarBand : mBasePolar + kPolarBand;
        moved = turnsYaw;
    }
    mPolar = polar;
    makeLookAt();
    return moved;
}

// Places the eye on a sphere around the target, with the polar angle measured from straight up.
// With yaw at a quarter turn, polar at 45 degrees and distance 300, the eye is about 212 above the
// target and 212 along z. Call it after changing an angle, the distance or the target, since
// position and up vector are derived from them.
void BaseGameSection::ZoomCamera::makeLookAt() {
    const float sa = tableSin(mPolar);
    const float ca = tableCos(mPolar);
    const float sf = tableSin(mYaw);
    const float cf = tableCos(mYaw);
    mPosition = Vector3f(mTarget.x + mDistance * sa * cf, mTarget.y + mDistance * ca, mTarget.z + mDistance * sa * sf);
    // This is the unit vector at right angles to the line of sight, so it stays usable even when
    // the camera looks straight down.
    mUp = Vector3f(-ca * cf, sa, -ca * sf);
}

void BaseGameSection::ZoomCamera::doUpdate() {
    if (!mController) return;
    const auto& stick = mController->getMainStick();
    if (turn(stick.x, stick.y)) zs_play_system_se(kTurnSound);
}

// Keeps only the pointer and measures nothing. Set the target before startTreasureZoom, which
// reads its model, and before openZoomScreen, which picks the screen by its kind.
void BaseGameSection::setZoomTarget(Creature* target) { mZoomTarget = target; }

void BaseGameSection::startTreasureZoom() {
    float radius = 0.0f;
    float centre = 0.0f;
    if (mZoomTarget && mZoomTarget->model) {
        radius = mZoomTarget->model->getRoughBoundingRadius();
        const Vector3f c = mZoomTarget->model->getRoughCenter();
        // The length of the centre's offset becomes the height the camera looks at: a centre of
        // (0, 12, 5) gives 13. Without a target or model, both radius and centre stay 0.
        centre = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    }
    frameZoom(radius, centre, mZoomTarget ? mZoomTarget->typeID : 0);
}

// Starts the zoom over from nothing: scale, angles and distance are all reset, whatever state the
// last one was in.
void BaseGameSection::frameZoom(float radius, float centre, int16_t typeId) {
    mZoomState = 1;
    mZoomScale = 0.0f;
    if (!mZoomCamera) mZoomCamera = new ZoomCamera();
    // The radius must grow before the distance is worked out from it: 20 counts as 30 for this
    // type.
    if (typeId == kWideTreasureType) radius *= kWideTreasureScale;
    ZoomCamera& camera = *mZoomCamera;
    const float full = camera.calcProperDistance(kScreenPercent, radius);
    camera.mController = mControllers[0];
    camera.mYaw = kHalfPi;
    camera.mTarget = Vector3f(0.0f, centre, 0.0f);
    camera.mPolar = camera.mBasePolar = kStartPolar;
    camera.mDistance = kStartDistanceShare * full;
    camera.mFullDistance = full;
    camera.makeLookAt();
}

// Holds the callback and both screen records together, so they live from the first opening until
// closeZoomScreens. The callback is bound to the section and must not outlive it.
struct BaseGameSection::ZoomScreens {
    explicit ZoomScreens(BaseGameSection* section) : rectCallback(section, &BaseGameSection::onZoomRect) {}
    Delegate1<BaseGameSection, Rect<float>&> rectCallback;
    dr::Screen::DispMemberKantei kantei;
    dr::Screen::DispMemberSpecialItem specialItem;
};

// Treasures and items are appraised; everything else is a special item.
bool BaseGameSection::zoomOnPellet() {
    if (!mZoomTarget || !mZoomTarget->isPellet()) return false;
    const int kind = static_cast<Pellet*>(mZoomTarget)->getKind();
    return kind == Pellet::KindTreasure || kind == Pellet::KindItem;
}

void BaseGameSection::openZoomScreen() {
    if (!mZoomScreens) mZoomScreens = new ZoomScreens(this);
    mZoomRectCallback = &mZoomScreens->rectCallback;
    if (zoomOnPellet()) {
        dr::Screen::DispMemberKantei& record = mZoomScreens->kantei;
        // A fresh record drops whatever the previous opening left, since the fields below are
        // filled only under conditions.
        record = dr::Screen::DispMemberKantei{};
        if (const PelletConfig* config = static_cast<Pellet*>(mZoomTarget)->mConfig) {
            record.value = config->money;
            record.messageTag = config->message;
            // The lookup takes a number one lower than the config's: dictionary 12 asks for 11.
            if (PelletList::mgr) record.itemIndex = PelletList::mgr->getDictionaryIndex(int(config->dictionary) - 1);
        }
        if (PlayData::hasGlobal()) {
            // The total includes the cave's money, which is also given separately: 1000 and 250
            // show as 1250 and 250.
            record.total = playData().mMoney + playData().mCaveMoney;
            record.caveMoney = playData().mCaveMoney;
        }
        record.onFrame = mZoomRectCallback;
        if (twoPlayers()) record.secondPad = mControllers[1];
        if (!Screen::game2DMgr) return;
        Screen::game2DMgr->setGamePad(mControllers[0]);
        Screen::game2DMgr->openKantei(record);
        return;
    }
    dr::Screen::DispMemberSpecialItem& record = mZoomScreens->specialItem;
    record = dr::Screen::DispMemberSpecialItem{};
    record.onFrame = mZoomRectCallback;
    if (!Screen::game2DMgr) return;
    Screen::game2DMgr->setGamePad(mControllers[0]);
    Screen::game2DMgr->openSpecialItem(record);
}

// The screens must not call into a section that is gone: an open one is
// closed first (a close of a screen that is not current does nothing).
void BaseGameSection::closeZoomScreens() {
    if (Screen::game2DMgr && mZoomScreens) {
        Screen::game2DMgr->closeKantei();
        Screen::game2DMgr->closeSpecialItem();
    }
    // The pointer is cleared only if it is this object's own callback, and before the delete, so
    // it never dangles.
    if (mZoomScreens && mZoomRectCallback == &mZoomScreens->rectCallback) mZoomRectCallback = nullptr;
    delete mZoomScreens;
    mZoomScreens = nullptr;
}

// Each call restarts the growth, then centres a viewport of full screen size on the rectangle's
// middle height. A rectangle from 100 to 200 on a screen 480 high gives a box from -90 to 390.
void BaseGameSection::onZoomRect(Rect<float>& rect) {
    startTreasureZoom();
    if (!mZoomViewport) return;
    const pc_render_mode* mode = System::getRenderMode();
    const float middle = (rect.p1.y + rect.p2.y) / 2.0f;
    const float height = float(mode->efb_height);
    mZoomViewport->setRect(Rectf(0.0f, middle - height / 2.0f, float(mode->fb_width), middle + height / 2.0f));
}

// Over the 2D pass, in a fresh draw state.
void BaseGameSection::drawZoom(Graphics& g) {
    Q3DSys::reinitDrawState();
    Q3DSys::initDrawState();
    drawTreasureZoom(g);
}

// The zoom's state: growing over half a second, then full size; an
// appraisal's end lets the cutscene go on. Only a growing or full zoom is
// drawn.
void BaseGameSection::drawTreasureZoom(Graphics&) {
    if (gameSystem && gameSystem->mMode == GAME_MODE_ENCYCLOPEDIA) return;
    // The end of the appraisal is looked for only at full size, so one that ends during the growth
    // is noticed afterwards. Leaving the full state makes the resume happen once per zoom.
    if (zoomOnPellet() && mZoomState == kZoomFull && Screen::game2DMgr && !Screen::game2DMgr->isKanteiNotFinished()) {
        mZoomState = kZoomAppraised;
        if (moviePlayer) moviePlayer->resume(1, false);
    }
    // Idle is the one state that stops here; an appraised zoom goes on being drawn at full scale.
    if (mZoomState == kZoomIdle) return;
    if (mZoomState == kZoomGrowing) {
        mZoomScale += kGrowthPerSecond * (sys ? sys->deltaTime : 0.0f);
        if (mZoomScale >= 1.0f) {
            mZoomScale = 1.0f;
            mZoomState = kZoomFull;
        }
    }
    if (mTreasureLightMgr) {
        // The lights get an identity matrix instead of the camera's view, so turning the camera
        // does not enter into it.
        mTreasureLightMgr->updateLights();
        Matrix34f identity;
        mTreasureLightMgr->applyWithViewMatrix(identity);
    }
    if (mZoomCamera) mZoomCamera->update();
    const pc_render_mode* mode = System::getRenderMode();
    GXSetViewport(0.0f, 0.0f, float(mode->fb_width), float(mode->efb_height), 0.0f, 1.0f);
    GXSetScissor(0, 0, mode->fb_width, mode->efb_height);
    // enterZoomTarget overwrites the shared view matrix, and the copy is put back once the buffers
    // have drawn, so later drawing finds its own view.
    pc_mtx34 savedView;
    pc_mtx_copy(q3dSys.viewMatrix, savedView);
    if (mZoomTarget) enterZoomTarget();
    if (mZoomViewport) {
        mZoomViewport->setViewport();
        mZoomViewport->setProjection();
    }
    // The log counts filled buckets, so it has to come before drawZoomBuffers empties them.
    logZoom();
    drawZoomBuffers();
    pc_mtx_copy(savedView, q3dSys.viewMatrix);
    Q3DSys::reinitDrawState();
}

// The object stands at the origin, in every view, at its growth's scale.
void BaseGameSection::enterZoomTarget() {
    if (mZoomViewport) mZoomViewport->setViewMatrix(false);
    if (mZoomCamera) {
        mZoomCamera->setProjection();
        if (Matrix34f* view = mZoomCamera->getViewMatrix(false)) pc_mtx_copy(view->m, q3dSys.viewMatrix);
    }
    Creature& target = *mZoomTarget;
    target.lodFlags |= kZoomLodFlags;
    target.baseMatrix = Matrix34f();
    SysShape::Model* model = target.model;
    if (model && model->q3dModel) pc_mtx_identity(model->q3dModel->baseMatrix);
    target.setupViewport(0);
    if (model && model->q3dModel) {
        // Squaring makes the growth start slowly and speed up: halfway through, the object has a
        // quarter of its size. The model is recalculated afterwards so that its matrices take in
        // the new scale.
        const float scale = mZoomScale * mZoomScale;
        for (float& axis : model->q3dModel->scale) axis = scale;
        model->q3dModel->calc();
    }
    SysShape::Model::setViewCalcPassBuffered();
    target.calcViewMatrices();
    SysShape::Model::setViewCalcPassImmediate();
    target.calcViewMatrices();
    // Only this object's draw lists go to the 2D buffer, the one drawZoomBuffers draws. The normal
    // buffer is selected again at once, or later entries would land here too.
    setDrawBuffer(k2dBuffer);
    target.enterDrawLists();
    setDrawBuffer(kNormalBuffer);
}

// The headset's HUD canvas keeps the zoom's surfaces solid while the two
// buffers draw; both are empty again after.
void BaseGameSection::drawZoomBuffers() {
    Sys::DrawBuffer* opaque = mOpaqueDrawBuffers ? mOpaqueDrawBuffers->get(k2dBuffer) : nullptr;
    Sys::DrawBuffer* translucent = mTranslucentDrawBuffers ? mTranslucentDrawBuffers->get(k2dBuffer) : nullptr;
    bw_hud_treasure_solid(1);
    if (opaque) opaque->draw();
    // Translucent surfaces draw after the opaque ones so they blend over them.
    bw_hud_treasure_solid(2);
    if (translucent) translucent->draw();
    bw_hud_treasure_solid(0);
    // Without this reset the object's entries would still be there at the next draw.
    if (opaque) opaque->frameInit();
    if (translucent) translucent->frameInit();
}

namespace {

// Read once per process.
bool zoomDebug() {
    // Any value switches it on, even an empty one, and a change made after the first call is not
    // seen.
    static const bool on = std::getenv("ZIBBET_ZUDARUR_DEBUG") != nullptr;
    return on;
}

// Counts buckets with something in them, not the entries: several chained in one bucket count as
// one. A missing set or buffer gives 0.
int occupiedHeads(Sys::DrawBuffers* set) {
    Sys::DrawBuffer* buffer = set ? set->get(BaseGameSection::k2dBuffer) : nullptr;
    if (!buffer || !buffer->buffer || !buffer->buffer->buckets) return 0;
    int occupied = 0;
    for (uint32_t i = 0; i < buffer->buffer->bucketCount; i++) occupied += buffer->buffer->buckets[i] != nullptr;
    return occupied;
}

// The calls counted for the debug line, process-wide like its switch.
uint32_t sZoomDraws = 0;

} // namespace

void BaseGameSection::logZoom() {
    if (!zoomDebug()) return;
    // The first call logs, then the 31st and the 61st. The counter stands still while debugging is
    // off.
    if (sZoomDraws++ % kZoomLogEvery != 0) return;
    const Rectf box = mZoomViewport ? mZoomViewport->box : Rectf();
    const Vector3f eye = mZoomCamera ? mZoomCamera->mPosition : Vector3f();
    std::fprintf(stderr,
                 "[ZUDARUR] state=%d scale=%.3f creature=%p vis=%d vp=(%.0f,%.0f)-(%.0f,%.0f) eye=(%.1f %.1f %.1f) "
                 "dist=%.1f near=%.1f far=%.1f dt=%.4f opaque=%d xlu=%d\n",
                 int(mZoomState), double(mZoomScale), static_cast<void*>(mZoomTarget),
                 mZoomTarget ? int((mZoomTarget->lodFlags & Creature::kLODVisible) != 0) : -1, double(box.p1.x),
                 double(box.p1.y), double(box.p2.x), double(box.p2.y), double(eye.x), double(eye.y), double(eye.z),
                 double(mZoomCamera ? mZoomCamera->mDistance : 0.0f),
                 double(mZoomCamera ? mZoomCamera->getNear() : 0.0f),
                 double(mZoomCamera ? mZoomCamera->getFar() : 0.0f), double(sys ? sys->deltaTime : 0.0f),
                 occupiedHeads(mOpaqueDrawBuffers), occupiedHeads(mTranslucentDrawBuffers));
}

} // namespace Game
