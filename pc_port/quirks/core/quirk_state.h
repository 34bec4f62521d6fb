// The creature quirks' one state: the per-creature records, the census of
// the creatures near the head, the head and captain of this frame, the
// catching yawns and hums, the creature voices, the random generator and
// the switches. Static, zero at program start with its defaults set by one
// reset; main thread only, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Game/Zibbi/ZibbiVr.h"

// The running quirk of a creature; the log names are kQuirkKindNames.
enum QuirkKind : uint8_t {
    kQuirkNone = 0,
    kQuirkDoze = 1,
    kQuirkSway = 2,
    kQuirkSoloTambrel = 3,
    kQuirkWatch = 4,
    kQuirkLookUp = 5,
    kQuirkPeek = 6,
    kQuirkTwirl = 7,
    kQuirkBowToFriend = 8,
    kQuirkYawn = 9,
    kQuirkHum = 10,
    kQuirkWaveBack = 11,
    kQuirkHalfWave = 12,
    kQuirkCheer = 13,
    kQuirkJig = 14,
    kQuirkClapBack = 15,
    kQuirkHighFive = 16,
    kQuirkDelight = 17,
    kQuirkShy = 18,
    kQuirkStartled = 19,
    kQuirkTambrelParty = 20,
    kQuirkWorried = 21,
    kQuirkPetted = 22,
    kQuirkCheerUp = 23,
    kQuirkLeafSpin = 24,
    kQuirkLuckyTwirl = 25,
    kQuirkSunsetSway = 26,
    kQuirkCodeJig = 27,
    kQuirkTuneDance = 28,
    kQuirkRainbowJig = 29,
    kQuirkStartledByShout = 30,
    kQuirkSingAlong = 31,
    kQuirkLeanIn = 32,
    kQuirkTreasureParty = 33,
    kQuirkBowBack = 34,
    kQuirkPose = 35,
};
constexpr int kQuirkKindCount = 36;

constexpr int kQuirkRecords = 512;
constexpr int kQuirkCensusMax = 160;
constexpr int kQuirkCatchSlots = 8;
constexpr int kQuirkVoiceSlots = 16;
constexpr int kQuirkVoiceLimit = 6;
constexpr int kQuirkTestEntries = 16;

// One creature near the head, as the game's nearby list gives it.
using QuirkCensusEntry = Game::BwNearbyZibbi;

struct QuirkRecord {
    uint32_t censusStamp;
    float nearTime;
    uint8_t kind;
    uint8_t move;
    double startTime, endTime, stepTime;
    int32_t stage, partner;
    double nextAnticTime, cooldownUntil;
    uint8_t gameHeld;
    double lookUntil;
    uint8_t gazeLook;
    double nextGlanceTime;
    uint8_t gazeIgnored;
    double gazeSeenTime;
    int32_t handWatched;
    double handWatchSince, nextWatchTime;
    uint8_t watchingHeld;
    float stareTime;
    double staredAt, nextShyTime;
    double lastTouchTime, firstTouchTime, nextPetSoundTime;
    int32_t touches, lastTouchHand, petVoiceStyle;
    double nextSoundTime, nextHighFiveTime, savedCooldown;
    uint8_t answeredWave;
};

enum QuirkCatchWhat : int32_t { kCatchYawn = 0, kCatchHum = 1 };

struct QuirkCatch {
    int32_t creature; // -1 a free slot
    double due;
    int32_t generation;
    int32_t what;
};

struct QuirkVoiceRequest {
    int32_t creature; // -1 a free slot
    double due;
    int32_t sound;
};

constexpr int kQuirkPatRing = 40;
constexpr int kQuirkReachMax = 8;
constexpr int kQuirkTwinkles = 16;
constexpr int kQuirkCodeSteps = 8;

// A creature held apart from the captain while a hand is at it.
struct QuirkReach {
    int32_t creature;
    const char* reason;
    double start, heldUntil;
    float standing[3];
    float movedAtMost; // metres
    uint32_t skipsAtStart;
};

// A twinkle of the egg quirks; start < 0 marks a free slot.
struct QuirkTwinkle {
    double start;
    float position[3];
    uint8_t style;
};

// The player's bow as the head shows it: watching (0), bowing (1) or
// back up (2), against a slowly following reference of the standing head
// (room values: degrees, metres).
struct QuirkBowDetector {
    int32_t state;
    uint8_t referenceSet;
    float referencePitch, referenceHeight, referencePosition[3], referenceForward[2];
    float forward[2];
    double start;
    float lowestPitch, lowestHeight, travel;
    double notBefore;
};

// Both arms raised (and waved) or a held creature lifted high: the swings
// counted and the two cheers' rests (quirk clock; -1 none).
struct QuirkArmsUp {
    double start;
    int32_t swings;
    double swingTimes[6];
    int32_t direction[2];
    double lastArmsCheer, lastHeldCheer, heldHighStart;
};

// The head's height as the crouch detector follows it (room metres; quirk
// clock, -1 none).
struct QuirkCrouch {
    float standingHeight;
    double start, lastReaction;
};

