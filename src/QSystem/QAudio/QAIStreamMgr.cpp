// The stream manager: start and stop of the one stream, the file request,
// the state machine over the stream player, and the combination of the
// handle's slots into the values the player and the host output get.
#include "QSystem/QAudio/QAIStreamMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASStreamPlayer.h"
#include "QSystem/QAudio/hooks/vr_view.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/platform/bytes.h"

namespace {

constexpr uint32_t kStreamMgrBlockSize = 10080;
constexpr uint32_t kStreamMgrChannels = 2;
constexpr uint32_t kStreamMgrBufferBlocks = 5;

QASLog::Limit sStreamMgrRefusals{16};

// Two states run side by side: streamState is what the manager wants next, and playerState is what
// the player was last told or last reported. step() brings them together once per frame.
struct StreamMgrState {
    uint32_t streamState = QAIStreamMgr::kIdle;
    uint8_t playerState = QAIStreamMgr::kPlayerIdle;
    // Entry numbers of this host start at 0, so "none" is its own mark.
    int entry = 0;
    // Tells a queued entry 0 from no entry at all; step() reads it to choose between opening a
    // file and going idle.
    bool entryWaiting = false;
    uint32_t playerStatus = 0;
    // Set by the player's kOpened status and cleared when playback starts, so a later file has to
    // report its own opening first.
    bool started = false;
    // Holds an opened stream back from playing until the control's pause byte is zero again.
    bool pausePending = false;
    // Gates frameHook(). It is down while a request is being made and after the handle is freed,
    // so no parameters are worked out for a stream that has no owner.
    bool hookInstalled = false;
    uint8_t stateByte = 0;
    QASStreamPlayer* player = nullptr;
    QASHeap* buffer = nullptr;
    QAIStream* handle = nullptr;
    QAIStreamControl* control = nullptr;
    uint32_t blockSize = kStreamMgrBlockSize;
    uint32_t channelCount = kStreamMgrChannels;
    char path[QAIStreamMgr::kPathBytes] = {};
};

StreamMgrState& streamMgr() {
    static StreamMgrState state;
    return state;
}

// Places a default-constructed T in a block from the interface allocator and passes a failed
// allocation on as null, so users of the result have to check it.
template <typename T>
T* streamMgrMake() {
    void* block = QAIBasic::allocInterface(uint32_t(sizeof(T)), 32);
    return block ? new (block) T() : nullptr;
}

void streamMgrSetEntry(int entry) {
    StreamMgrState& m = streamMgr();
    m.entry = entry;
    m.entryWaiting = true;
}

void streamMgrClearEntry() {
    StreamMgrState& m = streamMgr();
    m.entry = 0;
    m.entryWaiting = false;
}

// These are the combined values that updateParams() compares against, and a value goes to the
// player when it differs. Send and surround start at 0.5 while the handle's slots add up to 0.0,
// so the first pass with their flag raised counts as a change unless the slots happen to sum to
// 0.5.
void streamMgrResetControl(QAIStreamControl& c) {
    c.requestBytes[0] = c.requestBytes[1] = 0;
    c.volume = 1.0f;
    c.pitch = 1.0f;
    c.pan = 0.5f;
    c.effectSend = 0.5f;
    c.surround = 0.5f;
}

// Gives every slot the value that leaves the combination unchanged: 1.0 where slots are
// multiplied, 0.5 for pan, which is summed around the centre, and 0.0 for the sends that are
// added. The dirty masks must be cleared along with them, or a move of the previous stream would
// still be stepped.
void streamMgrResetHandle(QAIStream& h) {
    h.mode = QAIStream::kNormal;
    h.dirtyVolume = h.dirtyPitch = h.dirtyPan = h.dirtyEffectSend = h.dirtySurround = 0;
    h.dirtyChannelVolume = h.dirtyChannelPan = h.dirtyChannelEffectSend = h.dirtyChannelSurround = 0;
    for (QAIMoveParam& p : h.volume) p.reset(1.0f);
    for (int i = 0; i < QAIStream::kSlots; ++i) {
        h.pitch[i].reset(1.0f);
        h.pan[i].reset(0.5f);
        h.effectSend[i].reset(0.0f);
        h.surround[i].reset(0.0f);
    }
    for (int c = 0; c < QAIStream::kMaxChannels; ++c) {
        h.channelVolume[c].reset(1.0f);
        h.channelPan[c].reset(0.5f);
        h.channelEffectSend[c].reset(0.0f);
        h.channelSurround[c].reset(0.0f);
    }
    h.framesPlayed = 0;
    h.state = QAISound::kWaiting;
    h.countdown = QAISound::kStartCountdown;
}

// The handle's end, however it comes: the holder forgets it.
void streamMgrFreeHandle() {
    // The handle and control objects stay allocated for the next stream. Marking the handle kFree
    // is what lets startStream() take it without comparing priorities, and the null control handle
    // makes updateParams() return early.
    StreamMgrState& m = streamMgr();
    if (m.control) {
        m.control->handle = nullptr;
        m.control->flags = 0;
    }
    if (m.handle) {
        m.handle->state = QAISound::kFree;
        m.handle->releaseHolder();
    }
    m.hookInstalled = false;
}

// Does not call the player; it chooses the state in which step() will. In kWaitingForPlayer or
// kFileChosen the state stays as it is, and clearing the entry is enough to make step() end in
// kIdle.
void streamMgrStopNow() {
    StreamMgrState& m = streamMgr();
    if (m.streamState == QAIStreamMgr::kPlaying)
        m.streamState = QAIStreamMgr::kStopPlayer;
    else if (m.streamState == QAIStreamMgr::kStartPlayback || m.streamState == QAIStreamMgr::kOpened)
        m.streamState = QAIStreamMgr::kClosePlayer;
    streamMgrFreeHandle();
    streamMgrClearEntry();
}

// Moves every slot whose bit is set, clearing the bits of arrivals.
template <size_t N>
void streamMgrMoveSlots(QAIMoveParam (&slots)[N], uint32_t& mask) {
    for (uint32_t i = 0; i < N; ++i)
        if ((mask >> i & 1u) && slots[i].move() == 0) mask &= ~(1u << i);
}

// Slots at 0.5 and 0.5 give 0.25, and one slot at zero silences the stream whatever the others
// hold.
template <size_t N>
float streamMgrProduct(const QAIMoveParam (&slots)[N]) {
    float v = 1.0f;
    for (const QAIMoveParam& p : slots) v *= p.current;
    return v;
}

template <size_t N>
float streamMgrSum(const QAIMoveParam (&slots)[N], float around) {
    float v = around;
    for (const QAIMoveParam& p : slots) v += p.current - around;
    return std::clamp(v, 0.0f, 1.0f);
}

// Bits, so that one word per channel can gather several kinds of change before the player is
// written once.
enum StreamMgrChange : uint32_t { kChangeVolume = 1, kChangePan = 2, kChangeEffectSend = 4, kChangeSurround = 8 };

void streamMgrMarkAll(uint32_t (&changes)[QAIStream::kMaxChannels], uint32_t what) {
    for (uint32_t& c : changes) c |= what;
}

// A per-channel array's move: each channel that moved is marked.
void streamMgrMoveChannels(QAIMoveParam (&slots)[QAIStream::kMaxChannels], uint32_t& mask,
                           uint32_t (&changes)[QAIStream::kMaxChannels], uint32_t what) {
    for (int c = 0; c < QAIStream::kMaxChannels; ++c) {
        if (!(mask >> c & 1u)) continue;
        if (slots[c].move() == 0) mask &= ~(1u << c);
        // Marked on the arrival frame too, since the final value still has to reach the player.
        changes[c] |= what;
    }
}

// The volume steps of the per-frame combination.
void streamMgrCombineVolume(QAIStream& h, QAIStreamControl& c, uint32_t (&changes)[QAIStream::kMaxChannels]) {
    // The flag is also raised by a change that takes effect at once and sets no dirty bit. Such a
    // change is combined on one pass, after which the flag drops; a running move keeps it up until
    // the last dirty bit is gone.
    if (c.flags & QAIStreamControl::kVolume) {
        streamMgrMoveSlots(h.volume, h.dirtyVolume);
        const float v = streamMgrProduct(h.volume);
        if (v != c.volume) {
            c.volume = v;
            streamMgrMarkAll(changes, kChangeVolume);
        }
        if (!h.dirtyVolume) c.flags &= ~QAIStreamControl::kVolume;
    }
    if (c.flags & QAIStreamControl::kChannelVolume) {
        streamMgrMoveChannels(h.channelVolume, h.dirtyChannelVolume, changes, kChangeVolume);
        // A change at once marks every channel: its bit was never set.
        streamMgrMarkAll(changes, kChangeVolume);
        if (!h.dirtyChannelVolume) c.flags &= ~QAIStreamControl::kChannelVolume;
    }
}

} // namespace

