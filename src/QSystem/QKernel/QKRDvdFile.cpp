#include "QSystem/QKernel/QKRDvdFile.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

constinit QSUList<QKRDvdFile> QKRDvdFile::sFileList(false);

void QKRWaitOneRetrace() {
    // One frame period: what the host's retrace wait does off the main thread,
    // where loads run. The whole frame of the retrace wait (and the program
    // host it needs) is not linked into the kernel for a retry that is bounded
    // to a few frames.
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
}

int32_t QKRFile::read(void* buffer, int32_t length, int32_t offset) {
    int32_t got = -1;
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        if (attempt) QKRWaitOneRetrace();
        got = readData(buffer, length, offset);
        if (got == length) return got;
    }
    QKRLogf("[QKRDvdFile] read of %d bytes at %d failed after %d tries (last result %d)", length, offset, kReadTries,
            got);
    return got;
}

QKRDvdFile::QKRDvdFile() : mFileLink(this) { initiate(); }

QKRDvdFile::QKRDvdFile(const char* path) : mFileLink(this) {
    initiate();
    open(path);
}

QKRDvdFile::QKRDvdFile(int32_t entry) : mFileLink(this) {
    initiate();
    open(entry);
}

void QKRDvdFile::initiate() {
    pc_os_init_mutex(&mReadMutex);
    pc_os_init_mutex(&mLoadMutex);
    pc_os_init_message_queue(&mDoneQueue, mDoneMessage, 1);
    pc_os_init_message_queue(&mSecondQueue, mSecondMessage, 1);
    mRecord = pc_dvd_file_record{};
    mRecord.user_data = this;
    mWaitingThread = nullptr;
}

QKRDvdFile::~QKRDvdFile() {
    close();
    // The mutex registry is keyed by address; this memory may hold another
    // file next (files often live on the stack).
    pc_os_forget_mutexes_in_range(&mReadMutex, &mReadMutex + 1);
    pc_os_forget_mutexes_in_range(&mLoadMutex, &mLoadMutex + 1);
}

bool QKRDvdFile::open(const char* path) {
    if (mIsOpen) return true;
    mIsOpen = DVDOpen(path, &mRecord);
    mRecord.user_data = this;
    if (mIsOpen) sFileList.append(&mFileLink);
    return mIsOpen;
}

bool QKRDvdFile::open(int32_t entry) {
    if (mIsOpen) return true;
    mIsOpen = pc_dvd_open_entry(entry, &mRecord) != 0;
    mRecord.user_data = this;
    if (mIsOpen) sFileList.append(&mFileLink);
    return mIsOpen;
}

void QKRDvdFile::close() {
    if (!mIsOpen) return;
    if (!pc_dvd_close(&mRecord)) OSPanic("src/QSystem/QKernel/QKRDvdFile", 213, "cannot close DVD file\n");
    mIsOpen = false;
    sFileList.remove(&mFileLink);
}

int32_t QKRDvdFile::readData(void* buffer, int32_t length, int32_t offset) {
    pc_os_lock_mutex(&mReadMutex);
    int32_t result = -1;
    if (!mWaitingThread) {
        mWaitingThread = pc_os_get_current_thread();
        if (pc_dvd_read_async(&mRecord, buffer, length, offset, doneProcess)) {
            pc_os_message message = nullptr;
            pc_os_receive_message(&mDoneQueue, &message, kPcOsMessageBlock);
            result = int32_t(reinterpret_cast<intptr_t>(message));
        }
        mWaitingThread = nullptr;
    }
    pc_os_unlock_mutex(&mReadMutex);
    return result;
}

int32_t QKRDvdFile::writeData(const void*, int32_t, int32_t) { return -1; }

void QKRDvdFile::doneProcess(int32_t result, pc_dvd_file_record* record) {
    auto* file = static_cast<QKRDvdFile*>(record->user_data);
    pc_os_send_message(&file->mDoneQueue, reinterpret_cast<pc_os_message>(intptr_t(result)), 0);
}
