/*
 * Loads the rumble parameters and curves from text files and decides which pad feels which rumble.
 * Create reads the files, init applies the saved option, and reset hands the channels the curve
 * table they need before a start can work. Each update binds channels to pads first and then
 * advances them, so motor commands go to the current port. Starts go to the channels of the chosen
 * players, weakened by distance if they have a position; an encyclopedia target sends them to
 * channel 0 instead.
 */
#include <cmath>
#include <cstdio>

#include "Controller.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/TextFileLoad.h"
#include "ID32.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr const char* kRumbleMgrSource = "plugProjectBrasselU/RumbleMgr";
constexpr int kDataNoneLine = 440;
// A channel takes the port of its pad, so stopping covers ports 0 to 3 whichever ones are bound.
constexpr int kMotorChannels = 4;
// In the encyclopedia a rumble is felt up to 1000 units from the specimen,
// twice as strong as in play.
constexpr float kZukanRange = 1000.0f;
constexpr float kZukanStrength = 2.0f;

// Entries that were never filled must hold null pointers, for which delete does nothing.
void freeCurves(RumbleData* curves, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] curves[i].times;
        delete[] curves[i].strengths;
    }
    delete[] curves;
}

// Every value the counts announce must be there: reading past the text's
// end would stop the program.
bool readFloats(Stream& stream, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!textTokenFollows(stream)) return false;
        out[i] = stream.readFloat();
    }
    return true;
}

// A count of zero or less is a valid empty curve. On failure the arrays may already be made and
// belong to the curve, so the caller must free this entry too.
bool readCurve(Stream& stream, RumbleData& curve) {
    if (!textTokenFollows(stream)) return false;
    const int32_t n = stream.readInt();
    if (n <= 0) return true;
    // Each value takes at least a byte and its space.
    const int64_t left = streamBytesLeft(stream);
    // The last value needs no space after it: with 9 bytes left a count of 5 passes and 6 is
    // refused before anything is allocated. A negative size skips the test. Missing strengths are
    // found later, by readFloats.
    if (left >= 0 && int64_t(n) * 2 > left + 1) return false;
    curve.count = n;
    curve.times = new float[size_t(n)];
    curve.strengths = new float[size_t(n)];
    return readFloats(stream, curve.times, n) && readFloats(stream, curve.strengths, n);
}

// The captain in a player's pool slot, or none while the slot is free.
Navi* captainOf(int player) {
    // Only the upper bound is tested, so the player index must not be negative.
    if (!naviMgr || player >= naviMgr->capacity || naviMgr->freeFlags[player] != 0) return nullptr;
    return naviMgr->getAt(player);
}

bool gameRunning() { return gameSystem && !gameSystem->mIsFrozen && !gameSystem->isFullyPaused(); }

// A text file through the disc into a temporary buffer, read, and freed.
template <typename Read>
void readFile(const char* path, int line, const char* missing, Read&& read) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, nullptr, 2, 0, nullptr, &size);
    if (!file) QUTException::panic(kRumbleMgrSource, line, "%s", missing);
    RamStream stream(file, int(size));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    if (!read(stream))
        std::printf("[Rumble] \"%s\" is cut short or damaged\n", path);
    else
        noteNumberlessValues(path, stream);
    // The stream reads straight from this buffer, so it is freed only after the last use of the
    // stream.
    QKRHeap::free(file, nullptr);
}

} // namespace

// Playing nodes point into this array, so the table may be replaced only while no rumble that uses
// it is active.
void RumbleDataMgr::clear() {
    freeCurves(curves, count);
    count = 0;
    curves = nullptr;
}

// Null sends the channel to its flat strengths. An empty curve inside the table is still returned,
// so its rumble ends at once and does not use them.
const RumbleData* RumbleDataMgr::getRumbleData(int type) const {
    if (type < 0 || type >= count) return nullptr;
    return &curves[type];
}