// ---- Set-up ----

void QAIStreamMgr::init() {
    StreamMgrState& m = streamMgr();
    if (m.stateByte & kUnavailable) return;
    m.stateByte = uint8_t(m.stateByte & ~0x7u);
    m.player = streamMgrMake<QASStreamPlayer>();
    m.buffer = streamMgrMake<QASHeap>();
    QASStreamPlayer::initSystem(m.blockSize, m.channelCount);
    m.handle = QAIBasic::get() ? QAIBasic::get()->newStream() : nullptr;
    m.control = streamMgrMake<QAIStreamControl>();
    // Rounds up to a multiple of 32. The default 10080 * 2 * 5 = 100800 already is one, while a
    // block size of 10081 would give 100810 and be raised to 100832. Without an ARAM heap the
    // buffer stays unplaced and openEntry() hands over address 0.
    if (m.buffer && QASKernel::getAramHeap())
        QASHeap::alloc(m.buffer, QASKernel::getAramHeap(),
                       (m.blockSize * m.channelCount * kStreamMgrBufferBlocks + 31) & ~31u);
}

bool QAIStreamMgr::isUnavailable() { return (streamMgr().stateByte & kUnavailable) != 0; }

// ---- The file name ----

bool QAIStreamMgr::buildPath(uint32_t id, char (&path)[kPathBytes]) {
    const QAIBasic* basic = QAIBasic::get();
    const auto* table = basic ? static_cast<const uint8_t*>(basic->getStreamNameTable()) : nullptr;
    const uint32_t size = basic ? basic->getStreamNameTableSize() : 0;
    const uint32_t number = QAISoundTable::getDataNumber(id);
    const uint32_t at = 4 + 2 * number;
    if (!table || uint64_t(at) + 2 > size) {
        if (sStreamMgrRefusals.take())
            std::fprintf(stderr, "[qaudio] stream %08x: file number %u is past the name table (%u bytes)\n", id, number,
                         size);
        return false;
    }
    const uint32_t offset = pcplat::read_be16(table + at);
    // The search stops at the table's end, so a name without a terminator is refused instead of
    // being read past the data.
    const void* end = offset < size ? std::memchr(table + offset, 0, size - offset) : nullptr;
    const char* folder = QAIGlobalParameter::values().StreamPath;
    if (!folder) folder = "";
    const size_t folderLength = std::strlen(folder);
    if (!end) {
        if (sStreamMgrRefusals.take())
            std::fprintf(stderr, "[qaudio] stream %08x: the name of file %u lies outside the name table\n", id, number);
        return false;
    }
    const size_t nameLength = size_t(static_cast<const uint8_t*>(end) - (table + offset));
    // The extra byte is for the terminator, which is not part of either length.
    if (folderLength + nameLength + 1 > kPathBytes) {
        if (sStreamMgrRefusals.take())
            std::fprintf(stderr, "[qaudio] stream %08x: the name of file %u does not fit a %u-byte path\n", id, number,
                         kPathBytes);
        return false;
    }
    std::memcpy(path, folder, folderLength);
    std::memcpy(path + folderLength, table + offset, nameLength);
    path[folderLength + nameLength] = '\0';
    return true;
}

