// The stream player over the host's stream output, and the stream system's
// one-time set-up: the read buffer and the drive-status poll.
#include "QSystem/QAudio/QASStreamPlayer.h"

#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASKernel.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace {

struct StreamSystemState {
    uint32_t blockSize = 0;
    uint32_t channelCount = 0;
    void* readBuffer = nullptr;
    QASTaskThread* taskThread = nullptr;
    bool driveError = false;
    bool streamError = false;
};

// The state is built on the first call, so it is ready even for a caller that runs during
// start-up.
StreamSystemState& streamSystemState() {
    static StreamSystemState state;
    return state;
}

} // namespace

// Registration comes first: if the driver takes no more callbacks, the result is null and the
// stored state is untouched. The buffer holds one block plus 32 spare bytes per channel, so 2
// channels of 8192 bytes take 2 * 8224 = 16448 bytes.
void* QASStreamPlayer::initSystem(uint32_t blockSize, uint32_t channelCount) {
    if (!QASDriver::registerSubframeEndCallback(pollDrive, nullptr)) return nullptr;
    StreamSystemState& s = streamSystemState();
    s.taskThread = QASKernel::getTaskThread();
    QKRHeap* heap = QASKernel::getSystemHeap();
    s.readBuffer = heap ? QKRHeap::alloc(channelCount * (blockSize + 32), 32, heap) : nullptr;
    s.blockSize = blockSize;
    s.channelCount = channelCount;
    s.driveError = false;
    s.streamError = false;
    return s.readBuffer;
}

// Status 0 clears the error and any other status but 1 sets it. Status 1 leaves the flag as it
// was, so an earlier error stays visible until the drive reports 0.
int32_t QASStreamPlayer::pollDrive(void*) {
    const int32_t status = QASHost::driveStatus();
    StreamSystemState& s = streamSystemState();
    if (status == 0)
        s.driveError = false;
    else if (status != 1)
        s.driveError = true;
    return 0;
}

bool QASStreamPlayer::driveError() { return streamSystemState().driveError; }

void QASStreamPlayer::resetForTests() { streamSystemState() = StreamSystemState{}; }

void QASStreamPlayer::prepare(uint32_t bufferAddress, uint32_t bufferSize, StatusCallback callback, void* userValue) {
    mBufferAddress = bufferAddress;
    mBufferSize = bufferSize;
    mCallback = callback;
    mUserValue = userValue;
    mClosing = false;
    for (int c = 0; c < kMaxChannels; ++c) {
        channelVolume[c] = 1.0f;
        channelPan[c] = 0.5f;
        channelEffectSend[c] = 0.0f;
        channelSurround[c] = 0.0f;
    }
    pitch = 1.0f;
    panChanged = 0;
}

// After status 0 the player forgets its owner: no second report.
void QASStreamPlayer::report(uint32_t status) {
    // The callback is copied and the member cleared before the call, so an owner that calls
    // prepare() from inside its finish report keeps the new callback.
    StatusCallback callback = mCallback;
    if (status == kFinished) mCallback = nullptr;
    if (callback) callback(status, this, mUserValue);
}

bool QASStreamPlayer::open(int entry) {
    QASHost::streamOpen(entry);
    report(kOpened);
    return true;
}

bool QASStreamPlayer::play() {
    QASHost::streamPlay();
    // A stream the host already counts as done right after starting is reported finished here.
    if (QASHost::streamIsDone()) report(kFinished);
    return true;
}

bool QASStreamPlayer::stop() {
    QASHost::streamStop();
    // If the finish was already reported, the callback is null by now and this does nothing.
    report(kFinished);
    return true;
}

bool QASStreamPlayer::setPause(uint32_t flag) {
    // Only the low byte counts: 0x01 pauses, while 0x100 resumes.
    QASHost::streamPause((flag & 0xFF) != 0);
    return true;
}

bool QASStreamPlayer::close() {
    mClosing = true;
    QASHost::streamStop();
    report(kFinished);
    return true;
}
