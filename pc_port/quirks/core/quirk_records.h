// The creature quirks' records: the running quirk of each creature, its
// catches and voices, and what each quirk keeps between frames (the hands,
// the waves, the claps, the eggs, the antics, the hearing, the gaze trial).
// Plain data; the one state that holds them is QuirkState (quirk_state.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Game/Zibbi/ZibbiVr.h"
#include "pc_port/vr/vr_vec3.h"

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

// The captain as the game's status gives it, with its points as vectors,
// taken once a frame (bw_quirks_player_status_of).
struct QuirkPlayerStatus {
    pcvr::Vec3 pos;
    float speed; // x/z
    int32_t whistling;
    int32_t dismissReady;
    int32_t holding;
    pcvr::Vec3 heldHead;
    float health;
    int32_t heldIndex; // -1 none
};

// One creature near the head: the game's nearby row with its points as
// vectors, taken once when the census is made (bw_quirks_census_entry_of).
struct QuirkCensusEntry {
    static constexpr int kSquad = Game::BwNearbyZibbi::kSquad;
    static constexpr int kFree = Game::BwNearbyZibbi::kFree;

    int32_t index;
    pcvr::Vec3 pos, head;
    float faceDir, speed;
    int32_t kind, role, quirkFree, quirkDriven, motion, reserved;
    int32_t state, action, idleAnimating, handWalker;
    pcvr::Vec3 leafTip, leafJoint;
    uint32_t token;
};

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
    pcvr::Vec3 standing;
    float movedAtMost; // metres
    uint32_t skipsAtStart;
};

// A twinkle of the egg quirks; start < 0 marks a free slot.
struct QuirkTwinkle {
    double start;
    pcvr::Vec3 position;
    uint8_t style;
};

// The player's bow as the head shows it: watching (0), bowing (1) or
// back up (2), against a slowly following reference of the standing head
// (room values: degrees, metres).
struct QuirkBowDetector {
    int32_t state;
    uint8_t referenceSet;
    float referencePitch, referenceHeight;
    pcvr::Vec3 referencePosition;
    float referenceForward[2];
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
    pcvr::Vec3 pendingPoint, pendingDirection;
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
    pcvr::Vec3 palmPoint, palmNormal, fingertipPoint;
    pcvr::Vec3 roomPosition, velocity;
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

// One touch of a hand on a creature's head, as the petting tracker finds it.
struct QuirkTouch {
    int32_t creature;
    pcvr::Vec3 point;
    // The creature touched is the one the captain holds.
    uint8_t held;
    // kTouchPat or kTouchStroke.
    int32_t kind;
    // 0 left, 1 right, -1 not known.
    int32_t hand;
    // The hand's way along the head in world axes, flattened: its up (y)
    // component is 0.
    pcvr::Vec3 direction;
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
    pcvr::Vec3 enteredAt;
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
    pcvr::Vec3 holdPosition, holdDirection;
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