// The captain's health as the hurt reaction follows it.
struct QuirkHurt {
    int32_t lastCaptain;
    float baseline; // -1 none
    uint8_t testHurt;
    double lastReaction;
    float healthOffset;
    uint8_t offsetRead;
};

// The day's lucky creature, chosen by the eggs.
struct QuirkLucky {
    uint8_t chosen, gone;
    int32_t creature, colour;
    uint32_t identity;
};

// The petting tracker's view of one hand: the stroke reference, the pat
// arming and the recent palm heights, and the touch waiting to be sent
// (room values in metres).
struct QuirkTouchTrack {
    float refDistance;
    double refTime;
    float refPalm[2], refOtherHand[2];
    uint8_t refHeld;
    uint8_t patArmed;
    float patTop, patLow;
    float ringHeight[kQuirkPatRing];
    double ringTime[kQuirkPatRing];
    int32_t ringNext;
    double lastPatTime, lastStrokeTime;
    int32_t pendingCreature;
    double pendingSince;
    uint8_t pendingHeld;
    float pendingPoint[3], pendingDirection[3];
};

// A wave the detector saw, waiting a moment before it is answered so that a
// two-arm wave, a dance step or a clap can claim it.
struct QuirkWaveEvent {
    int32_t hand;                   // 0 left, 1 right
    int32_t gazeTarget, handTarget; // -1 none
    uint8_t quickCheer;
};

// The waves: the one pending, the counter, the last answer and the creature
// that gave up on a wave it took for someone else's (quirk clock).
struct QuirkWaves {
    QuirkWaveEvent pending;
    uint8_t isPending;
    double detectedAt;
    int32_t waveNumber;
    double lastWaveEvent, lastAnswerTime;
    int32_t waveAnswerer;
    int32_t gaveUpCreature;
    double gaveUpUntil;
    int32_t recruitedTotal;
};

// Both hands over the eyes, then opened (quirk clock; -1 none).
struct QuirkPeekaboo {
    double coverStart, coverLastSeen;
    uint8_t armed;
    double uncoverStart, lastPeekaboo;
};

// The hands clapping: their gap and closing speeds (room metres), the clap
// waiting for a second one, and the last clap and clap clap.
constexpr int kQuirkClapRing = 8;
struct QuirkClaps {
    float handGap; // -1 not measured
    double handGapTime;
    float closing[kQuirkClapRing];
    double closingTime[kQuirkClapRing];
    int32_t ringNext;
    uint8_t armed;
    double lastClapTime;
    int32_t pending;
    double firstClapTime, lastClapClap;
};

// The player's Tambrel (both arms swinging together) and the party it
// starts, phrase by phrase (quirk clock).
constexpr int kQuirkTambrelRing = 8;
struct QuirkTambrel {
    int32_t swingDirection;
    double lastSwingTime;
    int32_t swingCount;
    double swingTimes[kQuirkTambrelRing];
    uint8_t partyOn;
    double partyDanceTime, nextPhraseTime;
    int32_t phraseCount;
    double nextPartyTime;
};

// One hand as the quirks keep it ("world" points in game units, "room"
// values in metres of the tracking space).
struct QuirkHand {
    uint8_t tracked, open, holdsCamera;
    float palmPoint[3], palmNormal[3], fingertipPoint[3];
    float roomPosition[3], velocity[3];
    float speed, smoothedSpeed;
    int32_t swingDirection;
    double swingTimes[4];
    int32_t swingCount;
    double lastTouchTime, lastWaveTime;
    int32_t touchCandidate, touchTracked;
    double lastTouchEvent, lastPatAnswered;
    int32_t pendingKind; // -1 none, 0 pat, 1 stroke
    QuirkTouchTrack track;
    // The high five of this hand.
    int32_t highFiveState; // 0 none
    int32_t highFiveTarget, leaping;
    uint8_t walkUp, offered;
    // When the target was chosen, the hand last counted as held out, the
    // target raised its hand and a target was last picked (quirk clock).
    double offerStart, lastOfferSeen, offerTaken, lastPointed;
    uint8_t slapped;
    // No new target before this time.
    double nextOfferTime;
};

// The slaps of both hands: the last three for the cheer and the last of each
// colour for the rainbow (-100 after a full set).
struct QuirkHighFives {
    int32_t slaps;
    double lastThree[3];
    int32_t ringNext;
    double colourTimes[5];
};

// The radar's wrist look of one hand.
struct QuirkWristLook {
    double lastCall;
    float smoothedSpeed;
    uint8_t showing;
    double steadySince, lastLookLog;
    const char* reason;
};

// What the microphone last reported.
struct QuirkVoiceReport {
    uint8_t heard;
    int32_t shouts;
    uint8_t singing, whispering;
    double time;
};
struct QuirkWhistleReport {
    float hz;
    double time;
};

struct QuirkTestEntry {
    char name[16];
    double seconds;
    uint8_t done, plus;
};

// The settings the quirks read each frame.
struct QuirkSettings {
    bool noticeYou, quirks, easterEggs, waveRecruit, petUpClose, hearYou;
    // Punch Sensitivity: how hard a fist must move to punch.
    float punchSensitivity;
};