// ---- Start and stop ----

void QAIStreamMgr::startStream(QAISound** holder, const QAIPositionRecord* position, uint32_t id, uint32_t fadeFrames,
                               uint8_t camera, const QAISoundInfo* info) {
    StreamMgrState& m = streamMgr();
    if (!m.handle || !m.control) return;
    // A stream whose file cannot be named is refused before anything stops.
    char path[kPathBytes];
    if (!buildPath(id, path)) return;
    // The sound already in this holder may decide to stay; a result of 1 drops the new request.
    if (holder && *holder && (*holder)->checkReplace(id, info) == 1) return;
    const uint8_t priority = info ? info->priority : 0;
    if (m.handle->state != QAISound::kFree) {
        // Equal priority replaces the running stream. A missing info record counts as priority 0,
        // so it can displace a handle of priority 0 and no higher.
        if (priority < m.handle->getPriority()) return;
        // Must come before the handle is reset, as it detaches the old holder from the very object
        // the new stream is about to use.
        streamMgrStopNow();
    }
    streamMgrResetHandle(*m.handle);
    // Clears a pause left by the previous stream, which would otherwise hold the new one in
    // kOpened.
    m.control->pauseByte = 0;
    m.handle->control = m.control;
    m.handle->setup(holder, position, id, fadeFrames, camera, info);
    m.handle->state = QAISound::kWaiting;
    // The file is requested later, in prepare(), so the local path has to be kept in the shared
    // state.
    std::memcpy(m.path, path, kPathBytes);
    if (holder) *holder = m.handle;
}

