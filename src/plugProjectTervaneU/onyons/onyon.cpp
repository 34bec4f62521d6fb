/*
 * Runs an Onion, the pod or the ship from placement on, with most steps chosen by the kind that
 * setType stores, so setType has to come before placement and the frame calls. Each frame doAI
 * moves the spot and the ship's pod states on, while makeTrMatrix renews the matrix and then lets
 * waiting Zibbis out. Animation key events carry shipState from one stage to the next. The play
 * data's container holds the stored Zibbis: enterOnyon adds to it, exitOneZibbi takes from it, and
 * startWaitMotion reads it to choose the idle look. Cutscene commands drive the same spot, light
 * and seed code as normal play.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CollInfo.h"
#include "FrameTiming.h"
#include "Graphics.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Items/OnyonSpot.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/WayPoint.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/Pellets/PelletState.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "Game/Map/pathfinder.h"
#include "ID32.h"
#include "ParticleMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "hooks/modes.h"
#include "hooks/vr.h"
#include "onyonLocal.h"

namespace Game {

namespace {

float dt() { return Creature::frameTime(); }

// The world position of a joint of the model; none without the joint.
bool jointPosition(SysShape::Model* model, const char* name, Vector3f& out) {
    // A missing model and a missing joint both give false and leave out untouched, so callers must
    // test the answer before using the point. The position is the fourth column of the joint's
    // world matrix.
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    if (!joint) return false;
    const pc_mtx34& m = *joint->getWorldMatrix();
    out = Vector3f(m[0][3], m[1][3], m[2][3]);
    return true;
}

// "leg1".."leg3" and "fot1".."fot3": the last character counts from '1'.
CollPart* numberedPart(CollTree* tree, const char* stem, int index) {
    // The index is checked before the name is built, so a bad one never becomes a name such as
    // "leg0" or "leg4". Index 2 with the stem "fot" gives "fot3".
    if (!tree || index < 0 || index >= Onyon::kLegCount) return nullptr;
    const char name[5] = {stem[0], stem[1], stem[2], char('1' + index), 0};
    return tree->getCollPart(makeID32(name));
}

// A sound of the object's own with its distance record.
void playWithDistance(Onyon& onyon, uint32_t id, const SoundDistance& d, float volume = 1.0f) {
    // Both the object's sound creature and the handle may be absent. The sound is then skipped
    // without the caller knowing.
    if (!onyon.mSoundCreature) return;
    if (ZSM::SoundHandle* handle = onyon.mSoundCreature->startSound(id, 0))
        handle->setDistance(volume, d.near, d.falloff, d.far);
}

void startOnyonEffectAt(efx::TBase& effect, const Vector3f& at) {
    efx::Arg arg(at);
    effect.create(&arg);
}

} // namespace

namespace {

// One latch for every ship: the tick sounds once as the second propeller's
// frame passes 5 to 8 and may sound again once it went past 10.
bool g_propellerTickLatch = false;

} // namespace

CollPart* Onyon::getLeg(int index) { return numberedPart(collTree, "leg", index); }
CollPart* Onyon::getFoot(int index) { return numberedPart(collTree, "fot", index); }

CollPart* Onyon::getLegPart(int index) {
    // Only an index above 2 panics. A negative one reaches numberedPart and comes back as nullptr,
    // as does a leg missing from the tree, so the caller still has to check the result.
    if (index > 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    return getLeg(index);
}

CollPart* Onyon::getFootPart(int index) {
    if (index > 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    CollPart* part = getFoot(index);
    // Unlike getLegPart, a missing part panics here too, which also catches a negative index
    // because getFoot answers nullptr for it.
    if (!part) QUTException::panic(kOnyonSource, __LINE__, "oh! no!\n");
    return part;
}

void Onyon::onInit(CreatureInitArg*) {
    // Seeds and the exit queue start empty, and the ship starts closed. hasInJoint stays false
    // until updateShipJoints has found the joint, which keeps entryPoint from being read before it
    // is set.
    seedsToSpit = 0;
    exitCount = 0;
    exitTimer = 0.0f;
    exiting = false;
    whiteExits = purpleExits = 0;
    shipState = ShipClosed;
    hasInJoint = false;
}

// Key events reach onKeyEvent only when withListener is true. States that wait for a key, such as
// ShipOpening or the spitting of seeds, would otherwise stay where they are. currentAnim is
// recorded even without an animation manager, and a stop asked of the previous animation is
// dropped.
void Onyon::startAnim(int id, bool withListener) {
    currentAnim = id;
    stopAtEnd = false;
    if (mAnimator.manager) mAnimator.startAnim(id, withListener ? this : nullptr);
}

// --- type and effects ---------------------------------------------------------

void Onyon::setType(int type) {
    kind = type;
    // getGoalPos tests typeID rather than the kind, so the two must agree for a ship.
    if (type == kKindShip) typeID = kTypeUfo;
    efx::OnyonEffects& e = effects;
    if (isPod()) {
        // The spot's particles are given pointers to this object's own position and angle, so they
        // follow it as it moves. This is done before the effect is created below.
        for (efx::TChasePosYRot& part : e.podSpot.mItems) part.mPosition = &position, part.mAngle = &faceDir;
        startOnJoint(e.podKira, *this, kPodJoint);
        startOnJoint(e.podOpenB, *this, kPodJoint);
        startOnyonEffectAt(e.podSpot, position);
        startOnyonEffectAt(e.podOpenA, position);
    } else if (isShip()) {
        propellerCount = kPropellers;
        // The first and third propellers turn from the start. The second stands still until
        // startWaitMotion finds Purple or White Zibbis in the store.
        propellerSpeed[0] = 30.0f;
        propellerSpeed[1] = 0.0f;
        propellerSpeed[2] = 30.0f;
    }
}

// Each kind has its own set of lights: the ship one effect on a joint, the pod three, and an Onion
// a column chosen by its colour. Switching off fades them, so they die away over time.
void Onyon::setLights(bool on) {
    efx::OnyonEffects& e = effects;
    if (isShip()) {
        on ? startOnJoint(e.ufoSpot, *this, kShipSpotJoint) : e.ufoSpot.fade();
    } else if (isPod()) {
        if (on) {
            startOnyonEffectAt(e.podOpenA, position);
            startOnJoint(e.podOpenB, *this, kPodJoint);
            startOnyonEffectAt(e.podSpot, position);
        } else {
            e.podOpenA.fade();
            e.podOpenB.fade();
            e.podSpot.fade();
        }
    } else if (on) {
        efx::ArgType arg(position, std::uint16_t(kind));
        e.lightColumn.create(&arg);
    } else {
        e.lightColumn.fade();
    }
}

void Onyon::setNearEffects(bool on) {
    // The pod has no near effects. Switching on is refused outside play, but switching off is let
    // through at any time, so an effect begun in play can still be ended after it.
    if (isPod() || (on && !gameSystemInPlay())) return;
    if (!on) {
        isShip() ? effects.ufoSpotAct.fade() : effects.lightColumnAct.fade();
    } else if (isShip()) {
        startOnJoint(effects.ufoSpotAct, *this, kShipSpotJoint);
    } else {
        efx::ArgType arg(position, std::uint16_t(kind));
        effects.lightColumnAct.create(&arg);
    }
}

void Onyon::startSuckEffects() {
    if (isOnion()) {
        efx::oneShotAt<efx::TOnyonEatC>(position);
        playAt(*this, kSoundOnionSuck);
    } else if (isPod()) {
        playAt(*this, kSoundPodSuck);
        efx::oneShotAt<efx::TPodSuck>(position);
    } else {
        playAt(*this, kSoundPodSuck);
        startOnJoint(effects.ufoPodOpenSuck, *this, kShipSpotJoint);
    }
}

// --- spot ---------------------------------------------------------------------

void Onyon::setSpotState(int state) {
    // SpotShrinking begins at full size with the light on, and SpotGrowing begins at 0 with it
    // off. stepSpot then moves the scale and switches the light only when the change is complete.
    // SpotOn and SpotOff take their final look at once.
    if (!isOnion()) return;
    spotState = uint8_t(state);
    const bool lit = state == SpotShrinking || state == SpotOn;
    spotScale = lit ? 1.0f : 0.0f;
    setLights(lit);
    placeSpot();
}

void Onyon::createSpot() {
    // A spot that exists is kept, so a second placement does not create another model effect.
    if (spot || !particleMgr) return;
    efx::OnyonSpotArg arg(position, kind);
    spot = static_cast<efx::OnyonSpot*>(particleMgr->createModelEffect(&arg));
}

// The spot stands at the onion, s wide and deep, as tall as the VR body
// asks (1 otherwise).
efx::OnyonSpot* Onyon::listedSpot() {
    // The particle manager owns the list of model effects and may no longer hold this one. The
    // pointer is checked against that list and dropped before anyone reads through it, so code
    // that touches the spot should come through here.
    if (spot && !(particleMgr && particleMgr->listsModelEffect(spot))) spot = nullptr;
    return spot;
}

void Onyon::placeSpot() {
    if (!listedSpot()) return;
    spot->worldMatrix.makeSRT(Vector3f(spotScale, spotHeightScale, spotScale), Vector3f(0.0f, 0.0f, 0.0f), position);
}

// --- placement ------------------------------------------------------------------

void Onyon::onPositionSet() {
    // The height is put on the ground first, because the way point search, the lights and the spot
    // below all use the position.
    if (mapMgr) position.y = mapMgr->getMinY(position);
    if (Pathfinder::routeMgr) {
        WPSearchArg arg(position, nullptr, false, 10.0f);
        wayPoint = Pathfinder::routeMgr->getNearestWayPoint(arg);
    }
    setLights(mode() == GAME_MODE_VERSUS);
    if (isOnion()) {
        createSpot();
        setSpotState(SpotOff);
        // Battle and challenge have the spot lit from the start. Otherwise an Onion with a boot
        // container stays dark and gets no wait motion here, while one without it is lit and
        // begins its idle animation.
        if (mode() == GAME_MODE_VERSUS || mode() == GAME_MODE_CHALLENGE_1P || mode() == GAME_MODE_CHALLENGE_2P) {
            setSpotState(SpotOn);
        } else if (playData().hasBootContainer(kind)) {
            setSpotState(SpotOff);
        } else {
            setSpotState(SpotOn);
            startWaitMotion();
        }
    }
    // The joints are read now so that the entry, exit and goal points hold world positions before
    // the first makeTrMatrix.
    if (isShip()) updateShipJoints();
    // The kind indexes the radar table directly, so the range check has to stay in front of it.
    if (kind >= 0 && kind <= kKindShip) Radar::Mgr::attach(this, kRadarTypes[kind], 0);
}

// --- the ship's pod ---------------------------------------------------------------

void Onyon::onShipKeyEvent(int keyType) {
    // The ship's pod uses one animation that is held at its keys. It stops at the first key when
    // open and at the second after a delivery, where stepShip counts the holding time, and the end
    // key closes the cycle. Each key acts only in its matching state, so a key passed in another
    // state changes nothing.
    if (keyType == kKeyFirst && shipState == ShipOpening) {
        mAnimSpeed = 0.0f;
        shipState = ShipOpen;
    } else if (keyType == kKeySecond && shipState == ShipTaking) {
        mAnimSpeed = 0.0f;
        shipTimer = 0.0f;
        shipState = ShipHolding;
    } else if (keyType == SysShape::KeyEvent::kAnimEnd && shipState == ShipClosing) {
        shipState = ShipClosed;
    }
}

void Onyon::stepShip() {
    // An actor in a cutscene without movie motion is left alone, so the hold timer does not run
    // and the pod does not close under the scene.
    if ((flags & kFlagMovieActor) && !(flags & kFlagMovieMotion)) return;
    if (shipState == ShipHolding) {
        shipTimer += dt();
        if (shipTimer >= kShipHoldTime) closePod();
    } else if (shipState == ShipClosing && mAnimSpeed < 1.0f) {
        mAnimSpeed = 30.0f;
    }
}

void Onyon::closePod() {
    // Closing always plays from the second key, wherever the animation stood. The state becomes
    // ShipClosed only later, when the end key arrives in onShipKeyEvent.
    if (mAnimator.manager) mAnimator.setFrameByKeyType(kKeySecond);
    stopAtItsEnd(*this);
    mAnimSpeed = 30.0f;
    effects.ufoPodOpenSuck.fade();
    playAt(*this, isGolden() ? kSoundPodCloseGold : kSoundPodClose);
    effects.ufoPodOpen.fade();
    shipState = ShipClosing;
}

void Onyon::forceClosePod() {
    if (!isShip()) return;
    // The animation jumps to its last key and stands there. As no end event can be waited for at
    // speed 0, the state is set to ShipClosed directly, and no closing sound is played.
    if (mAnimator.manager) mAnimator.setFrameByKeyType(SysShape::KeyEvent::kAnimEnd);
    mAnimSpeed = 0.0f;
    effects.ufoPodOpenSuck.fade();
    shipState = ShipClosed;
    effects.ufoPodOpen.fade();
}

// --- every frame --------------------------------------------------------------------

void Onyon::doAI() {
    if (isOnion() && currentAnim == AnimBreathing) {
        playWithDistance(*this, kSoundBreathing, kBreathingDistance);
        puff();
    }
    if (isOnion()) stepSpot();
    if (isOnion()) {
        // The view carries the height scale both ways: the old value goes in, onyonBeamFollow may
        // change it, and the result is read back. placeSpot comes last so that the matrix has this
        // frame's width from stepSpot and this frame's height from the view.
        efx::OnyonVrView view;
        view.colour = kind;
        view.animation = currentAnim;
        view.stored = getStoredCount();
        view.spotHeightScale = spotHeightScale;
        readBodyHeight(view);
        efx::onyonBeamFollow(view, bw_vr_active());
        spotHeightScale = view.spotHeightScale;
        placeSpot();
    }
    if (isShip()) stepShip();
}

// Where the body's point stands above the onion, for the beam that follows
// the body's breathing in VR; nothing without the "body_1" joint.
void Onyon::readBodyHeight(efx::OnyonVrView& view) {
    SysShape::Joint* body = model ? model->getJoint("body_1") : nullptr;
    if (!body || !listedSpot()) return;
    pc_vec3 point{0.0f, efx::kBeamBodyPointY, 0.0f};
    pc_vec3 world;
    // The point is given in the joint's own space and carried into the world, so it moves as the
    // body breathes. Taking off position.y leaves a height that does not depend on the ground
    // level.
    pc_mtx_mult_vec(*body->getWorldMatrix(), &point, &world);
    view.hasBodyJoint = true;
    view.bodyHeight = world.y - position.y;
}

// Now and then, on a game tick, a puff from one of the onion's three vents.
void Onyon::puff() {
    // The chance is drawn only when a game tick is due, so a higher drawing rate does not bring
    // more puffs.
    if (!frame_timing::tickDue() || pc_rand_fraction() > kPuffChance) return;
    // The product is cut down to 0, 1 or 2. A fraction of exactly 1 would give 3, one past the
    // last vent, hence the min.
    const int vent = std::min(int(3.0f * pc_rand_fraction()), 2);
    Vector3f at;
    if (!(lodFlags & kLODVisible) || !jointPosition(model, kPuffJoints[vent], at)) return;
    efx::oneShotAt<efx::TOnyonPuffPuff>(at);
    playWithDistance(*this, kSoundPuff, kPuffDistance);
}

void Onyon::stepSpot() {
    const float step = kSpotSpeed * dt();
    if (spotState == SpotGrowing) {
        spotScale += step;
        // The last step seldom lands exactly on 1, so the scale is clamped: 0.98 plus a step of
        // 0.05 ends at 1, not 1.03. The light comes on only now.
        if (spotScale >= 1.0f) {
            spotState = SpotOn;
            spotScale = 1.0f;
            setLights(true);
        }
    } else if (spotState == SpotShrinking) {
        // The test is made on the scale after the step, so it never goes below 0. From 0.03 with a
        // step of 0.05 it ends at 0 and the light goes out.
        if (spotScale - step <= 0.0f) {
            spotScale = 0.0f;
            spotState = SpotOff;
            setLights(false);
        } else {
            spotScale -= step;
        }
    }
}

void Onyon::makeTrMatrix() {
    baseMatrix.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, faceDir, 0.0f), position);
    if (collTree && collTree->root && model) updateCollTree();
    // The joints are read before the exit queue runs, because sendOutOfShip places a Zibbi at
    // outPoint.
    if (isShip()) updateShipJoints();
    stepExitQueue();
}

void Onyon::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    // Only the pod sets its own height and radius and raises the shadow's origin by 80. For the
    // other kinds the caller's height and radius stay as they were passed in.
    if (isPod()) {
        out.position.y += 80.0f;
        out.height = 100.0f;
        out.radius = 27.0f;
    }
}

void Onyon::getLODCylinder(Sys::Cylinder& out) {
    out = Sys::Cylinder(position, Vector3f(0.0f, 1.0f, 0.0f), 100.0f, 40.0f);
}

void Onyon::onAnimate() {
    if (isPod()) playAmbience();
    if (!isShip()) return;
    if (propellerAccel != 0.0f) {
        // The cutscenes' acceleration is given a step and then taken back:
        // the second propeller keeps turning at 30.
        propellerSpeed[1] += propellerAccel * dt();
        if (propellerSpeed[1] != 30.0f) {
            propellerSpeed[1] = 30.0f;
            propellerAccel = 0.0f;
        }
    }
    if (propellerSpeed[1] > 0.0f) {
        playWithDistance(*this, kSoundPropeller, kPropellerDistance);
        const float frame = propellers[1].frame;
        // The latch keeps the tick from sounding on every frame between 5 and 8. Frames from 8 to
        // 10 leave it as it is, and it opens once the frame is past 10.
        if (frame > 5.0f && frame < 8.0f && !g_propellerTickLatch) {
            g_propellerTickLatch = true;
            playWithDistance(*this, kSoundPropellerTick, kTickDistance);
        } else if (frame > 10.0f) {
            g_propellerTickLatch = false;
        }
    }
    turnPropellers();
    playAmbience();
}

// Each propeller animator advances at its own speed and poses its joint.
void Onyon::turnPropellers() {
    // propellerCount is 0 until setType has made this a ship, unless set elsewhere, and
    // kPropellers bounds the arrays.
    for (int i = 0; i < propellerCount && i < kPropellers; ++i) {
        SysShape::Animator& propeller = propellers[i];
        if (!propeller.animation) continue;
        propeller.animate(propellerSpeed[i] * dt());
        SysShape::Joint* joint = model ? model->getJoint(kPropellerJoints[i]) : nullptr;
        if (model && !joint) QUTException::panic(kOnyonSource, __LINE__, "no joint (%s)\n", kPropellerJoints[i]);
        // The joint takes its pose from the propeller's animator instead of the body's animation.
        // It is set again each time, after the animator has advanced.
        if (joint && joint->q3dJoint) joint->q3dJoint->mtxCalc = propeller.getCalc();
    }
}

// The ship's or the pod's hum once the stage's music has started, rising
// from a quarter over the scene's first 390 frames.
void Onyon::playAmbience() {
    if (!gameSystem || !(gameSystem->mFlags & GAMESYS_MUSIC_STARTED)) return;
    float volume = 1.0f;
    // Frame 0 gives 0.25, frame 195 gives 0.25 + 0.75 * 0.5 = 0.625, and from frame 390 the volume
    // is 1. A negative frame counts as 0, and without a scene manager the volume is full.
    if (ZSSystem::sceneMgr && ZSSystem::sceneMgr->sceneFrame <= 389)
        volume = 0.25f + 0.75f * float(std::max(ZSSystem::sceneMgr->sceneFrame, 0)) / 390.0f;
    if (isPod())
        playWithDistance(*this, isGolden() ? kSoundPodAmbienceGold : kSoundPodAmbience, kPodAmbienceDistance, volume);
    else
        playWithDistance(*this, isGolden() ? kSoundShipAmbienceGold : kSoundShipAmbience, kShipAmbienceDistance,
                         volume);
}

// The onion's boot look follows the boot animation and otherwise shows its
// last frame, fully lit; the ship's two looks keep running.
void Onyon::onEntryModel() {
    if (isOnion() && materialAnimator.animation) {
        // The boot animation's progress is scaled to the material animation's length. With a last
        // frame of 40 and a boot animation of 80 frames, frame 20 shows 40 * 20 / 80 = 10. A
        // length of 0 is kept out of the division and shows the last frame.
        const float last = materialAnimator.animation->getFrameMax();
        float shown = last;
        if (currentAnim == AnimBoot && mAnimator.animation) {
            const int length = mAnimator.frameCount();
            if (length > 0) shown = last * (mAnimator.frame / float(length));
        }
        materialAnimator.setCurrFrame(shown);
        materialAnimator.animate(0.0f);
    } else if (isShip()) {
        if (!materialAnimator.animation && !secondMaterialAnimator.animation) return;
        if (materialAnimator.animation) materialAnimator.animate(30.0f);
        if (secondMaterialAnimator.animation) secondMaterialAnimator.animate(30.0f);
        if (model && model->q3dModel) {
            model->q3dModel->calcMaterial();
            model->q3dModel->updateDisplayLists();
        }
    }
}

void Onyon::drawDirect(Graphics& gfx) {
    if (isShip()) {
        auto sphere = [&gfx](uint32_t colour, const Vector3f& at, float radius) {
            // The colour is unpacked from its highest byte down, so 0xff00ff64 becomes 255, 0, 255
            // and 100.
            for (int c = 0; c < 4; ++c) gfx.primColor[c] = uint8_t(colour >> (24 - 8 * c));
            gfx.drawSphere(at, radius);
        };
        // getShipEntryPoint panics without the "in1" joint, so the flag has to be asked first.
        if (hasInJoint) sphere(0xff00ff00, getShipEntryPoint(), 5.0f);
        sphere(0xff00ff64, outPoint, 5.0f);
        Vector3f start;
        if (jointPosition(model, "start1", start)) sphere(0xff00ff64, start, 20.0f);
    }
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, 40.0f, 0.0f), "%s", getCreatureName());
}

// --- Zibbis coming and going -----------------------------------------------------------

int Onyon::getStoredCount() {
    // The container has no entry for the pod or the ship, so kinds outside its colours count as 0
    // instead of indexing past it.
    if (kind < 0 || kind >= ZibbiContainer::kColours) return 0;
    return playData().mZibbiContainer.getColorSum(kind);
}

void Onyon::enterOnyon(Zibbi* zibbi) {
    // The Zibbi is counted before it is killed, while its colour and stage can still be read. The
    // new count is also in place for startWaitMotion below, so the first one into an empty Onion
    // sets it breathing.
    ++playData().mZibbiContainer.getCount(*zibbi);
    ZibbiKillArg arg(ZibbiKillArg::kQuiet);
    zibbi->kill(&arg);
    // Waiting seeds come before the idle motion. When the Onion is already spitting, the other
    // branch runs.
    if (isOnion() && seedsToSpit > 0 && currentAnim != AnimSpit)
        startAnim(AnimSpit, true);
    else
        startWaitMotion();
}

void Onyon::requestExit(int count, int colour) {
    // Requests add up, and the timer is cleared so that the next one out does not wait. Purple and
    // White are also counted apart, because the ship has no colour of its own and must know which
    // to send.
    exitCount += count;
    exiting = true;
    exitTimer = 0.0f;
    if (colour == Zibbi::Purple) purpleExits += count;
    if (colour == Zibbi::White) whiteExits += count;
}

int Onyon::waitingExits(int colour) const {
    // Only the two colours with a queue of their own are answered. Any other colour gives 0, even
    // while exitCount is above 0.
    if (colour == Zibbi::White) return whiteExits;
    if (colour == Zibbi::Purple) return purpleExits;
    return 0;
}

void Onyon::clearExitQueue() {
    exitCount = whiteExits = purpleExits = 0;
    exiting = false;
}

void Onyon::stepExitQueue() {
    if (!exiting) return;
    // A full pause or a running movie holds the queue and its timer as they are, and the exits go
    // on afterwards.
    if (gameSystem && gameSystem->isFullyPaused()) return;
    if (moviePlays()) return;
    if (exitTimer > 0.0f) {
        exitTimer -= dt();
        return;
    }
    // One failed exit empties the whole queue: the store may have none left, no Zibbi could be
    // born, or the game is not in play. Keeping the queue would retry on every call.
    if (!exitOneZibbi()) {
        clearExitQueue();
        return;
    }
    if (--exitCount <= 0) {
        exitCount = 0;
        exiting = false;
    }
    // The wait lies between 0.2 * 0.05 = 0.01 and 0.3 * 0.05 = 0.015. The call that spends it
    // returns without an exit, so with a frame time of 0.033 a Zibbi leaves on every second call.
    exitTimer = (pc_rand_fraction() * 0.1f + 0.2f) * 0.05f;
}

bool Onyon::exitOneZibbi() {
    if (!gameSystemInPlay()) return false;
    int colour = kind;
    // An Onion sends its own colour. The ship sends all waiting White first and then Purple, and a
    // queue with neither is a broken count, so it panics.
    if (isShip()) {
        if (whiteExits > 0)
            colour = Zibbi::White;
        else if (purpleExits >= 1)
            colour = Zibbi::Purple;
        else
            QUTException::panic(kOnyonSource, __LINE__, "exitWhite/Black zero (UFO)\n");
    }
    ZibbiContainer& store = playData().mZibbiContainer;
    int stage = -1;
    // The search runs from flower down to leaf, so the most grown Zibbis leave first. The stage
    // stays -1 when the colour has none in the store.
    for (int s = Zibbi::Flower; s >= Zibbi::Leaf; --s)
        if (store.getCount(colour, s) > 0) {
            stage = s;
            break;
        }
    if (stage < 0) return false;
    // The birth is tried before any count is lowered, so when the manager gives none the store
    // loses nobody.
    Zibbi* zibbi = zibbiMgr ? zibbiMgr->birth() : nullptr;
    if (!zibbi) return false;
    if (isShip()) (colour == Zibbi::White ? whiteExits : purpleExits) -= 1;
    --store.getCount(colour, stage);
    zibbi->init(nullptr);
    zibbi->changeShape(colour);
    zibbi->changeHappa(stage);
    if (isShip())
        sendOutOfShip(*zibbi);
    else
        sendDownLeg(*zibbi);
    return true;
}

void Onyon::sendOutOfShip(Zibbi& zibbi) {
    zibbi.setPosition(outPoint, false);
    Vector3f out = outPoint - position;
    const float length = out.length();
    // The ship's centre to its outlet gives the direction, made one unit long and then scaled to a
    // speed between 100 and 130. If the two points coincide the vector stays zero, which avoids
    // dividing by 0.
    if (length > 0.0f) out = out * (1.0f / length);
    zibbi.setVelocity(out * (100.0f + 30.0f * pc_rand_fraction()));
    zibbi.faceDir = faceDir;
    if (zibbi.mSound) zibbi.startSound(kSoundShipExit, false);
    const ZibbiContainer& store = playData().mZibbiContainer;
    if (Navi* captain = coopCaptain()) {
        zibbi.mCaptain = captain;
        if (zibbi.mBrain) {
            ZibbiAI::ActFormationInitArg arg(captain, 0);
            zibbi.mBrain->start(ZibbiAI::ACT_Formation, &arg);
        }
    }
    // exitOneZibbi has already taken this Zibbi off the store, so the sums are what is left. When
    // the last Purple or White leaves, the gas and the second propeller stop, as in
    // startWaitMotion for an empty ship.
    if (store.getColorSum(Zibbi::Purple) == 0 && store.getColorSum(Zibbi::White) == 0) {
        effects.gasIn.fade();
        effects.gasOut.fade();
        propellerSpeed[1] = 0.0f;
    }
}

// With two captains playing together the Zibbis come out for the captain
// who asked, while he lives.
Navi* Onyon::coopCaptain() {
    if (!rules_coop_two_captains() || !receivingNavi || !receivingNavi->isAlive()) return nullptr;
    return receivingNavi;
}

void Onyon::sendDownLeg(Zibbi& zibbi) {
    zibbi.setPosition(position, false);
    if (Navi* captain = coopCaptain()) zibbi.mCaptain = captain;
    // The walk down needs both a brain to run the action and a first leg in the collision tree.
    // Without either the Zibbi stays at the Onion's position with no action started here.
    if (!zibbi.mBrain || !getLeg(0)) return;
    ZibbiAI::CreatureActionArg arg(this);
    zibbi.mBrain->start(ZibbiAI::ACT_Exit, &arg);
}

void Onyon::startWaitMotion() {
    if (isShip()) {
        const ZibbiContainer& store = playData().mZibbiContainer;
        // The ship's idle look is its gas and second propeller instead of a body animation, and
        // both depend on stored Purple and White Zibbis alone.
        if (store.getColorSum(Zibbi::Purple) > 0 || store.getColorSum(Zibbi::White) > 0) {
            propellerSpeed[1] = 30.0f;
            startOnJoint(effects.gasIn, *this, "in1");
            startOnJoint(effects.gasOut, *this, "out");
        } else {
            effects.gasIn.fade();
            effects.gasOut.fade();
            propellerSpeed[1] = 0.0f;
        }
        // The second propeller's speed has just been set, so a count below 2 means that setType
        // has not prepared the ship.
        if (propellerCount < 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
        return;
    }
    mAnimSpeed = 30.0f;
    if (isPod()) {
        startAnim(AnimEmpty, false);
        return;
    }
    if (getStoredCount() > 0) {
        // Breathing begins only from these three animations. An Onion that already breathes is not
        // started over, and others such as the boot animation run on.
        if (currentAnim == AnimEmpty || currentAnim == AnimSpit || currentAnim == AnimTakeIn)
            startAnim(AnimBreathing, true);
    } else {
        startAnim(AnimEmpty, true);
    }
}

// --- cutscenes ---------------------------------------------------------------------

void Onyon::movieUserCommand(uint32_t command, MoviePlayer* player) {
    // When the movie is being skipped there are no frames left to grow or shrink the spot in, so
    // commands 101 and 102 go straight to the final state.
    const bool skipping = player && player->isSkipping();
    switch (command) {
    case 100:
    case 105:
        if (isOnion()) supplySeed(command == 105);
        break;
    case 101:
        if (isOnion())
            setSpotState(skipping ? SpotOn : SpotGrowing);
        else
            setLights(true);
        break;
    case 102:
        if (isOnion())
            setSpotState(skipping ? SpotOff : SpotShrinking);
        else
            setLights(false);
        break;
    case 103:
        if (isShip()) propellerAccel += 20.0f;
        break;
    case 104:
        if (isShip()) propellerAccel -= 20.0f;
        break;
    default: break;
    }
}

void Onyon::supplySeed(bool always) {
    if (!playData().hasBootContainer(kind)) QUTException::panic(kOnyonSource, __LINE__, "BIKKURI no boot!\n");
    // Command 100 gives no seed while fewer Zibbis have been generated than the full count for
    // this colour. Command 105 passes always and skips this test.
    if (!always && GameStat::getGeneratedZibbis(kind) < GameStat::getAllZibbis(kind)) return;
    playData().setContainer(kind);
    ItemZibbihead::Item* sprout = birthSeed(kind, position);
    // One retry is made after room has been cleared. If that birth fails as well, it panics,
    // because the code below uses the sprout without a check.
    if (!sprout) {
        makeRoomForSeed();
        sprout = birthSeed(kind, position);
        if (!sprout) QUTException::panic(kOnyonSource, __LINE__, "onyon supply failure!\n");
    }
    BirthMgr::inc(kind);
    sprout->startMovie(false);
    spitSeed(sprout, true);
}

// The field is full: the living sprout farthest from the onion goes into
// the store, else the farthest Zibbi that is not busy.
void Onyon::makeRoomForSeed() {
    ZibbiContainer& store = playData().mZibbiContainer;
    ItemZibbihead::Item* farSprout = nullptr;
    // Starting at -1 lets even a sprout at distance 0 be chosen. The Zibbi search below can use
    // the same variable, as it is reached only when no sprout was found and the value is still -1.
    float farthest = -1.0f;
    if (ItemZibbihead::mgr)
        for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
            ItemZibbihead::Item* s = ItemZibbihead::mgr->getUsed(i);
            if (!s || !s->isAlive()) continue;
            const float d = (s->getPosition() - position).length();
            if (d > farthest) farthest = d, farSprout = s;
        }
    if (farSprout) {
        // The store is raised before the kill, while colour and stage can still be read, so the
        // sprout changes place and is not lost.
        ++store.getCount(farSprout->colour, farSprout->headStage);
        CreatureKillArg arg(1);
        farSprout->kill(&arg);
        return;
    }
    Zibbi* farZibbi = nullptr;
    if (zibbiMgr)
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            // A nonzero flag marks a free slot, whose object must not be considered.
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi* z = &zibbiMgr->objects[i];
            if (!z->isAlive()) continue;
            const float d = (z->getPosition() - position).length();
            if (d > farthest) farthest = d, farZibbi = z;
        }
    if (!farZibbi) return;
    // The Zibbi leaves the field count and enters the store count in one go, which keeps the total
    // the same.
    GameStat::mFieldZibbis.dec(*farZibbi);
    ++store.getCount(*farZibbi);
    ZibbiKillArg arg(1);
    farZibbi->kill(&arg);
}

void Onyon::onMovieEnd() {
    // Only a closed ship goes back to its idle look. In any other state the pod's cycle is left to
    // finish by itself.
    if (isShip() && shipState == ShipClosed) {
        mAnimSpeed = 0.0f;
        startWaitMotion();
    } else if (isOnion()) {
        mAnimSpeed = 30.0f;
        // An Onion still spitting is left to it, since changing the animation would cut off the
        // key on which the remaining seeds leave.
        if (currentAnim != AnimSpit) startWaitMotion();
    } else if (isPod()) {
        mAnimSpeed = 30.0f;
        startAnim(AnimEmpty, false);
    }
}

} // namespace Game