// One hand of the headset frame: its controls, and its glove's palm and
// pointing carried into the world.
struct QuirkVrHand {
    bool tracked;
    float trigger;
    bool buttonA, buttonB;
    bool gripDown, holdsCamera;
    float palmWorld[3], palmNormalWorld[3];
    // The palm moved 0.08 m (open) and 0.04 m (closed) along the pointing.
    float fingertipOpenWorld[3], fingertipClosedWorld[3];
    float roomPosition[3], velocity[3];
    // The stick or pad: where it points (-1..1 each way), touched, clicked.
    float stick[2];
    bool padTouched, padClicked;
};

// The headset frame as the quirks read it: the head in the world (the
// mapping applied) and in the room, its forward and up axes turned into the
// world, and the hands.
struct QuirkVrFrame {
    double time;
    float dt;
    // The game may take the controllers' input this frame (the headset has
    // the focus).
    bool gameInput;
    float headWorld[3], forward[3], up[3], headRoom[3];
    // The head's forward and sideways (right) axes in the room.
    float roomForward[3], roomRight[3];
    // The world mapping: the room's origin in the world and its turn.
    float mappingOrigin[3], mappingYaw;
    QuirkVrHand hands[2];
};

// The result of the game's warp to the ship.
using QuirkShipResult = Game::BwBackToShip;

// What the quirks ask of the game and the headset; the game's own answers
// live in game_link.cpp, tests put a fake in their place.
struct QuirksGame {
    bool (*vrActive)();
    // The headset player is in play, the frame mode is play and the world
    // mapping is set.
    bool (*inPlay)();
    bool (*frame)(QuirkVrFrame* out);
    float (*unitsPerMetre)();
    bool (*menuOpen)();
    void (*settings)(QuirkSettings* out);
    void (*fadeIn)(float seconds);
    bool (*playerStatus)(Game::BwPlayerStatus* out);
    int (*nearby)(float x, float z, float radius, QuirkCensusEntry* out, int maxCount);
    int (*zibbiInHand)(int hand);
    void (*releaseHold)(int creature);
    void (*releaseAllHolds)();
    bool (*lookAtCaptain)(int creature, float seconds);
    bool (*playSound)(int creature, uint32_t sound);
    void (*stopWalkUp)(int hand);
    const char* (*shipRefusal)();
    bool (*warpToShip)(QuirkShipResult* out);
    // Monotonic nanoseconds, for the seed and the frame's cost.
    uint64_t (*clockNs)();
    // The game's stage serial: it changes when a game section ends and
    // another begins.
    int (*stageGeneration)();
    // Sets this thread's allocation switch; the one it had before.
    bool (*setMallocFlag)(bool usesMalloc);
    // Puts the quirks' answers on high fives, waves and the haptic scales
    // into the hand controls' neighbour table (again when another unit
    // replaced it).
    void (*offerHandQueries)();
    // A buzz in the hand's controller.
    void (*haptic)(int hand, float seconds, float hertz, float amplitude);
    // The captain the player controls: 0 or 1, -1 none.
    int (*activeCaptain)();
    // The VR view shows the tabletop.
    bool (*tabletopOn)();
    // Shakes a plant touched at the point within the radius (game units)
    // and plays its rustle; its name, or null. With `punch` a plant still
    // shaking counts too.
    const char* (*rustlePlantAt)(float x, float y, float z, float radius, bool punch);
    // For this frame the listed creatures and the captain do not push each
    // other (0: nobody; negative: the list and its counters start over).
    void (*skipCaptainCollisions)(const int* creatures, int count);
    // Counters that only grow: captain collisions skipped for the list
    // above, pushes of Zibbis into Zibbis at the game's own strength, and
    // captain collisions with a Zibbi being pulled out that were skipped.
    uint32_t (*captainSkipCount)();
    uint32_t (*pushCount)();
    uint32_t (*pullOutSkipCount)();
    // A 3-D sound and a one-shot effect (1 glow, 2 fluff, else sparkles)
    // at a world point.
    void (*playSoundAt)(float x, float y, float z, uint32_t sound);
    void (*playEffectAt)(float x, float y, float z, int kind);
    // The game's day counter plus 1; 0 without a game.
    int (*dayNumber)();
    // The stage is a cave.
    bool (*inCave)();
    // Calls the idle Zibbi into the captain's squad as a whistle would;
    // true when it joined.
    bool (*recruit)(int creature);
    // Walks the creature up to a stop point before the hand (go set): 0 when
    // it cannot, 1 while walking, 2 when there; creature -1 releases.
    int (*walkUpToHand)(int hand, int creature, bool go, float stopX, float stopZ, float headX, float headZ);
    // Plays one of the game's own animations on the creature as a quirk's,
    // with no follow-up; false when it does not take it.
    bool (*playGameAnimation)(int creature, int animation);
    // The creature manager's stamp: it changes whenever the Zibbis are built
    // anew (another stage or cave floor).
    uint32_t (*populationStamp)();
    // Treasures brought home so far; 0 without play data.
    int (*treasuresCollected)();
    // Where the stage's sun light stands (world units); false in a cave or
    // where the stage has none.
    bool (*sunLightPosition)(float out[3]);
    // The game clock's hour of day; -1 without a game clock.
    float (*timeOfDay)();
    // The nearest flower whose blossom lies within the radius (game units)
    // of the point: its family 1..5, 0 none; `out` gets the blossom and the
    // plant's foot.
    int (*nearestFlower)(float x, float y, float z, float radius, float out[6]);
    // The captain uses the spicy spray, as a watch button would; true when
    // he sprays.
    bool (*useSpicySpray)();
    // Test placing: a creature set on the ground at (x, z) facing the look
    // point, a sprout of a kind (0..4) planted, the captain set on the
    // ground at (x, z); false where the game cannot.
    bool (*placeZibbi)(int creature, float x, float z, float lookX, float lookZ);
    bool (*plantSprout)(int kind, float x, float z);
    bool (*warpCaptainTo)(float x, float z);
    // The hand camera out in a hand: its pose (3x4, world units), its lens
    // in degrees and whether it is turned for a selfie; false when put away.
    bool (*cameraHeld)(float pose[3][4], float* fovDegrees, bool* selfie);
    // The last photo: its camera pose, lens, age in seconds and id; false
    // before the first.
    bool (*lastShot)(float pose[3][4], float* fovDegrees, float* age, int32_t* id);
};
const QuirksGame& bw_quirks_game_default();

