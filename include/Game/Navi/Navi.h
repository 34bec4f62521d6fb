// Defined in src/plugProjectTervaneU/navi.
// The captain: the creature the player steers, on the same walking body as
// the Zibbis. Two exist for a whole game section in the captain manager's
// pool, told apart by their index; what a captain does at a given moment is
// the current state of his own state machine. His squad reads his index,
// stick and rest, the trail he leaves and the formation plate he drags.
#pragma once

#include <cstdint>

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Footmarks.h"
#include "efx/TNaviEffect.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviParms.h"
#include "Game/Navi/NaviSound.h"
#include "Game/Navi/NaviState.h"
#include "Game/Navi/NaviWhistle.h"
#include "Game/Pellets/PelletView.h"
#include "Game/StateMachine.h"
#include "Game/Navi/gameCPlate.h"
#include "Vector3.h"

class CollPart;
class CollPartFactory;
class Controller;
class Viewport;
class Q3DJoint;

namespace SysShape {
class Model;
}
namespace Sys {
struct Sphere;
class MatLoopAnimator;
class MatRepeatAnimator;
} // namespace Sys

namespace Game {
// What the whistle hands the follow state (1): its flag.
struct NaviFollowArg : StateArg {
    explicit NaviFollowArg(uint8_t flag_) : flag(flag_) {}
    uint8_t flag;
};

class MoviePlayer;
struct PlatEvent;
class Zibbi;
namespace ItemHole {
class Item;
}
namespace ItemCave {
class Item;
}
namespace ItemBigFountain {
class Item;
}
namespace ItemZibbihead {
class Item;
}
class Onyon;
// The walk-up to a sprout (state 9): the turn still to make, the way to go,
// the sprout, and whether the captain follows again once it is plucked.
struct NaviNukuAdjustStateArg : StateArg {
    float angleStep = 0.0f; // a tenth of the turn towards the sprout
    Vector3f approach;      // towards the sprout, scaled by what is left to walk
    int kind = 2;
    ItemZibbihead::Item* sprout = nullptr;
    bool followAfter = false;
};
// The punch (state 2): started by a following captain (no combo, no call to
// the other captain), and the state entered when it ends.
struct NaviPunchInitArg : StateArg {
    NaviPunchInitArg(uint8_t fromFollow_, NaviStateID nextState_) : fromFollow(fromFollow_), nextState(nextState_) {}
    uint8_t fromFollow;
    NaviStateID nextState;
};

// Where a punch ball first touched a creature part along its path.
struct PunchContact {
    Creature* creature = nullptr;
    CollPart* part = nullptr;
    float distance = -1.0f; // along the path; -1 before a hit
    Vector3f centre;        // the ball's centre then
    float radius = 0.0f;
};

class Navi : public FakeZibbi {
public:
    static constexpr int kPlateSlots = 500;
    static constexpr int kTrailPoints = 16;
    // The stick counts as steering once it leaves this radius.
    static constexpr float kSteeringStick = 0.05f;
    // A new trail point at most every this many game frames.
    static constexpr int kTrailInterval = 10;
    static constexpr NaviStateID kStateWalk = NSID_Walk;
    static constexpr NaviStateID kStateFollow = NSID_Follow;
    static constexpr NaviStateID kStateThrowWait = NSID_ThrowWait;
    static constexpr NaviStateID kStateFlick = NSID_Flick;
    static constexpr NaviStateID kStatePressed = NSID_Pressed;
    static constexpr NaviStateID kStateFallMeck = NSID_FallMeck;
    static constexpr NaviStateID kStateKokeDamage = NSID_KokeDamage;
    static constexpr NaviStateID kStateSarai = NSID_Sarai;
    // The electric gate's throw: along its normal, upwards.
    static constexpr float kGatePush = 200.0f;
    static constexpr float kGateLift = 150.0f;
    // The equipment item that keeps the gate's shock off.
    static constexpr int kShockGuardItem = 1;
    // Sounds of the captain's body.
    static constexpr uint32_t kSoundSplash = 2068;
    static constexpr uint32_t kSoundStepLeft = 2112;
    static constexpr uint32_t kSoundStepRight = 2080;
    // The surface a step in water sounds on.
    static constexpr int kWaterSurface = 4;
    // The key events of his left and right footsteps.
    static constexpr int kKeyStepLeft = 200;
    static constexpr int kKeyStepRight = 201;
    // Cutscene commands.
    enum MovieCommand : uint32_t {
        kMovieSquadEnterOnions = 100,
        kMovieSquadHoleIn = 102,
        kMovieSquadFountainOn = 103,
        kMovieShadowOff = 104,
        kMovieEffectsOff = 105,
        kMovieEffectsOn = 106,
        kMovieShadowOn = 107,
    };
    // The held Zibbi's state and colour that make a captain heavier on a
    // seesaw.
    static constexpr int kHeldZibbiState = 4;
    static constexpr uint8_t kHeavyColour = 3;
    // `naviFlags` bit 0: a cutscene runs.
    static constexpr uint32_t kFlagInMovie = 0x1;
    // The right hand's collision part sits on this joint when the model's
    // own index for it is out of range.
    static constexpr int kHandJoint = 4;

