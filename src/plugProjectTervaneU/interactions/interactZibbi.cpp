// The Zibbi's reactions to interactions, and the common reactions that every
// receiver runs first.
#include <typeinfo>

#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/hooks/settings.h"
#include "efx/TZbkEffect.h"
#include "CollInfo.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Triangle.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/present/hooks/system.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"

namespace Game {

namespace {

constexpr const char* kInteractZibbiSource = "plugProjectTervaneU/interactZibbi";

// Story flags the reactions read.
constexpr int kInteractZibbiFlagBitesHarm = 39; // before it, a bite flicks a Zibbi away
constexpr int kFlagMetGloamlet = 44;            // the Gloamlet's first call was shown
constexpr int kFlagRedsMet = 35;                // the red Zibbis' story has begun
// The section's story mode of the first meeting with red Zibbis.
constexpr int kStoryModeRedsMet = 4;

// The meeting cutscenes of the blue, red and yellow Zibbis, by colour; the
// Gloamlet's as a wild one and as one called later.
constexpr const char* kInteractZibbiMeetMovies[3] = {"g21_meet_bluezibbet", "g03_meet_redzibbet",
                                                     "g1F_meet_yellowzibbet"};
constexpr const char* kMeetGloamletWild = "X13_exp_leafderede";
constexpr const char* kMeetGloamlet = "x13_exp_leafderede";

// Sounds.
constexpr uint32_t kSoundFlick = 10324;
constexpr uint32_t kSoundSwallowSpecial = 10283;
constexpr uint32_t kSoundSwallow = 10249;
constexpr uint32_t kSoundPetals = 10310;
constexpr uint32_t kSoundPressed = 10251;

// Items near which nothing is buried: a hole, a cave entrance, a big fountain.
constexpr int kNoBuryItems[] = {0x405, 0x40a, 0x40c};
constexpr float kNoBuryRadius = 100.0f;

bool invincible() { return settings_get_zibbiInvincible(); }

// The Zibbi's state holds it for a scene and refuses interactions.
bool refused(Zibbi* zibbi) {
    ZibbiState* state = currentStateOf(*zibbi);
    return state && state->isUnderSceneControl(zibbi);
}

bool deadOrDying(Zibbi* zibbi) {
    ZibbiState* state = zibbi->getCurrState();
    return state && state->isDeadOrDying();
}

bool accepts(Zibbi* zibbi, Zibbi::StateID stateID) {
    ZibbiState* state = zibbi->getCurrState();
    return state && state->acceptsTransit(zibbi, stateID);
}

// For the kill statistics: the enemy kind of a living sender, else -1.
void recordAttacker(Zibbi* zibbi, Creature* sender) {
    int kind = -1;
    if (sender && sender->isLivingThing()) kind = game_enemy_type_id(*sender);
    zibbi->setStatEnemy(kind);
}

void panic(Zibbi* zibbi, int kind) {
    PanicStateArg arg(kind);
    zibbi->changeState(Zibbi::kStatePanic, &arg);
}

Navi* asNavi(Creature* creature) { return creature && creature->isNavi() ? static_cast<Navi*>(creature) : nullptr; }

int captainIndex(Navi* navi) { return navi->mIndex; }

// In the battle mode each captain leads one colour: the first red, the
// second blue. A Zibbi of the other captain's colour is his rival's.
bool isRivalColour(Zibbi* zibbi, Navi* navi) {
    return (zibbi->mKind == Zibbi::Red && captainIndex(navi) == 1) ||
           (zibbi->mKind == Zibbi::Blue && captainIndex(navi) == 0);
}

// The floor triangle under the Zibbi: its own, else the map's.
Sys::Triangle* floorUnder(Zibbi* zibbi) {
    if (zibbi->groundTriangle) return zibbi->groundTriangle;
    if (!mapMgr) return nullptr;
    CurrTriInfo info;
    info.position = zibbi->getPosition();
    mapMgr->getCurrTri(info);
    return info.triangle;
}

bool nearNoBuryItem(Zibbi* zibbi) {
    Vector3f here = zibbi->getPosition();
    CellIteratorArg arg(Sys::Sphere(here, kNoBuryRadius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        int type = object->getTypeID();
        for (int kind : kNoBuryItems) {
            if (type != kind) continue;
            Vector3f there = static_cast<Creature*>(object)->getPosition();
            if (distance3D(here.x, here.y, here.z, there.x, there.y, there.z) < kNoBuryRadius) return true;
        }
    }
    return false;
}

int buriedSprouts() {
    int sum = 0;
    for (int colour = 0; colour < GameStat::ZibbiCounter::kColours; ++colour)
        sum += GameStat::mBuriedSprouts.count(colour);
    return sum;
}

// A sprout of the Zibbi's colour in the ground where it stands, coming up
// in its appear puff; false when no sprout object is free (the Zibbi then
// stays).
bool plantSprout(Zibbi* zibbi) {
    if (!ItemZibbihead::mgr) return false;
    Vector3f at = zibbi->getPosition();
    if (mapMgr) at.y = mapMgr->getMinY(at);
    ItemZibbihead::InitArg arg(zibbi->mKind, at);
    // The Zibbi becomes the sprout: the field keeps its count.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    const bool born = ItemZibbihead::mgr->birth(arg) != nullptr;
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (born) efx::createSimpleZbkAp(at);
    return born;
}

// The cave entrance nearest the Zibbi; none on a course without one.
ItemCave::Item* nearestCave(Zibbi* zibbi) {
    if (!ItemCave::mgr) return nullptr;
    const Vector3f here = zibbi->getPosition();
    ItemCave::Item* nearest = nullptr;
    float best = 0.0f;
    for (ItemCave::Item* cave : ItemCave::mgr->items) {
        const Vector3f there = cave->getPosition();
        const float d = distance3D(here.x, here.y, here.z, there.x, there.y, there.z);
        if (nearest && d >= best) continue;
        nearest = cave;
        best = d;
    }
    return nearest;
}

// A meeting cutscene with the Zibbi as its actor, at its place and facing.
void playMeeting(const char* name, Zibbi* zibbi) {
    if (!moviePlayer) return;
    moviePlayer->focusCreature = zibbi;
    moviePlayer->play(MoviePlayArg(name, zibbi->getPosition(), zibbi->getFaceDir()));
}

// The Gloamlet's first call is shown once.
void showGloamletOnce(Zibbi* zibbi, const char* movie) {
    if (playData().isDemoFlag(kFlagMetGloamlet)) return;
    playData().setDemoFlag(kFlagMetGloamlet);
    playMeeting(movie, zibbi);
}

// The red Zibbis' meeting belongs to the story's own mode: each of them
// takes its part, and the story plays the scene.
void castRedsForTheStory() {
    eachLivingZibbi([](Zibbi& other) {
        if (other.mKind == Zibbi::Red) other.startMovie(false);
    });
}

// The first meeting of a colour whose onion is not yet booted: its
// cutscene, and the onion found and booted.
void meetColour(Zibbi* zibbi, int colour) {
    if (colour == Zibbi::Red) {
        castRedsForTheStory();
    } else {
        playMeeting(kInteractZibbiMeetMovies[colour], zibbi);
        playData().setMeetZibbi(colour);
    }
    playData().setContainer(colour);
    playData().setBootContainer(colour);
}

// A wild purple Zibbi runs for the nearest cave entrance instead of
// answering; one already on its way answers. False when the whistle ends.
bool sendToCave(Zibbi* zibbi) {
    if (zibbi->getStateID() == Zibbi::kStateHoleIn) return true;
    if (ItemCave::Item* cave = nearestCave(zibbi)) {
        HoleInStateArg arg(cave->getPosition());
        zibbi->changeState(Zibbi::kStateHoleIn, &arg);
    }
    return false;
}

// The whistle's story rules for a Zibbi not yet the player's. Answers false
// when the whistle ends here.
bool meetWildZibbi(Zibbi* zibbi) {
    int colour = zibbi->mKind;
    if (colour == Zibbi::Purple) return sendToCave(zibbi);
    if (colour == Zibbi::White || colour == Zibbi::Carrot) return false;
    if (colour == Zibbi::Gloamlet) {
        if (gameSystemInPlay()) showGloamletOnce(zibbi, kMeetGloamletWild);
        return true;
    }
    if (isCutscenePlaying()) return false;
    zibbi->setMarks(false);
    GameStat::mGeneratorZibbis.decColour(colour);
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    if (colour == Zibbi::Red && !playData().isDemoFlag(kFlagRedsMet) && section &&
        section->getStoryMode() != kStoryModeRedsMet)
        section->setStoryMode(kStoryModeRedsMet);
    if (!playData().hasBootContainer(colour)) meetColour(zibbi, colour);
    return true;
}

// Whether a whistled Zibbi that follows the enemy it was born with lets go.
bool leavesEnemy(Zibbi* zibbi) {
    if (zibbi->getStateID() != Zibbi::kStatePanic) return false;
    if (zibbi->moverFlags & Zibbi::kFlagEnemyBorn) {
        zibbi->moverFlags &= ~Zibbi::kFlagEnemyBorn;
        GameStat::mFieldZibbis.incColour(zibbi->mKind);
    }
    return true;
}

} // namespace

Vector3f InteractFlick::velocityFor(Creature* receiver) {
    float angle = mAngle < kOwnFacing ? receiver->getFaceDir() : mAngle;
    float r = pc_rand_fraction();
    float f = mKnockback + 0.1f * mKnockback * r;
    float rise = pc_rand_fraction();
    return Vector3f(-f * tableSin(angle), 100.0f + 50.0f * rise, -f * tableCos(angle));
}

bool InteractFlick::applyCommon(Creature* creature) {
    if (creature->isStickTo()) creature->endStick();
    return true;
}

bool InteractAttack::applyCommon(Creature* creature) {
    if (mCreature && mCreature->isNavi()) return creature->isLivingThing();
    return true;
}

bool InteractKill::applyToZibbi(Zibbi* zibbi) {
    if (invincible()) return false;
    if (mKillArg && (mKillArg->flags & 0x1)) {
        zibbi->kill(mKillArg);
        return true;
    }
    recordAttacker(zibbi, mCreature);
    if (zibbi->isPlayerSide()) DeathMgr::inc(DeathMgr::Killed);
    zibbi->kill(mKillArg);
    return true;
}

bool InteractFlick::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    int state = zibbi->getStateID();
    if (state == Zibbi::kStateFlick || state == Zibbi::kStatePanic || deadOrDying(zibbi)) return false;
    Vector3f velocity = velocityFor(zibbi);
    zibbi->startSound(kSoundFlick, true);
    BlowStateArg arg(velocity, 0.1f, 1, mCreature);
    zibbi->changeState(Zibbi::kStateBlow, &arg);
    return true;
}

bool InteractSwallow::applyToZibbi(Zibbi* zibbi) {
    if (invincible()) return false;
    if (zibbi->isMarked() || !playData().isDemoFlag(kInteractZibbiFlagBitesHarm)) {
        Vector3f from = mCreature->getPosition();
        Vector3f to = zibbi->getPosition();
        InteractFlick flick(mCreature, 50.0f, 0.0f, -tableAtan2(to.x - from.x, to.z - from.z));
        zibbi->stimulate(flick);
        return false;
    }
    if (refused(zibbi)) return false;
    if (!mCollPart || !mCollPart->isMouth()) QUTException::panic(kInteractZibbiSource, __LINE__, "Z2Assert");
    if (deadOrDying(zibbi)) return false;
    zibbi->startStickMouth(mCreature, mCollPart);
    recordAttacker(zibbi, mCreature);
    int value = 8;
    if (mKind == 1) {
        value = 63;
        zibbi->startSound(kSoundSwallowSpecial, true);
    }
    zibbi->startSound(kSoundSwallow, true);
    IntStateArg arg(value);
    zibbi->changeState(Zibbi::kStateSwallowed, &arg);
    return true;
}

bool InteractWind::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    if (zibbi->mKind == Zibbi::Purple || zibbi->getStateID() == Zibbi::kStateKokeDamage || deadOrDying(zibbi))
        return false;
    BlowStateArg arg(mVelocity, 0.0f, 2, mCreature);
    zibbi->changeState(Zibbi::kStateBlow, &arg);
    return true;
}