// One touch of a hand on a creature's head, as the petting tracker finds it.
struct QuirkTouch {
    int32_t creature;
    float point[3];
    // The creature touched is the one the captain holds.
    uint8_t held;
    // kTouchPat or kTouchStroke.
    int32_t kind;
    // 0 left, 1 right, -1 not known.
    int32_t hand;
    // The hand's way along the head in world axes, flattened: its up (y)
    // component is 0.
    float direction[3];
};

// The running totals of the census report, in the order it prints them.
struct QuirkCounters {
    int32_t notices, noticesInGaze, noticesClose, handLooks, heldWatched;
    int32_t waves, joined, answers, answersGaze, answersHand, answersNearest, halfWaves;
    int32_t highFives, highFiveOffers, highFivesMissed, highFiveCombos;
    int32_t strokes, pettings, petHeld, happySounds, sighs, waitedUnderHand;
    int32_t antics, armsUp, heldHigh, shy, claps, clapClaps, clappedBack, glances, peekaboos;
    int32_t tambrelParties, tambrelDancers, crouches, hurts, sleepersWoken, caughtYawns, caughtHums;
    int32_t endedByWalkingOff, endedByWhistle, refusals;
    int32_t pats, contactStrokes, highFivesTaken, walkedUp, putDown, slapped, cheeredUp, cutShort, heldOffLooks;
    int32_t bows, bowedBack;
    // The eggs' and the fun reactions' totals.
    int32_t luckyGlows, luckyPats, leafTaps, leafSpins, sunsets, sneezes, codeSteps, codes, tuneNotes, tuneDances;
    int32_t rainbows, treasureParties, treasureDancers, poses, posers, posesAfterSnap;
    int32_t rustleBrushes, rustlePunches, punchesByFist, punchesByFingertips;
};

// The count of treasures brought home, polled four times a second; a new
// one's party waits 0.8 s of live play.
struct QuirkTreasureWatch {
    double nextPoll;
    uint32_t stamp;
    int32_t lastCount;    // -1 none known yet
    int32_t pendingCount; // -1 no party waiting
    double partyTime;
};

// The eggs' own timers: the sunset's next look, the sunset sway's next hum;
// the stage stamp the lucky creature was chosen under, its next glow and the
// next try at a choice.
struct QuirkEggTimers {
    double nextSunsetCheck, nextSunsetHum;
    // The face in a flower: the next look, since when it is in one (-1 not)
    // and when it was last seen in one.
    double nextFlowerCheck, inFlowerSince, flowerLastSeen;
    uint32_t luckyStamp;
    double nextLuckyGlow, nextLuckyChoice;
};

// The whistled tune as the eggs hear it: the last notes (semitone numbers
// and their times), the note being whistled with its samples and the
// samples that would jump from it, and a tune heard waiting for the whistle
// to end (quirk clock).
struct QuirkTuneNote {
    float mean;
    double start, end;
};
constexpr int kQuirkTuneNotes = 6;
struct QuirkTuneEar {
    QuirkTuneNote notes[kQuirkTuneNotes];
    int32_t noteCount;
    uint8_t active;
    int32_t samples;
    float sum;
    double start, lastSample;
    float jumps[3];
    int32_t jumpCount;
    uint8_t pending;
    double heardTime, whistleEndStart;
};

// The leaf taps on one creature's leaf: whose it is, each hand's touch in
// progress (entry time and room place, whether it came at a tapping speed),
// the last three taps, and a spin waiting for the creature to stand.
struct QuirkLeafTouch {
    uint8_t inside, speedOk;
    double entered;
    float enteredAt[3];
};
struct QuirkLeafTaps {
    uint32_t identity;
    QuirkLeafTouch hands[2];
    double taps[3];
    int32_t tapCount;
    double nextThreeTaps, pendingSpinUntil;
};

