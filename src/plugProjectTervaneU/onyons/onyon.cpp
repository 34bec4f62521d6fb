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

namespace Game {

namespace {

constexpr const char* kOnyonSource = "onyonMgr";
// The joints the kept effects follow: the pod's centre, the ship's spot and
// its pod.
constexpr const char* kPodJoint = "pot_ctr";
constexpr const char* kShipSpotJoint = "start1";
constexpr const char* kShipPodJoint = "pmotion3";
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Sounds of the onions, the pod and the ship.
enum : uint32_t {
    kSoundTakeIn = 0x3805,
    kSoundOnionSuck = 0x3804,
    kSoundPodSuck = 0x381D,
    kSoundSpit = 0x2816,
    kSoundShipExit = 0x281E,
    kSoundPodOpenGold = 0x382F,
    kSoundPodOpen = 0x3836,
    kSoundPodCloseGold = 0x382E,
    kSoundPodClose = 0x3835,
    kSoundBreathing = 0x2014,
    kSoundPuff = 0x3831,
    kSoundPropeller = 0x2020,
    kSoundPropellerTick = 0x3807,
    kSoundShipAmbienceGold = 0x3028,
    kSoundShipAmbience = 0x3043,
    kSoundPodAmbienceGold = 0x302B,
    kSoundPodAmbience = 0x3044,
};

// The distance records started sounds carry: near, fall-off and far.
struct SoundDistance {
    float near;
    float falloff;
    float far;
};
constexpr SoundDistance kBreathingDistance{200.0f, 0.2f, 400.0f};
constexpr SoundDistance kPuffDistance{250.0f, 0.8f, 500.0f};
constexpr SoundDistance kPropellerDistance{200.0f, 0.4f, 400.0f};
constexpr SoundDistance kTickDistance{250.0f, 0.5f, 500.0f};
constexpr SoundDistance kShipAmbienceDistance{300.0f, 0.5f, 1000.0f};
constexpr SoundDistance kPodAmbienceDistance{400.0f, 0.3f, 1000.0f};

// The joints the three propeller animators drive, and the onion's three
// puff points.
constexpr const char* kPropellerJoints[3] = {"pmotion1", "pmotion2", "pmotion3"};
constexpr const char* kPuffJoints[3] = {"kasi1jnt1", "kass2jnt1", "kasi3jnt1"};
constexpr float kPuffChance = 0.05f;

// Radar marks by type code: blue, red, yellow onion, pod, ship.
constexpr int kRadarTypes[] = {1, 0, 2, 12, 15};

// Key events of the animations.
constexpr int kKeyFirst = 0;
constexpr int kKeySecond = 1;
constexpr int kKeyFlow = 100;
constexpr int kKeyEnd = 1000;

constexpr float kSpotSpeed = 0.7f;
constexpr float kGoalRise = 95.0f;
constexpr float kApproachAhead = 135.0f;
constexpr float kFrontAhead = 100.0f;
constexpr float kSeedRise = 110.0f;
constexpr float kSeedSide = 130.0f;
constexpr float kSeedUp = 700.0f;

bool isGolden() { return (playData().mShipFlags & 1) != 0; }
int mode() { return gameSystemMode(); }
float dt() { return Creature::frameTime(); }

Vector3f ahead(float facing, float distance) { return Vector3f(std::sin(facing), 0.0f, std::cos(facing)) * distance; }

// "leg1".."leg3" and "fot1".."fot3": the last character counts from '1'.
CollPart* numberedPart(CollTree* tree, const char* stem, int index) {
    if (!tree || index < 0 || index >= Onyon::kLegCount) return nullptr;
    const char name[5] = {stem[0], stem[1], stem[2], char('1' + index), 0};
    return tree->getCollPart(makeID32(name));
}

// The seed the onion spits: a leaf sprout of its colour. The sprout
// manager's birth argument names the colour, where and the facing; the
// velocity, fast start, head stage and exit timer of a spat seed are the
// argument's own defaults (still, no fast start, leaf, no exit timer).
ItemZibbihead::Item* birthSeed(int colour, const Vector3f& at) {
    if (!ItemZibbihead::mgr) return nullptr;
    // A launched seed: it falls from the spit (no fast start), wears a leaf
    // and has no exit timer; `spitSeed` gives it its velocity.
    ItemZibbihead::InitArg arg(colour, Vector3f(0.0f, 0.0f, 0.0f), false, 0, -1.0f);
    arg.position = at;
    return ItemZibbihead::mgr->birth(arg);
}

void playAt(Onyon& onyon, uint32_t id) {
    if (onyon.mSoundCreature) onyon.playSound(id, 0);
}

// A sound of the object's own with its distance record.
void playWithDistance(Onyon& onyon, uint32_t id, const SoundDistance& d, float volume = 1.0f) {
    if (!onyon.mSoundCreature) return;
    if (ZSM::SoundHandle* handle = onyon.mSoundCreature->startSound(id, 0))
        handle->setDistance(volume, d.near, d.falloff, d.far);
}

// The world position of a joint of the model; none without the joint.
bool jointPosition(SysShape::Model* model, const char* name, Vector3f& out) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    if (!joint) return false;
    const pc_mtx34& m = *joint->getWorldMatrix();
    out = Vector3f(m[0][3], m[1][3], m[2][3]);
    return true;
}

// The world matrix of a joint of the model; the object's own matrix
// without the joint.
const Matrix34f* onyonJointMatrix(Onyon& onyon, const char* name) {
    SysShape::Joint* joint = onyon.model ? onyon.model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<const Matrix34f*>(joint->getWorldMatrix()) : &onyon.baseMatrix;
}

// A kept effect on a joint, started where the object is.
template <class Effect>
void startOnJoint(Effect& effect, Onyon& onyon, const char* joint) {
    effect.setMtxPtr(onyonJointMatrix(onyon, joint));
    efx::Arg arg(onyon.position);
    effect.create(&arg);
}

void startOnyonEffectAt(efx::TBase& effect, const Vector3f& at) {
    efx::Arg arg(at);
    effect.create(&arg);
}

// One latch for every ship: the tick sounds once as the second propeller's
// frame passes 5 to 8 and may sound again once it went past 10.
bool g_propellerTickLatch = false;

} // namespace

