// Process-wide parameters of the audio interface, set by the game's sound
// layer before the interface starts and read while it starts and plays.
#pragma once

#include <cstdint>

// Name, type and default of every plain parameter: each gets a setter
// setParam<Name> and a getter getParam<Name> that store and return it.
#define QAI_PLAIN_PARAMETERS(X)                   \
    X(CameraCount, uint32_t, 1)                   \
    X(TrackCount, uint32_t, 256)                  \
    X(TaskThreadPriority, uint8_t, 3)             \
    X(AudioThreadPriority, uint8_t, 2)            \
    X(MixLevel, float, 0.5f)                      \
    X(OutputGain, float, 1.2f)                    \
    X(SeqHandleCount, uint32_t, 8)                \
    X(SeqTrackCount, uint32_t, 32)                \
    X(SeqMoveParamCount, uint8_t, 7)              \
    X(StreamMoveParamCount, uint8_t, 7)           \
    X(SeSlotCount, int32_t, 32)                   \
    X(SeHandlesPerCategory, int32_t, 20)          \
    X(SeTableCount, int32_t, 2)                   \
    X(DipVolume, uint8_t, 40)                     \
    X(DipMoveTime, int32_t, 3)                    \
    X(StayBufferCount, int32_t, 2)                \
    X(StayHeapSize, int32_t, 0x10000)             \
    X(AutoBufferCount, int32_t, 2)                \
    X(AutoBufferSize, int32_t, 0xC000)            \
    X(AutoStopNodeCount, int32_t, 10)             \
    X(AutoStopLifetime, uint32_t, 600)            \
    X(MaxDistance, float, 5000.0f)                \
    X(VolumeNearDistance, float, 1000.0f)         \
    X(VolumeFloor, float, 0.0f)                   \
    X(DistanceMoveTime, uint8_t, 3)               \
    X(DopplerMoveTime, int32_t, 15)               \
    X(DopplerBase, float, 3200.0f)                \
    X(DistancePitchRise, float, 0.2f)             \
    X(DistanceEffectSendMax, uint16_t, 150)       \
    X(DistancePortMax, uint16_t, 12)              \
    X(SurroundFrontDistance, float, -300.0f)      \
    X(SurroundBackDistance, float, 1000.0f)       \
    X(AudioResPath, const char*, "AudioRes/")     \
    X(SeqPath, const char*, "Seqs/")              \
    X(BankPath, const char*, "Banks/")            \
    X(StreamPath, const char*, "Stream/")         \
    X(SeqArchiveName, const char*, "QaiSeqs.arc") \
    X(InitFileName, const char*, "QaiInit.aaf")   \
    X(UnreadCountA, uint32_t, 16)                 \
    X(UnreadCountB, uint32_t, 8)                  \
    X(UnreadCountC, uint32_t, 8)

struct QAIParameters {
#define QAI_FIELD(name, type, initial) type name = initial;
    QAI_PLAIN_PARAMETERS(QAI_FIELD)
#undef QAI_FIELD
    uint32_t SeqSlotCount = 8;
    float SurroundCenter = 30.0f;
    uint32_t InterfaceHeapSize = 0;
    void* InitDataPointer = nullptr;
    // The init data's size: the command walk never reads past it.
    uint32_t InitDataSize = 0;
    // The file the init data was read from, named in the lines about its
    // damage; null for data of no file.
    const char* InitDataName = nullptr;
    // The pan law of the handles; no accessors.
    float PanScale = 2.4f;
    float PanEdgeScale = 12.0f;
    float PanEdgeDistance = 1000.0f;
    float PanDepthLimit = 500.0f;
};

class QAIGlobalParameter {
public:
    // Every value in one place; tests start again from the defaults.
    static QAIParameters& values();
    static void resetForTests();

#define QAI_ACCESSORS(name, type, initial)                            \
    static void setParam##name(type value) { values().name = value; } \
    static type getParam##name() { return values().name; }
    QAI_PLAIN_PARAMETERS(QAI_ACCESSORS)
#undef QAI_ACCESSORS

    // Also makes twice as many sequence handles.
    static void setParamSeqSlotCount(uint32_t count);
    static uint32_t getParamSeqSlotCount() { return values().SeqSlotCount; }
    // Stored in the interface root; the driver gets 0, 2, or 1 for the rest.
    static void setParamSoundOutputMode(uint32_t mode);
    static void setParamSurroundCenter(uint8_t value) { values().SurroundCenter = float(value); }
    static float getParamSurroundCenter() { return values().SurroundCenter; }
    // Also switches the interface to init data held in memory; `name` is the
    // file it was read from, if any.
    static void setParamInitDataPointer(void* data, uint32_t size, const char* name = nullptr);
    static void setParamInterfaceHeapSize(uint32_t size) { values().InterfaceHeapSize = size; }
    static void setParamFlag4(bool on);
    static uint8_t getParamSeCategoryCount();
    static const char* getParamEmptyPath() { return ""; }

    // Getters nothing may call: each ends the program with its signature.
    [[noreturn]] static uint8_t getParamInitFileLoadSwitch();
    [[noreturn]] static void* getParamInitDataPointer();
    [[noreturn]] static uint32_t getParamInterfaceHeapSize();
    [[noreturn]] static uint32_t getParamSoundOutputMode();
    [[noreturn]] static bool getParamInitDataLoadOffFlag();
    [[noreturn]] static bool getParamStreamUseOffFlag();
    [[noreturn]] static bool getParamSeqEntryCancelFlag();
    [[noreturn]] static bool getParamStreamEntryCancelFlag();
};
