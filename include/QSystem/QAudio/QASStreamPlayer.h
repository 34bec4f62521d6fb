// The stream player: the object through which the stream manager drives the
// host's stream output (open a stream file by disc entry, play, pause, stop,
// close), with two status reports back to its owner: 1 opened, 0 finished.
// The host reads and decodes the whole file; the player keeps no samples.
#pragma once

#include <cstdint>

class QASStreamPlayer {
public:
    enum Status : uint32_t { kFinished = 0, kOpened = 1 };
    static constexpr int kMaxChannels = 6;
    using StatusCallback = void (*)(uint32_t status, QASStreamPlayer* player, void* userValue);

    // Once: the read buffer and the drive poll at the end of every
    // sub-frame. Null when the sub-frame list is full (nothing reserved).
    static void* initSystem(uint32_t blockSize, uint32_t channelCount);
    static int32_t pollDrive(void* userData);
    static bool driveError();
    static void resetForTests();

    QASStreamPlayer() = default;
    QASStreamPlayer(const QASStreamPlayer&) = delete;
    QASStreamPlayer& operator=(const QASStreamPlayer&) = delete;

    void prepare(uint32_t bufferAddress, uint32_t bufferSize, StatusCallback callback, void* userValue = nullptr);
    // Reports status 1 whether or not the host could load the file.
    bool open(int entry);
    bool play();
    bool stop();
    bool setPause(uint32_t flag);
    bool close();
    bool hasCallback() const { return mCallback != nullptr; }

    // What the stream manager combines for each channel.
    float channelVolume[kMaxChannels] = {};
    float channelPan[kMaxChannels] = {};
    float channelEffectSend[kMaxChannels] = {};
    float channelSurround[kMaxChannels] = {};
    float pitch = 1.0f;
    uint8_t panChanged = 0;
    // The master volume the stream manager multiplies into the output.
    float masterVolume = 1.0f;

private:
    void report(uint32_t status);

    StatusCallback mCallback = nullptr;
    void* mUserValue = nullptr;
    bool mClosing = false;
    uint32_t mBufferAddress = 0;
    uint32_t mBufferSize = 0;
};