CollPart* Onyon::getLeg(int index) { return numberedPart(collTree, "leg", index); }
CollPart* Onyon::getFoot(int index) { return numberedPart(collTree, "fot", index); }

CollPart* Onyon::getLegPart(int index) {
    if (index > 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    return getLeg(index);
}

CollPart* Onyon::getFootPart(int index) {
    if (index > 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    CollPart* part = getFoot(index);
    if (!part) QUTException::panic(kOnyonSource, __LINE__, "oh! no!\n");
    return part;
}

void Onyon::onInit(CreatureInitArg*) {
    seedsToSpit = 0;
    exitCount = 0;
    exitTimer = 0.0f;
    exiting = false;
    whiteExits = purpleExits = 0;
    shipState = ShipClosed;
    hasInJoint = false;
}

void Onyon::startAnim(int id, bool withListener) {
    currentAnim = id;
    stopAtEnd = false;
    if (mAnimator.manager) mAnimator.startAnim(id, withListener ? this : nullptr);
}

// --- type and effects ---------------------------------------------------------

void Onyon::setType(int type) {
    kind = type;
    if (type == kKindShip) typeID = kTypeUfo;
    efx::OnyonEffects& e = effects;
    if (isPod()) {
        for (efx::TChasePosYRot& part : e.podSpot.mItems) part.mPosition = &position, part.mAngle = &faceDir;
        startOnJoint(e.podKira, *this, kPodJoint);
        startOnJoint(e.podOpenB, *this, kPodJoint);
        startOnyonEffectAt(e.podSpot, position);
        startOnyonEffectAt(e.podOpenA, position);
    } else if (isShip()) {
        propellerCount = kPropellers;
        propellerSpeed[0] = 30.0f;
        propellerSpeed[1] = 0.0f;
        propellerSpeed[2] = 30.0f;
    }
}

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
    if (!isOnion()) return;
    spotState = uint8_t(state);
    const bool lit = state == SpotShrinking || state == SpotOn;
    spotScale = lit ? 1.0f : 0.0f;
    setLights(lit);
    placeSpot();
}

void Onyon::createSpot() {
    if (spot || !particleMgr) return;
    efx::OnyonSpotArg arg(position, kind);
    spot = static_cast<efx::OnyonSpot*>(particleMgr->createModelEffect(&arg));
}

// The spot stands at the onion, s wide and deep, as tall as the VR body
// asks (1 otherwise).
efx::OnyonSpot* Onyon::listedSpot() {
    if (spot && !(particleMgr && particleMgr->listsModelEffect(spot))) spot = nullptr;
    return spot;
}

void Onyon::placeSpot() {
    if (!listedSpot()) return;
    spot->worldMatrix.makeSRT(Vector3f(spotScale, spotHeightScale, spotScale), Vector3f(0.0f, 0.0f, 0.0f), position);
}

// --- placement ------------------------------------------------------------------

void Onyon::onPositionSet() {
    if (mapMgr) position.y = mapMgr->getMinY(position);
    if (Pathfinder::routeMgr) {
        WPSearchArg arg(position, nullptr, false, 10.0f);
        wayPoint = Pathfinder::routeMgr->getNearestWayPoint(arg);
    }
    setLights(mode() == GAME_MODE_VERSUS);
    if (isOnion()) {
        createSpot();
        setSpotState(SpotOff);
        if (mode() == GAME_MODE_VERSUS || mode() == GAME_MODE_CHALLENGE_1P || mode() == GAME_MODE_CHALLENGE_2P) {
            setSpotState(SpotOn);
        } else if (playData().hasBootContainer(kind)) {
            setSpotState(SpotOff);
        } else {
            setSpotState(SpotOn);
            startWaitMotion();
        }
    }
    if (isShip()) updateShipJoints();
    if (kind >= 0 && kind <= kKindShip) Radar::Mgr::attach(this, kRadarTypes[kind], 0);
}

// --- pellets --------------------------------------------------------------------

Vector3f Onyon::getSuckPos() {
    if (isShip()) return hasGoalJoint ? goalPoint : position;
    return position + Vector3f(0.0f, kGoalRise, 0.0f);
}

Vector3f Onyon::getGoalPos() {
    if (typeID == kTypeUfo) return position + ahead(faceDir, kApproachAhead);
    return position;
}

Vector3f Onyon::getFrontPosition() { return position + ahead(faceDir, kFrontAhead); }

namespace {

// The point (0, 0, z) of a joint in the world.
Vector3f jointPoint(SysShape::Joint* joint, float z) {
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][2] * z + m[0][3], m[1][2] * z + m[1][3], m[2][2] * z + m[2][3]);
}

} // namespace

