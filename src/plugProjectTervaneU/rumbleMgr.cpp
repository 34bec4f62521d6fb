/*
 * Reads rumble curves from a big-endian binary table and passes rumble requests to one channel per
 * player. Reset hands the channels the table, which they need before a start can work. Each update
 * first enables the channels whose captain should feel something, then either advances them or,
 * when paused or switched off, stops the motors. A start with a position is weakened by the
 * distance to each captain.
 */
#include <cmath>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "ID32.h"
#include "pc_port/platform/bytes.h"

namespace Game {

namespace {

constexpr int kMotorChannels = 4;

// A bounded big-endian reader of the curve table: every read says whether
// its bytes were there.
struct TableReader {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos = 0;

    // Compares with what is left instead of adding to pos, which could wrap. This relies on pos
    // never passing size.
    bool fits(uint64_t bytes) const { return bytes <= uint64_t(size - pos); }
    bool readInt(int32_t& out) {
        if (!fits(4)) return false;
        out = int32_t(pcplat::read_be32(data + pos));
        pos += 4;
        return true;
    }
    // Does no bounds check of its own: the caller must have asked fits for all the bytes.
    void readFloats(float* out, int count) {
        for (int i = 0; i < count; ++i, pos += 4) {
            const uint32_t bits = pcplat::read_be32(data + pos);
            // Copies the bit pattern; an assignment would convert the integer's value instead.
            std::memcpy(&out[i], &bits, 4);
        }
    }
};

void freeCurves(RumbleCurve* curves, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] curves[i].times;
        delete[] curves[i].values;
    }
    delete[] curves;
}

bool readCurve(TableReader& in, RumbleCurve& curve) {
    int32_t n = 0;
    // Both arrays must be in the file before either is made.
    if (!in.readInt(n) || n < 0 || !in.fits(uint64_t(n) * 8)) return false;
    curve.count = n;
    curve.times = new float[size_t(n)];
    curve.values = new float[size_t(n)];
    in.readFloats(curve.times, n);
    in.readFloats(curve.values, n);
    return true;
}

// The captain in a player's pool slot, or none while the slot is free.
Navi* captainOf(int player) {
    // The index must not be negative, as only the upper bound is tested.
    if (!naviMgr || player >= naviMgr->capacity || naviMgr->freeFlags[player] != 0) return nullptr;
    return naviMgr->getAt(player);
}

} // namespace

void RumbleCurveTable::clear() {
    freeCurves(curves, count);
    count = 0;
    curves = nullptr;
}

const RumbleCurve* RumbleCurveTable::get(int type) const {
    if (type < 0 || type >= count) return nullptr;
    return &curves[type];
}

// The new table is built aside and swapped in when complete, so a failed read leaves the old
// curves in use.
bool RumbleCurveTable::read(const uint8_t* data, uint32_t size) {
    TableReader in{data, size};
    int32_t n = 0;
    // A curve takes at least its count's four bytes: a larger count cannot
    // be this file's.
    if (!data || !in.readInt(n) || n < 0 || !in.fits(uint64_t(n) * 4)) return false;
    RumbleCurve* fresh = new RumbleCurve[size_t(n)];
    for (int i = 0; i < n; ++i) {
        if (!readCurve(in, fresh[i])) {
            // Curve i failed before its arrays were made, so only the ones before it are freed.
            freeCurves(fresh, i);
            return false;
        }
    }
    clear();
    curves = fresh;
    count = n;
    return true;
}

RumbleParms::RumbleParms()
    : Parameters("RumbleParms"), maxDistance(this, makeID32("p000"), "Max Distance", 750.0f, 0.0f, 1000.0f) {}

// Each manager remembers the one it replaces and gives the place back on destruction, so they must
// go in reverse order.
RumbleMgr::RumbleMgr() : mPrevious(sCurrent) {
    for (int i = 0; i < kPlayers; ++i) mChannels[i] = new RumbleChannel(i, kNodesPerChannel);
    sCurrent = this;
}

RumbleMgr::~RumbleMgr() {
    for (RumbleChannel* channel : mChannels) delete channel;
    if (sCurrent == this) sCurrent = mPrevious;
}

bool RumbleMgr::readParms(Stream& stream) { return mParms.readChecked(stream); }

bool RumbleMgr::readCurveTable(const uint8_t* data, uint32_t size) { return mCurves.read(data, size); }

void RumbleMgr::reset() {
    for (RumbleChannel* channel : mChannels) {
        channel->curves = &mCurves;
        channel->reset();
    }
}

void RumbleMgr::enableByPads() {
    // Without captains to ask, the channels keep the state they had.
    if (!naviMgr) return;
    const bool twoPlayer = gameSystem && gameSystem->isTwoPlayer();
    Navi* controlled = naviMgr->getActiveNavi();
    for (int i = 0; i < kPlayers; ++i) {
        Navi* navi = captainOf(i);
        // With two players each captain with a controller counts; otherwise only the active one.
        mChannels[i]->setEnabled(navi && navi->mController && (twoPlayer || navi == controlled));
    }
}

void RumbleMgr::update() { update(gameSystem && gameSystem->isPaused()); }

void RumbleMgr::update(bool paused) {
    // Done even when paused, so a channel that loses its captain is still switched off.
    enableByPads();
    if (!mEnabled || paused) {
        for (int i = 0; i < kMotorChannels; ++i)
            if (rumbleOutputs().motor) rumbleOutputs().motor(i, RumbleChannel::kMotorStopHard);
        // Returning before the channels age keeps their rumbles waiting to continue.
        return;
    }
    for (RumbleChannel* channel : mChannels) channel->update();
}

// The next update overwrites this as long as there is a captain manager.
void RumbleMgr::setPlayerEnabled(int player, bool on) {
    if (player >= 0 && player < kPlayers) mChannels[player]->setEnabled(on);
}

void RumbleMgr::startFor(int type, float strength, int player) {
    forPlayers(player, [&](RumbleChannel& channel) { channel.start(type, strength); });
}

void RumbleMgr::start(int type, int player) { startFor(type, 1.0f, player); }

// Returns -1 when the player has no captain.
float RumbleMgr::distanceToCaptain(const Vector3f& position, int player) {
    Navi* navi = captainOf(player);
    if (!navi) return -1.0f;
    const Vector3f d = navi->getPosition() - position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void RumbleMgr::startAt(int type, const Vector3f& position, int player) {
    const float max = mParms.maxDistance.value;
    for (int i = 0; i < kPlayers; ++i) {
        if (player != i && player != kBothPlayers) continue;
        const float distance = distanceToCaptain(position, i);
        // This also refuses a max of zero, so the division below is sound. With max 750, distance
        // 600 gives 0.2.
        if (distance < 0.0f || !(distance < max)) continue;
        mChannels[i]->start(type, (max - distance) / max);
    }
}

void RumbleMgr::stop(int type, int player) {
    forPlayers(player, [&](RumbleChannel& channel) { channel.stop(type); });
}

// Only empties the active lists; the motors hear of it in a later update.
void RumbleMgr::stopAll(int player) {
    forPlayers(player, [](RumbleChannel& channel) { channel.stopAll(); });
}

} // namespace Game
