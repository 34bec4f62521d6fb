// The root of the audio interface: sets the audio library up, runs its
// frame on the main thread, starts every sound by its 32-bit id through the
// manager of the id's kind, and fades everything out for a reset or quit.
#pragma once

#include <atomic>
#include <cstdint>

#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class QKRHeap;
class QKRArchive;
class QASTrack;
struct QAIAutoStopNode;

struct QAICamera {
    const pc_vec3* position;
    const pc_vec3* second;
    const float (*view)[4];
};

// The init data's effect line configuration, converted to host order.
struct QAIDspEffectLine {
    uint8_t enable;
    uint8_t pad0;
    uint16_t busA;
    uint16_t volumeA;
    uint16_t busB;
    uint16_t volumeB;
    uint16_t unread;
    uint32_t length;
    int16_t taps[8];
};
static_assert(sizeof(QAIDspEffectLine) == 32);

// The output mode and init mode live beside the root, so that the sound
// layer may set them before the root exists.
void qaiStoreOutputMode(uint8_t mode);
void qaiStoreInitMode(uint8_t mode);

class QAIBasic {
public:
    enum InitMode : uint8_t { kInitFromFile = 2, kInitInMemory = 4 };
    enum Flag : uint8_t { kSkipUserInit = 0x1, kNoSequences = 0x2, kNoStreams = 0x4, kStoredOnly = 0x10 };
    enum Shutdown : uint8_t { kRunning = 0, kFading = 1, kSoundsStopped = 2, kFinished = 3 };
    enum class AudioThreadAtEnd : bool { KeepRunning = false, Stop = true };
    enum Command : uint32_t {
        kCmdEnd = 0,
        kCmdInfoTable = 1,
        kCmdBankList = 2,
        kCmdWaveList = 3,
        kCmdIgnored = 4,
        kCmdStreamNames = 5,
        kCmdCategoryTables = 6,
        kCmdDspLines = 7,
        kCmdKeptBlock = 8,
    };
    static constexpr int kEffectLines = 4;
    static constexpr uint32_t kEffectUnitBytes = 160;
    static constexpr uint32_t kSeSequenceId = 0x80000800;

    // Position of the first word after the list; the handlers get the whole
    // init data and the position of their list.
    using ListHandler = uint32_t (*)(const uint8_t* data, uint32_t size, uint32_t position);
    using Hook = void (*)();

    QAIBasic();
    // The instance is forgotten; what it set up stays.
    virtual ~QAIBasic();
    QAIBasic(const QAIBasic&) = delete;
    QAIBasic& operator=(const QAIBasic&) = delete;

    virtual QAISequence* newSequence();
    virtual QAISe* newSe();
    virtual QAIStream* newStream();
    virtual uint32_t getSePortValue(uint32_t userValue) { return userValue != 0 ? 1 : 0; }
    virtual uint32_t getSeNumberOffset(uint32_t userValue) { return userValue != 0 ? 1 : 0; }
    virtual float getSeEffectSend(uint32_t userValue) { return userValue != 0 ? 1.0f : 0.0f; }
    virtual void setInitialParameters(QAISound* sound);
    virtual void setTrackCallback();

    static QAIBasic* get();
    static QKRHeap* getInterfaceHeap();
    // A block of the interface heap; null when it is exhausted.
    static void* allocInterface(uint32_t size, int alignment);

    void setupAudioSystem(QKRHeap* heap, uint32_t audioMemorySize);
    void initInterface();
    void initAfterSetup() { initInterface(); }
    // False until an initialisation got through its init data.
    bool isInitialised() const { return initialised; }
    void setInitMode(uint8_t mode) { initMode = mode; }
    int loadInitData();
    void makeInterfaceHeap();
    QKRArchive* getSequenceArchive();
    void prefixResourcePaths();
    void processFrame();

    void startSound(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                    uint8_t camera, const QAISoundInfo* info);
    void startSe(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames, uint8_t camera,
                 const QAISoundInfo* info);
    void startSequence(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                       uint8_t camera, const QAISoundInfo* info);
    void startStream(uint32_t id, QAISound** handle, const QAIPositionRecord* position, uint32_t fadeFrames,
                     uint8_t camera, const QAISoundInfo* info);
    void haltSound(QAISound* sound, uint32_t fadeFrames);
    void haltCategory(uint8_t category);
    void haltSoundsById(uint32_t id);
    uint16_t getSeNumber(uint32_t id);