// The stick code: each hand's flick or pad touch in progress, and a code
// entered waiting for the player to stand still (quirk clock).
struct QuirkStickHand {
    uint8_t flick, beganPressed, usedUp, wasTouched;
    double flickStart;
    float largest[2], previous[2];
};
struct QuirkStickCode {
    QuirkStickHand hands[2];
    uint8_t pending;
    double codeTime, standStillStart;
};

// The antics' scheduler: the next antic time, the last antic kinds (newest
// first), the solo Tambrel's spacing, the evening line, the hour override
// (-2 not read yet, -1 none) and the count of each antic kind.
struct QuirkAntics {
    double nextTime;
    uint8_t history[3];
    uint8_t soloSeen, eveningLogged;
    double lastSolo;
    float hourOverride;
    int32_t started[kQuirkKindCount];
};

// The photo poses: the steady hold being timed (-1 none; game units), the
// last pose burst, the last photo seen (-1 none) and the test switch that
// takes the head and gaze for a held camera.
struct QuirkPhotoPoses {
    double holdStart;
    float holdPosition[3], holdDirection[3];
    double lastPoseTime;
    int32_t lastShotId;
    uint8_t testAim;
};

// Hearing the voice: the last run, the shout counter followed, the song and
// the whisper with their refreshes and highest counts, and the test words'
// windows.
struct QuirkHearing {
    double lastWatchTime;
    uint8_t hearing;
    int32_t lastShoutCounter;
    double lastShoutTime;
    uint8_t songOn;
    double songRefresh, songStart, nextHumTime;
    int32_t songSwayedMax, songHums;
    uint8_t whisperOn;
    double whisperRefresh;
    int32_t whisperLeanedMax;
    double testSingUntil, testWhisperUntil;
    uint8_t testShout;
};

// The dancer gaze trial: the trials left, its state (0 pick, 1 running, 2
// pause), the pair tried and this trial's frame counts, and the totals.
struct QuirkGazeTrial {
    int32_t trialsLeft, state, dancer, neighbour, number;
    double stateTime;
    float angle;
    int32_t frames, noticeNeighbour, noticeDancer, dancerMoving, lookedBack;
    int32_t stareNeighbour, stareDancer, stareNobody, stareHeldOff, lastStare;
    int32_t judged, judgedLookedBack;
};

struct QuirkState {
    // Switches and the settings as the driver last saw them.
    uint8_t initialised, off, ranLastFrame;
    uint8_t noticeYouSeen, quirksSeen, eggsSeen;
    // Petting Up Close as the driver last saw it, for the census report.
    uint8_t petUpCloseSeen;
    uint32_t censusNumber;
    double clock;
    float dt, unitsPerMetre;
    float headPosition[3], gazeDirection[3], facing[3];
    // The captain as the game reports him, and what is made of it.
    uint8_t statusValid;
    Game::BwPlayerStatus status;
    uint8_t travelling, whistling, travellingBefore, whistlingBefore;
    float headSpeed;
    float previousHeadRoom[3];
    uint8_t previousHeadSet;
    float captainSpeed, captainSmoothed;
    float previousCaptain[3];
    uint8_t previousCaptainSet;
    int32_t heldCreature;
    double travelUntil;
    float travelAnchor[2];
    uint8_t anchorSet;
    float stillTime, stillTotal;
    QuirkHand hands[2];
    QuirkWristLook wrist[2];
    QuirkVoiceReport voiceReport;
    QuirkWhistleReport whistleReport;
    // The VR frame's time and head height in the room at the last driver
    // call, for the queries made between frames.
    double frameTime;
    float headRoomHeight;
    float mappingOrigin[3], mappingYaw;
    QuirkCensusEntry census[kQuirkCensusMax];
    int32_t censusCount;
    int16_t censusRow[kQuirkRecords];
    QuirkRecord records[kQuirkRecords];
    uint32_t randomState;
    float rate;
    QuirkCatch catches[kQuirkCatchSlots];
    QuirkVoiceRequest voices[kQuirkVoiceSlots];
    double voiceLimiter[kQuirkVoiceLimit];
    int32_t voiceNext;
    int32_t handCreature[2];
    double handCreatureChanged[2];
    uint8_t log, logDetail, logTrace;
    uint32_t skipMask;
    // The creature the gaze rests on this frame (-1 none).
    int32_t gazeNoticeTarget;
    // The stare: its creature (-1 none), the hold-off and the last shy one.
    int32_t stareTarget;
    double stareHoldOffUntil, lastShyTime;
    // The last bow the creatures answered.
    double lastBowTime;
    QuirkBowDetector bowDetector;
    QuirkArmsUp armsUp;
    QuirkWaves waves;
    QuirkHighFives highFives;
    QuirkPeekaboo peekaboo;
    QuirkClaps claps;
    QuirkTambrel tambrel;
    // When the tune and code eggs last made the squad dance (quirk clock).
    double tuneEggTime, codeEggTime;
    QuirkHurt hurt;
    QuirkCrouch crouch;
    // Per hand, the last plant brushed and punched (quirk clock).
    double lastBrush[2], lastPunch[2];
    // The sneeze egg and the lucky creature.
    double lastSneezeTime, lastLuckyPetTime, luckyTwirlUntil;
    QuirkLucky lucky;
    // The day the sunset egg last ran (-1 never), and the window of its
    // sway in which the swayers hum.
    int32_t sunsetDay;
    double sunsetBuzzFrom, sunsetBuzzUntil;
    QuirkEggTimers eggTimers;
    QuirkTuneEar tuneEar;
    QuirkStickCode stickCode;
    QuirkLeafTaps leafTaps[kQuirkRecords];
    double lastLeafNearLog;
    QuirkTreasureWatch treasureWatch;
    QuirkAntics antics;
    QuirkPhotoPoses photo;
    QuirkHearing hearingVoice;
    QuirkGazeTrial gazeTrial;
    // Creatures held apart from the captain while a hand is at them.
    QuirkReach reach[kQuirkReachMax];
    int32_t reachCount;
    // The egg quirks' twinkles and the button code's recent steps.
    QuirkTwinkle twinkles[kQuirkTwinkles];
    uint8_t codeSteps[kQuirkCodeSteps];
    double codeStepTimes[kQuirkCodeSteps];
    int32_t codeStepCount;
    // The relaxing flags a caller holds set around one start.
    uint8_t testMode, allowUnderHand, allowClose, allowWhilePetted;
    // The test commands, and the quirk clock of the first frame the quirks
    // ran in (-1 until then).
    QuirkTestEntry tests[kQuirkTestEntries];
    int32_t testCount;
    double liveStart;
    // Strokes the test command queued: on whom (-1 none), how many are left
    // and when the next is due.
    int32_t testPatCreature, testPatsLeft;
    double nextTestPat;
    // The test commands pick a Gloamlet ("bulb").
    uint8_t testTargetGloamlet;
    // The census report.
    double nextReportTime, tickSum, tickMax;
    int32_t reportFrames;
    // The follow log.
    double nextFollowLog;
    // Counters the census report prints; each kept by the quirk that counts.
    QuirkCounters counters;
    int32_t voicesPlayed, voicesDropped, endAlls;
};

