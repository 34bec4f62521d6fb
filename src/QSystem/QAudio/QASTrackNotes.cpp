// The track's envelopes, its notes and channels, and the tick that runs its
// sequence: the playing half of the track, beside the set-up, pool, parameter
// and port half in QASTrack.cpp.
#include "QSystem/QAudio/QASTrack.h"

#include "QASTableSine.h"
#include "QASTrackShared.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASSeqParser.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "QSystem/QAudio/hooks/vr_view.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

// Sequence ticks one sub-frame may run: a tempo and timebase from the data
// far beyond any music's would otherwise hold the interrupt lock for ever.
constexpr int kTicksPerSubFrameLimit = 64;

QASLog::Budget gTickTrace{12};
QASLog::Budget gChannelTrace{200};

// The built-in envelope presets.
constexpr QASEnvelope::Entry kTableA[] = {{0, 0, 32767}, {0, 20, 0},     {0, 20, -32767},
                                          {0, 20, 0},    {0, 20, 32767}, {13, 0, 1}};
constexpr QASEnvelope::Entry kTableB[] = {{0, 0, 0},       {0, 12, 32767}, {0, 12, 0},
                                          {0, 12, -16384}, {0, 12, 0},     {13, 0, 1}};

// Each preset uses one set of rows both as its table and as its release table.
constexpr QASEnvelope::Data kPresetA{QASEnvelope::kVolume, 0.5f, {kTableA, 6}, {kTableA, 6}, 0.0f, 1.0f};
constexpr QASEnvelope::Data kPresetB{QASEnvelope::kPitch, 0.5f, {kTableB, 6}, {kTableB, 6}, 0.0f, 1.0f};

} // namespace

using QASTrackShared::gQASTrackFaultTrace;
using QASTrackShared::kDefaultEnvelope;

// ------------------------------------------------------------- envelopes

void QASTrack::setEnvPreset(int which) {
    // Presets 0 and 2 both fill envDefs[1], so the later call wins; preset 1 fills envDefs[0].
    switch (which) {
    case 1: envDefs[0] = kPresetA; break;
    case 2: envDefs[1] = kPresetA; break;
    case 0: envDefs[1] = kPresetB; break;
    default: break;
    }
}

// The table points into the track's own rows, not into the sequence data. Converting the same
// envelope and side again therefore rewrites rows that a sounding channel may still be reading.
QASEnvelope::Table QASTrack::convertTable(int def, bool release, uint32_t offset) {
    QASEnvelope::Entry* rows = seqEnvRows[def][release ? 1 : 0];
    uint32_t n = 0;
    while (n < kSeqEnvRows) {
        // The sum is made in 64 bits so that a large offset cannot wrap back into the data.
        const uint64_t at = offset + uint64_t(6) * n;
        if (!reader.holds(at, 6)) break;
        rows[n] = {int16_t(reader.readAt(at, 2)), int16_t(reader.readAt(at + 2, 2)), int16_t(reader.readAt(at + 4, 2))};
        // A row with a kind above 10 ends the table and counts as part of it: kinds 0, 0, 13 give
        // three rows. Data that ends early gives a shorter table, possibly an empty one.
        if (rows[n++].kind > 10) break;
    }
    return {rows, n};
}

void QASTrack::setEnvTable(int def, uint32_t offset, bool release) {
    QASEnvelope::Data& d = envDefs[def & 1];
    if (release)
        d.release = convertTable(def & 1, true, offset);
    else
        d.table = convertTable(def & 1, false, offset);
}

void QASTrack::resetEnvDef(int def, uint32_t target) {
    QASEnvelope::Data& d = envDefs[def & 1];
    d = kDefaultEnvelope;
    d.target = target;
    if (target == QASEnvelope::kPitch) d.offset = 1.0f;
}

// The first three rows of envTable are edited in place and the fourth is kept. The release time
// goes into no row; noteOn passes it to each new channel, and 0 leaves the channel's own setting.
void QASTrack::setSimpleEnvelope(uint16_t attack, uint16_t hold, uint16_t decay, uint16_t sustain, uint16_t release) {
    envTable[0].time = int16_t(attack);
    envTable[1].time = int16_t(hold);
    envTable[2].time = int16_t(decay);
    envTable[2].value = int16_t(sustain);
    envDefs[0] = QASEnvelope::Data{QASEnvelope::kVolume, 1.0f, {envTable, 4}, {}, 1.0f, 0.0f};
    releaseTime = release;
}

