// The quirks' one state with its defaults, the kind and colour names, the
// event log and the one random generator every choice draws from.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Holds the single QuirkState that the quirk code shares, and the small helpers that read or
// change it. The defaults are written during static initialisation and again by
// bw_quirks_reset_for_test, which can also swap the game interface. Creature lookups go from an
// index through censusRow to a census entry, while lasting data sits in records under the same
// index. Random choices advance one stored generator state, so their results depend on the order
// of the draws. Nothing here takes a lock, so callers must not use the state from several threads
// at once.
QuirkState g_quirkState;
// Null means the default interface from bw_quirks_game_default. The pointer is not owned.
const QuirksGame* g_quirksGame = nullptr;

// Indexed by quirk kind, so the order must match the kQuirk constants. A kind added without a name
// would leave a null pointer that the range check in bw_quirks_kind_name lets through.
constexpr const char* kQuirkKindNames[kQuirkKindCount] = {"none",
                                                          "doze",
                                                          "sway",
                                                          "solo Tambrel",
                                                          "watch",
                                                          "look up",
                                                          "peek",
                                                          "twirl",
                                                          "bow to a friend",
                                                          "yawn",
                                                          "hum",
                                                          "wave back",
                                                          "half wave",
                                                          "cheer",
                                                          "jig",
                                                          "clap back",
                                                          "high five",
                                                          "delight",
                                                          "shy",
                                                          "startled",
                                                          "Tambrel party",
                                                          "worried",
                                                          "petted",
                                                          "cheer up",
                                                          "leaf spin",
                                                          "lucky twirl",
                                                          "sunset sway",
                                                          "code jig",
                                                          "tune dance",
                                                          "rainbow jig",
                                                          "startled by a shout",
                                                          "sing along",
                                                          "lean in",
                                                          "treasure party",
                                                          "bow back",
                                                          "pose"};
// Indexed by a creature's kind; gloamlet at 5 has to agree with kColourGloamlet in start.cpp.
constexpr const char* kQuirkColourNames[] = {"blue", "red", "yellow", "purple", "white", "gloamlet", "carrot"};