// The skip mask's bits (ZIBBET_VR_QUIRKS_SKIP).
enum QuirkSkip : uint32_t {
    kSkipNotice = 0x1,
    kSkipHandLook = 0x2,
    kSkipWave = 0x4,
    kSkipFive = 0x8,
    kSkipPet = 0x10,
    kSkipAntics = 0x20,
    kSkipArms = 0x40,
    kSkipHeld = 0x80,
    kSkipShy = 0x100,
    kSkipClap = 0x200,
    kSkipPeek = 0x400,
    kSkipDance = 0x800,
    kSkipHurt = 0x1000,
    kSkipCrouch = 0x2000,
    kSkipEggs = 0x4000,
    kSkipReach = 0x8000,
    kSkipBow = 0x10000,
    kSkipYield = 0x20000,
};

QuirkState& bw_quirks_state();
const QuirksGame& bw_quirks_game();
const char* bw_quirks_kind_name(int kind);
const char* bw_quirks_colour_name(int colour);
void bw_quirks_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
uint32_t bw_quirks_random();
// A uniform number in [0, 1] from the next random value.
float bw_quirks_uniform();
// The creature's census entry, or null when it is not in the census.
const QuirkCensusEntry* bw_quirks_entry(int creature);
// Whether the creature is one of the two called up to a hand.
bool bw_quirks_under_hand(int creature);
// A world point in the room's tracking space (metres): less the mapping's
// origin, turned back by its yaw.
void bw_quirks_room_point(const float world[3], float out[3]);
// Horizontal distance in game units.
float bw_quirks_flat_distance(const float a[3], const float b[3]);
// The nearest few of the creatures offered one by one: `values` and
// `distances` hold at most `capacity`, `kept` how many; when full, one
// nearer than the farthest kept takes its place (a tie keeps the earlier).
void bw_quirks_keep_nearest(int* values, float* distances, int& kept, int capacity, int value, float distance);
// The kept list ordered nearest first (a tie keeps its order).
void bw_quirks_sort_nearest(int* values, float* distances, int kept);
// A creature the player gives attention to does not turn shy for a while:
// its stare is forgotten and its next shy reaction waits 6 s.
void bw_quirks_calm_stare(int creature);

// The relaxing flags a caller holds set around one start, put back when the
// scope ends.
enum QuirkRelax : unsigned {
    kRelaxUnderHand = 1u,
    kRelaxClose = 2u,
    kRelaxTest = 4u,
};
struct QuirkRelaxScope {
    explicit QuirkRelaxScope(unsigned relax);
    ~QuirkRelaxScope();
    QuirkRelaxScope(const QuirkRelaxScope&) = delete;
    QuirkRelaxScope& operator=(const QuirkRelaxScope&) = delete;
    uint8_t testMode, underHand, close;
};

// --- the census, ends, catches and voices
void bw_quirks_census();
void bw_quirks_end(int creature, const char* reason);
void bw_quirks_give_back_cooldowns(int creature, QuirkRecord& record);
void bw_quirks_end_all(const char* reason);
void bw_quirks_catch(int creature, int generation, int what);
void bw_quirks_queue_voice(int creature, int sound, float delay);
bool bw_quirks_voice_now(int creature, int sound);
// The due voices of the queue, played through the limiter.
void bw_quirks_play_due_voices();