bool InteractHanaChirashi::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    if (zibbi->mKind == Zibbi::Purple) {
        // Too heavy to blow away: it only loses its petals.
        if (zibbi->mHappa > Zibbi::Leaf) {
            efx::createHanaChirashi(zibbi->position, zibbi->mHappa);
            zibbi->startSound(kSoundPetals, true);
            zibbi->changeHappa(Zibbi::Leaf);
        }
        return false;
    }
    if (deadOrDying(zibbi)) return false;
    BlowStateArg arg(mVelocity, 1.0f, 6, mCreature);
    zibbi->changeState(Zibbi::kStateBlow, &arg);
    return true;
}

bool InteractBomb::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || refused(zibbi)) return false;
    if (!gameSystemInPlay() || deadOrDying(zibbi)) return false;
    recordAttacker(zibbi, mCreature);
    BlowStateArg arg(mVelocity, 0.0f, 2, mCreature, zibbi->isPlayerSide());
    zibbi->changeState(Zibbi::kStateBlow, &arg);
    return true;
}

bool InteractGas::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || zibbi->isSearchPaused() || refused(zibbi)) return false;
    if (!accepts(zibbi, Zibbi::kStatePanic)) return false;
    if (zibbi->mKind == Zibbi::White || zibbi->mKind == Zibbi::Gloamlet) return false;
    recordAttacker(zibbi, mCreature);
    panic(zibbi, 2);
    return true;
}