    explicit Navi(int16_t index = 0);
    ~Navi() override;
    Navi(const Navi&) = delete;
    Navi& operator=(const Navi&) = delete;

    // Creature
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void drawDirect(Graphics&) override {}
    void setVelocity(const Vector3f& v) override { velocity = v; }
    const char* getCreatureName() override { return "kesto"; }
    int getCreatureID() override { return mIndex; }
    // The interaction's common reaction, then the captain's.
    bool stimulate(Interaction& interaction) override;
    Footmarks* getFootmarks() override { return mFootmarks; }
    void onStickStart(Creature* creature) override;
    void onStickEnd(Creature* creature) override;
    bool ignoresCollisionWith(Creature* creature) override;
    void getLODSphere(Sys::Sphere& out) override;
    ZSM::SoundObj* getSoundObject() override;
    ZSM::CreatureObj* getSoundCreatureObj() override;
    void onWallHit(Vector3f& normal) override;
    // The ground bounce and creature contacts reach the current state.
    void bounceCallback(Sys::Triangle* triangle) override;
    void collisionCallback(CollEvent& event) override;
    // The electric gate throws him off unless he owns its guard; the
    // finish line squeezes his formation for a moment.
    void platCallback(PlatEvent& event) override;
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    // The state's reaction, then his footsteps on key events 200 and 201.
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    void movieUserCommand(uint32_t command, MoviePlayer* player) override;
    bool isMoving() override { return velocity.length() > 10.0f; }
    void getShadowParam(ShadowParam& out) override;
    // While a cutscene moves the models itself he stands where his model's
    // first joint is.
    Vector3f getPosition() override;
    void onStartMovie(bool) override;
    // Motion `id` on both animators at the base rate.
    void movieStartAnimation(uint32_t id) override;
    // His facing, the cursor turned with it.
    void movieSetFaceDir(float facing) override;
    void onEndMovie(bool) override;
    void movieSetTranslation(const Vector3f& point, float facing) override;
    // True once within 20 on the ground plane; until then he heads for the
    // point, in three dimensions, at half the move speed.
    bool movieGotoPosition(const Vector3f& point) override;
    float getMoveRadius() override { return kRadius; }

