// The timing probe: how fast the game really runs against the console's
// tick. `timing_probe_frame` (include/hooks/automation.h) runs it once per
// system frame; this header is its inside, split so that the statistics can
// be driven without a game: the game's side (timing_probe_game.cpp) reads
// the frame and the creatures into `FrameFacts` and `Sighting`s, the core
// (timing_probe.cpp) keeps the statistics and prints the "[rate]" lines and
// the "[rate-table]" report. Main thread only, except the sound count.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace timing_probe {

// Kinds of the statistics' keys (kind x 2^24 + sub-key).
enum class Kind : std::uint32_t {
    Captain = 1,
    Zibbi = 2,
    Enemy = 3,
    ZibbiAnim = 4,
    CaptainAnim = 5,
    Pellet = 6,
    EnemyState = 7,
};

constexpr std::uint64_t key(Kind kind, std::uint64_t sub) { return (std::uint64_t(kind) << 24) + sub; }

// The sound list's size: ids past it are counted, not tallied.
constexpr std::uint32_t kSoundListSize = 2048;

// The switches, read once.
// (BRIMWATER_TIMING itself is read by the entry points.)
struct Switches {
    float flickAt = -1.0f; // BRIMWATER_TIMING_FLICK
    float slopeAt = -1.0f; // BRIMWATER_TIMING_SLOPE
    int slopeSlip = 0;     // BRIMWATER_TIMING_SLOPE_SLIP
    bool slopeSlipGiven = false;
    bool slopeIdle = false; // BRIMWATER_TIMING_SLOPE_IDLE
    float carryAt = -1.0f;  // BRIMWATER_TIMING_CARRY
};
// "1" as the first character turns a flag on.
bool flagOn(const char* value);
Switches readSwitches();

// What the game's side tells the core about the frame that just ended.
struct FrameFacts {
    bool counted = false;   // neither a re-shown image nor a held cutscene frame
    float frameTime = 0.0f; // the system's frame time (game seconds)
    bool consoleTick = false;
    int mode = 0;          // the play-mode classifier's answer
    bool managers = false; // the game system, captain and Zibbi managers exist
    std::uint32_t retrace = 0;
    double wallSeconds = 0.0;
};

// One animation slot's reading.
struct AnimReading {
    int id = -1;
    float frame = 0.0f;
};

// One tracked object seen this frame.
struct Sighting {
    const void* object = nullptr;
    float x = 0.0f, z = 0.0f;
    int state = -1; // the state id (enemies: their own)
    int type = 0;   // enemies: the enemy type id; pellets: the total carry power
    bool carried = false;
    int anims = 0; // readings used in `anim`
    AnimReading anim[2];
};

// One live emitter.
struct EmitterReading {
    const void* emitter = nullptr;
    std::uint32_t resource = 0;
    std::uint32_t ticks = 0;
    std::uint32_t particles = 0;
    std::uint32_t children = 0;
};

// The creatures and emitters of a frame of play.
struct World {
    bool haveCaptain = false;
    Sighting captain;
    std::vector<Sighting> zibbis;
    std::vector<Sighting> enemies;
    std::vector<Sighting> pellets;
    std::vector<EmitterReading> emitters;
    float hour = -1.0f; // the time of day; -1 without a time manager
};

struct AnimSlot {
    int id = -1;
    float lastFrame = 0.0f;
    double began = 0.0;
};

struct CreatureRecord {
    std::uint32_t stamp = 0;
    bool first = true;
    float x = 0.0f, z = 0.0f;
    int state = -2;
    double stateBegan = 0.0;
    bool hasSample = false;
    float sampleX = 0.0f, sampleZ = 0.0f;
    double sampleTime = 0.0;
    std::uint64_t sampleSub = 0;
    AnimSlot anim[2];
};

struct EmitterRecord {
    std::uint32_t stamp = 0;
    std::uint32_t resource = 0;
    double start = 0.0;
    std::uint32_t lastTicks = 0;
    std::uint32_t maxTicks = 0;
};

// The slope creep test: 0 idle, 1 placed, 2 measuring the creep, 3 done.
struct SlopeTest {
    int state = 0;
    float x = 0.0f, z = 0.0f;
    double placedAt = 0.0;
    float grade = 0.0f;
    float slide = -1.0f;
    float creep = -1.0f;
    double creepTime = 0.0;
    bool markTaken = false;
    float markX = 0.0f, markZ = 0.0f;
    double markT = 0.0;
    double nextTrace = 0.0;
};

struct CountTime {
    long n = 0;
    double seconds = 0.0;
};
struct AmountTime {
    double amount = 0.0;
    double seconds = 0.0;
};