// A count the file cannot hold, or values it lacks, would read garbage as
// curves: the table is better empty, with its built-in strengths.
bool RumbleDataMgr::read(Stream& stream) {
    clear();
    const int32_t n = textTokenFollows(stream) ? stream.readInt() : -1;
    const int64_t left = streamBytesLeft(stream);
    if (n < 0 || (left >= 0 && int64_t(n) * 2 > left + 1)) {
        std::printf("[Rumble] rumble data: %d types is not a count of this file: no curves\n", n);
        return false;
    }
    if (n == 0) return true;
    RumbleData* fresh = new RumbleData[size_t(n)];
    for (int i = 0; i < n; ++i) {
        if (!readCurve(stream, fresh[i])) {
            // One more than the finished curves, because the failed one may already own arrays.
            freeCurves(fresh, i + 1);
            std::printf("[Rumble] rumble data ends inside type %d of %d: no curves\n", i, n);
            return false;
        }
    }
    // Published only when every curve was read, so a half-read table is never visible.
    curves = fresh;
    count = n;
    return true;
}

RumbleParms::RumbleParms()
    : Parameters("RumbleParms"), maxDistance(this, makeID32("rrdm"), "Max Distance", 750.0f, 0.0f, 1000.0f) {}

// Managers form a chain through mPrevious, a plain pointer, so they must be destroyed newest
// first.
RumbleMgr::RumbleMgr() : mPrevious(sCurrent) {
    name = "RumbleMgr";
    for (int i = 0; i < kPlayers; ++i) mChannels[i] = new RumbleChannel(i, kNodesPerChannel);
    sCurrent = this;
}

RumbleMgr::~RumbleMgr() {
    for (RumbleChannel* channel : mChannels) delete channel;
    if (sCurrent == this) sCurrent = mPrevious;
}

void RumbleMgr::create() {
    readFile(kParmsPath, __LINE__, "rumble parameter none\n", [this](Stream& s) { return readParms(s); });
    readFile(kDataPath, kDataNoneLine, "rumble data none\n", [this](Stream& s) { return readCurveTable(s); });
    mEnabled = true;
    mZukanTarget = nullptr;
    mZukanPosition = nullptr;
}

void RumbleMgr::init() {
    CommonSaveData* options = sys ? sys->getCommonSaveData() : nullptr;
    // Without a system or save data to ask, rumble is on.
    mEnabled = !options || options->rumble != 0;
    mZukanTarget = nullptr;
    mZukanPosition = nullptr;
    reset();
}

// Only the pointer to the position is kept and startAt reads it on each call, so the vector must
// live until it is replaced or init clears it.
void RumbleMgr::setZukanTarget(Controller* target, const Vector3f* position) {
    if (gameSystemMode() != GAME_MODE_ENCYCLOPEDIA) QUTException::panic(kRumbleMgrSource, __LINE__, "not zukan mode\n");
    mZukanTarget = target;
    mZukanPosition = position;
}

bool RumbleMgr::readParms(Stream& stream) { return mParms.readChecked(stream); }

bool RumbleMgr::readCurveTable(Stream& stream) { return mCurves.read(stream); }

void RumbleMgr::reset() {
    for (RumbleChannel* channel : mChannels) {
        channel->curves = &mCurves;
        channel->reset();
    }
}

// Goes past the channels to the motors, so active nodes and enabled flags stay as they were.
void RumbleMgr::stopMotors() {
    for (int i = 0; i < kMotorChannels; ++i)
        if (rumbleOutputs().motor) rumbleOutputs().motor(i, RumbleChannel::kMotorStopHard);
}

// Not a plain query: while the game is not running it also stops the motors.
bool RumbleMgr::canRumble() {
    if (gameRunning()) return mEnabled;
    stopMotors();
    return false;
}

void RumbleMgr::bindChannel(int index, Controller* pad) {
    RumbleChannel& channel = *mChannels[index];
    // Off first, on the port it had, so its own motor is the one stopped.
    channel.setEnabled(pad != nullptr);
    // Without a pad the channel keeps its last port.
    if (pad) channel.channel = pad->getPort();
}