void QAIStreamMgr::stop(QAIStream* handle, uint32_t fadeFrames) {
    StreamMgrState& m = streamMgr();
    if (!handle || handle != m.handle || handle->state == QAISound::kFree) return;
    // A fade needs a handle that is past kKept; before that the stream is ended at once even if a
    // fade was asked for. The flag set here is picked up by updateParams(), which starts the
    // volume move.
    if (fadeFrames != 0 && handle->state > QAISound::kKept) {
        m.control->flags |= QAIStreamControl::kFadeStop;
        handle->fadeTime = fadeFrames;
        return;
    }
    streamMgrStopNow();
}

// ---- The frame ----

void QAIStreamMgr::processFrame() {
    StreamMgrState& m = streamMgr();
    if (!(m.stateByte & kUnavailable)) {
        step();
        prepare();
    }
    if (m.player) {
        // A pan level of 65536 counts as 1.0, so 32768 halves the output before the other gains
        // apply.
        const float g = float(QASDriver::getDspPanLevel()) / 65536.0f * QASDriver::getOutputGain();
        const float music = bw_view_music_gain();
        const float left = m.player->masterVolume * m.player->channelVolume[0] * g * music;
        const float right = m.player->masterVolume * m.player->channelVolume[1] * g * music;
        QASHost::streamSetVolume(left, right);
    }
    // streamState is left alone here: step() leaves kPlaying after onPlayerStatus() has recorded
    // kFinished.
    if (m.streamState == kPlaying && QASHost::streamIsDone() && m.player) m.player->stop();
}

void QAIStreamMgr::prepare() {
    StreamMgrState& m = streamMgr();
    if (!m.handle || m.handle->state != QAISound::kWaiting) return;
    // Leaving kWaiting makes this run once per started stream.
    m.handle->state = QAISound::kReady;
    // Needs to precede the request and the channel flags, so that the first combination compares
    // against fresh values.
    streamMgrResetControl(*m.control);
    m.control->handle = m.handle;
    request(m.path);
    applyChannelFlags();
    // This and the hook flag are set after request(), because request() clears both.
    if (m.control->pauseByte) m.pausePending = true;
    m.hookInstalled = true;
}

// Queues the entry and moves the machine towards it from wherever it stands. A file that is open
// but not playing is closed, a playing one is stopped, and an idle machine opens the new file
// directly. In the remaining cases a change is already under way, so just the entry is replaced
// and the latest request wins.
void QAIStreamMgr::request(const char* path) {
    StreamMgrState& m = streamMgr();
    m.pausePending = false;
    m.hookInstalled = false;
    const int e = QASHost::pathToEntry(path);
    if (m.playerState == kPlayerIdle && (m.streamState == kStartPlayback || m.streamState == kOpened)) {
        // Set before the player is called, so that a finish reported from inside the call is not
        // overwritten afterwards. step() keeps to the same order.
        m.playerState = kPlayerStopSent;
        m.player->close();
        m.streamState = kWaitingForPlayer;
        streamMgrSetEntry(e);
    } else if ((m.playerState == kPlayerIdle || m.playerState == kPlayerStopped) && m.streamState == kPlaying) {
        m.playerState = kPlayerStopSent;
        m.player->stop();
        m.streamState = kWaitingForPlayer;
        streamMgrSetEntry(e);
    } else if (m.streamState == kIdle) {
        streamMgrSetEntry(e);
        openEntry(e);
        m.streamState = kOpened;
    } else {
        streamMgrSetEntry(e);
    }
}

