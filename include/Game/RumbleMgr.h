// Pad rumble. The game asks for vibration by rumble type (which picks a
// strength curve) and strength; each player's channel keeps a small pool of
// request nodes, mixes the running ones every frame into one strength, pulses
// that player's motor with it and hands it to the VR hands. On the PC the
// motor commands are accepted and dropped, so the VR hands are what the
// player feels.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Parameters.h"
#include "Vector3.h"

class Controller;

namespace Game {

// One strength curve of the rumble data table: `count` rising times (seconds) and
// the strength at each.
struct RumbleData {
    int count = 0;
    float* times = nullptr;
    float* strengths = nullptr;
};

// The rumble data table, indexed by rumble type.
struct RumbleDataMgr {
    RumbleDataMgr() = default;
    ~RumbleDataMgr() { clear(); }
    RumbleDataMgr(const RumbleDataMgr&) = delete;
    RumbleDataMgr& operator=(const RumbleDataMgr&) = delete;

    int count = 0;
    RumbleData* curves = nullptr;

    void clear();

    // The type's curve, or none outside the table.
    const RumbleData* getRumbleData(int type) const;
    // The table's text: a count, then per curve its point count and, when
    // above 0, that many times and that many strengths. A negative count or
    // a text that ends before what its counts announce leaves the table
    // empty with one line, and false; a curve's count of 0 or below has no
    // points. The curves are made on the current heap.
    bool read(Stream& stream);
};

class RumbleNode final : public CNode {
public:
    RumbleNode();

    // Strength of this frame, then the clock moves on by the frame time.
    void update(float frameTime);
    bool isFinished() const;
    bool isSameLabel(int type);

    int label = -1; // the rumble type; -1 while idle
    float current = 0;
    float scale = 0;
    float elapsed = 0;
    float duration = 0;
    const RumbleData* curve = nullptr;
};

// Where a channel's output goes: the pad layer's motor control and the VR
// hands. Tests put recorders in and put the defaults back with
// resetRumbleOutputs.
struct RumbleOutputs {
    void (*motor)(int32_t channel, uint32_t command);
    void (*hands)(int channel, float strength);
};
RumbleOutputs& rumbleOutputs();
void resetRumbleOutputs();

struct RumbleChannel {
    enum MotorCommand : uint32_t { kMotorStop = 0, kMotorRumble = 1, kMotorStopHard = 2 };
    static constexpr float kMaxOnTime = 30.0f;
    static constexpr float kQuietTime = 3.0f;

    RumbleChannel(int channel_, int nodeCount);
    ~RumbleChannel();
    RumbleChannel(const RumbleChannel&) = delete;
    RumbleChannel& operator=(const RumbleChannel&) = delete;

    void reset();
    void start(int type, float strength);
    void stop(int type);
    void stopAll();
    void setEnabled(bool on);
    // One frame on the system's frame time and fixed-tick flag.
    void update();
    void update(float frameTime, bool tickDue);

    int activeCount() const;

    uint8_t enabled = 1;
    int channel;
    float pulse = 0;
    float onTime = 0;
    float offTime = 0;
    RumbleNode* active;
    RumbleNode* free;
    const RumbleDataMgr* curves = nullptr;

private:
    void motor(uint32_t command);
};

// The vibration parameter set.
class RumbleParms final : public Parameters {
public:
    RumbleParms();

    Parm<float> maxDistance;
};

class RumbleMgr : public CNode {
public:
    static constexpr const char* kParmsPath = "/user/Brassel/Rumble/rumbleParms.txt";
    static constexpr const char* kDataPath = "/user/Brassel/Rumble/rumbleData.txt";

    static constexpr int kPlayers = 2;
    static constexpr int kBothPlayers = 2;
    static constexpr int kNodesPerChannel = 8;

    RumbleMgr();
    ~RumbleMgr() override;
    RumbleMgr(const RumbleMgr&) = delete;
    RumbleMgr& operator=(const RumbleMgr&) = delete;

    // The game's requests, for whichever manager is current (nothing without
    // one). A request at a position is scaled by its closeness to the
    // player's captain.
    static void startRumble(int type, int player) {
        if (sCurrent) sCurrent->start(type, player);
    }
    static void startRumbleAt(int type, const Vector3f& position, int player) {
        if (sCurrent) sCurrent->startAt(type, position, player);
    }
    static void stopRumble(int type, int player) {
        if (sCurrent) sCurrent->stop(type, player);
    }
    static RumbleMgr* current() { return sCurrent; }

    // The parameter set and the curve table from their files (either
    // missing stops), rumble allowed.
    void create();
    // At each stage: rumble as the options say, the channels on the table.
    void init();
    // In the encyclopedia only: its pad rumbles, and distances run from the
    // point given.
    void setZukanTarget(Controller* target, const Vector3f* position);
    // Rumble allowed and the game running; otherwise every motor stops.
    bool canRumble();
    // Full strength for player 0, 1 or both (2).
    virtual void start(int type, int player);
    // Strength (max - distance) / max within the maximum distance of the
    // player's captain; nothing beyond it or without a captain.
    virtual void startAt(int type, const Vector3f& position, int player);
    void stop(int type, int player);
    void stopAll(int player);

    // Reads the parameter set (text) and the curve table; false for either
    // that could not be read whole (what was read stays).
    bool readParms(Stream& stream);
    bool readCurveTable(Stream& stream);
    // At each section start: the channels take the table and start over.
    void reset();
    // Each frame: each player's channel is on while his captain has a pad
    // (outside two-player play only the controlled captain's); both channels
    // run, or every motor stops while rumble is off or the game is paused.
    void update();
    void update(bool paused);
    // Every motor of ports 0-3 stopped.
    static void stopMotors();
    void setEnabled(bool on) { mEnabled = on; }
    void setPlayerEnabled(int player, bool on);

    RumbleParms mParms;
    RumbleDataMgr mCurves;
    RumbleChannel* mChannels[kPlayers];
    bool mEnabled = true;
    Controller* mZukanTarget = nullptr;
    const Vector3f* mZukanPosition = nullptr;

private:
    void startFor(int type, float strength, int player);
    // The channels a player selector names: its own, or both for 2.
    template <typename F>
    void forPlayers(int player, F&& f) {
        for (int i = 0; i < kPlayers; ++i)
            if (player == i || player == kBothPlayers) f(*mChannels[i]);
    }
    float distanceToCaptain(const Vector3f& position, int player);
    void enableByPads();
    // One channel on with that pad's port, or off without a pad.
    void bindChannel(int index, Controller* pad);

    RumbleMgr* mPrevious;
    inline static RumbleMgr* sCurrent = nullptr;
};

} // namespace Game