void Onyon::updateShipJoints() {
    if (!isShip() || !model) return;
    SysShape::Joint* in = model->getJoint("in1");
    SysShape::Joint* out = model->getJoint("out");
    SysShape::Joint* goal = model->getJoint("goal");
    hasInJoint = in != nullptr;
    if (in) entryPoint = jointPoint(in, 7.0f);
    if (out) outPoint = jointPoint(out, 7.0f);
    hasGoalJoint = goal != nullptr;
    if (goal) goalPoint = jointPoint(goal, 0.0f);
}

Vector3f Onyon::getShipEntryJointPoint() {
    if (!hasInJoint) QUTException::panic(kOnyonSource, __LINE__, "not ufo\n");
    return entryPoint;
}

Vector3f Onyon::getShipEntryPoint() {
    const Vector3f joint = getShipEntryJointPoint();
    Vector3f toward(joint.x - position.x, 0.0f, joint.z - position.z);
    const float length = toward.length();
    if (length > 0.0f) toward = toward * (90.0f / length);
    return position + toward;
}

// Opens the closed ship's pod: the opening animation, its sound and effect.
void Onyon::openPod() {
    startAnim(AnimShipPod, true);
    playAt(*this, isGolden() ? kSoundPodOpenGold : kSoundPodOpen);
    shipState = ShipOpening;
    mAnimSpeed = 30.0f;
    startOnJoint(effects.ufoPodOpen, *this, kShipPodJoint);
}