void QAIStreamMgr::openEntry(int entry) {
    StreamMgrState& m = streamMgr();
    if (!m.player) return;
    const uint32_t address = m.buffer && m.buffer->isPlaced() ? uint32_t(m.buffer->getStart()) : 0;
    m.player->prepare(address, m.blockSize * m.channelCount * kStreamMgrBufferBlocks, onPlayerStatus);
    m.player->open(entry);
}

// Only records what the player reports. The reaction is left to step() and updateParams(), which
// run from the frame.
void QAIStreamMgr::onPlayerStatus(uint32_t status, QASStreamPlayer*, void*) {
    StreamMgrState& m = streamMgr();
    m.playerStatus = status;
    if (status == QASStreamPlayer::kFinished) m.playerState = kPlayerStopped;
    if (status == QASStreamPlayer::kOpened) m.started = true;
}

// The info flags hold four bits per channel: bit 0 pans to 0.0, bit 1 to 1.0 and bit 2 mutes.
// Flags 0x21 put channel 0 at 0.0 and channel 1 at 1.0. If both pan bits are set, bit 0 wins.
void QAIStreamMgr::applyChannelFlags() {
    StreamMgrState& m = streamMgr();
    if (!m.handle) return;
    const uint32_t flags = m.handle->getInfoFlags();
    if (flags == 0) return;
    // Keeps interrupt code from seeing some channels set and others not.
    const int level = pc_os_disable_interrupts();
    for (uint32_t c = 0; c < QAIStream::kMaxChannels; ++c) {
        const uint32_t bits = flags >> (4 * c) & 0xF;
        if (bits & 0x1)
            setChannelPan(c, 0.0f, 0);
        else if (bits & 0x2)
            setChannelPan(c, 1.0f, 0);
        if (bits & 0x4) setChannelVolume(c, 0.0f, 0);
    }
    pc_os_restore_interrupts(level);
}

void QAIStreamMgr::step() {
    StreamMgrState& m = streamMgr();
    if (m.playerState == kPlayerStopped) {
        if (m.streamState == kPlaying) {
            // The hook has to run while playerState still reads kPlayerStopped, since that is how
            // updateParams() learns of the end and frees the handle. With the two resets first,
            // the holder would keep a finished stream.
            frameHook();
            m.streamState = kIdle;
            m.playerState = kPlayerIdle;
            return;
        }
        // The player ended by itself before the requested stop was sent, so there is nothing left
        // to wait for.
        if (m.streamState == kStopPlayer) {
            m.streamState = kIdle;
            m.playerState = kPlayerIdle;
            return;
        }
        // Execution goes on into the switch, so a stream in kWaitingForPlayer advances in this
        // same frame.
        m.playerState = kPlayerIdle;
    }
    switch (m.streamState) {
    case kWaitingForPlayer:
        // Where a replacement ends up: the old stream has finished, and a queued entry leads on to
        // kFileChosen. If a stop cleared the entry in the meantime, the machine rests in kIdle.
        if (m.playerState == kPlayerIdle) m.streamState = m.entryWaiting ? kFileChosen : kIdle;
        break;
    case kFileChosen:
        if (!m.entryWaiting) {
            m.streamState = kIdle;
            break;
        }
        openEntry(m.entry);
        applyChannelFlags();
        m.streamState = kOpened;
        break;
    case kOpened:
        // Waits for the player's kOpened status; playing earlier would use a file that is not
        // ready.
        if (!m.started) break;
        // In kOpened the hook does nothing but lift the pending pause, so it must run before the
        // test below.
        frameHook();
        if (m.pausePending) break;
        m.streamState = kStartPlayback;
        [[fallthrough]];
    case kStartPlayback:
        // Runs before play() so that the initial parameters are in the player when the first sound
        // comes out.
        frameHook();
        m.player->play();
        m.started = false;
        m.streamState = kPlaying;
        break;
    case kPlaying: frameHook(); break;
    case kStopPlayer:
        m.playerState = kPlayerStopSent;
        m.player->stop();
        m.streamState = kWaitingForPlayer;
        break;
    case kClosePlayer:
        m.playerState = kPlayerStopSent;
        m.player->close();
        m.streamState = kWaitingForPlayer;
        break;
    default: break;
    }
}