void setDefaults(QuirkState& st) {
    // Fields not set below start at zero, so a new field needs a line here only if zero is wrong
    // for it. The raw clear also means QuirkState must not gain members with constructors of their
    // own, such as strings or containers.
    std::memset(static_cast<void*>(&st), 0, sizeof st);
    st.dt = 1.0f / 72.0f;
    // Must not be zero, as distances are divided by it. By this default 3.5 metres is about 54.7
    // units.
    st.unitsPerMetre = 15.625f;
    st.rate = 1.0f;
    // Any value but zero works: from zero the shifts and xors in bw_quirks_random would give zero
    // forever.
    st.randomState = 1;
    // Index 0 is a valid creature, so fields holding a creature use -1 for none.
    st.heldCreature = -1;
    st.gazeNoticeTarget = -1;
    st.stareTarget = -1;
    st.stareHoldOffUntil = -1.0;
    // The clock starts at zero, so times of last events lie in the past to let their waits be over
    // already. At clock 0 this gives 100 s since the last shy reaction, well beyond the 10 s that
    // tryShy asks for; a default of 0 would block it at the start.
    st.lastShyTime = -100.0;
    st.lastBowTime = -100.0;
    st.lastSneezeTime = st.lastLuckyPetTime = -100.0;
    st.luckyTwirlUntil = -1.0;
    st.lucky.creature = -1;
    st.sunsetDay = -1;
    st.liveStart = -1.0;
    st.testPatCreature = -1;
    st.sunsetBuzzFrom = st.sunsetBuzzUntil = -100.0;
    st.eggTimers.nextSunsetCheck = st.eggTimers.nextSunsetHum = -100.0;
    st.eggTimers.nextLuckyGlow = st.eggTimers.nextLuckyChoice = -100.0;
    st.eggTimers.nextFlowerCheck = st.eggTimers.flowerLastSeen = -100.0;
    st.eggTimers.inFlowerSince = -1.0;
    st.tuneEar.lastSample = st.tuneEar.heardTime = -100.0;
    st.tuneEar.whistleEndStart = -1.0;
    st.lastLeafNearLog = -100.0;
    st.stickCode.codeTime = -100.0;
    st.stickCode.standStillStart = -1.0;
    for (QuirkLeafTaps& l : st.leafTaps) l.identity = 0xffffffffu;
    st.treasureWatch.nextPoll = -100.0;
    st.antics.lastSolo = -1000.0;
    st.antics.hourOverride = -2.0f;
    st.photo.holdStart = -1.0;
    st.photo.lastPoseTime = -100.0;
    st.photo.lastShotId = -1;
    st.hearingVoice.lastShoutTime = -100.0;
    st.hearingVoice.lastWatchTime = -100.0;
    st.gazeTrial.dancer = st.gazeTrial.neighbour = st.gazeTrial.lastStare = -1;
    st.treasureWatch.lastCount = st.treasureWatch.pendingCount = -1;
    st.armsUp.start = st.armsUp.heldHighStart = -1.0;
    st.armsUp.lastArmsCheer = st.armsUp.lastHeldCheer = -100.0;
    for (double& t : st.armsUp.swingTimes) t = -100.0;
    bw_quirks_forget_tambrel();
    st.tuneEggTime = st.codeEggTime = -100.0;
    st.peekaboo.coverStart = st.peekaboo.uncoverStart = -1.0;
    st.peekaboo.coverLastSeen = st.peekaboo.lastPeekaboo = -100.0;
    st.claps.handGap = -1.0f;
    st.claps.lastClapTime = st.claps.firstClapTime = st.claps.lastClapClap = -100.0;
    for (double& t : st.claps.closingTime) t = -100.0;
    for (double& t : st.highFives.lastThree) t = -100.0;
    for (double& t : st.highFives.colourTimes) t = -100.0;
    bw_quirks_forget_waves();
    st.hurt.lastCaptain = -1;
    st.hurt.baseline = -1.0f;
    st.hurt.lastReaction = -100.0;
    st.crouch.start = -1.0;
    st.crouch.lastReaction = -100.0;
    for (int h = 0; h < 2; ++h) st.lastBrush[h] = st.lastPunch[h] = -100.0;
    for (QuirkTwinkle& t : st.twinkles) t.start = -1.0;
    // Makes bw_quirks_entry return null for each creature until a census fills in its row.
    for (int16_t& row : st.censusRow) row = -1;
    for (QuirkRecord& r : st.records) {
        r.partner = -1;
        r.gazeSeenTime = -10.0;
        r.handWatched = -1;
        r.staredAt = -10.0;
        // Ten seconds back is enough to pass the 1.5 s touch rest right from the start.
        r.lastTouchTime = -10.0;
        r.firstTouchTime = -10.0;
        r.petVoiceStyle = -1;
        r.savedCooldown = -10.0;
    }
    for (QuirkCatch& c : st.catches) c.creature = -1;
    for (QuirkVoiceRequest& v : st.voices) v.creature = -1;
    for (double& t : st.voiceLimiter) t = -10.0;
    for (int h = 0; h < 2; ++h) {
        QuirkHand& hand = st.hands[h];
        hand.highFiveTarget = hand.leaping = -1;
        hand.offerStart = hand.lastOfferSeen = hand.offerTaken = hand.lastPointed = -10.0;
        hand.lastTouchTime = hand.lastWaveTime = hand.lastTouchEvent = hand.lastPatAnswered = -10.0;
        hand.touchCandidate = hand.touchTracked = hand.pendingKind = -1;
        hand.track.pendingCreature = -1;
        hand.track.lastPatTime = hand.track.lastStrokeTime = hand.track.refTime = -10.0;
        for (double& t : hand.track.ringTime) t = -10.0;
        st.wrist[h].lastCall = st.wrist[h].steadySince = -1.0;
        st.wrist[h].lastLookLog = -10.0;
        st.handCreature[h] = -1;
        st.handCreatureChanged[h] = -1.0;
    }
}

// The defaults set before anything runs.
const bool g_quirkDefaultsSet = [] {
    // Runs before main, after g_quirkState above it in this file. The order between source files
    // is not fixed, so setDefaults and what it calls must not rely on globals that another file
    // initialises at run time.
    setDefaults(g_quirkState);
    return true;
}();

} // namespace

QuirkState& bw_quirks_state() { return g_quirkState; }

const QuirksGame& bw_quirks_game() { return g_quirksGame ? *g_quirksGame : bw_quirks_game_default(); }

const char* bw_quirks_kind_name(int kind) { return kind >= 0 && kind < kQuirkKindCount ? kQuirkKindNames[kind] : "?"; }

const char* bw_quirks_colour_name(int colour) {
    constexpr int count = int(sizeof kQuirkColourNames / sizeof kQuirkColourNames[0]);
    return colour >= 0 && colour < count ? kQuirkColourNames[colour] : "?";
}

void bw_quirks_room_point(pcvr::Vec3 world, pcvr::Vec3& out) {
    const QuirkState& st = g_quirkState;
    // Moves the origin and scales to metres first, then turns about the vertical axis. With a yaw
    // of 90 degrees, a point 15.625 units along x from the origin becomes (1, 0, 0) and then (0,
    // 0, 1) at the default scale.
    out = (world - st.mappingOrigin) / st.unitsPerMetre;
    const float c = std::cos(st.mappingYaw), s = std::sin(st.mappingYaw);
    // Both are copied because out.x is overwritten before out.z is worked out from the old x.
    const float x = out.x, z = out.z;
    out.x = x * c - z * s;
    out.z = x * s + z * c;
}

