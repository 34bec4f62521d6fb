// What the Onion takes in: the pellets carried up its leg and the seeds it
// sends out for them.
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

// A facing of 0 points along +z and a quarter turn along +x, with no height. At facing 0 and
// distance 10 the result is (0, 0, 10).
Vector3f ahead(float facing, float distance) { return Vector3f(std::sin(facing), 0.0f, std::cos(facing)) * distance; }

} // namespace

// --- pellets --------------------------------------------------------------------

Vector3f Onyon::getSuckPos() {
    // The ship takes things in at its "goal" joint and falls back to its own position when the
    // model has none. goalPoint is only as fresh as the last updateShipJoints.
    if (isShip()) return hasGoalJoint ? goalPoint : position;
    return position + Vector3f(0.0f, kGoalRise, 0.0f);
}

Vector3f Onyon::getGoalPos() {
    // Carriers head for a point in front of the ship but for the centre of the other kinds. The
    // test uses typeID, which setType sets for a ship.
    if (typeID == kTypeUfo) return position + ahead(faceDir, kApproachAhead);
    return position;
}

Vector3f Onyon::getFrontPosition() { return position + ahead(faceDir, kFrontAhead); }

namespace {

// The point (0, 0, z) of a joint in the world.
Vector3f jointPoint(SysShape::Joint* joint, float z) {
    // This is the matrix applied to (0, 0, z): the third column times z plus the translation. With
    // z at 0 it gives the joint's own position.
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][2] * z + m[0][3], m[1][2] * z + m[1][3], m[2][2] * z + m[2][3]);
}

} // namespace

void Onyon::updateShipJoints() {
    if (!isShip() || !model) return;
    SysShape::Joint* in = model->getJoint("in1");
    SysShape::Joint* out = model->getJoint("out");
    SysShape::Joint* goal = model->getJoint("goal");
    // The flags follow the model on each call. A point whose joint is missing keeps its old value,
    // so entryPoint and goalPoint should be read only after asking their flags.
    hasInJoint = in != nullptr;
    if (in) entryPoint = jointPoint(in, 7.0f);
    if (out) outPoint = jointPoint(out, 7.0f);
    hasGoalJoint = goal != nullptr;
    if (goal) goalPoint = jointPoint(goal, 0.0f);
}

Vector3f Onyon::getShipEntryJointPoint() {
    // Only updateShipJoints sets the flag, so this panics for the other kinds and for a ship whose
    // joints have not been read yet.
    if (!hasInJoint) QUTException::panic(kOnyonSource, __LINE__, "not ufo\n");
    return entryPoint;
}

Vector3f Onyon::getShipEntryPoint() {
    const Vector3f joint = getShipEntryJointPoint();
    // The height is left out, so the result lies at the ship's own level, 90 from its centre
    // toward the joint. A joint 30 along x and 40 along z is 50 away, the factor is 90 / 50 = 1.8,
    // and the point is 54 and 72 from the centre. A joint straight above gives the ship's
    // position.
    Vector3f toward(joint.x - position.x, 0.0f, joint.z - position.z);
    const float length = toward.length();
    if (length > 0.0f) toward = toward * (90.0f / length);
    return position + toward;
}

// Opens the closed ship's pod: the opening animation, its sound and effect.
void Onyon::openPod() {
    // The listener is needed here: the first key is what turns ShipOpening into ShipOpen and stops
    // the animation.
    startAnim(AnimShipPod, true);
    playAt(*this, isGolden() ? kSoundPodOpenGold : kSoundPodOpen);
    shipState = ShipOpening;
    mAnimSpeed = 30.0f;
    startOnJoint(effects.ufoPodOpen, *this, kShipPodJoint);
}

bool Onyon::isSuckReady() {
    if (!isShip()) return true;
    // The range relies on the order of the ship states in their enum, so a new state must be
    // placed with that in mind. A closed ship starts to open and still answers false, so the
    // caller has to ask again until the pod is open.
    if (shipState >= ShipOpen && shipState <= ShipHolding) return true;
    if (shipState == ShipClosed) openPod();
    return false;
}

bool Onyon::stimulate(Interaction& interaction) {
    // The common part may refuse the interaction, and then nothing below runs. Kinds other than
    // the two handled here are accepted with true and have no effect of their own.
    if (!interaction.applyCommon(this)) return false;
    if (InteractSuckArrive* arrive = dynamic_cast<InteractSuckArrive*>(&interaction)) return actSuckArrive(*arrive);
    if (InteractSuckDone* done = dynamic_cast<InteractSuckDone*>(&interaction)) return actSuckDone(*done);
    return true;
}