bool InteractBubble::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || refused(zibbi)) return false;
    if (!accepts(zibbi, Zibbi::kStatePanic)) return false;
    if (zibbi->canSwim()) return false;
    recordAttacker(zibbi, mCreature);
    panic(zibbi, 1);
    return true;
}

bool InteractAstonish::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    if (!accepts(zibbi, Zibbi::kStatePanic) || zibbi->mKind == Zibbi::Purple) return false;
    recordAttacker(zibbi, mCreature);
    panic(zibbi, 3);
    return true;
}

bool InteractFire::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || refused(zibbi)) return false;
    if (!accepts(zibbi, Zibbi::kStatePanic)) return false;
    if (zibbi->mKind == Zibbi::Red || zibbi->mKind == Zibbi::Gloamlet) return false;
    recordAttacker(zibbi, mCreature);
    panic(zibbi, 0);
    return true;
}

bool InteractDenki::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || refused(zibbi)) return false;
    recordAttacker(zibbi, mCreature);
    if (zibbi->mKind == Zibbi::Yellow || zibbi->mKind == Zibbi::Gloamlet || !zibbi->getCurrState()) return false;
    if (!accepts(zibbi, Zibbi::kStateDenkiDying)) return false;
    zibbi->changeState(Zibbi::kStateDenkiDying, nullptr);
    return true;
}