void QASTrack::writeExtFromData(uint32_t offset) {
    if (!reader.holds(offset, sizeof(QASTrackExt))) {
        reader.overrun = true;
        return;
    }
    // The record is read field by field from fixed offsets. The first four bytes are skipped, so
    // the switch and changed bits are those of a new record and the values wait until they are
    // switched on.
    QASTrackExt e{};
    auto f = [&](uint32_t at) { return std::bit_cast<float>(reader.readAt(offset + at, 4)); };
    e.volume = f(4);
    e.pitch = f(8);
    e.effectSend = f(12);
    e.surround = f(16);
    e.pan = f(20);
    e.tempo = f(24);
    for (int i = 0; i < 8; ++i) e.fir[i] = int16_t(reader.readAt(offset + 28 + 2 * i, 2));
    dataExt = e;
    // From here on the copy in the track replaces whichever record ext pointed to.
    ext = &dataExt;
}

void QASTrack::writeFirFromData(uint32_t offset) {
    if (!reader.holds(offset, 16)) {
        reader.overrun = true;
        return;
    }
    int16_t taps[8];
    for (int i = 0; i < 8; ++i) taps[i] = int16_t(reader.readAt(offset + 2 * i, 2));
    if (ext) ext->setFir(taps);
}

// ----------------------------------------------------------------- notes

bool QASTrack::checkNoteSlot(int slot) const { return slots[slot & (kSlots - 1)] == nullptr; }

void QASTrack::applyEnvRoutes(QASChannel* ch) {
    for (int i = 0; i < kEnvDefs; ++i) {
        const uint32_t r = envRoute[i];
        if (r == kNoRoute) continue;
        // The low two bits pick the channel's envelope. Bit 4 or 8 first copies the instrument's
        // envelope into envDefs, and without 8 the track's release is kept. So 5 uses envelope 1
        // with the track's release, 8 copies envelope 0 whole, and 2 puts the track's own data on
        // envelope 2.
        const int index = int(r & 3);
        QASEnvelope::Data instrument;
        if ((r & 0xc) && ch->getEnvelopeData(index, &instrument)) {
            const QASEnvelope::Table keptRelease = envDefs[i].release;
            envDefs[i] = instrument;
            if (!(r & 8)) envDefs[i].release = keptRelease;
        }
        // The channel gets an address, so later parameter moves reach a sounding note. That is
        // also why close() calls keepEnvelopesOf.
        ch->setEnvelope(index, &envDefs[i]);
    }
}

// Returns 0 when a channel was started and -1 when the note is muted or no channel was to be had.
int32_t QASTrack::noteOn(int slot, int key, int velocity, int32_t duration, uint32_t startOffset) {
    slot &= kSlots - 1;
    if ((muted && (behaviour & kMutedRefuses)) || (slotMute >> slot & 1)) return -1;
    // The old note goes before a channel is requested, so the slot ends up empty if that request
    // fails.
    if (slots[slot]) {
        slots[slot]->release(0);
        slots[slot] = nullptr;
    }
    const int bank = QASBankMgr::getBankIndex(regs[kRegInstrument] >> 8);
    const int program = regs[kRegInstrument] & 0xff;
    QASChannel* ch = noteOnHook
                         ? noteOnHook(this, bank, program, key, velocity, regs[kRegPriority])
                         : QASBankMgr::noteOn(bank, program, key, velocity, regs[kRegPriority], channelCallback, this);
    if (!ch) return -1;
    ch->setCountdown(uint32_t(duration));
    channelList.append(ch);
    slots[slot] = ch;
    ch->setStartOffset(startOffset);
    ch->setPanWeights(float(regs[kRegPanWeight0]), float(regs[kRegPanWeight0 + 1]), float(regs[kRegPanWeight0 + 2]));
    applyEnvRoutes(ch);
    if (releaseTime) ch->setReleaseSetting(releaseTime);
    return 0;
}

int32_t QASTrack::noteOff(int slot, uint16_t setting) {
    slot &= kSlots - 1;
    if (!slots[slot]) return 0;
    slots[slot]->release(setting);
    slots[slot] = nullptr;
    return 1;
}

// Gives the channel already in the slot a new pitch, volume and length without starting another.
// An empty slot gives -1.
int32_t QASTrack::gateOn(int slot, int key, int velocity, int32_t duration) {
    QASChannel* ch = slots[slot & (kSlots - 1)];
    if (!ch) return -1;
    int k = key;
    if (ch->getWaveKind() != QASChannel::kNoWaveData && ch->getWave())
        k = key + 60 - ch->getWave()->getWaveInfo()->baseKey;
    ch->setPitch(ch->getBasePitch() * QASDriver::keyPitch(k));
    const float v = float(velocity) / 127.0f;
    // Velocity acts squared: 64 gives (64 / 127)^2, about 0.25 of the instrument's volume.
    ch->setNoteVolume(v * v * ch->getInstrumentVolume());
    ch->setCountdown(uint32_t(duration));
    return 0;
}