bool Onyon::isSuckReady() {
    if (!isShip()) return true;
    if (shipState >= ShipOpen && shipState <= ShipHolding) return true;
    if (shipState == ShipClosed) openPod();
    return false;
}

bool Onyon::stimulate(Interaction& interaction) {
    if (!interaction.applyCommon(this)) return false;
    if (InteractSuckArrive* arrive = dynamic_cast<InteractSuckArrive*>(&interaction)) return actSuckArrive(*arrive);
    if (InteractSuckDone* done = dynamic_cast<InteractSuckDone*>(&interaction)) return actSuckDone(*done);
    return true;
}

bool Onyon::actSuckArrive(InteractSuckArrive&) {
    if (!isShip()) return true;
    efx::oneShotAt<efx::TUfoPodSuck>(position);
    shipTimer = 0.0f;
    if (shipState != ShipClosed) return false;
    openPod();
    return true;
}

namespace {

int pelletMoney(Pellet& pellet) { return pellet.mConfig ? pellet.mConfig->money : 0; }

// The money pop-up's place over the pod and the ship.
constexpr float kPodMoneyHeight = 80.0f;
constexpr float kShipMoneyAhead = 20.0f;
constexpr float kShipMoneyHeight = 117.0f;
bool pelletUnique(Pellet& pellet) { return pellet.mConfig && pellet.mConfig->isUnique(); }

} // namespace

// Where the ship shows a delivery's worth: over its pod, 20 ahead along its
// facing and 117 up.
Vector3f Onyon::shipMoneyPlace() {
    const float f = getFaceDir();
    return position + Vector3f(kShipMoneyAhead * std::sin(f), kShipMoneyHeight, kShipMoneyAhead * std::cos(f));
}

bool Onyon::actSuckDone(InteractSuckDone& interaction) {
    if ((flags & kFlagMovieActor) && !(flags & kFlagMovieMotion)) return false;
    Creature* sender = interaction.mCreature;
    if (!sender || !sender->isPellet()) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    Pellet& pellet = *static_cast<Pellet*>(sender);
    const bool answer = takeIn(interaction, pellet);
    logTakeIn(pellet);
    return answer;
}

namespace {

const char* const kOnionNames[] = {"Blue Onion", "Red Onion", "Yellow Onion", "pod", "ship"};
const char* const kPelletKindNames[] = {"number pellet", "carcass", "fruit", "treasure", "item"};

const char* nameOf(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : "?";
}

} // namespace

// Each delivery is one line of the game's log: what came home, and for an
// Onion the seeds it now has to spit, so that a run can be followed.
void Onyon::logTakeIn(Pellet& pellet) {
    const char* home = nameOf(kOnionNames, 5, kind);
    const char* what = nameOf(kPelletKindNames, 5, pellet.getKind());
    const char* name = pellet.getConfigName() ? pellet.getConfigName() : "?";
    if (isOnion())
        std::printf("[Onyon] the %s took in %s \"%s\": %d seeds to spit\n", home, what, name, int(seedsToSpit));
    else
        std::printf("[Onyon] the %s took in %s \"%s\"\n", home, what, name);
    std::fflush(stdout);
}