    NaviState* currState() const { return static_cast<NaviState*>(mCurrentState); }
    NaviStateID getStateID() const { return mCurrentState ? mCurrentState->mId : NSID_None; }
    // A captain not born yet answers as the walk state.
    bool isPressable() { return !mCurrentState || currState()->pressable(); }
    bool isCallable() { return !mCurrentState || currState()->callable(); }
    // While he himself is carried as a pellet's body.
    bool isCarried() const { return mCarriedBy != nullptr; }
    // The seesaw weight: q009, heavier while he holds a Zibbi ready to throw.
    int getSeesawWeight();
    float getHealthRatio() const { return health / mParms->naviParms.life.value; }
    void resetHealth() { health = mParms->naviParms.life.value; }
    void setInvincibleTimer(uint8_t frames) { invincibleTimer = frames; }
    // Frames the pluck hold lasts after a pluck while A stays held.
    static constexpr uint8_t kPluckHoldFrames = 10;
    void armPluckHold() { pluckHoldTimer = kPluckHoldFrames; }
    void clearPluckHold() { pluckHoldTimer = 0; }
    bool isPluckHoldOver() const { return pluckHoldTimer == 0; }
    // The scale of his model choice.
    float getModelScale() const;
    // Hides or shows his effects; a cutscene actor's are the cutscene's, a
    // dead captain's stay hidden, and the light hidden from the headset is
    // not lit again.
    void setEffectsVisible(bool visible);
    // Motion 31 on both animators, from the captains' animations.
    void startStandMotion();
    bool ownsShockGuard() const;
    void shockedByGate(Creature* gate);
    // The gate's throw: 200 along its normal on his side, 150 up, q010.
    NaviFlickInitArg gateFlick(Creature* gate);
    // His point on the radar: 14 for the first captain, 13 for the second.
    int radarType() const { return mIndex == 1 ? 13 : 14; }
    // The throw heights the Zibbis read, by their colour.
    float throwHeightMin() const { return mParms->naviParms.throwHeightMin.value; }
    float throwHeightYellow() const { return mParms->naviParms.throwHeightYellow.value; }
    float throwHeightBlack() const { return mParms->naviParms.throwHeightBlack.value; }
    float throwHeightWhite() const { return mParms->naviParms.throwHeightWhite.value; }

    // One frame of the stick: steering beyond kSteeringStick; the rest time
    // runs while it is neutral and starts again when it leaves neutral. The
    // idle flag follows the neutral stick here; in play his control step
    // then takes it from his walk's idle stance.
    void setStick(const Vector3f& stick, float frameTime);
    // Input other than the stick: he no longer rests.
    void breakRest() {
        mIdle = false;
        mIdleTime = 0.0f;
    }
    bool isStickNeutral() const { return mStick.length() <= mParms->naviParms.neutralStickTime.value; }
    // The per-frame trail point of his update.
    void updateTrail();
    // The plate hung behind him and shaped for the squad it holds: what his
    // control step does with the plate, for a captain whose control does
    // not run (a squad walked in a test world).
    void updatePlate();

    // Before a cutscene: every live squad Zibbi but the Gloamlets waits in
    // the cutscene wait; one whose state refuses is first sent back to walk.
    void setSquadDemoWait();
    // Every live squad Zibbi (the Gloamlets only when asked) changes to the
    // state; one whose state refuses is first sent back to walk.
    void sendSquadTo(bool withGloamlets, int state, StateArg* arg);
    void forEachSquadZibbi(bool withGloamlets, void (*visit)(Zibbi& zibbi, void* context), void* context);
    // The leader's step once the section has gathered the Zibbis around him
    // for a cutscene. What it does is not built yet: it is only counted.
    void finishGather() { ++mGatherSteps; }
    int mGatherSteps = 0;
    // The collision tree from the manager's template, on the body model.
    void buildCollision(CollPartFactory* factory);
    // The captain's frame as far as it is built: the current state's step.
    void doAI();
    // Asks the state machine for the state: the one way the captain changes
    // state from outside his states. A flick's sender is kept here for the
    // wind's check, through the koke-damage the flick ends in. Afresh: the
    // state he had gets no cleanup, for the scenes that put him down anew.
    enum class StateEntry : uint8_t { Transit, Afresh };
    void transit(NaviStateID id, StateArg* arg, StateEntry entry = StateEntry::Transit);
    Creature* mStateSender = nullptr;