// Two players each feel their own captain; in story play only the one in
// control, and in the encyclopedia its own pad.
void RumbleMgr::enableByPads() {
    const bool bothPlayers = (gameSystem && gameSystem->isTwoPlayer()) || rules_coop_two_captains();
    // Two captains in play take precedence over an encyclopedia target.
    if (bothPlayers || !mZukanTarget) {
        Navi* controlled = naviMgr ? naviMgr->getActiveNavi() : nullptr;
        for (int i = 0; i < kPlayers; ++i) {
            Navi* navi = captainOf(i);
            // The active captain is looked up again on each call, so in story play the rumble
            // follows a switch of captain.
            const bool feels = navi && navi->mController && (bothPlayers || navi == controlled);
            bindChannel(i, feels ? navi->mController : nullptr);
        }
        return;
    }
    bindChannel(0, mZukanTarget);
}

void RumbleMgr::update() { update(!gameRunning()); }

void RumbleMgr::update(bool paused) {
    // The channels are not advanced here, so a rumble cut off by a pause goes on from the same
    // point afterwards.
    if (!mEnabled || paused) {
        stopMotors();
        return;
    }
    enableByPads();
    // Must agree with the choice in enableByPads, or channels would be advanced that were not
    // bound this frame.
    const bool zukanOnly = mZukanTarget && !((gameSystem && gameSystem->isTwoPlayer()) || rules_coop_two_captains());
    if (zukanOnly) {
        mChannels[0]->update();
        return;
    }
    for (RumbleChannel* channel : mChannels) channel->update();
}

// Holds only until an update binds this channel again, which sets the flag anew.
void RumbleMgr::setPlayerEnabled(int player, bool on) {
    if (player >= 0 && player < kPlayers) mChannels[player]->setEnabled(on);
}

void RumbleMgr::startFor(int type, float strength, int player) {
    forPlayers(player, [&](RumbleChannel& channel) { channel.start(type, strength); });
}

void RumbleMgr::start(int type, int player) {
    if (!mEnabled) return;
    if (mZukanTarget) {
        mChannels[0]->start(type, 1.0f);
        return;
    }
    startFor(type, 1.0f, player);
}

// A negative result means there is no captain, so callers must test for it before comparing with a
// range.
float RumbleMgr::distanceToCaptain(const Vector3f& position, int player) {
    Navi* navi = captainOf(player);
    if (!navi) return -1.0f;
    const Vector3f d = navi->getPosition() - position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void RumbleMgr::startAt(int type, const Vector3f& position, int player) {
    if (!mEnabled) return;
    if (mZukanPosition) {
        const Vector3f d = *mZukanPosition - position;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Strength can exceed 1 here: at distance 250 it is 0.75 * 2 = 1.5, and at 500 it is 1.
        if (distance < kZukanRange) mChannels[0]->start(type, (kZukanRange - distance) / kZukanRange * kZukanStrength);
        return;
    }
    const float max = mParms.maxDistance.value;
    for (int i = 0; i < kPlayers; ++i) {
        if (player != i && player != kBothPlayers) continue;
        const float distance = distanceToCaptain(position, i);
        // What passes has 0 <= distance < max, so max is above zero in the division below. With
        // max 750, distance 250 gives about 0.67.
        if (distance < 0.0f || !(distance < max)) continue;
        mChannels[i]->start(type, (max - distance) / max);
    }
}

void RumbleMgr::stop(int type, int player) {
    forPlayers(player, [&](RumbleChannel& channel) { channel.stop(type); });
}

// Works with rumble switched off too. The nodes leave at once, but the motor gets its stop from a
// later update.
void RumbleMgr::stopAll(int player) {
    forPlayers(player, [](RumbleChannel& channel) { channel.stopAll(); });
}

} // namespace Game