// The owner is the track, so this must not be called for a channel whose track has been given up.
// Start-up sends the mixer set-up once and then falls through, so the voice has its volume, pitch
// and filters from the beginning.
int32_t QASTrack::channelCallback(uint32_t event, QASChannel* ch, QASDsp::TChannel* voice, void* owner) {
    auto* t = static_cast<QASTrack*>(owner);
    const QASTrackChannelParams& p = t->chParams;
    switch (event) {
    case QASChannel::kStarted:
        if (gChannelTrace.take())
            std::fprintf(stderr, "[qaudio] initialUpdateChannel upd=%p chan=%p pitch=%f vol=%f pan=%f cfg0=%04x\n",
                         static_cast<const void*>(&p), static_cast<void*>(ch), double(p.pitch), double(p.volume),
                         double(p.pan), p.mixer[0]);
        for (int i = 0; i < 6; ++i) ch->setMixConfig(i, p.mixer[i]);
        if (p.mixer[0] == QASChannel::kDspPanMode) {
            voice->syncDspVolume();
        } else {
            voice->setMixGroup(p.busMode);
            for (int i = 0; i < 6; ++i) voice->setMixControl(i, p.busBytes[i]);
        }
        ch->setCalcTypes(p.dspMix[0], p.dspMix[1], p.dspMix[2]);
        [[fallthrough]];
    case QASChannel::kUpdate:
        // A released channel keeps the last track values, so later volume or pitch moves do not
        // alter its tail.
        if (event == QASChannel::kUpdate && ch->getState() == QASChannel::kReleased) {
            bw_audio_voice_owner(voice, t);
            return 0;
        }
        ch->setTrackValues(p.volume, p.pitch, p.pan, p.effectSend, p.surround);
        for (int i = 0; i < 6; ++i) voice->setMixControlHigh(i, p.busBytes[i]);
        if (p.filterFlags & 0x20) voice->setIirFilter(p.iir);
        if (p.filterFlags & 0x1f) voice->setFirFilter(p.fir);
        voice->setFilterMode(p.filterFlags);
        voice->setFilterParam(uint16_t(p.distFilter));
        ch->scaleTrackVolume(bw_view_sound_gain(t));
        bw_audio_voice_owner(voice, t);
        return 0;
    case QASChannel::kDestroyed:
        // The channel must vanish from the slots, or a later noteOn or noteOff would release a
        // note that is gone.
        for (QASChannel*& s : t->slots)
            if (s == ch) s = nullptr;
        // close() or clearChannels() may have unlinked the channel already, so its list is
        // compared before it is removed.
        if (ch->getList() == &t->channelList) t->channelList.remove(ch);
        return 0;
    case QASChannel::kCountdownDone: ch->release(0); return 0;
    default: return 0;
    }
}

// ----------------------------------------------------------------- ticks

void QASTrack::endWithLog(const char* why) {
    // Writes the log line and nothing more; the track's state does not change here.
    if (gQASTrackFaultTrace.take())
        std::fprintf(stderr, "[qaudio] track %p ended: %s at offset %u\n", static_cast<void*>(this), why, reader.pos);
}

void QASTrack::timerStep() {
    if (intr.timerCount == 0) return;
    if (--intr.timerCount != 0) return;
    if (intr.mask >> QASTrackInterrupts::kTimer & 1) intr.pending |= 1u << QASTrackInterrupts::kTimer;
    // A repeat of 0 reloads without end. Otherwise it is the number of firings: 3 reloads twice,
    // and after the third the count stays 0, which means the timer is off.
    if (intr.timerRepeat == 0) {
        intr.timerCount = intr.timerInterval;
    } else if (--intr.timerRepeat != 0) {
        intr.timerCount = intr.timerInterval;
    }
}

void QASTrack::enterInterrupt() {
    // Handlers do not nest: requests made during one stay pending until it is over. Of several
    // due, the lowest number goes first and the others wait.
    if (reader.inHandler || !intr.enabled) return;
    const uint8_t due = intr.pending & intr.mask;
    if (!due) return;
    int n = 0;
    while (!(due >> n & 1)) ++n;
    intr.pending &= uint8_t(~(1u << n));
    reader.savedPos = reader.pos;
    // The interrupted wait is put aside, and tickBody goes on counting it down so that the
    // handler's time does not delay the main line. Setting wait to 0 lets the handler begin in
    // this same tick.
    reader.savedWait = reader.wait;
    reader.inHandler = true;
    reader.pos = intr.handlers[n];
    reader.wait = 0;
}