bool InteractPress::applyToZibbi(Zibbi* zibbi) {
    if (invincible()) return false;
    if (gameSystem && !gameSystemInPlay() && gameSystem->mSpare) return false;
    if (refused(zibbi)) return false;
    ZibbiState* state = zibbi->getCurrState();
    if (!state || !state->pressable()) return false;
    recordAttacker(zibbi, mCreature);
    zibbi->changeState(Zibbi::kStatePressed, nullptr);
    zibbi->startSound(kSoundPressed, true);
    return true;
}

bool InteractDope::applyToZibbi(Zibbi* zibbi) {
    ZibbiState* state = zibbi->getCurrState();
    bool versus = gameSystemMode() == GAME_MODE_VERSUS;
    if (mKind != 1 && state && state->dopable() && !zibbi->isDoped()) {
        IntStateArg arg(mKind);
        zibbi->changeState(Zibbi::kStateDope, &arg);
        return true;
    }
    if (versus && mKind == 1) {
        Navi* navi = asNavi(mCreature);
        if (navi && captainIndex(navi) == zibbi->mKind && !deadOrDying(zibbi)) {
            IntStateArg arg(1);
            zibbi->changeState(Zibbi::kStateFallMeck, &arg);
            return true;
        }
        return false;
    }
    if (zibbi->isDoped()) zibbi->resetDopeTime();
    return false;
}