bool Onyon::takeIn(InteractSuckDone& interaction, Pellet& pellet) {
    const int money = pelletMoney(pellet);
    const int pelletKind = pellet.getKind();
    if (isOnion()) {
        startAnim(AnimTakeIn, true);
        playAt(*this, kSoundTakeIn);
        efx::oneShotAt<efx::TOnyonEatAB>(position);
    } else if (isPod()) {
        startAnim(AnimPodTakeIn, true);
        playAt(*this, kSoundTakeIn);
        efx::oneShotAt<efx::TPodGepu>(position);
        const bool worth =
            pelletKind == Pellet::KindCarcass || pelletKind == Pellet::KindTreasure || pelletKind == Pellet::KindItem;
        if (!moviePlays() && money > 0 && worth)
            game_carry_info_appear_money(position + Vector3f(0.0f, kPodMoneyHeight, 0.0f), money);
    } else {
        startAnim(AnimShipPod, true);
        shipState = ShipTaking;
        mAnimSpeed = 30.0f;
        playAt(*this, kSoundTakeIn);
        shipTimer = 0.0f;
        efx::oneShotAt<efx::TUfoPodGepu>(position);
        if (!moviePlays() && money > 0) game_carry_info_appear_money(shipMoneyPlace(), money);
    }

    if ((mode() == GAME_MODE_CHALLENGE_1P || mode() == GAME_MODE_CHALLENGE_2P) &&
        std::strcmp(pellet.getConfigName(), "key") == 0)
        openWithKey();
    if (deliverInBattle(interaction, pellet)) return true;

    if (mode() != GAME_MODE_VERSUS) {
        // In a cave the haul is counted apart until it is banked. Above ground
        // the play data's money grows only by the ship's record below (it was
        // counted twice when it also grew here); the section keeps no running
        // count of its own yet.
        if (gameSystemInCave()) playData().mCaveMoney += money;
        if (mode() == GAME_MODE_CHALLENGE_1P || mode() == GAME_MODE_CHALLENGE_2P) {
            return true;
        }
    }
    if (mode() != GAME_MODE_STORY) return true;
    if (pelletKind == Pellet::KindNumber) {
        const PelletParms& config = pellet.parms();
        const bool own = isPod() || pellet.getPelletColor() == kind;
        seedsToSpit = uint16_t(seedsToSpit + (own ? config.zibbiCountMax : config.zibbiCountMin));
    } else if (pelletKind == Pellet::KindCarcass || pelletKind == Pellet::KindTreasure ||
               pelletKind == Pellet::KindItem) {
        if (isPod()) {
            if (money > 0) playData().countPelletInCave(pelletKind, pellet.getConfigIndex());
        } else if (isShip()) {
            if (money > 0) {
                playData().countPelletToday(pelletKind, pellet.getConfigIndex(), money);
                if (pelletUnique(pellet)) playData().incCourseCounter(playData().getCurrentCourse());
            }
        } else if (pelletKind == Pellet::KindCarcass) {
            seedsToSpit = uint16_t(seedsToSpit + pellet.parms().zibbiCountMax);
        }
    }
    return true;
}

// The challenge's key opens every geyser, then every cave hole: each takes
// it as any interaction, through its own stimulate.
void Onyon::openWithKey() {
    InteractGotKey key(this);
    auto tell = [&key](TNodeItemMgr* items) {
        if (!items) return;
        for (void* c = items->getStart(); c != items->getEnd(); c = items->getNext(c))
            items->getObject(c)->stimulate(key);
    };
    tell(ItemBigFountain::mgr);
    tell(ItemHole::mgr);
}

// The two-player battle's marbles and cards; true when the delivery ends
// here.
bool Onyon::deliverInBattle(InteractSuckDone& interaction, Pellet& pellet) {
    if (mode() != GAME_MODE_VERSUS) return false;
    static const char* const kMarbles[] = {"be_dama_red_l", "be_dama_blue_l"};
    for (int index = 0; index < 2; ++index) {
        if (std::strcmp(pellet.getConfigName(), kMarbles[index]) != 0) continue;
        if (1 - kind != index) {
            GameMessageVsBattleFinished message(index ^ 1);
            sendToCurrentSection(message);
            return true;
        }
        interaction.mKept = true;
        const float rise = 0.5f * pellet.getHeight() + 2.0f;
        pellet.setPosition(getFrontPosition() + Vector3f(0.0f, rise, 0.0f), false);
        pellet.setVelocity(Vector3f(0.0f, 400.0f, 0.0f));
        pellet.setAlive(true);
        pellet.stopCarryMotion();
        pellet.transitState(PelletState::ScaleAppear);
    }
    return true;
}

// --- seeds ----------------------------------------------------------------------