// The waits and the interpreter; -1 when the track has ended, 1 when the
// tick only moved the parameters.
int32_t QASTrack::tickBody() {
    // The waits and the parameter moves stand still during a hold, but changes made from outside
    // are still worked into chParams.
    if (paused && (behaviour & kPausedHolds)) {
        propagateUpdate(0);
        return 0;
    }
    // A wait of -1 lasts until slot 0 is empty, and the sequence then goes on in the same tick.
    if (reader.wait == -1) {
        if (slots[0]) {
            stepMoveParams();
            propagateUpdate(0);
            return 0;
        }
        reader.wait = 0;
        if (reader.savedWait > 0) --reader.savedWait;
    } else {
        if (reader.savedWait > 0) --reader.savedWait;
        if (reader.wait > 0) {
            // The tick that brings the count to 0 also runs the interpreter, so a wait of 3 gives
            // two idle ticks and parses in the third.
            if (--reader.wait > 0) {
                stepMoveParams();
                propagateUpdate(0);
                return 0;
            }
            // The slot is forgotten, not released. Otherwise the next noteOn would find the old
            // note there and cut it with release(0).
            if (lastLength != -1 && noteFlags == 0) slots[0] = nullptr;
        }
    }
    const int32_t result = QASSeqParser::parse(this);
    stepMoveParams();
    propagateUpdate(0);
    // A negative result ends the track, but its last parameter values have been worked out by
    // then.
    return result < 0 ? -1 : 0;
}

int32_t QASTrack::tick() {
    if (ownTempo && parent) {
        // A child at tempo 60 under a parent at 120 has ratio 0.5 and runs every second tick. The
        // ratio stops at 1, so a child cannot outrun its parent, and a parent tempo of 0 counts as
        // 1.
        float ratio = parent->tempo ? float(tempo) / float(parent->tempo) : 1.0f;
        if (ratio > 1.0f) ratio = 1.0f;
        const float x = ratio + tickAccum;
        if (x < 1.0f) {
            tickAccum = x;
            // Returning here also skips the timer and the children, so the whole branch slows
            // down.
            return 0;
        }
        tickAccum = x - 1.0f;
    }
    // Marked before enterInterrupt, so the tick handler can run in this very tick.
    if (intr.mask >> QASTrackInterrupts::kTick & 1) intr.pending |= 1u << QASTrackInterrupts::kTick;
    timerStep();
    enterInterrupt();
    // The track does not close itself; the caller does, through closeChild for a child or finish
    // for the root.
    if (tickBody() < 0) return -1;
    for (int i = 0; i < kChildren; ++i) {
        QASTrack* c = children[i];
        if (!c || c->status == kFree) continue;
        if (c->tick() == -1) closeChild(i);
    }
    return 0;
}

int32_t QASTrack::seqTimerCallback(void* userData) {
    auto* t = static_cast<QASTrack*>(userData);
    if (gTickTrace.take())
        std::fprintf(stderr, "[qaudio] seq tick track=%p state=%u tempo=%f accum=%f pc=%p\n", userData,
                     unsigned(t->status), double(t->ticksPerSubFrame), double(t->tickAccum),
                     static_cast<const void*>(t->reader.base ? t->reader.base + t->reader.pos : nullptr));
    auto finish = [t] {
        // One last update of the tree before the end. The status is checked again because closing
        // a track that is already free would queue it in the pool twice.
        t->updateTree(0);
        if (t->status != kFree) t->close();
        return -1;
    };
    if (t->status == kFree) return -1;
    if (t->status == kStopRequested) return finish();
    // The fraction left over carries on to the next sub-frame: a total of 2.5 runs two ticks and
    // leaves 0.5.
    t->tickAccum += t->ticksPerSubFrame;
    if (t->tickAccum < 1.0f) {
        // No tick is due, but changes to the outer record are taken up now and do not wait for the
        // next one.
        t->updateTree(0);
        return 0;
    }
    for (int n = 0; t->tickAccum >= 1.0f; ++n) {
        if (n == kTicksPerSubFrameLimit) { // the rest of a runaway tempo is dropped
            t->tickAccum = 0.0f;
            break;
        }
        t->tickAccum -= 1.0f;
        if (t->tick() == -1) return finish();
    }
    return 0;
}