// The whole run's record.
struct Probe {
    bool playing = false;
    double t = 0.0;
    double nextLine = 1.0;
    double nextTable = 5.0;
    double wallStart = -1.0;
    double lineWall = 0.0; // wall seconds since the start, at the last counted frame
    // out of play: the one-second window
    int windowMode = -1;
    double windowStart = -1.0;
    long windowCalls = 0, windowUpdates = 0, windowTicks = 0;
    double windowGame = 0.0;
    // the line's and the run's counters
    int lineUpdates = 0, lineTicks = 0, lineSounds = 0;
    long runUpdates = 0, runTicks = 0;
    // the clock span (hours, game seconds)
    float spanFirstHour = -1.0f, spanLastHour = -1.0f;
    double spanFirstT = -1.0, spanLastT = -1.0;
    bool rebaseSpan = true;
    std::uint32_t stamp = 0;
    CreatureRecord captain;
    std::unordered_map<const void*, CreatureRecord> zibbis, enemies, pellets;
    std::unordered_map<const void*, EmitterRecord> emitters;
    int emittersNow = 0, particlesNow = 0;
    float captainX = 0.0f, captainZ = 0.0f;
    std::map<std::uint64_t, CountTime> states;
    std::map<std::uint64_t, AmountTime> moves;
    std::map<std::uint64_t, std::vector<float>> walkSpeeds;
    std::map<std::uint64_t, AmountTime> playback;
    std::map<std::uint64_t, CountTime> segments;
    std::map<std::uint32_t, CountTime> lives;
    std::map<std::uint32_t, AmountTime> ticks;
    std::map<std::uint32_t, long> sounds;
    bool flickDone = false;
    SlopeTest slope;
    bool carryDone = false;
};

// The sound ids started since the last frame of the probe.
struct SoundList {
    std::uint32_t ids[kSoundListSize] = {};
    std::uint32_t count = 0; // every start, also those past the list
};

// Where the lines go (stdout by default; tests catch them).
using Printer = std::function<void(const std::string&)>;

// The core: one frame of the probe, given what the game's side read. `world`
// is asked for only on an update frame in play. The experiments run through
// `experiments` (may be empty) after the sound tally, in play.
void frame(Probe& probe, SoundList& sounds, const FrameFacts& facts, const std::function<const World&()>& world,
           const std::function<void(Probe&)>& experiments, const Printer& print);

// The statistics of one frame of play: every tracked creature, pellet and
// emitter, then the second's line and the five seconds' table when due.
void update(Probe& probe, double dt, const World& world, const Printer& print);

void recordState(Probe& probe, CreatureRecord& record, Kind kind, std::uint64_t state, bool first);
void recordMotion(Probe& probe, CreatureRecord& record, Kind kind, std::uint64_t sub, float x, float z, double dt,
                  bool first, float threshold);
void recordAnimation(Probe& probe, AnimSlot& slot, Kind kind, std::uint64_t base, int id, float frame, double dt,
                     bool first);
void recordEmitterEnd(Probe& probe, const EmitterRecord& record);

// The cumulative report.
void printTable(const Probe& probe, const Printer& print);

// The ground's height or grade at (x, z).
using GroundFn = std::function<float(float x, float z)>;

// The slope search: rings of 20 units round (x, z), out to 1600, each of
// 8 x its number points from angle 0; the first point whose grade lies in
// the band (wider with a slip code given), whose triangle has the wanted
// slip code (-1 none), whose grade 12 units each way is within 0.08, and
// where nothing lives near.
struct SlopeQuery {
    float x = 0.0f, z = 0.0f;
    bool slipGiven = false;
    int slip = 0;
    GroundFn grade;
    std::function<int(float x, float z)> slipAt;
    std::function<bool(float x, float z)> quiet;
};
bool findSlope(const SlopeQuery& query, float& outX, float& outZ, float& outGrade);

// A loose treasure the carry test may pick.
struct TreasureCandidate {
    int min = 0;
    std::string name;
};
// The one with the largest minimum of carriers the squad can lift, ties to
// the name that sorts first; -1 when none.
int pickTreasure(const std::vector<TreasureCandidate>& candidates, int squad);
// Open ground for the carry test: rings 400 to 260 units round the ship, 16
// directions each, flat (grade under 0.2) and without a step over 7 units
// along the straight way home, sampled every 20 units.
bool findOpenGround(float shipX, float shipZ, const GroundFn& height, const GroundFn& grade, float& outX, float& outZ);
// The slope and carry tests of a frame of play (timing_probe_experiments.cpp).
void runExperiments(Probe& probe, const Switches& switches, const Printer& print);
// Every live enemy's ground position.
void forEachLiveEnemy(const std::function<void(float x, float z)>& visit);

// Test-only: the switch as if read, and the sound starts counted since the
// last frame (their count; the ids the list holds into `ids`), taken away.
void setOnForTest(bool on);
std::uint32_t takeSoundsForTest(std::vector<std::uint32_t>& ids);

} // namespace timing_probe

// The ground's slope at (x, z): the height's change over 12 units each way.
float timing_slope_grade(float x, float z);