// --- the head, gaze and travel
void bw_quirks_update_head(const QuirkVrFrame& frame);
// The captain smoothing, travel and still time forgotten (play stopped).
void bw_quirks_forget_travel();

// --- the hands
void bw_quirks_update_hands(const QuirkVrFrame& frame);
// Why gesture reactions hold off now; null when nothing holds them off.
const char* bw_quirks_hold_off_reason();
int bw_quirks_hand_in_high_five(int hand);
bool bw_quirks_hand_waved_recently(int hand);
void bw_quirks_family_motion_scales(int family, float* amplitude, float* frequency, float* duration, float* timing);
void bw_quirks_hear_voice(int heard, int shouts, int singing, int whispering);
void bw_quirks_hear_whistle(float hz);
bool bw_quirks_radar_wrist_look(int hand, bool look);
int bw_quirks_pat_at(float x, float y, float z);

// --- petting: the answer to one touch, and the tracker finding the touches
void bw_quirks_touch(const QuirkTouch& touch);
void bw_quirks_touch_watch();
// The radius of a creature's head sphere (game units); the sphere's centre
// is that far below its head point.
float bw_quirks_head_radius(const QuirkCensusEntry& e);
// Creatures looking at an open hand near their face, once a frame.
void bw_quirks_hand_look();

// --- starting quirks and picking creatures
bool bw_quirks_start(int creature, int move, float seconds, int kind);
bool bw_quirks_look_up(int creature, float seconds);
// The creature's face point: its head point lowered by 2 game units.
void bw_quirks_face_point(const QuirkCensusEntry& e, float out[3]);
bool bw_quirks_look_at_point(int creature, const float point[3], float seconds);
bool bw_quirks_cheer_voice(int creature);
int bw_quirks_cheer_nearby(float metres, int count, const float* direction, float minCos);
int bw_quirks_nearest(int* list, int count, float x, float z, float radius, const float* direction, float minCos,
                      bool squadOnly, bool withoutQuirkOnly);
int bw_quirks_gaze_pick();
int bw_quirks_other_near_gaze(int excluded);
// The same among the Gloamlets only, or any colour.
enum class GazeColours { Any, Gloamlets };
int bw_quirks_near_gaze(int excluded, GazeColours colours);
int bw_quirks_hand_pick(int hand);
int bw_quirks_antic_pick(float maxMetres, float minMetres);
// The creatures in the camera's picture (a list of 16), nearest first; at
// most 8 counted.
int bw_quirks_in_picture(int* list, const float camera[3], const float forward[3], const float up[3], float fovDegrees);
// Places up to `count` twinkles about the centre in free slots.
void bw_quirks_twinkles(const float centre[3], int count);
// One step of the button code's history.
void bw_quirks_code_step(int step);

// --- noticing by gaze, once a frame
void bw_quirks_notice_watch();

// --- the stare, once a frame after noticing, and the shy reaction
void bw_quirks_stare_watch();
bool bw_quirks_shy(int creature, float staredSeconds);
// The head watched for a bow, once a frame; one found is answered.
void bw_quirks_bow_watch(const QuirkVrFrame& frame);
// The bow detector back to watching, its reference forgotten.
void bw_quirks_forget_bow();
// The player bowed; `what` describes the bow for the log.
void bw_quirks_bow_back(const char* what);
// The player sneezed into a plant of the kind (0 a plain flower; `plant`
// its point or null); `what` describes it for the log.
void bw_quirks_sneeze(int plantKind, const float* plant, const char* what);
// After every touch: the day's lucky creature answers being petted.
void bw_quirks_lucky_petted(int creature);
void bw_quirks_lucky_overjoyed(int creature, const char* reason);

// --- the driver's own reactions, each once a frame at its place
// The strokes a test queued, one every 0.45 s, handed to the touch answer.
void bw_quirks_feed_test_pats();
// A petting over: the touches forgotten, a contented sigh now and then.
void bw_quirks_petting_over();
// The creatures called up to a hand hold their waiting pose.
void bw_quirks_wait_under_hands();
// Up to three of the squad watch the creature the captain holds.
void bw_quirks_watch_held();
// Both arms up (or waving) cheers the squad in front; a held creature
// lifted high cheers those about.
void bw_quirks_arms_up(const QuirkVrFrame& frame);
void bw_quirks_held_high();
// The captain hurt: the nearest of the squad look up at the player, worried.
void bw_quirks_hurt_watch();
// Plants a moving hand brushes or punches rustle.
void bw_quirks_rustle_plants(const QuirkSettings& settings);
// A player crouching down to the squad's level: a few in front notice.
void bw_quirks_crouch_watch(const QuirkVrFrame& frame, const QuirkSettings& settings);
// The yawns and hums whose catching is due.
void bw_quirks_play_due_catches();