bool InteractBury::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    if (buriedSprouts() > kMaxBuried) return false;
    Sys::Triangle* floor = floorUnder(zibbi);
    if (floor && !floor->code.isUnburiable() && !nearNoBuryItem(zibbi) && plantSprout(zibbi)) {
        ZibbiKillArg arg(ZibbiKillArg::kQuiet);
        zibbi->kill(&arg);
        return true;
    }
    zibbi->changeState(Zibbi::kStateWalk, nullptr);
    return false;
}

bool InteractFallMeck::applyToZibbi(Zibbi* zibbi) {
    if (invincible() || refused(zibbi)) return false;
    if (!accepts(zibbi, Zibbi::kStateFallMeck)) return false;
    IntStateArg arg(mValue);
    zibbi->changeState(Zibbi::kStateFallMeck, &arg);
    return true;
}

bool InteractBattle::applyToZibbi(Zibbi* zibbi) {
    if (zibbi->getCurrActionID() == ZibbiAI::ACT_Battle) return false;
    if (!mCreature || !mCreature->isZibbi()) QUTException::panic(kInteractZibbiSource, __LINE__, "Z2Assert");
    ZibbiAI::ActBattleArg arg;
    arg.opponent = static_cast<Zibbi*>(mCreature);
    arg.leads = true;
    zibbi->mBrain->start(ZibbiAI::ACT_Battle, &arg);
    return true;
}

bool InteractFueFuki::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    if (zibbi->getCurrActionID() == ZibbiAI::ACT_Teki) return false;
    ZibbiState* state = zibbi->getCurrState();
    if (!zibbi->isPlayerSide() || !state || !state->callable()) return false;
    ZibbiAI::CreatureActionArg arg(mCreature);
    zibbi->mBrain->start(ZibbiAI::ACT_Teki, &arg);
    return true;
}

// The Zibbi flies straight to the sucker's 'suck' part; a sucker without
// one has nowhere to hold it and is refused.
bool InteractSuikomi_Test::applyToZibbi(Zibbi* zibbi) {
    if (refused(zibbi)) return false;
    CollPart* suction = mCreature && mCreature->collTree ? mCreature->collTree->getCollPart(makeID32("suck")) : nullptr;
    if (!suction) return false;
    recordAttacker(zibbi, mCreature);
    SuikomiStateArg arg(mCreature, nullptr, suction);
    zibbi->changeState(Zibbi::kStateSuikomi, &arg);
    return true;
}

namespace {

InteractFue::Facts fueFacts(Creature* caller) {
    InteractFue::Facts facts;
    facts.navi = asNavi(caller);
    if (!facts.navi) return facts;
    facts.versus = gameSystemMode() == GAME_MODE_VERSUS;
    facts.ownSideOnly = gameSystemMode() == GAME_MODE_STORY && !playData().isDemoFlag(kInteractZibbiFlagBitesHarm);
    facts.coopTwoCaptains = rules_coop_two_captains();
    return facts;
}

} // namespace

void InteractFue::takeFacts() {
    mFacts = fueFacts(mCreature);
    mFactsTaken = true;
}

bool InteractFue::applyToZibbi(Zibbi* zibbi) {
    return reachZibbi<false>(zibbi, false, mFactsTaken ? mFacts : fueFacts(mCreature));
}

// As the Zibbi's own stimulate: a dead Zibbi hears nothing, and a call has
// no common reaction. Made in place in the whistle's loop, where it runs for
// hundreds of Zibbis a frame.
template <bool kZibbiItself>
[[gnu::always_inline]] inline bool InteractFue::callZibbi(Zibbi* zibbi, const Facts& facts) {
    if (!zibbiAlive(*zibbi)) return false;
    return reachZibbi<kZibbiItself>(zibbi, true, facts);
}