bool Onyon::actSuckArrive(InteractSuckArrive&) {
    if (!isShip()) return true;
    efx::oneShotAt<efx::TUfoPodSuck>(position);
    shipTimer = 0.0f;
    // For a ship, true means that this arrival started the opening. In any other state the pod is
    // left as it is and the answer is false, though the effect has played and the hold timer is
    // back at 0.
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
    // As in stepShip, an actor held by a cutscene takes nothing in.
    if ((flags & kFlagMovieActor) && !(flags & kFlagMovieMotion)) return false;
    Creature* sender = interaction.mCreature;
    // The sender is cast to a Pellet without a further check, so anything else has to be stopped
    // here.
    if (!sender || !sender->isPellet()) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    Pellet& pellet = *static_cast<Pellet*>(sender);
    const bool answer = takeIn(interaction, pellet);
    // The log comes after takeIn, so the number of seeds it prints already includes this delivery.
    logTakeIn(pellet);
    return answer;
}

namespace {

const char* const kOnionNames[] = {"Blue Onion", "Red Onion", "Yellow Onion", "pod", "ship"};
const char* const kPelletKindNames[] = {"number pellet", "carcass", "fruit", "treasure", "item"};

const char* nameOf(const char* const* names, int count, int index) {
    // Kinds outside the table are printed as "?", which keeps an unknown value from reading past
    // the array.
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
    // The line is flushed at once, so it can be read while the game runs and is not held in the
    // buffer.
    std::fflush(stdout);
}

bool Onyon::takeIn(InteractSuckDone& interaction, Pellet& pellet) {
    const int money = pelletMoney(pellet);
    const int pelletKind = pellet.getKind();
    if (isOnion()) {
        // Each kind starts its own animation with the listener on, since the keys that follow lead
        // to spitting, idling or closing the pod.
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
        // ShipTaking waits for the second key, where onShipKeyEvent stops the animation and starts
        // the hold before the pod closes.
        shipState = ShipTaking;
        mAnimSpeed = 30.0f;
        playAt(*this, kSoundTakeIn);
        shipTimer = 0.0f;
        efx::oneShotAt<efx::TUfoPodGepu>(position);
        if (!moviePlays() && money > 0) game_carry_info_appear_money(shipMoneyPlace(), money);
    }

    // The key acts in the challenge modes only, and before those modes leave this method further
    // down.
    if ((mode() == GAME_MODE_CHALLENGE_1P || mode() == GAME_MODE_CHALLENGE_2P) &&
        std::strcmp(pellet.getConfigName(), "key") == 0)
        openWithKey();
    // In battle this answers true for any pellet, so the money and seed counting below is not
    // reached in that mode.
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
    // From here on only the story counts: number pellets become seeds, and the rest goes to the
    // play data or, for a carcass at an Onion, to seeds.
    if (mode() != GAME_MODE_STORY) return true;
    if (pelletKind == Pellet::KindNumber) {
        const PelletParms& config = pellet.parms();
        // A pellet of the Onion's own colour is worth the larger number of seeds, any other colour
        // the smaller. With 2 and 1 in the config, a red pellet adds 2 at the red Onion and 1 at
        // the blue one. The pod has no colour and uses the larger.
        const bool own = isPod() || pellet.getPelletColor() == kind;
        seedsToSpit = uint16_t(seedsToSpit + (own ? config.zibbiCountMax : config.zibbiCountMin));
    } else if (pelletKind == Pellet::KindCarcass || pelletKind == Pellet::KindTreasure ||
               pelletKind == Pellet::KindItem) {
        // The pod records the find under the cave, the ship under the day with its money, and
        // finds worth nothing are not recorded. Only unique pellets raise the course's counter.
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
        // A manager may be absent, for instance when a level has no such item, and is then passed
        // over.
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
        // The marbles are listed in the reverse order of the kinds, so 1 - kind is the index of
        // the Onion's own marble. The red marble (0) at the blue Onion (kind 0) gives 1, which
        // differs, and ends the battle with the message value 0 ^ 1 = 1. At the red Onion (kind 1)
        // it gives 0, and the marble is its own.
        if (1 - kind != index) {
            GameMessageVsBattleFinished message(index ^ 1);
            sendToCurrentSection(message);
            return true;
        }
        // An Onion's own marble is not used up. It is marked as kept, set in front with half its
        // height plus 2 of clearance, thrown upward and made to appear again.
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
    // With no animation recorded only the end key counts, which still lets the object reach its
    // spitting or idle motion.
    if (currentAnim < 0) {
        if (keyType == SysShape::KeyEvent::kAnimEnd) endOfAnimation();
        return;
    }
    if (keyType == kKeyFlow && currentAnim == AnimBreathing) {
        if (lodFlags & kLODVisible) efx::oneShotAt<efx::TOnyonPuffKira>(position);
    } else if (keyType == kKeySecond && currentAnim == AnimSpit && isOnion()) {
        // The spitting animation passes this key on each round, and each pass sends out another
        // share of the seeds.
        spitWaitingSeeds();
    } else if (keyType == kKeySecond && currentAnim == AnimBreathing) {
        startWaitMotion();
    } else if (keyType == SysShape::KeyEvent::kAnimEnd) {
        endOfAnimation();
    }
}

void Onyon::endOfAnimation() {
    // Seeds that came in during another animation are picked up here, so the Onion goes from
    // taking in to spitting before it idles.
    if (seedsToSpit > 0) {
        if (isOnion()) startAnim(AnimSpit, true);
        return;
    }
    startWaitMotion();
}

// Half of the waiting seeds (at least one) leave on this key.
void Onyon::spitWaitingSeeds() {
    if (seedsToSpit == 0) {
        // With no seeds left the animation may run out. Its end key then leads through
        // endOfAnimation to the idle motion.
        stopAtItsEnd(*this);
        return;
    }
    // Five seeds leave as 2, 1, 1 and 1 over four keys: 5 / 2 = 2 leaves 3, 3 / 2 = 1 leaves 2,
    // and so on. The minimum of 1 is needed because 1 / 2 is 0 and the last seed would never go.
    int n = seedsToSpit / 2;
    if (n < 1) n = 1;
    for (int i = 0; i < n; ++i) {
        --seedsToSpit;
        spitOneSeed();
    }
}

void Onyon::spitOneSeed() {
    if (mode() == GAME_MODE_VERSUS) {
        // In battle each side stops at its limit of Zibbis on the map. The caller has already
        // taken the seed off the waiting count, so nothing is born or stored for it.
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
        // The flag is set before the cutscene starts, so this explanation plays once however many
        // seeds find the field full.
        playData().setDemoFlag(kFieldFullFlag);
        const bool anyPlaced = GameStat::getGeneratedZibbis(-1) > 0;
        playCutscene(anyPlaced ? "g16_95_zibbet" : "g16_100_zibbet");
        startMovie(false);
    }
    // The seed counts as a birth on this path as well, so the birth count is the same whether it
    // lands on the field or in the store.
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
    // During this particular cutscene the sprout joins the movie too, so that it is handled with
    // the scene's other actors.
    if (mode() == GAME_MODE_STORY && moviePlayer && moviePlayer->isPlaying() &&
        std::strcmp(moviePlayer->mLastName, "x18_exp_pellet") == 0)
        sprout->startMovie(false);
    float a;
    if (mode() == GAME_MODE_VERSUS) {
        // In battle the seed flies within an eighth of a turn to either side of the facing: a
        // fraction of 0 gives -45 degrees, 0.5 straight ahead and 1 gives +45. This keeps the
        // seeds on the Onion's own side.
        a = normalizeAngle(faceDir + (pc_rand_fraction() * (kPi / 2.0f) - kPi / 4.0f));
    } else if (straight) {
        // Angle 0 sends the seed along +z whatever the facing, so a cutscene sees the same throw
        // each time.
        a = 0.0f;
    } else {
        a = pc_rand_fraction() * kTwoPi;
    }
    sprout->setVelocity(Vector3f(kSeedSide * std::sin(a), kSeedUp, kSeedSide * std::cos(a)));
}

void Onyon::addVsSeed() {
    if (mode() != GAME_MODE_VERSUS) QUTException::panic(kOnyonSource, __LINE__, "Z2Assert");
    ++seedsToSpit;
    // Spitting starts at once only from an idle animation. During any other the seed waits in the
    // count, and endOfAnimation starts the spitting afterwards.
    if (currentAnim == AnimEmpty || currentAnim == AnimBreathing) startAnim(AnimSpit, true);
}

} // namespace Game