void QAIStreamMgr::frameHook() {
    StreamMgrState& m = streamMgr();
    if (!m.hookInstalled || !m.handle) return;
    switch (m.streamState) {
    case kStartPlayback:
        // updateParams() ignores handles below kKept, so the state has to rise before the initial
        // values can be passed on.
        m.handle->state = QAISound::kKept;
        if (QAIBasic* basic = QAIBasic::get()) basic->setInitialParameters(m.handle);
        updateParams();
        break;
    case kPlaying:
        // The first frame after play() turns the kept handle into a playing one; from then on the
        // player's end and the fade flag are looked at.
        if (m.handle->state == QAISound::kKept) m.handle->state = QAISound::kPlaying;
        updateParams();
        break;
    case kOpened:
        if (m.control->pauseByte == 0) m.pausePending = false;
        break;
    default: break;
    }
}

// Turns the handle's slots into player values once per frame. It first deals with the stream's end
// and a requested fade, then moves and combines the parameters whose flags are up, and finally
// writes the marked channels in one block. Both ways of ending return early because the handle is
// already free by then.
void QAIStreamMgr::updateParams() {
    StreamMgrState& m = streamMgr();
    QAIStream* h = m.control ? m.control->handle : nullptr;
    if (!h || h->state < QAISound::kKept) return;
    QAIStreamControl& c = *m.control;
    if (h->state == QAISound::kPlaying || h->state == QAISound::kStartedOnce) {
        if (m.playerState == kPlayerStopped) {
            streamMgrFreeHandle();
            return;
        }
        if (h->countdown > 0) --h->countdown;
        if (c.flags & QAIStreamControl::kFadeStop) {
            // The fade uses a slot of its own, so the other volume slots keep their values while
            // the product sinks to zero. Clearing the flag below keeps the move from being
            // restarted in each frame.
            h->setVolume(0.0f, h->fadeTime, QAISound::kSlotOverride);
            h->state = QAISound::kStartedOnce;
            c.flags &= ~QAIStreamControl::kFadeStop;
        }
    }
    uint32_t changes[QAIStream::kMaxChannels] = {};
    bool pitchChanged = false;
    streamMgrCombineVolume(*h, c, changes);
    // Tested after the volume step, so it sees this frame's value. The countdown must also have
    // run out, which keeps a stream stopped right after its start alive for a few more frames. A
    // fade time of 0 does not wait for the volume.
    if (h->state == QAISound::kStartedOnce &&
        (h->volume[QAISound::kSlotOverride].current == 0.0f || h->fadeTime == 0) && h->countdown == 0) {
        m.player->stop();
        streamMgrFreeHandle();
        m.streamState = kWaitingForPlayer;
        // With no entry queued, step() goes from waiting to kIdle instead of opening a file.
        streamMgrClearEntry();
        return;
    }
    if (c.flags & QAIStreamControl::kPan) {
        streamMgrMoveSlots(h->pan, h->dirtyPan);
        const float v = streamMgrSum(h->pan, 0.5f);
        // Moves in separate slots can cancel out; an unchanged sum then leaves the player
        // untouched.
        if (v != c.pan) {
            c.pan = v;
            streamMgrMarkAll(changes, kChangePan);
        }
        if (!h->dirtyPan) c.flags &= ~QAIStreamControl::kPan;
    }
    if (c.flags & QAIStreamControl::kChannelPan) {
        streamMgrMoveChannels(h->channelPan, h->dirtyChannelPan, changes, kChangePan);
        streamMgrMarkAll(changes, kChangePan);
        if (!h->dirtyChannelPan) c.flags &= ~QAIStreamControl::kChannelPan;
    }
    if (c.flags & QAIStreamControl::kPitch) {
        streamMgrMoveSlots(h->pitch, h->dirtyPitch);
        // Pitch belongs to the whole stream, so it has its own change mark instead of the channel
        // words.
        const float v = streamMgrProduct(h->pitch);
        if (v != c.pitch) {
            c.pitch = v;
            pitchChanged = true;
        }
        if (!h->dirtyPitch) c.flags &= ~QAIStreamControl::kPitch;
    }
    if (c.flags & QAIStreamControl::kEffectSend) {
        streamMgrMoveSlots(h->effectSend, h->dirtyEffectSend);
        const float v = streamMgrSum(h->effectSend, 0.0f);
        if (v != c.effectSend) {
            c.effectSend = v;
            streamMgrMarkAll(changes, kChangeEffectSend);
        }
        if (!h->dirtyEffectSend) c.flags &= ~QAIStreamControl::kEffectSend;
    }
    if (c.flags & QAIStreamControl::kChannelEffectSend) {
        streamMgrMoveChannels(h->channelEffectSend, h->dirtyChannelEffectSend, changes, kChangeEffectSend);
        streamMgrMarkAll(changes, kChangeEffectSend);
        if (!h->dirtyChannelEffectSend) c.flags &= ~QAIStreamControl::kChannelEffectSend;
    }
    if (c.flags & QAIStreamControl::kSurround) {
        streamMgrMoveSlots(h->surround, h->dirtySurround);
        const float v = streamMgrSum(h->surround, 0.0f);
        if (v != c.surround) {
            c.surround = v;
            streamMgrMarkAll(changes, kChangeSurround);
        }
        if (!h->dirtySurround) c.flags &= ~QAIStreamControl::kSurround;
    }
    if (c.flags & QAIStreamControl::kChannelSurround) {
        streamMgrMoveChannels(h->channelSurround, h->dirtyChannelSurround, changes, kChangeSurround);
        streamMgrMarkAll(changes, kChangeSurround);
        if (!h->dirtyChannelSurround) c.flags &= ~QAIStreamControl::kChannelSurround;
    }
    bool any = pitchChanged;
    for (uint32_t w : changes) any = any || w != 0;
    if (any && m.player) {
        QASStreamPlayer& p = *m.player;
        // The player's values are written with interrupts off, so that code running from an
        // interrupt gets a matching set for all channels.
        const int level = pc_os_disable_interrupts();
        const uint32_t channels = std::min<uint32_t>(m.channelCount, QAIStream::kMaxChannels);
        for (uint32_t ch = 0; ch < channels; ++ch) {
            // A channel at 0.8 in a stream at 0.5 plays at 0.4.
            if (changes[ch] & kChangeVolume) p.channelVolume[ch] = h->channelVolume[ch].current * c.volume;
            if (changes[ch] & kChangePan) {
                p.panChanged = 1;
                // Both pans are measured from the centre, so one 0.5 is taken off again. A channel
                // at 0.0 stays at 0.0 while the stream pan is 0.5 and moves to 0.2 when the stream
                // pan is 0.7.
                p.channelPan[ch] = h->channelPan[ch].current + c.pan - 0.5f;
            }
            if (changes[ch] & kChangeEffectSend)
                p.channelEffectSend[ch] = h->channelEffectSend[ch].current + c.effectSend;
            if (changes[ch] & kChangeSurround) p.channelSurround[ch] = h->channelSurround[ch].current + c.surround;
        }
        if (pitchChanged) p.pitch = c.pitch;
        pc_os_restore_interrupts(level);
    }
    // Frames that end the stream return earlier and are not counted.
    ++h->framesPlayed;
}