    // --- health, damage, sprays and the test harnesses (naviDamage.cpp,
    // naviSpray.cpp, naviHarness.cpp) ----------------------------------------
    // The equipment bit whose shield scales damage by q008.
    static constexpr int kShieldItem = 5;
    static constexpr uint32_t kSoundHurt = 2063;
    // Damage is refused in cutscenes, outside play, while the timer runs and
    // while the state is invincible (always without a state).
    bool isInvincible();
    // Hurts him directly; below health 1 he goes down even without the
    // reaction.
    void addDamage(float damage, bool withReaction = false);
    // Hurts him through the damaged state; nothing while he is in it.
    void takeHit(float damage);
    // The raw amount through the shield, the Hard rule and the health setting.
    float damageAmount(float raw);
    // The hurt show some states play on entry (the sound, the sparks, the
    // sound scene's reaction), and with the camera's shake and the pad's
    // rumble the reaction to damage.
    void hurtShow();
    void hurtReaction();
    void putToStartSpot();
    void clearController() { mController = nullptr; }
    // Spray counts of kind 0 (spicy) and 1 (bitter): in two-player battle
    // his own, else the play data's.
    bool hasDope(int kind);
    int getDopeCount(int kind);
    void useDope(int kind);
    void addDope(int kind);
    void applyDope(int kind, const Vector3f& where);
    // The bitter spray's judge of one object near him.
    void bitterSprayHit(CellObject* object);
    // Developer harnesses run from his frame; each at most once a run, on
    // the first frame with a usable head heading.
    void testWall();
    void testWater();
    // Whether the pointer is an object of some enemy species manager.
    static bool isKnownEnemy(const void* object);
    // Test-only: both harness switches unread again.
    static void resetHarnessesForTest();

    int16_t mIndex;
    Controller* mController = nullptr;
    void* mCamera = nullptr;
    Vector3f mStick;
    bool mSteering = false;
    bool mIdle = false;
    float mIdleTime = 0.0f;         // seconds with a neutral stick
    Creature* mCarriedBy = nullptr; // the pellet whose body he is
    bool mTouchCallBlock = false;
    // The captain manager's set once he has been born in a section.
    NaviParms* mParms;
    Footmarks* mFootmarks;
    CPlate* mPlate;
    NaviFSM* mFsm;
    FSMState<Navi, NaviStateID>* mCurrentState = nullptr;
    ZSM::Navi* soundObj;
    efx::TNaviEffect* effects;
    bool shadowShown = true;
    SysShape::Model* cursorModel = nullptr;
    SysShape::Model* markerModel = nullptr;
    Q3DJoint* happaJoint = nullptr;
    Creature* nextThrowZibbi = nullptr;

    uint32_t naviFlags = 0;
    uint8_t swarmFrames = 0;
    uint8_t stuckZibbiCount = 0;
    int32_t vsSprays[2] = {};
    uint8_t notPlaced = 0;
    uint8_t pluckChain = 0;
    float health = 100.0f;
    uint8_t invincibleTimer = 0;
    uint8_t dismissTimer = 0;
    uint8_t pluckHoldTimer = 0;
    float formationAngle = 0.0f;
    float chargeTime = 0.0f;
    // The held Zibbi's state id and colour, as the throw-wait state keeps
    // them.
    int heldZibbiState = -1;
    uint8_t heldZibbiColour = 0;
    // The Zibbi colour that fights him in the versus battle (-1: none).
    int battleColour = -1;

    // --- held, carried and walk-in states -------------------------------------
    // One motion on both animators, he himself listening or nobody; none
    // before his animation manager is set up.
    void startStateMotion(int id, bool listens);
    // What he becomes while he lies as a load for his Zibbis: his own model
    // carries the pellet's collision sphere.
    class BodyView final : public PelletView {
    public:
        explicit BodyView(Navi& navi_) : navi(navi_) {}
        SysShape::Model* viewGetShape() override { return navi.model; }

    private:
        Navi& navi;
    };
    BodyView pelletView{*this};