void Onyon::onKeyEvent(int keyType) {
    if (isShip())
        onShipKeyEvent(keyType);
    else
        onOnyonKeyEvent(keyType);
}

void Onyon::onOnyonKeyEvent(int keyType) {
    if (currentAnim < 0) {
        if (keyType == kKeyEnd) endOfAnimation();
        return;
    }
    if (keyType == kKeyFlow && currentAnim == AnimBreathing) {
        if (lodFlags & kLODVisible) efx::oneShotAt<efx::TOnyonPuffKira>(position);
    } else if (keyType == kKeySecond && currentAnim == AnimSpit && isOnion()) {
        spitWaitingSeeds();
    } else if (keyType == kKeySecond && currentAnim == AnimBreathing) {
        startWaitMotion();
    } else if (keyType == kKeyEnd) {
        endOfAnimation();
    }
}

void Onyon::endOfAnimation() {
    if (seedsToSpit > 0) {
        if (isOnion()) startAnim(AnimSpit, true);
        return;
    }
    startWaitMotion();
}

namespace {

// The animator's stop flag: the motion no longer turns back at its loop end
// and runs on to its own end (the spit once no seed waits, the pod as it
// closes); the next motion started clears it.
void stopAtItsEnd(Onyon& onyon) {
    onyon.stopAtEnd = true;
    onyon.mAnimator.flags |= SysShape::Animator::kFinishing;
}

} // namespace

// Half of the waiting seeds (at least one) leave on this key.
void Onyon::spitWaitingSeeds() {
    if (seedsToSpit == 0) {
        stopAtItsEnd(*this);
        return;
    }
    int n = seedsToSpit / 2;
    if (n < 1) n = 1;
    for (int i = 0; i < n; ++i) {
        --seedsToSpit;
        spitOneSeed();
    }
}

void Onyon::spitOneSeed() {
    if (mode() == GAME_MODE_VERSUS) {
        const bool blueFull = kind == Zibbi::Blue && GameStat::getMapZibbis(Zibbi::Blue) >= kVsSeedLimit;
        const bool redFull = kind == Zibbi::Red && GameStat::getMapZibbis(Zibbi::Red) >= kVsSeedLimit;
        if (blueFull || redFull) return;
    }
    if (ItemZibbihead::Item* sprout = birthSeed(kind, position)) {
        BirthMgr::inc(kind);
        spitSeed(sprout, false);
        return;
    }
    // The field is full: the seed goes into the store as a leaf Zibbi.
    if (mode() == GAME_MODE_STORY && gameSystemInPlay() && !playData().isDemoFlag(kFieldFullFlag)) {
        playData().setDemoFlag(kFieldFullFlag);
        const bool anyPlaced = GameStat::getGeneratedZibbis(-1) > 0;
        playCutscene(anyPlaced ? "g16_95_zibbet" : "g16_100_zibbet");
        startMovie(false);
    }
    ++playData().mZibbiContainer.getCount(kind, Zibbi::Leaf);
    BirthMgr::inc(kind);
}

void Onyon::playCutscene(const char* name) {
    if (!moviePlayer) return;
    MoviePlayArg arg(name, position, faceDir);
    arg.course = playData().getCurrentCourse();
    moviePlayer->play(arg);
}

void Onyon::spitSeed(ItemZibbihead::Item* sprout, bool straight) {
    playAt(*this, kSoundSpit);
    efx::oneShotAt<efx::TOnyonLay>(position + Vector3f(0.0f, kSeedRise, 0.0f));
    sprout->setPosition(position, false);
    sprout->position = position;
    if (mode() == GAME_MODE_STORY && moviePlayer && moviePlayer->isPlaying() &&
        std::strcmp(moviePlayer->mLastName, "x18_exp_pellet") == 0)
        sprout->startMovie(false);
    float a;
    if (mode() == GAME_MODE_VERSUS) {
        a = normalizeAngle(faceDir + (pc_rand_fraction() * (kPi / 2.0f) - kPi / 4.0f));
    } else if (straight) {
        a = 0.0f;
    } else {
        a = pc_rand_fraction() * kTwoPi;
    }
    sprout->setVelocity(Vector3f(kSeedSide * std::sin(a), kSeedUp, kSeedSide * std::cos(a)));
}