    void setCamera(uint32_t index, const pc_vec3* position, const pc_vec3* second, const pc_mtx34 view);
    void initCameras();
    // Every entry back on the built-in camera: the owner of the cameras it
    // was given is about to free them.
    void resetCameras();
    const QAICamera& getCamera(uint32_t index) const { return cameras[index]; }

    void startShutdownFade(uint32_t frames, AudioThreadAtEnd atEnd);
    uint32_t getShutdownState() const;
    static uint16_t defaultTrackCallback(QASTrack* track, uint16_t command);
    static int32_t shutdownFadeCallback(void* userData);

    // Set-up: the init file and the init data.
    int loadInitFile();
    // False when the walk met bad data (it keeps what it read before).
    bool parseInitData();
    // What the game's sound data must hold besides a whole command list.
    enum class InitDataNeeds { WholeList, SoundAndStreamTables };
    // Why init data cannot be used, read without acting on it: a command
    // list that runs off its end, a list without its closing zero, a block
    // outside the data, or a table the caller needs that is not there. Null
    // when it can.
    static const char* findInitDataFault(const void* data, uint32_t size, InitDataNeeds needs);
    void* copyInitBlock(const void* source, uint32_t size);
    static void* loadFileToTail(const char* path, uint32_t* size);
    void releaseInitFile();
    void initDspEffectLines();
    void clearDspEffectBuffers();
    void clearDspEffectBuffer(int line);
    uint8_t getDspSceneCount() const;
    uint32_t getDspLineLength(int line) const;
    int16_t* getDspLineBuffer(int line) const;
    const QAIDspEffectLine& getDspLineConfig(int line) const;
    static void defaultInitFinished();
    static uint32_t defaultBankListHandler(const uint8_t* data, uint32_t size, uint32_t position);
    static uint32_t defaultWaveListHandler(const uint8_t* data, uint32_t size, uint32_t position);

    static void setBankListHandler(ListHandler handler);
    static void setWaveListHandler(ListHandler handler);
    static void setInitDataEndHook(Hook hook);
    static void setUserInitHook(Hook hook);
    static void setFrameHook(Hook hook);
    static void setInitFinishedHook(Hook hook);
    // Hears every sound effect id asked for, before anything refuses it (any
    // thread). Registered once while the program starts, so the tests' reset
    // of the interface keeps it.
    using StartCounter = void (*)(uint32_t id);
    static void setStartCounter(StartCounter counter);
    // The sound layer's answer to the sequence manager's data requests: it
    // gives each sequence its buffer, hears when the read into it is done
    // and when the sequence no longer uses it. Without one the manager reads
    // the sequences from the archive into its own stay and auto buffers.
    static void setSequenceRequestCallback(QAISeqManager::SeqCallback callback);
    // The lists the default handlers recorded (position in the init data).
    static uint32_t getBankListPosition();
    static uint32_t getWaveListPosition();
    static uint32_t getWaveListCount();

    // The category tables of the init data: table t, category c gives
    // (slot count, per-position limit); null without them.
    const uint8_t* categoryTable(uint32_t table) const;
    uint32_t getCategoryTableCount() const { return categoryTableCount; }
    const void* getKeptBlock() const { return keptBlock; }
    const void* getStreamNameTable() const;
    uint32_t getStreamNameTableSize() const;

    uint32_t getFrameCounter() const { return frameCounter.load(std::memory_order_acquire); }
    uint8_t getOutputMode() const;
    uint8_t getFlags() const { return flags; }
    void setFlags(uint8_t value) { flags = value; }

    // Auto-stop nodes: flagged effects of released objects finish in them.
    static void initAutoStopNodes();
    // Null when every node is in use.
    static QAIAutoStopNode* takeAutoStopNode(int32_t lifetime);
    static void processAutoStopNodes();
    static uint32_t getActiveAutoStopNodeCount();
    static void resetAutoStopNodesForTests();

    static void resetForTests();

    QAICamera* cameras = nullptr;
    QKRHeap* heap = nullptr;
    uint8_t initMode = kInitFromFile;
    uint8_t flags = 0;
    std::atomic<uint32_t> frameCounter{0};
    uint32_t secondWord = 0;
    const uint8_t** categoryTables = nullptr;
    uint32_t categoryTableCount = 0;
    void* keptBlock = nullptr;
    bool initialised = false;
};
