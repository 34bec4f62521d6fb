// The creature quirks' one state: the per-creature records, the census of
// the creatures near the head, the head and captain of this frame, the
// catching yawns and hums, the creature voices, the random generator and
// the switches. Static, zero at program start with its defaults set by one
// reset; main thread only, no allocation. The records it holds, what it
// reads each frame and the steps that run on it have their own headers,
// included here so a quirk names this one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Game/Zibbi/ZibbiVr.h"
#include "pc_port/quirks/core/quirk_frame.h"
#include "pc_port/quirks/core/quirk_records.h"
#include "pc_port/quirks/core/quirk_steps.h"

struct QuirkState {
    // Switches and the settings as the driver last saw them.
    uint8_t initialised, off, ranLastFrame;
    uint8_t noticeYouSeen, quirksSeen, eggsSeen;
    // Petting Up Close as the driver last saw it, for the census report.
    uint8_t petUpCloseSeen;
    uint32_t censusNumber;
    double clock;
    float dt, unitsPerMetre;
    pcvr::Vec3 headPosition, gazeDirection, facing;
    // The captain as the game reports him, and what is made of it.
    uint8_t statusValid;
    QuirkPlayerStatus status;
    uint8_t travelling, whistling, travellingBefore, whistlingBefore;
    float headSpeed;
    pcvr::Vec3 previousHeadRoom;
    uint8_t previousHeadSet;
    float captainSpeed, captainSmoothed;
    pcvr::Vec3 previousCaptain;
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
    pcvr::Vec3 mappingOrigin;
    float mappingYaw;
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
void bw_quirks_room_point(pcvr::Vec3 world, pcvr::Vec3& out);
// Horizontal distance in game units.
float bw_quirks_flat_distance(pcvr::Vec3 a, pcvr::Vec3 b);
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
