// The stream manager: one streamed piece at a time. It owns the interface's
// single stream handle, turns a started stream id into a file of the stream
// folder, drives the stream player through a small state machine and
// combines the handle's slots into the values each stream channel plays at.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISound.h"

class QASStreamPlayer;

// The combined values of the playing stream and what moved since.
struct QAIStreamControl {
    enum Flag : uint32_t {
        kFadeStop = 0x2,
        kChannelVolume = 0x40,
        kChannelPan = 0x80,
        kChannelSurround = 0x100,
        kChannelEffectSend = 0x800,
        kVolume = 0x40000,
        kPan = 0x80000,
        kPitch = 0x100000,
        kEffectSend = 0x200000,
        kSurround = 0x400000,
    };
    uint8_t requestBytes[2] = {};
    uint8_t pauseByte = 0;
    uint8_t spare = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.5f;
    float effectSend = 0.5f;
    float surround = 0.5f;
    uint32_t flags = 0;
    uint32_t unread = 0;
    QAIStream* handle = nullptr;
};

class QAIStreamMgr {
public:
    enum StreamState : uint32_t {
        kIdle = 0,
        kWaitingForPlayer = 1,
        kFileChosen = 2,
        kStartPlayback = 3,
        kOpened = 4,
        kPlaying = 5,
        kStopPlayer = 6,
        kClosePlayer = 7,
    };
    enum PlayerState : uint8_t { kPlayerIdle = 0, kPlayerStopSent = 1, kPlayerStopped = 2 };
    // Bit 1 of the state byte: streams are unavailable.
    static constexpr uint8_t kUnavailable = 0x2;
    static constexpr uint32_t kPathBytes = 256;

    static void init();
    static void startStream(QAISound** holder, const QAIPositionRecord* position, uint32_t id, uint32_t fadeFrames,
                            uint8_t camera, const QAISoundInfo* info);
    static void stop(QAIStream* handle, uint32_t fadeFrames);
    static void processFrame();
    static bool isUnavailable();

    static void step();
    static void prepare();
    static void request(const char* path);
    static void openEntry(int entry);
    static void applyChannelFlags();
    static void frameHook();
    static void updateParams();
    static void onPlayerStatus(uint32_t status, QASStreamPlayer* player, void* userValue);
    // The file of a stream id: false (one log line) when its number is past
    // the name table or the path would not fit the 256-byte buffer.
    static bool buildPath(uint32_t id, char (&path)[kPathBytes]);

    static void setChannelVolume(uint32_t channel, float value, uint32_t frames);
    static void setChannelPan(uint32_t channel, float value, uint32_t frames);

    static QASStreamPlayer* getPlayer();
    static uint32_t getPlayerStatus();
    static uint32_t getBlockSize();
    static uint32_t getChannelCount();
    static QAIStream* getStreamHandle();
    static QAIStreamControl* getControl();
    static void setBlockSize(uint32_t size);
    static void setChannelCount(uint32_t count);
    static uint32_t getBlockBytes(uint32_t n);
    static uint32_t getStreamState();
    static uint8_t getPlayerState();
    static int getEntry();

    static void resetForTests();
};