// --- waves: the detector once a frame, the answer to one wave, and the
// answers of single creatures
void bw_quirks_wave_watch(const QuirkVrFrame& frame);
void bw_quirks_wave_answer(const QuirkWaveEvent& wave);
bool bw_quirks_wave_back(int creature, const char* reason);
bool bw_quirks_cheer_up(int creature);
// The wave state as at start (everything ended).
void bw_quirks_forget_waves();

// --- peekaboo and claps, once a frame while Zibbet Quirks is on, and their
// reactions (each gives how many answered)
void bw_quirks_peekaboo_watch(const QuirkVrFrame& frame);
int bw_quirks_peekaboo_delight();
void bw_quirks_clap_watch(const QuirkVrFrame& frame);
int bw_quirks_clap_clap();
void bw_quirks_tambrel_watch(const QuirkVrFrame& frame);
int bw_quirks_tambrel_party_start();
// The party off and the swings forgotten (everything ended).
void bw_quirks_forget_tambrel();
// A peekaboo covers the eyes now or ended less than `seconds` ago.
bool bw_quirks_peekaboo_recent(double seconds);

// --- reach: creatures a hand is at and the captain stop pushing each other
void bw_quirks_reach();
// Every reach hold let go with the reason; the game's list emptied.
void bw_quirks_release_reach(const char* reason);
// The hand's high-five offer withdrawn.
void bw_quirks_high_five_off(int hand, const char* reason);

// --- high fives: the creature a hand is offered to, and the offers, walk-ups,
// leaps and slaps of both hands once a frame
int bw_quirks_five_target(int hand, int previous);
void bw_quirks_high_fives();
// The rainbow dance asked for with its reason.
void bw_quirks_rainbow_egg(const char* reason);

// --- group celebrations: the nearest suitable creatures start one move
// together; each prints its line, with 0 when nobody is near
void bw_quirks_treasure_jig(int treasures, const char* reason);
void bw_quirks_egg_tune(const char* trigger);
void bw_quirks_egg_code(const char* trigger);
void bw_quirks_egg_leaf(int creature, const char* trigger);
// The squad sways facing the setting sun (the way the player looks where no
// sun is).
void bw_quirks_egg_sunset(const char* trigger);
// A treasure brought home: the count watched, its party held back a moment.
void bw_quirks_treasure_watch();
// The Easter Eggs' detectors and the leftovers of running eggs, once a frame
// while Easter Eggs is on.
void bw_quirks_eggs(const QuirkVrFrame& frame);
// The eggs' ear for do-mi-sol-mi in the whistle reports, once a frame.
void bw_quirks_tune_ear();
// Taps of an open hand on the leaves near the player, once a frame.
void bw_quirks_leaf_taps();
// Flicks of the sticks and touches of the pads as steps of the button code,
// and the code's dance, once a frame.
void bw_quirks_stick_code(const QuirkVrFrame& frame);
// Jigs 3.3 s as the kind on the listed creatures in order; how many started.
int bw_quirks_jig_list(const int* creatures, int count, int kind);

// --- the antics: the scheduler once a frame, and each antic on one
// creature (false when it did not happen)
void bw_quirks_antics();
bool bw_quirks_antic_doze(int creature);
bool bw_quirks_antic_hum(int creature);
bool bw_quirks_antic_look_up(int creature);
bool bw_quirks_antic_sway(int creature);
bool bw_quirks_antic_solo_tambrel(int creature);
bool bw_quirks_antic_bow_to_friend(int creature);
bool bw_quirks_antic_peek(int creature);
bool bw_quirks_antic_twirl(int creature);
// A friend bowed to bows back when its moment comes (the bower's part ends
// with its bow).
void bw_quirks_friend_bow_step(int creature);
// The hour ZIBBET_VR_QUIRKS_HOUR gives (0..24); -1 when unset or unreadable.
float bw_quirks_hour_of(const char* text);

// --- photo poses once a frame, and one pose burst (how many posed)
void bw_quirks_photo_watch();
int bw_quirks_strike_poses(const int* creatures, int count, const float face[3], int* bows, int* twirls);

// --- hearing the voice once a frame
void bw_quirks_hear_watch(const QuirkSettings& settings);

// --- the dancer gaze trial: once a frame after the head, and its start
void bw_quirks_dancer_gaze_trial();
void bw_quirks_start_gaze_trial();

// --- the test commands whose time has come, once a frame
void bw_quirks_run_test_quirks();
// The test commands that place things or report places; false when the
// name is none of them.
bool bw_quirks_run_place_command(const char* name, int target);

// --- the squad and hand log, once a frame
void bw_quirks_follow_log();
void bw_quirks_forget_follow_log();

// --- the census report, given this frame's cost in milliseconds
void bw_quirks_census_report(double tickMs);

// --- the driver
void bw_quirks_driver();
// The ZIBBET_VR_TEST_QUIRK list into the state's test entries; the count.
int bw_quirks_parse_test_list(const char* list, QuirkTestEntry* out, int maxCount);
// The skip words found in the text as a mask.
uint32_t bw_quirks_skip_mask_of(const char* text);

// Back to the Ship no longer asked for.
void bw_quirks_forget_back_to_ship();

// --- for tests: everything as at program start, on the given link (null:
// the game's own).
void bw_quirks_reset_for_test(const QuirksGame* game);
