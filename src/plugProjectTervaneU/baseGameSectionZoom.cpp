// The treasure zoom: a collected object grows in a viewport of its own and
// the player may turn the camera around it.
#include <cmath>

#include "Controller.h"
#include "Delegate.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Pellet.h"
#include "Game/PelletConfig.h"
#include "Game/PelletList.h"
#include "Game/PlayData.h"
#include "Game/ZoomCamera.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTException.h"
#include "Rect.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/modes.h"
#include "SysShape/Model.h"
#include "hooks/sound.h"
#include "sysMath.h"

namespace Game {

namespace {

// This kind of object is larger than its rough sphere says.
constexpr int16_t kWideTreasureType = 1030;
constexpr float kWideTreasureScale = 1.5f;
constexpr float kScreenPercent = 20.0f;
constexpr float kStartDistanceShare = 0.75f;
constexpr float kStartPolar = kPi / 4.0f;
constexpr const char* kSource = "src/plugProjectTervaneU/baseGameSection";
constexpr float kGrowthPerSecond = 2.0f;
// Compared as whole values, not as bits. frameZoom starts at 1, drawTreasureZoom goes on to 2 at
// full size, and to 4 only for a treasure or item whose appraisal is over.
enum ZoomState : uint32_t { kZoomIdle = 0, kZoomGrowing = 1, kZoomFull = 2, kZoomAppraised = 4 };

} // namespace

// The result tells doUpdate whether to play the turning sound. A push against the upper or lower
// limit counts as no movement unless the stick also turns the yaw, so holding the stick there
// stays silent.
bool BaseGameSection::ZoomCamera::turn(float x, float y) {
    const bool turnsYaw = std::fabs(x) >= kDeadZone;
    const bool turnsPolar = std::fabs(y) >= kDeadZone;
    if (turnsYaw) mYaw = normalizeAngle(mYaw - kYawStep * x);
    float polar = turnsPolar ? mPolar - kPolarStep * y : mPolar;
    bool moved = turnsYaw || turnsPolar;
    // The band lies around the polar angle set by frameZoom, so that must have run before the
    // first turn.
    if (polar < mBasePolar - kPolarBand || polar > mBasePolar + kPolarBand) {
        polar = polar < mBasePolar ? mBasePolar - kPolarBand : mBasePolar + kPolarBand;
        moved = turnsYaw;
    }
    mPolar = polar;
    makeLookAt();
    return moved;
}

// The polar angle is measured from straight up and the yaw runs around the vertical axis. At the
// start, with a polar angle of 45 degrees and a yaw of 90, the camera stands about 0.71 of the
// distance above the target and as far along +z. The up vector is at right angles to the line of
// sight for every pair of angles.
void BaseGameSection::ZoomCamera::makeLookAt() {
    const float sa = tableSin(mPolar);
    const float ca = tableCos(mPolar);
    const float sf = tableSin(mYaw);
    const float cf = tableCos(mYaw);
    mPosition = Vector3f(mTarget.x + mDistance * sa * cf, mTarget.y + mDistance * ca, mTarget.z + mDistance * sa * sf);
    mUp = Vector3f(-ca * cf, sa, -ca * sf);
}

void BaseGameSection::ZoomCamera::doUpdate() {
    if (!mController) return;
    const auto& stick = mController->getMainStick();
    if (turn(stick.x, stick.y)) zs_play_system_se(kTurnSound);
}

// Keeps the bare pointer, which startTreasureZoom and zoomOnPellet read later, so the target must
// be replaced or cleared before the creature goes.
void BaseGameSection::setZoomTarget(Creature* target) { mZoomTarget = target; }

void BaseGameSection::startTreasureZoom() {
    float radius = 0.0f;
    float centre = 0.0f;
    if (mZoomTarget && mZoomTarget->model) {
        radius = mZoomTarget->model->getRoughBoundingRadius();
        const Vector3f c = mZoomTarget->model->getRoughCenter();
        // Only the length of the centre's offset is kept, and frameZoom uses it as a height: a
        // centre at (3, 0, 4) makes the camera look at (0, 5, 0).
        centre = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    }
    frameZoom(radius, centre, mZoomTarget ? mZoomTarget->typeID : 0);
}

// Starts the growth again from nothing each time, while the camera is made once and reused. A
// radius of 40 becomes 60 for the wide kind before the distance is worked out. If the full
// distance comes to 400, the camera starts at 300.
void BaseGameSection::frameZoom(float radius, float centre, int16_t typeId) {
    mZoomState = 1;
    mZoomScale = 0.0f;
    if (!mZoomCamera) mZoomCamera = new ZoomCamera();
    if (typeId == kWideTreasureType) radius *= kWideTreasureScale;
    ZoomCamera& camera = *mZoomCamera;
    const float full = camera.calcProperDistance(kScreenPercent, radius);
    camera.mController = mControllers[0];
    camera.mYaw = kHalfPi;
    camera.mTarget = Vector3f(0.0f, centre, 0.0f);
    camera.mPolar = camera.mBasePolar = kStartPolar;
    camera.mDistance = kStartDistanceShare * full;
    camera.mFullDistance = full;
    // Must follow the angles, target and distance above, and gives a valid view even if no
    // controller ever turns the camera.
    camera.makeLookAt();
}

// The 2D manager holds the addresses of these records while its screens use them, so they live on
// the heap until closeZoomScreens and not on the stack of openZoomScreen.
struct BaseGameSection::ZoomScreens {
    explicit ZoomScreens(BaseGameSection* section) : rectCallback(section, &BaseGameSection::onZoomRect) {}
    Delegate1<BaseGameSection, Rect<float>&> rectCallback;
    dr::Screen::DispMemberKantei kantei;
    dr::Screen::DispMemberSpecialItem specialItem;
};

// Treasures and items are appraised; everything else is a special item.
bool BaseGameSection::zoomOnPellet() {
    // The pellet test must come first, because the cast below is unchecked.
    if (!mZoomTarget || !mZoomTarget->isPellet()) return false;
    const int kind = static_cast<Pellet*>(mZoomTarget)->getKind();
    return kind == Pellet::KindTreasure || kind == Pellet::KindItem;
}

void BaseGameSection::openZoomScreen() {
    if (!mZoomScreens) mZoomScreens = new ZoomScreens(this);
    mZoomRectCallback = &mZoomScreens->rectCallback;
    if (zoomOnPellet()) {
        dr::Screen::DispMemberKantei& record = mZoomScreens->kantei;
        // The record is reused, so it is emptied first; without a configuration, nothing of the
        // previous object is left in it.
        record = dr::Screen::DispMemberKantei{};
        // The dictionary number counts from 1 and the lookup from 0, so entry 1 asks for 0.
        if (const PelletConfig* config = static_cast<Pellet*>(mZoomTarget)->mConfig) {
            record.money = config->money;
            record.message = config->message;
            if (PelletList::mgr)
                record.dictionaryIndex = PelletList::mgr->getDictionaryIndex(int(config->dictionary) - 1);
        }
        if (PlayData::hasGlobal()) {
            // The total includes the cave's share: 3000 outside and 500 in the cave show as 3500,
            // with the 500 also given on its own.
            record.totalMoney = playData().mMoney + playData().mCaveMoney;
            record.caveMoney = playData().mCaveMoney;
        }
        record.rectCallback = mZoomRectCallback;
        if ((gameSystem && gameSystem->isTwoPlayer()) || rules_coop_two_captains()) record.secondPad = mControllers[1];
        if (!Screen::game2DMgr) return;
        Screen::game2DMgr->setGamePad(mControllers[0]);
        if (!Screen::game2DMgr->openKantei(record)) QUTException::panic(kSource, __LINE__, "fail to open Kantei!\n");
        return;
    }
    dr::Screen::DispMemberSpecialItem& record = mZoomScreens->specialItem;
    record = dr::Screen::DispMemberSpecialItem{};
    record.rectCallback = mZoomRectCallback;
    if (!Screen::game2DMgr) return;
    Screen::game2DMgr->setGamePad(mControllers[0]);
    Screen::game2DMgr->openSpecialItem(record);
}

// The screens must not call into a section that is gone.
void BaseGameSection::closeZoomScreens() {
    // Comparing addresses makes sure that only this section's records are taken from the manager;
    // one that belongs to another owner stays. This and the callback check below need the records
    // alive, so both come before the delete.
    if (Screen::game2DMgr && mZoomScreens) {
        if (Screen::game2DMgr->kantei == &mZoomScreens->kantei) Screen::game2DMgr->kantei = nullptr;
        if (Screen::game2DMgr->specialItem == &mZoomScreens->specialItem) Screen::game2DMgr->specialItem = nullptr;
    }
    if (mZoomScreens && mZoomRectCallback == &mZoomScreens->rectCallback) mZoomRectCallback = nullptr;
    delete mZoomScreens;
    mZoomScreens = nullptr;
}

// Called back with the screen's rectangle, and each call starts the zoom over. The viewport keeps
// the full frame size and only its middle follows the rectangle: for one from 100 to 300 and a
// frame height of 480 it spans -40 to 440.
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
// appraisal's end lets the cutscene go on.
void BaseGameSection::drawTreasureZoom(Graphics&) {
    if (gameSystem && gameSystem->mMode == GAME_MODE_ENCYCLOPEDIA) return;
    // Asked only at full size, so an appraisal closed during the growth takes effect once the
    // growth is done. The test stands before the growth step, so the state stays full for at least
    // one frame.
    if (zoomOnPellet() && mZoomState == kZoomFull && Screen::game2DMgr && !Screen::game2DMgr->isKanteiPending())
        mZoomState = kZoomAppraised;
    if (mZoomState == kZoomGrowing) {
        // At 30 frames a second each frame adds about 0.067, so full size comes after about 15
        // frames. Without a system object no time passes and the zoom does not grow.
        mZoomScale += kGrowthPerSecond * (sys ? sys->deltaTime : 0.0f);
        if (mZoomScale >= 1.0f) {
            mZoomScale = 1.0f;
            mZoomState = kZoomFull;
        }
    }
}

} // namespace Game
