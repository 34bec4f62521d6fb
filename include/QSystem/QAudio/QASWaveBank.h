// Wave banks: where each wave lives (archive, offset, format, rate, loop),
// read from wave-system files, and the wave archives that load whole into
// auxiliary RAM on the task thread. A wave of an archive that is not loaded
// gives no handle (grouped banks) or no address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASKernel.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

class QKRHeap;

class QASWaveHandle {
public:
    virtual ~QASWaveHandle() = default;
    virtual const QASWaveInfo* getWaveInfo() const = 0;
    // The wave's auxiliary-RAM address, 0 while its archive is not placed.
    virtual uint32_t getWavePtr() const = 0;
};

class QASWaveArc : public QASDisposer {
public:
    enum Status : int32_t { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };
    enum class Placement { Head, Tail };

    QASWaveArc() : mHeap(this) {}
    ~QASWaveArc() override;

    void onDispose() override;
    virtual void onLoadDone() {}
    virtual void onEraseDone() {}

    // The wave directory and an archive's name together; a longer path
    // names no file.
    static constexpr size_t kPathBytes = 256;
    void setFileName(const char* name);
    void setEntry(int entry);
    bool load(QASHeap* heap) { return startLoad(heap, Placement::Head); }
    bool loadTail(QASHeap* heap) { return startLoad(heap, Placement::Tail); }
    void erase();

    int32_t getStatus() const { return mStatus; }
    bool isLoaded() const { return mLoaded != 0; }
    int getEntry() const { return mEntry; }
    uint32_t getFileSize() const { return mFileSize; }
    const QASHeap& getHeapNode() const { return mHeap; }

    // What the task thread does with one load command.
    struct LoadCommand {
        QASWaveArc* arc;
        int32_t entry;
        uint32_t aramStart;
        uint32_t loadCount;
        uint8_t pad[12];
    };
    static void runLoad(void* command);

private:
    bool startLoad(QASHeap* heap, Placement placement);
    void finishLoad(const LoadCommand& command, bool copied);

    QASHeap mHeap;
    int32_t mLoaded = 0;
    int32_t mStatus = kNotLoaded;
    int32_t mEntry = -1;
    uint32_t mFileSize = 0;
    uint32_t mLoadCount = 0;
};

class QASWaveBank {
public:
    virtual ~QASWaveBank() = default;
    virtual QASWaveHandle* getWaveHandle(uint32_t waveId) = 0;
    virtual QASWaveArc* getWaveArc(int index) = 0;
};

class QASBasicWaveBank : public QASWaveBank {
public:
    class TWaveGroup;
    class TWaveHandle : public QASWaveHandle {
    public:
        const QASWaveInfo* getWaveInfo() const override { return &info; }
        uint32_t getWavePtr() const override;
        QASWaveInfo info{};
        const QASWaveArc* arc = nullptr;
        uint32_t waveId = 0;
        TWaveHandle* next = nullptr;
        TWaveHandle* prev = nullptr;
    };
    class TWaveGroup : public QASWaveArc {
    public:
        void onLoadDone() override;
        void onEraseDone() override;
        QASBasicWaveBank* bank = nullptr;
        TWaveHandle* handles = nullptr;
        uint32_t handleCount = 0;
    };

    QASBasicWaveBank();
    QASWaveHandle* getWaveHandle(uint32_t waveId) override;
    QASWaveArc* getWaveArc(int index) override;

private:
    friend struct QASWSParser;
    pc_os_mutex_record mMutex;
    TWaveHandle** mWaveTable = nullptr;
    uint32_t mWaveTableSize = 0;
    TWaveGroup** mGroups = nullptr;
    uint32_t mGroupCount = 0;
};

class QASSimpleWaveBank : public QASWaveBank, public QASWaveArc {
public:
    class TWaveHandle : public QASWaveHandle {
    public:
        const QASWaveInfo* getWaveInfo() const override { return &info; }
        uint32_t getWavePtr() const override;
        QASWaveInfo info{};
        const QASWaveArc* arc = nullptr;
    };

    QASWaveHandle* getWaveHandle(uint32_t waveId) override;
    QASWaveArc* getWaveArc(int index) override { return index == 0 ? this : nullptr; }

private:
    friend struct QASWSParser;
    TWaveHandle* mHandles = nullptr;
    uint32_t mHandleCount = 0;
};

// Reads wave-system files. Every record is checked against the file's size
// before anything is built: a file whose records lie outside it is refused
// with one line and nothing is made.
struct QASWSParser {
    // The group count, or -1 for a file too short or corrupt.
    static int getGroupCount(const void* data, size_t size);
    // `what` names the file the data came from in a refusal's line (null:
    // unnamed).
    static QASBasicWaveBank* createBasicWaveBank(const void* data, size_t size, const char* what = nullptr);
    static QASSimpleWaveBank* createSimpleWaveBank(const void* data, size_t size, const char* what = nullptr);
    static void setHeap(QKRHeap* heap);
    static uint32_t getUsedTotal();
    [[noreturn]] static uint32_t getUsedHeapSize();
};

struct QASWaveBankMgr {
    static constexpr size_t kWaveDirBytes = 64;

    static void init(int count);
    static QASWaveBank* getWaveBank(int index);
    static bool registWaveBankWS(int index, const void* data, size_t size, const char* what = nullptr);
    static QASWaveArc* getWaveArc(int bank, int arcIndex);
    static bool loadWave(int bank, int arcIndex, QASHeap* heap);
    static bool loadWaveTail(int bank, int arcIndex, QASHeap* heap);
    static bool eraseWave(int bank, int arcIndex);
    // False (and the directory kept) when the path with its "/" does not fit.
    static bool setWaveDir(const char* path);
    static const char* getWaveDir();
    static void setDefaultHeap(QASHeap* heap);
    static QASHeap* getDefaultHeap();

    static void resetForTests();
};