// ---- Per-channel moves and accessors ----

void QAIStreamMgr::setChannelVolume(uint32_t channel, float value, uint32_t frames) {
    StreamMgrState& m = streamMgr();
    if (!m.handle || channel >= QAIStream::kMaxChannels) return;
    const uint32_t r = m.handle->channelVolume[channel].set(value, frames);
    if (r == QAIMoveParam::kMoving) m.handle->dirtyChannelVolume |= 1u << channel;
    if (r != QAIMoveParam::kUnchanged && m.control) m.control->flags |= QAIStreamControl::kChannelVolume;
}

// Follows the same scheme as the channel volume. applyChannelFlags() uses it with 0 frames to
// spread the channels to the sides.
void QAIStreamMgr::setChannelPan(uint32_t channel, float value, uint32_t frames) {
    StreamMgrState& m = streamMgr();
    if (!m.handle || channel >= QAIStream::kMaxChannels) return;
    const uint32_t r = m.handle->channelPan[channel].set(value, frames);
    if (r == QAIMoveParam::kMoving) m.handle->dirtyChannelPan |= 1u << channel;
    if (r != QAIMoveParam::kUnchanged && m.control) m.control->flags |= QAIStreamControl::kChannelPan;
}

QASStreamPlayer* QAIStreamMgr::getPlayer() { return streamMgr().player; }
uint32_t QAIStreamMgr::getPlayerStatus() { return streamMgr().playerStatus; }
uint32_t QAIStreamMgr::getBlockSize() { return streamMgr().blockSize; }
uint32_t QAIStreamMgr::getChannelCount() { return streamMgr().channelCount; }
QAIStream* QAIStreamMgr::getStreamHandle() { return streamMgr().handle; }
QAIStreamControl* QAIStreamMgr::getControl() { return streamMgr().control; }
// To fit the buffer, this and the channel count must be set before init(), which sizes the memory
// from them; openEntry() reads them again for each file.
void QAIStreamMgr::setBlockSize(uint32_t size) { streamMgr().blockSize = size; }
void QAIStreamMgr::setChannelCount(uint32_t count) { streamMgr().channelCount = count; }
uint32_t QAIStreamMgr::getBlockBytes(uint32_t n) {
    const StreamMgrState& m = streamMgr();
    // With the defaults, n = 1 gives 10080 and n = 3 gives 30240. Dividing last keeps an odd n
    // from losing half a unit.
    return m.blockSize * m.channelCount * n / 2;
}
uint32_t QAIStreamMgr::getStreamState() { return streamMgr().streamState; }
uint8_t QAIStreamMgr::getPlayerState() { return streamMgr().playerState; }
// Entry 0 is a real file, so -1 stands for nothing queued.
int QAIStreamMgr::getEntry() { return streamMgr().entryWaiting ? streamMgr().entry : -1; }

