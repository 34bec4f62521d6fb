/*
 * Plays one note on one DSP voice, from acquiring a slot until the channel deletes itself. play or
 * playWaiting gets the slot, which from then on drives the channel through slotCallback: startDsp
 * fills the voice record once, updateDsp refreshes volumes and pitch, and end destroys the object.
 * Start and update share one mix path, where envelopes are folded into sums, calcMix joins them
 * with the instrument and track values, and calcBusVolumes turns the result into one volume per
 * mix entry. Channel storage comes from a free list that has to be filled before the first channel
 * is created.
 */
#include "QSystem/QAudio/QASChannel.h"

#include "QASTableSine.h"

#include <cmath>
#include <cstdio>

#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASDspVoiceSlot.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"

namespace {

constexpr uint32_t kDropNoChannel = 12;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kPitchUnit = 4096.0f;
constexpr float kRearSpread = 0.34776f;
constexpr float kRearBase = 0.32612f;

QASLog::Budget gQASChannelStartTrace{8};

float sine(float x) { return qasTableSine(x); }

// NaN fails this comparison too and comes out as 0, which keeps the later casts to integer types
// in range.
float unit(float x) {
    if (!(x > 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The three base-3 digits of a calculation type (instrument, envelope,
// track); a single weighted source is added without its weight.
struct Digits {
    uint8_t d[3];
};
// Type 5 is 012 in base 3 and gives {0, 1, 2}: instrument left out, envelope added in full, track
// weighted. Anything above 26 has no three-digit form and selects no source at all.
Digits digitsOf(uint8_t type) {
    if (type > 26) return {{0, 0, 0}};
    if (type == 2) return {{0, 0, 1}};
    if (type == 6) return {{0, 1, 0}};
    if (type == 18) return {{1, 0, 0}};
    return {{uint8_t(type / 9), uint8_t(type / 3 % 3), uint8_t(type % 3)}};
}

// Bus indices of the mix entries remapped for the output mode.
int busFor(int bus, int32_t mode) {
    if (mode == QASDriver::kSurround) return bus;
    if (bus == 8) return 11;
    if (mode == QASDriver::kMono && bus == 9) return 2;
    return bus;
}

} // namespace

// ------------------------------------------------------------------ pool

QASChannelPool& QASChannelPool::channels() {
    static QASChannelPool pool;
    return pool;
}

// A free chunk keeps the pointer to the next one in its own first bytes, so that pointer has to be
// read before the caller overwrites the chunk. An empty pool gives null.
void* QASChannelPool::take() {
    void* chunk = first;
    if (!chunk) return nullptr;
    first = *static_cast<void**>(chunk);
    // give() recognises an empty list by last alone; a stale last would make it append to a chunk
    // already handed out and leave first null.
    if (!first) last = nullptr;
    --count;
    return chunk;
}

// Returned chunks join the tail while take() serves the head, so the chunks already free are
// reused before this one. The chunk must not be null, because its first bytes are written at once.
void QASChannelPool::give(void* chunk) {
    *static_cast<void**>(chunk) = nullptr;
    if (last)
        *static_cast<void**>(last) = chunk;
    else
        first = chunk;
    last = chunk;
    ++count;
}

// Interrupts stay off because the list is only half linked between the steps. A failed allocation
// ends the loop but keeps what was already added, so the pool may end up with fewer than n new
// chunks.
void QASChannelPool::addChunks(size_t size, uint32_t n) {
    const int level = pc_os_disable_interrupts();
    for (uint32_t i = 0; i < n; ++i) {
        void* chunk = QKRHeap::alloc(uint32_t(size), 4, QASKernel::getSystemHeap());
        if (!chunk) break;
        *static_cast<void**>(chunk) = first;
        first = chunk;
        if (!last) last = chunk;
        ++count;
    }
    pc_os_restore_interrupts(level);
}

// Because this is noexcept, a null return makes the new expression skip the constructor and yield
// null, so creators have to check the result. The requested size is ignored: the chunks must have
// been added with at least sizeof(QASChannel).
void* QASChannel::operator new(size_t) noexcept {
    void* chunk = QASChannelPool::channels().take();
    if (!chunk) QASHost::countDrop(kDropNoChannel);
    return chunk;
}

void QASChannel::operator delete(void* chunk) {
    if (chunk) QASChannelPool::channels().give(chunk);
}

// ------------------------------------------------------------- lifecycle

QASChannel::QASChannel(Callback callback, void* owner)
    : QSULink<QASChannel>(this), mCallback(callback), mOwner(owner) {}

// end() clears mSlot first, so the slot is released here only when the channel is deleted some
// other way while still holding one. kDestroyed is told after that, with no voice, and while the
// channel is still linked in its list.
QASChannel::~QASChannel() {
    if (mSlot) {
        mSlot->detach();
        mSlot->release();
        mSlot = nullptr;
    }
    tell(kDestroyed, nullptr);
    if (QSUPtrList* list = getList()) list->remove(this);
}

void QASChannel::setEnvelope(int index, const QASEnvelope::Data* data) { mEnvelopes[index].init(data); }

bool QASChannel::getEnvelopeData(int index, QASEnvelope::Data* out) const {
    const QASEnvelope::Data* data = mEnvelopes[index].getData();
    if (!data) return false;
    *out = *data;
    return true;
}

// Scales the weights to add up to 1: 1, 1, 2 become 0.25, 0.25, 0.5. They count only for sources
// whose calculation digit is 2.
void QASChannel::setPanWeights(float a, float b, float c) {
    const float sum = a + b + c;
    if (!(sum != 0.0f) || !std::isfinite(sum)) { // weights of nothing weigh nothing
        mPanWeights[0] = mPanWeights[1] = mPanWeights[2] = 0.0f;
        return;
    }
    mPanWeights[0] = a / sum;
    mPanWeights[1] = b / sum;
    mPanWeights[2] = c / sum;
}

void QASChannel::setKeyPitch(int key, uint32_t steps) {
    int k = key;
    // Rebases the key so that playing a wave at its own base key gives 60, the table's ratio of 1.
    // With a base key of 64, key 76 becomes 72 and plays at twice the speed.
    if (mWaveKind != kNoWaveData && mWave) k = key + 60 - mWave->getWaveInfo()->baseKey;
    const float p = QASDriver::keyPitch(k) * mBasePitch;
    if (steps) {
        // mPitch stays where it is and glideStep() moves it during the updates; with zero steps
        // the jump is immediate and a glide still running is dropped.
        mGlideTarget = p;
        mGlideSteps = steps;
    } else {
        mGlideSteps = 0;
        mPitch = p;
    }
}

// Takes over the fate of the channel: without a slot it deletes itself, so after a false result
// from play() or playWaiting() the caller must not touch the pointer again.
bool QASChannel::startOn(QASDspVoiceSlot* slot) {
    if (!slot) {
        delete this;
        return false;
    }
    mSlot = slot;
    slot->requestStart();
    mState = kPlaying;
    return true;
}

bool QASChannel::play() { return startOn(QASDspVoiceSlot::acquire(mPriority, slotCallback, this)); }
bool QASChannel::playWaiting() { return startOn(QASDspVoiceSlot::acquireWaiting(mPriority, slotCallback, this)); }

void QASChannel::release(uint16_t setting) {
    // Only the first release of a playing channel counts, so the envelopes are not released twice.
    // The note goes on sounding until envelope 0 reaches kOff in updateDsp().
    if (mState != kPlaying) return;
    if (setting) mEnvelopes[0].setReleaseSetting(setting);
    for (QASEnvelope& e : mEnvelopes)
        if (e.getData()) e.release();
    if (mSlot) mSlot->setPriority(mReleasePriority);
    mState = kReleased;
}

// Clearing mSlot keeps the destructor from releasing the slot as well. The object is gone when -1
// is returned, so callers pass the value straight on without reading a member.
int32_t QASChannel::end() {
    if (mSlot) mSlot->detach();
    mSlot = nullptr;
    delete this;
    return -1;
}

int32_t QASChannel::slotCallback(uint32_t event, QASDsp::TChannel* voice, void* owner) {
    auto* channel = static_cast<QASChannel*>(owner);
    switch (event) {
    case QASDspVoiceSlot::kStarted: return channel->startDsp(voice);
    case QASDspVoiceSlot::kUpdate: return channel->updateDsp(voice);
    case QASDspVoiceSlot::kEnded:
    case QASDspVoiceSlot::kTaken: return channel->end();
    default: return 0;
    }
}

// ------------------------------------------------------------ voice work

void QASChannel::applyEnvelope(int index, EnvelopeSums* sums) const {
    const QASEnvelope& e = mEnvelopes[index];
    if (!e.getData()) return;
    const float v = e.value();
    switch (e.getData()->target) {
    case QASEnvelope::kVolume: sums->volume *= v; break;
    case QASEnvelope::kPitch: sums->pitch *= v; break;
    // Pan envelopes are offsets from the centre: 0.5 changes nothing and 0.75 adds 0.25. Volume
    // and pitch multiply instead, so there a value of 1 is neutral.
    case QASEnvelope::kPan: sums->pan += v - 0.5f; break;
    case QASEnvelope::kEffectSend: sums->effectSend += v; break;
    case QASEnvelope::kSurround: sums->surround += v; break;
    default: break;
    }
}

QASChannel::EnvelopeSums QASChannel::sumEnvelopes() const {
    EnvelopeSums sums;
    for (int i = 0; i < kEnvelopes; ++i) applyEnvelope(i, &sums);
    return sums;
}

void QASChannel::setMixBuses(QASDsp::TChannel* voice) const {
    const int32_t mode = QASDriver::getOutputMode();
    // The high byte of a mix entry is its bus index and the low byte its volume rule. updateDsp()
    // does not repeat this step, so a new output mode alters the volumes of a sounding note but
    // not its buses.
    for (int i = 0; i < kMixEntries; ++i) voice->setMixBus(i, busFor(mMixConfig[i] >> 8, mode));
}

// A ratio of 1.0 becomes 4096. The limits are tested while the value is still a float, since
// converting an out-of-range float to an integer is undefined; NaN and negative pitches give 0.
uint32_t QASChannel::pitchWord(float pitch) {
    const float x = pitch * kPitchUnit;
    if (!(x > 0.0f)) return 0;
    if (x >= float(QASDsp::TChannel::kPitchMax)) return QASDsp::TChannel::kPitchMax;
    return uint32_t(x);
}

int32_t QASChannel::startDsp(QASDsp::TChannel* voice) {
    // Told before anything is read, so whatever the callback changes in the channel already counts
    // for this start.
    tell(kStarted, voice);
    if (mWaveKind == kWaveOfBank && mWave)
        voice->setWave(*mWave->getWaveInfo(), uint32_t(mWaveBase), mStartOffset);
    else if (mWaveKind == kNoWaveData)
        voice->setConstantSource(uint16_t(mWaveBase));
    setMixBuses(voice);
    const EnvelopeSums sums = sumEnvelopes();
    int16_t volumes[kMixEntries];
    calcMix(voice, volumes, sums);
    // The first volumes are set through the Now variant, while later updates use setMixVolume().
    for (int i = 0; i < kMixEntries; ++i) voice->setMixVolumeNow(i, volumes[i]);
    const float pitch = mPitch * sums.pitch * mTrackPitch;
    voice->setPitch(pitchWord(pitch));
    if (gQASChannelStartTrace.take())
        std::fprintf(stderr,
                     "[qaudio] initDSP cfg=%04x/%04x/%04x/%04x/%04x/%04x vols=%d/%d/%d/%d/%d/%d pitchCh=%f mod=%f "
                     "eff=%f -> %f\n",
                     mMixConfig[0], mMixConfig[1], mMixConfig[2], mMixConfig[3], mMixConfig[4], mMixConfig[5],
                     volumes[0], volumes[1], volumes[2], volumes[3], volumes[4], volumes[5], double(mTrackPitch),
                     double(mPitch), double(sums.pitch), double(pitch * kPitchUnit));
    voice->setConstantMode(mConstantMode);
    return 0;
}

void QASChannel::glideStep() {
    if (!mGlideSteps) return;
    // Dividing by the steps left gives equal moves: from 1.0 to 2.0 in 4 steps it adds 0.25 each
    // time, and the last division by 1 lands on the target.
    mPitch += (mGlideTarget - mPitch) / float(mGlideSteps);
    --mGlideSteps;
}

int32_t QASChannel::updateDsp(QASDsp::TChannel* voice) {
    // Checked before anything else, so a channel whose wave data is gone ends without another
    // update being told or computed.
    if (mWave && mWave->getWavePtr() == 0) return end();
    tell(kUpdate, voice);
    // A countdown of 3 fires on the third update and then stays at 0, which means off.
    if (mCountdown && --mCountdown == 0) tell(kCountdownDone, voice);
    EnvelopeSums sums;
    for (int i = 0; i < kEnvelopes; ++i) {
        if (!mEnvelopes[i].getData()) continue;
        mEnvelopes[i].advance();
        applyEnvelope(i, &sums);
    }
    // Envelope 0 decides how long the note lives; the others may run out without ending it.
    if (mEnvelopes[0].getData() && mEnvelopes[0].getState() == QASEnvelope::kOff) return end();
    int16_t volumes[kMixEntries];
    calcMix(voice, volumes, sums);
    glideStep();
    for (int i = 0; i < kMixEntries; ++i) voice->setMixVolume(i, volumes[i]);
    voice->setPitch(pitchWord(mPitch * sums.pitch * mTrackPitch));
    voice->setConstantMode(mConstantMode);
    return 0;
}

// ------------------------------------------------------------------ mix

float QASChannel::combinePan(uint8_t type, float instrument, float envelope, float track) const {
    const Digits d = digitsOf(type);
    const float sources[3] = {instrument, envelope, track};
    // Sources add their distance from the centre. With type 13 (digits 1, 1, 1) and 0.7, 0.5, 0.6
    // the result is 0.8. It can leave the range 0 to 1, and calcMix() clamps it.
    float pan = 0.5f;
    for (int i = 0; i < 3; ++i) {
        if (d.d[i] == 1) pan += sources[i] - 0.5f;
        if (d.d[i] == 2) pan += (sources[i] - 0.5f) * mPanWeights[i];
    }
    return pan;
}

float QASChannel::combinePlain(uint8_t type, float instrument, float envelope, float track) const {
    const Digits d = digitsOf(type);
    const float sources[3] = {instrument, envelope, track};
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (d.d[i] == 1) sum += sources[i];
        if (d.d[i] == 2) sum += sources[i] * mPanWeights[i];
    }
    return sum;
}

void QASChannel::setDspPanDirect(QASDsp::TChannel* voice, float volume, float pan, float surround,
                                 float effectSend) const {
    // Values are clamped before the casts: 0.5 becomes 63 and 1.0 becomes 127.
    voice->setDspPan(int16_t(float(QASDriver::getDspPanLevel()) * unit(volume)), uint8_t(unit(pan) * 127.5f),
                     uint8_t(unit(surround) * 127.5f), uint8_t(unit(effectSend) * 127.5f));
}

void QASChannel::calcMix(QASDsp::TChannel* voice, int16_t volumes[kMixEntries], const EnvelopeSums& sums) const {
    const float v = mNoteVolume * sums.volume * mTrackVolume;
    const int32_t mode = QASDriver::getOutputMode();
    float pan = 0.5f, surround = 0.0f;
    if (mode != QASDriver::kMono && mPanType != 0) pan = combinePan(mPanType, mInstrumentPan, sums.pan, mTrackPan);
    if (mode == QASDriver::kSurround)
        surround = combinePlain(mSurroundType, mInstrumentSurround, sums.surround, mTrackSurround);
    float send = combinePlain(mSendType, mInstrumentSend, sums.effectSend, mTrackSend);
    pan = unit(pan);
    send = unit(send);
    surround = unit(surround);
    // In this mode the voice takes its volume and position from the pan call, so the bus entries
    // are silenced to keep the note from being mixed twice.
    if (mMixConfig[0] == kDspPanMode) {
        setDspPanDirect(voice, v, pan, surround, send);
        for (int i = 0; i < kMixEntries; ++i) volumes[i] = 0;
        return;
    }
    calcBusVolumes(v, pan, send, surround, volumes);
}

void QASChannel::calcBusVolumes(float v, float pan, float effectSend, float surround,
                                int16_t volumes[kMixEntries]) const {
    // A rule that keeps g before any rule set it keeps the centre.
    float g = 0.5f;
    const float level = float(QASDriver::getMixLevel());
    for (int i = 0; i < kMixEntries; ++i) {
        const uint16_t w = mMixConfig[i];
        // An entry without a bus is silent and leaves g as the previous entry set it.
        if ((w >> 8) == 0) {
            volumes[i] = 0;
            continue;
        }
        const uint8_t b = uint8_t(w);
        float f = v;
        // The high nibble picks the first factor and the low nibble a second one; rules 4 and 8
        // upwards reuse the current g, even from an earlier entry, so the order of entries
        // matters. With pan 0.25, v 1 and level 12000, rule 0x10 gives about 4592 and rule 0x50
        // about 11086; the squares of such a pair add up to the full level squared.
        if (b >= 128) {
            f = v * sine(kQuarterTurn * g);
        } else if (b >= 16) {
            switch (b >> 4) {
            case 1:
                g = pan;
                f = v * sine(kQuarterTurn * g);
                break;
            case 2:
                g = effectSend;
                f = v * g;
                break;
            case 3:
                g = surround;
                f = v * sine(kQuarterTurn * g);
                break;
            case 4: f = v * sine(kQuarterTurn * g); break;
            case 5:
                g = 1.0f - pan;
                f = v * sine(kQuarterTurn * g);
                break;
            case 6:
                g = 1.0f - effectSend;
                f = v * g;
                break;
            default:
                g = 1.0f - surround;
                f = v * sine(kQuarterTurn * g);
                break;
            }
        }
        switch (b & 0xf) {
        case 0: break;
        case 1:
            g = pan;
            f *= sine(kQuarterTurn * g);
            break;
        case 2:
            g = effectSend;
            f *= g;
            break;
        case 3:
            g = surround;
            // The angle covers only 0.32612 to 0.67388 of the quarter turn, so the factor moves
            // between about 0.49 and 0.87 and never silences the entry. Rule 7 mirrors it, and the
            // two angles add up to the full quarter.
            f *= sine(kQuarterTurn * (kRearSpread * g + kRearBase));
            break;
        case 4: f *= sine(kQuarterTurn * g); break;
        case 5:
            g = 1.0f - pan;
            f *= sine(kQuarterTurn * g);
            break;
        case 6:
            g = 1.0f - effectSend;
            f *= g;
            break;
        case 7:
            g = 1.0f - surround;
            f *= sine(kQuarterTurn * (kRearSpread * g + kRearBase));
            break;
        default: f *= sine(kQuarterTurn * g); break;
        }
        volumes[i] = int16_t(level * unit(f));
    }
}