// `aliveSeen`: the caller has just found the Zibbi alive, and only the
// meeting of a wild Zibbi could change that before it is asked again.
// `kZibbiItself`: the caller has seen that the object is a Zibbi and
// nothing derived from one, so its own answers are asked without the
// dispatch.
template <bool kZibbiItself>
[[gnu::always_inline]] inline bool InteractFue::reachZibbi(Zibbi* zibbi, bool aliveSeen, const Facts& facts) {
    Navi* navi = facts.navi;
    if (!navi) return false;
    bool versus = facts.versus;
    // Before the two captains meet, each calls only the Zibbis of his own
    // side of the story.
    if (facts.ownSideOnly) {
        const bool wasMarked = kZibbiItself ? zibbi->Zibbi::wasMarked() : zibbi->wasMarked();
        if (captainIndex(navi) == 0 && !wasMarked) return false;
        if (captainIndex(navi) == 1 && wasMarked) return false;
    }
    int action = zibbiBrainActionID(*zibbi);
    bool inFormation = action == ZibbiAI::ACT_Formation;
    if (facts.coopTwoCaptains && inFormation && zibbi->mCaptain != navi) return false;
    // Meeting a wild Zibbi may start it on another action.
    if (kZibbiItself ? zibbi->Zibbi::isMarked() : zibbi->isMarked()) {
        if (!meetWildZibbi(zibbi)) return false;
        action = zibbiBrainActionID(*zibbi);
        aliveSeen = false;
    }

    if (refused(zibbi)) return false;
    if (!aliveSeen && !zibbi->isAlive()) return false;
    // A living Zibbi (its `isAlive` asks the state) is in no dying state.
    ZibbiState* state = currentStateOf(*zibbi);
    bool taken = action == ZibbiAI::ACT_Teki ? leavesEnemy(zibbi) : state && state->keptCallable();
    if (!taken) return false;
    if (state && !(versus && isRivalColour(zibbi, navi))) state->onWhistle(zibbi, navi);
    if (inFormation && zibbi->getStateID() != Zibbi::kStateEmotion && !(mRecall && zibbi->mCaptain != navi))
        return false;
    if (versus && isRivalColour(zibbi, navi)) return false;
    if (inFormation) {
        zibbi->mBrain->getCurrAction()->cleanup();
        zibbi->mBrain->clearCurrAction();
    }
    zibbi->mCaptain = navi;
    zibbi->changeState(Zibbi::kStateLookAt, nullptr);
    if (zibbi->mKind == Zibbi::Gloamlet) showGloamletOnce(zibbi, kMeetGloamlet);
    return true;
}

bool InteractFue::stimulateZibbi(Zibbi* zibbi) {
    return callZibbi<false>(zibbi, mFactsTaken ? mFacts : fueFacts(mCreature));
}

// The walk and the calls are one loop here, so that the call to each of
// the hundreds of Zibbis met is made in place.
InteractFue::CircleCall InteractFue::callCircle(const Sys::Sphere& circle, int bound) {
    CircleCall result;
    takeFacts();
    // A copy no call can change, kept at hand through the loop.
    const Facts facts = mFacts;
    CellIteratorArg arg(circle);
    CellIterator it(arg);
    CellObject* last = nullptr;
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        if (object == last) {
            result.repeated = true;
            return result;
        }
        last = object;
        if (++result.visited > bound) {
            result.stopped = true;
            return result;
        }
        if (object == mCreature) continue;
        // A Zibbi itself takes the call straight; everything else,
        // anything derived from a Zibbi too, goes through its own
        // stimulate.
        Creature* creature = static_cast<Creature*>(object);
        if (typeid(*creature) == typeid(Zibbi))
            callZibbi<true>(static_cast<Zibbi*>(creature), facts);
        else
            creature->stimulate(*this);
    }
    return result;
}

} // namespace Game