void Onyon::addVsSeed() {
    if (mode() != GAME_MODE_VERSUS) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    ++seedsToSpit;
    if (currentAnim == AnimEmpty || currentAnim == AnimBreathing) startAnim(AnimSpit, true);
}

// --- the ship's pod ---------------------------------------------------------------

void Onyon::onShipKeyEvent(int keyType) {
    if (keyType == kKeyFirst && shipState == ShipOpening) {
        mAnimSpeed = 0.0f;
        shipState = ShipOpen;
    } else if (keyType == kKeySecond && shipState == ShipTaking) {
        mAnimSpeed = 0.0f;
        shipTimer = 0.0f;
        shipState = ShipHolding;
    } else if (keyType == kKeyEnd && shipState == ShipClosing) {
        shipState = ShipClosed;
    }
}

void Onyon::stepShip() {
    if ((flags & kFlagMovieActor) && !(flags & kFlagMovieMotion)) return;
    if (shipState == ShipHolding) {
        shipTimer += dt();
        if (shipTimer >= kShipHoldTime) closePod();
    } else if (shipState == ShipClosing && mAnimSpeed < 1.0f) {
        mAnimSpeed = 30.0f;
    }
}

void Onyon::closePod() {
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
    if (mAnimator.manager) mAnimator.setFrameByKeyType(kKeyEnd);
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
    pc_mtx_mult_vec(*body->getWorldMatrix(), &point, &world);
    view.hasBodyJoint = true;
    view.bodyHeight = world.y - position.y;
}

// Now and then, on a game tick, a puff from one of the onion's three vents.
void Onyon::puff() {
    if (!frame_timing::tickDue() || pc_rand_fraction() > kPuffChance) return;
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
        if (spotScale >= 1.0f) {
            spotState = SpotOn;
            spotScale = 1.0f;
            setLights(true);
        }
    } else if (spotState == SpotShrinking) {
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
    if (isShip()) updateShipJoints();
    stepExitQueue();
}

void Onyon::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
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
    for (int i = 0; i < propellerCount && i < kPropellers; ++i) {
        SysShape::Animator& propeller = propellers[i];
        if (!propeller.animation) continue;
        propeller.animate(propellerSpeed[i] * dt());
        SysShape::Joint* joint = model ? model->getJoint(kPropellerJoints[i]) : nullptr;
        if (model && !joint) QUTException::panic(kOnyonSource, __LINE__, "no joint (%s)\n", kPropellerJoints[i]);
        if (joint && joint->q3dJoint) joint->q3dJoint->mtxCalc = propeller.getCalc();
    }
}

// The ship's or the pod's hum once the stage's music has started, rising
// from a quarter over the scene's first 390 frames.
void Onyon::playAmbience() {
    if (!gameSystem || !(gameSystem->mFlags & GAMESYS_MUSIC_STARTED)) return;
    float volume = 1.0f;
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
            for (int c = 0; c < 4; ++c) gfx.primColor[c] = uint8_t(colour >> (24 - 8 * c));
            gfx.drawSphere(at, radius);
        };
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
    if (kind < 0 || kind >= ZibbiContainer::kColours) return 0;
    return playData().mZibbiContainer.getColorSum(kind);
}

void Onyon::enterOnyon(Zibbi* zibbi) {
    ++playData().mZibbiContainer.getCount(*zibbi);
    ZibbiKillArg arg(ZibbiKillArg::kQuiet);
    zibbi->kill(&arg);
    if (isOnion() && seedsToSpit > 0 && currentAnim != AnimSpit)
        startAnim(AnimSpit, true);
    else
        startWaitMotion();
}

void Onyon::requestExit(int count, int colour) {
    exitCount += count;
    exiting = true;
    exitTimer = 0.0f;
    if (colour == Zibbi::Purple) purpleExits += count;
    if (colour == Zibbi::White) whiteExits += count;
}