// The pointers from init() are dropped, so init() has to run again before startStream() accepts
// anything.
void QAIStreamMgr::resetForTests() {
    streamMgr() = StreamMgrState{};
    QASStreamPlayer::resetForTests();
}

// ---- The stream handle's own operations ----

namespace {

// Shared ending of the slot setters. The dirty bit asks for further steps, the control flag for a
// new combination. Without a control the value stays in the slot and no flag is raised.
void streamRaise(QAIStream& s, uint32_t r, uint32_t& dirty, uint32_t slot, uint32_t flag) {
    if (r == QAIMoveParam::kMoving) dirty |= 1u << slot;
    if (r != QAIMoveParam::kUnchanged && s.control) s.control->flags |= flag;
}

} // namespace

void QAIStream::start(uint32_t frames) {
    if (control) control->pauseByte = 0;
    fadeTime = frames;
}

void QAIStream::stop(uint32_t frames) { QAIStreamMgr::stop(this, frames); }

// A nonzero byte found by prepare() holds the stream in kOpened until a later call sets it back to
// zero.
void QAIStream::setPauseMode(uint8_t newMode) {
    if (control) control->pauseByte = newMode;
}

void QAIStream::setVolume(float value, uint32_t frames, uint8_t slot) {
    // A remainder works for any slot count, whereas the masks in the setters below need kSlots to
    // be a power of two. Either way a slot number that is too large wraps round instead of leaving
    // the array.
    const uint32_t i = slot % kVolumeSlots;
    streamRaise(*this, volume[i].set(value, frames), dirtyVolume, i, QAIStreamControl::kVolume);
}

void QAIStream::setPan(float value, uint32_t frames, uint8_t slot) {
    const uint32_t i = slot & (kSlots - 1);
    streamRaise(*this, pan[i].set(value, frames), dirtyPan, i, QAIStreamControl::kPan);
}

// Slots multiply, so 1.0 is the value that takes a slot out of the result again.
void QAIStream::setPitch(float value, uint32_t frames, uint8_t slot) {
    const uint32_t i = slot & (kSlots - 1);
    streamRaise(*this, pitch[i].set(value, frames), dirtyPitch, i, QAIStreamControl::kPitch);
}

void QAIStream::setEffectSend(float value, uint32_t frames, uint8_t slot) {
    const uint32_t i = slot & (kSlots - 1);
    streamRaise(*this, effectSend[i].set(value, frames), dirtyEffectSend, i, QAIStreamControl::kEffectSend);
}

void QAIStream::setSurround(float value, uint32_t frames, uint8_t slot) {
    const uint32_t i = slot & (kSlots - 1);
    streamRaise(*this, surround[i].set(value, frames), dirtySurround, i, QAIStreamControl::kSurround);
}