void bw_quirks_log(const char* format, ...) {
    char message[1400];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1399 characters and still end in a null.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::printf("[VR quirks] t=%.2f %s\n", g_quirkState.clock, message);
    // Flushed per line so that the log is complete up to the last event if the program stops
    // abruptly.
    std::fflush(stdout);
}

uint32_t bw_quirks_random() {
    // A 32-bit xorshift step. From the default state 1 the first result is 270369: 1 becomes 8193,
    // the right shift adds nothing, and the last shift brings in 262176. A state other than zero
    // never turns into zero.
    uint32_t x = g_quirkState.randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    g_quirkState.randomState = x;
    return x;
}

// Uses 24 bits, which a float holds exactly. Both 0 and 1 can come out, so scaling by a count to
// get an index could land one past the end.
float bw_quirks_uniform() { return float(bw_quirks_random() & 0xFFFFFFu) / 16777215.0f; }

const QuirkCensusEntry* bw_quirks_entry(int creature) {
    if (creature < 0 || creature >= kQuirkRecords) return nullptr;
    const int row = g_quirkState.censusRow[creature];
    // The row is checked against the current count as well, so a leftover row number past the end
    // of the census gives null. The pointer leads into the census array and should not be kept
    // across a census update.
    return row >= 0 && row < g_quirkState.censusCount ? &g_quirkState.census[row] : nullptr;
}

bool bw_quirks_under_hand(int creature) {
    // An empty hand holds -1, so without the first test a creature of -1 would count as being
    // under it.
    return creature >= 0 && (g_quirkState.handCreature[0] == creature || g_quirkState.handCreature[1] == creature);
}

void bw_quirks_calm_stare(int creature) {
    if (creature < 0 || creature >= kQuirkRecords) return;
    QuirkRecord& r = g_quirkState.records[creature];
    r.stareTime = 0.0f;
    // Never shortens a wait. At clock 100 a nextShyTime of 120 stays, while 103 becomes 106.
    r.nextShyTime = std::fmax(r.nextShyTime, g_quirkState.clock + 6.0);
}

// Saves the three flags before raising the requested ones, and the destructor puts the saved
// values back. It never clears a flag, so nested scopes add up, provided they end in reverse
// order.
QuirkRelaxScope::QuirkRelaxScope(unsigned relax)
    : testMode(g_quirkState.testMode), underHand(g_quirkState.allowUnderHand), close(g_quirkState.allowClose) {
    if (relax & kRelaxTest) g_quirkState.testMode = 1;
    if (relax & kRelaxUnderHand) g_quirkState.allowUnderHand = 1;
    if (relax & kRelaxClose) g_quirkState.allowClose = 1;
}

QuirkRelaxScope::~QuirkRelaxScope() {
    g_quirkState.testMode = testMode;
    g_quirkState.allowUnderHand = underHand;
    g_quirkState.allowClose = close;
}

// Leaves out height, so a head and a creature's ground position can be compared directly.
float bw_quirks_flat_distance(pcvr::Vec3 a, pcvr::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Collects the nearest values in no particular order; capacity must be at least 1. Once full, a
// new value replaces the farthest one only if it is strictly nearer. With room for two and
// distances 3 and 5, a 4 replaces the 5, while another 5 is dropped.
void bw_quirks_keep_nearest(int* values, float* distances, int& kept, int capacity, int value, float distance) {
    int at = kept;
    if (kept == capacity) {
        at = 0;
        for (int k = 1; k < kept; ++k)
            if (distances[k] > distances[at]) at = k;
        if (distances[at] <= distance) return;
    } else {
        ++kept;
    }
    values[at] = value;
    distances[at] = distance;
}

// An insertion sort that moves both arrays together so that values and distances stay paired.
// Equal distances keep their order.
void bw_quirks_sort_nearest(int* values, float* distances, int kept) {
    for (int a = 1; a < kept; ++a)
        for (int b = a; b > 0 && distances[b] < distances[b - 1]; --b) {
            std::swap(distances[b], distances[b - 1]);
            std::swap(values[b], values[b - 1]);
        }
}

void bw_quirks_reset_for_test(const QuirksGame* game) {
    (void)g_quirkDefaultsSet;
    setDefaults(g_quirkState);
    // Only the pointer is stored, so the caller's object must outlive its use; null brings back
    // the default interface.
    g_quirksGame = game;
    bw_quirks_forget_back_to_ship();
    bw_quirks_forget_follow_log();
}