    // --- his view and draw (naviDraw.cpp) -----------------------------------
    // Where his cursor stands on the ground and the ground's normal there.
    struct Cursor {
        Vector3f position;
        Vector3f normal{0.0f, 1.0f, 0.0f};
    };
    void doAnimation() override;
    void enterDrawLists() override;
    void setupViewport(int viewport) override;
    void calcViewMatrices() override;
    void simulate(float frameTime) override;
    // While a cutscene plays its own animation on him: his body from its
    // root at the cutscene's rate, nothing of his walk.
    void animateForCutscene();
    // In a front-end scene, with no map under him: his animators, transform,
    // facing and look, held while the game is frozen.
    void animateForFrontEnd();
    // The whistle's ring of dots moved to the cursor with its radius.
    void followCursorEffect();
    // The cursor and marker models stand at the cursor, Z away from him.
    void placeCursorModels();
    // The ring plays 10 frames a second; the arrow's state is applied
    // without moving on.
    void advanceCursorAnims();
    // The antenna light's point: (5, 0, 0) in the frame of the "happajnt3"
    // joint.
    void updateAntennaTip();
    // The "headjnt" joint's frame; the antenna's where his model has none.
    void updateHeadMtx();
    // Out of an immersive cutscene's shot round the headset: his body and
    // antenna lights go from this view; back in shot, the lights once
    // begin again.
    void hideWhenOffShot();
    // His antenna light on, on the antenna's matrix.
    void lightAntenna();
    Cursor cursor;
    Vector3f antennaTip;
    // The "happajnt3" joint's frame at the tip: where his lights stand.
    Matrix34f antennaMtx;
    // His head's frame: where his whistle and hurt effect stand.
    Matrix34f headMtx;
    // The cursor ring's colour animation plays back and forth; the arrow's
    // is applied without moving on.
    Sys::MatRepeatAnimator* ringAnim;
    Sys::MatLoopAnimator* arrowAnim;
    // --- control, formation, cursor, reach, whistle and following ----------
    // (naviControl.cpp, naviCursor.cpp, naviProximity.cpp, naviWhistle.cpp,
    // naviFollow.cpp). The cursor record; its ground placement also sets the
    // draw's `cursor`.
    NaviWhistle whistle;
    // Every placement puts the cursor back in front of him.
    void onSetPosition(const Vector3f& point) override;
    // `naviFlags` bit 1: no Onion was in reach when last asked.
    static constexpr uint32_t kFlagOnionFar = 0x2;
    // The whistle's sweep ends after this many creatures in one frame.
    static constexpr int kWhistleSweepBound = 900;
    Vector3f swarmStick; // the formation input of the last frame
    Vector3f swarmDir;   // zero while not swarming
    uint8_t formationMode = 0;
    int formationModeFrames = 0;
    bool formationBehind = false;
    bool formationSpread = false;
    bool formationMoved = false;
    bool swarming = false;
    // A raw stick (x, 0, z) snapped to the anti-shake angle, the octagonal
    // gate stretched to a circle, clamped to full and neutral.
    void mapStick(Vector3f& v);
    void controlMove();
    void controlFormation(bool suppress);
    // What the states run each frame: movement, formation, swarm sound.
    void control();
    bool isSwarmStickNeutral() const { return swarmDir.length() <= mParms->naviParms.neutralStickTime.value; }
    bool isSwarming() const { return swarming; }
    void chooseNextThrowZibbi();
    int getNextThrowIcon() const;
    void throwZibbi(Zibbi* zibbi, Vector3f target);
    // True when anything was dismissed or the other captain follows him.
    bool disband();
    bool isDismissReady() const { return dismissTimer == 0; }
    // Calls every creature in the whistle circle; true when the sweep ends.
    bool whistleSweep();
    ItemHole::Item* findHoleInReach();
    ItemCave::Item* findCaveInReach();
    ItemBigFountain::Item* findGeyserInReach();
    // Tells each Onion whether he is near; the last one in reach.
    Onyon* findOnionInReach();
    // The hand glyph of the active captain: 0 none, 1 Onion, 2 hole, 3 cave,
    // 4 geyser.
    static int getContextAction();
    bool searchPluck();
    void makePluckApproach(ItemZibbihead::Item* sprout, NaviNukuAdjustStateArg& arg);
    static float getTargetRadius(Creature* creature);

    // --- lock-on, charge, aim parts and story (naviLockOn.cpp,
    // naviLockables.cpp, naviRings.cpp, naviStory.cpp) ------------------------
    static NaviAimPart getAimPart(Creature* object);
    // The first aerial part along the laser (x, y, z, radius in `out`).
    static bool testLaserParts(const Vector3f& start, const Vector3f& end, float out[4]);
    static Creature* findLockTarget(const NaviLockOn& record, const Vector3f& aim);
    static void updateLockOn(Navi* navi);
    // The free camera's turn and its reset behind him take the cursor along.
    static void turnCursor(Navi* navi, float angle);
    static void resetCursorForward(Navi* navi);
    static void drawLockOnRings(Graphics& gfx, Viewport* viewport);
    static void drawChargeTrails(Graphics& gfx, Viewport* viewport);
    void checkStoryEvents();

