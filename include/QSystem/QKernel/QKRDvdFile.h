// Files of the disc (the install folder's assets/ on the host): the abstract
// file with its bounded read retry, and the disc file that reads through the
// host's asynchronous read and waits for its completion. Every open disc file
// is in one list.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

class QKRAramBlock;
class QSUFileInputStream;
struct QKRDvdToAramCommand;

class QKRFile : public QKRDisposer {
public:
    // How often read() tries before it gives up.
    static constexpr int kReadTries = 8;

    QKRFile() = default;
    ~QKRFile() override = default;

    virtual bool open(const char* path) = 0;
    virtual void close() = 0;
    // Bytes read, or a negative value.
    virtual int32_t readData(void* buffer, int32_t length, int32_t offset) = 0;
    virtual int32_t writeData(const void* buffer, int32_t length, int32_t offset) = 0;
    virtual int32_t getFileSize() const = 0;
    virtual bool open(int32_t entry) = 0;

    // Calls readData until it returns the whole length, waiting one retrace
    // between tries. After kReadTries tries it gives up with a log line and
    // returns the last result (negative, or short of the length).
    int32_t read(void* buffer, int32_t length, int32_t offset);

    bool isOpen() const { return mIsOpen; }

protected:
    bool mIsOpen = false;
};

class QKRDvdFile : public QKRFile {
public:
    QKRDvdFile();
    explicit QKRDvdFile(const char* path);
    explicit QKRDvdFile(int32_t entry);
    ~QKRDvdFile() override;

    // An open file is not reopened (true).
    bool open(const char* path) override;
    void close() override;
    // -1 while another read of this file is in progress or when the read is
    // refused.
    int32_t readData(void* buffer, int32_t length, int32_t offset) override;
    int32_t writeData(const void* buffer, int32_t length, int32_t offset) override; // -1: read-only
    int32_t getFileSize() const override { return int32_t(mRecord.length); }
    bool open(int32_t entry) override;

    // Completion of the host read: the result goes to the file's queue.
    static void doneProcess(int32_t result, pc_dvd_file_record* record);

    pc_dvd_file_record* getFileRecord() { return &mRecord; }
    static QSUList<QKRDvdFile>& getFileList() { return sFileList; }

    // Loads into auxiliary RAM hold this while they start and finish.
    pc_os_mutex_record* getLoadMutex() { return &mLoadMutex; }
    QKRDvdToAramCommand* mAramLoad = nullptr; // the load using the file
    QKRAramBlock* mAramBlock = nullptr;       // the block allocated for it
    QSUFileInputStream* mStream = nullptr;    // its input stream
    pc_os_thread_record* mLoadThread = nullptr;

private:
    void initiate();

    pc_os_mutex_record mReadMutex;
    pc_os_mutex_record mLoadMutex;
    pc_dvd_file_record mRecord;
    pc_os_message_queue_record mDoneQueue;
    pc_os_message mDoneMessage[1];
    pc_os_message_queue_record mSecondQueue;
    pc_os_message mSecondMessage[1];
    QSULink<QKRDvdFile> mFileLink;
    pc_os_thread_record* mWaitingThread = nullptr;

    static QSUList<QKRDvdFile> sFileList;
};

// The retry wait of the kernel's disc reads: one retrace.
void QKRWaitOneRetrace();