int Onyon::waitingExits(int colour) const {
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
    if (gameSystem && gameSystem->isFullyPaused()) return;
    if (moviePlays()) return;
    if (exitTimer > 0.0f) {
        exitTimer -= dt();
        return;
    }
    if (!exitOneZibbi()) {
        clearExitQueue();
        return;
    }
    if (--exitCount <= 0) {
        exitCount = 0;
        exiting = false;
    }
    exitTimer = (pc_rand_fraction() * 0.1f + 0.2f) * 0.05f;
}

bool Onyon::exitOneZibbi() {
    if (!gameSystemInPlay()) return false;
    int colour = kind;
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
    for (int s = Zibbi::Flower; s >= Zibbi::Leaf; --s)
        if (store.getCount(colour, s) > 0) {
            stage = s;
            break;
        }
    if (stage < 0) return false;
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
    if (!zibbi.mBrain || !getLeg(0)) return;
    ZibbiAI::CreatureActionArg arg(this);
    zibbi.mBrain->start(ZibbiAI::ACT_Exit, &arg);
}

void Onyon::startWaitMotion() {
    if (isShip()) {
        const ZibbiContainer& store = playData().mZibbiContainer;
        if (store.getColorSum(Zibbi::Purple) > 0 || store.getColorSum(Zibbi::White) > 0) {
            propellerSpeed[1] = 30.0f;
            startOnJoint(effects.gasIn, *this, "in1");
            startOnJoint(effects.gasOut, *this, "out");
        } else {
            effects.gasIn.fade();
            effects.gasOut.fade();
            propellerSpeed[1] = 0.0f;
        }
        if (propellerCount < 2) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
        return;
    }
    mAnimSpeed = 30.0f;
    if (isPod()) {
        startAnim(AnimEmpty, false);
        return;
    }
    if (getStoredCount() > 0) {
        if (currentAnim == AnimEmpty || currentAnim == AnimSpit || currentAnim == AnimTakeIn)
            startAnim(AnimBreathing, true);
    } else {
        startAnim(AnimEmpty, true);
    }
}

// --- cutscenes ---------------------------------------------------------------------

void Onyon::movieUserCommand(uint32_t command, MoviePlayer* player) {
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
    if (!always && GameStat::getGeneratedZibbis(kind) < GameStat::getAllZibbis(kind)) return;
    playData().setContainer(kind);
    ItemZibbihead::Item* sprout = birthSeed(kind, position);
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
    float farthest = -1.0f;
    if (ItemZibbihead::mgr)
        for (int i = 0; i < ItemZibbihead::Mgr::kCapacity; ++i) {
            ItemZibbihead::Item* s = ItemZibbihead::mgr->getUsed(i);
            if (!s || !s->isAlive()) continue;
            const float d = (s->getPosition() - position).length();
            if (d > farthest) farthest = d, farSprout = s;
        }
    if (farSprout) {
        ++store.getCount(farSprout->colour, farSprout->headStage);
        CreatureKillArg arg(1);
        farSprout->kill(&arg);
        return;
    }
    Zibbi* farZibbi = nullptr;
    if (zibbiMgr)
        for (int i = 0; i < zibbiMgr->capacity; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi* z = &zibbiMgr->objects[i];
            if (!z->isAlive()) continue;
            const float d = (z->getPosition() - position).length();
            if (d > farthest) farthest = d, farZibbi = z;
        }
    if (!farZibbi) return;
    GameStat::mFieldZibbis.dec(*farZibbi);
    ++store.getCount(*farZibbi);
    ZibbiKillArg arg(1);
    farZibbi->kill(&arg);
}

void Onyon::onMovieEnd() {
    if (isShip() && shipState == ShipClosed) {
        mAnimSpeed = 0.0f;
        startWaitMotion();
    } else if (isOnion()) {
        mAnimSpeed = 30.0f;
        if (currentAnim != AnimSpit) startWaitMotion();
    } else if (isPod()) {
        mAnimSpeed = 30.0f;
        startAnim(AnimEmpty, false);
    }
}

} // namespace Game