    // --- pluck, throw and punch (naviPluck.cpp, naviThrow.cpp, naviPunch.cpp)
    // The reach of the next throw, grown by the throw-wait's charge.
    float throwDistance = 0.0f;
    float throwHeight = 0.0f;
    // The centre of his right hand's collision part; his position while he
    // has no collision tree.
    Vector3f getHandPosition();
    // The sounds the play states start on his sound object: the last few
    // kept in order, until the sound object plays them.
    struct PlaySounds {
        static constexpr int kKept = 16;
        uint32_t ids[kKept] = {};
        int count = 0;
        uint32_t lastStopped = 0;
        int stops = 0;
        bool played(uint32_t id) const;
    };
    void startPlaySound(uint32_t id);
    void stopPlaySound(uint32_t id);
    PlaySounds playSounds;
    // A Zibbi born out of the sprout, of its colour and head stage, at its
    // place, the sprout killed; none when the pool has no free slot (the
    // sprout then stays).
    Zibbi* pluckSprout(ItemZibbihead::Item* sprout);

    // --- the tracked hands' play on the active captain (naviHands*.cpp) ---
    // The fist's ball along its path: 0 nothing touched, 1 the attack taken,
    // 2 refused; a plant mode above 0 punches a Pellet Blossom's stem.
    static int punchAlongPath(const Vector3f& from, const Vector3f& dir, float radius, float length, float plantMode,
                              float damage, Vector3f* hitPoint);
    // Where such a punch would land along the path, -1 for nowhere; hurts
    // nothing.
    static float probePunchTarget(const Vector3f& from, const Vector3f& dir, float radius, float length,
                                  float plantReach, int* isPlant, Vector3f* aimPoint);
    // 0 none, 1 taken, 2 refused, 3 the probe answered (nothing hurt).
    static int punchPelletBlossom(Navi* captain, const Vector3f& from, const Vector3f& dir, float radius, float reach,
                                  float damage, Vector3f* hitPoint, float* probeDistance);
    static bool sweepPunchBall(const Vector3f& from, const Vector3f& dir, float radius, float length,
                               PunchContact& out);
    static float skinDistance(CollPart* part, const Vector3f& point);

    static ItemZibbihead::Item* asSprout(Creature* creature);
    static Vector3f getSproutGrabPoint(ItemZibbihead::Item* sprout);
    static ItemZibbihead::Item* findSproutAtHand(float x, float y, float z, float maxDistance, float below, float above,
                                                 Vector3f* out);
    static bool getSproutGroundPoint(Creature* creature, Vector3f& out);
    static ItemZibbihead::Item* findNearestSprout(float x, float y, float z, float maxDistance, Creature* skip);
    static bool isSproutPluckable(Creature* creature);
    static void liftSprout(Creature* creature, float lift);
    static void playSproutGrabSound(Creature* creature);
    // Hand -1 is the quick pluck. True when a Zibbi came out.
    static bool pluckByHand(Creature* creature, int hand, float handX, float handZ);
    // Test-only: the leaf-joint line may be written three times again.
    static void resetLeafLogForTest();

    // Bends the swing's landing towards the best lockable target; the
    // weight applied (0: the landing stays). `outPart` (x, y, z, radius)
    // may be null.
    static float assistThrow(const Vector3f& origin, Vector3f& landing, float cone, float along, float pull,
                             float weightScale, float& outTurn, bool nearRule, float arcApex, bool arcRisesOnly,
                             float* outPart, bool log);
    static void probeAssist(float turn, float along, float pull);

    static constexpr int kSquadColourSlots = 8;
    static int getSquadColourCounts(int32_t counts[kSquadColourSlots], int* held);
    static bool getSprayCounts(int32_t counts[2]);
    static float getThrowApex(int colour, float* reach, float* gravity);
    static int pokeNearbyZibbi(float x, float y, float z, float reach);
    // An open hand pets what it touches within the radius of the point, the
    // gesture layer first: true when one was touched.
    static bool touchCreatures(float x, float y, float z, float radius);
    static void setDownZibbi(Navi* navi, Zibbi* zibbi, const Vector3f& point);
};

// The first live captain or player-side Zibbi within the sphere; none
// outside active play.
Creature* findNearbyActor(const Sys::Sphere& sphere);

} // namespace Game
