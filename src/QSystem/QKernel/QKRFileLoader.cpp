/*
 * Keeps the list of mounted volumes and sends global requests to them, either by the volume name
 * at the front of a path or by asking each volume in turn. Loaders are counted by mount and delete
 * themselves when the last mount goes. The finders step through directory entries of an archive or
 * the disc, with the first entry already read on construction.
 */
#include "QSystem/QKernel/QKRFileLoader.h"

#include <cstring>

#include "QSystem/QKernel/QKRArchive.h"

// Constant initialisation makes the list ready before any dynamic initialiser in the program could
// mount a volume.
constinit QSUList<QKRFileLoader> QKRFileLoader::volumeList(true);
QKRFileLoader* QKRFileLoader::currentVolume = nullptr;
uint32_t QKRFileLoader::currentDirIndex = 0;

namespace {

constexpr size_t kMaxComponent = 256;

char lowerByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? char(b - 'A' + 'a') : c;
}

} // namespace

QKRFileLoader::QKRFileLoader() : mVolumeLink(this) {}

QKRFileLoader::~QKRFileLoader() {
    // Without this, relative paths would still be sent to the destroyed loader.
    if (currentVolume == this) currentVolume = nullptr;
    volumeList.remove(&mVolumeLink);
}

void QKRFileLoader::unmount() {
    if (mMountCount == 0) return;
    // The last unmount destroys the object, so the caller must not use it afterwards.
    if (--mMountCount == 0) delete this;
}

// Splits off the volume name and moves *path to the rest: "/Stage/a.bin" looks for "stage" and
// leaves "/a.bin", while "/Stage" leaves "/". A null or relative path gives the current volume and
// stays as it is. An absolute path is changed even when no volume matches.
QKRFileLoader* QKRFileLoader::findVolume(const char** path) {
    const char* p = *path;
    if (!p || *p != '/') return currentVolume;

    char component[kMaxComponent + 1];
    size_t length = 0;
    const char* q = p + 1;
    if (*q == '\0') {
        component[length++] = '/';
    } else {
        for (; *q && *q != '/'; ++q)
            if (length < kMaxComponent) component[length++] = lowerByte(*q);
    }
    component[length] = '\0';
    *path = *q == '/' ? q : "/";

    // A component that fills the buffer may have lost its end, so only its first 256 bytes are
    // compared.
    const bool cut = length == kMaxComponent;
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext()) {
        const char* name = link->getObject()->mVolumeName;
        if (!name) continue;
        if (cut ? std::strncmp(name, component, kMaxComponent) == 0 : std::strcmp(name, component) == 0)
            return link->getObject();
    }
    return nullptr;
}

void* QKRFileLoader::getGlobalResource(const char* path) {
    QKRFileLoader* volume = findVolume(&path);
    return volume ? volume->getResource(path) : nullptr;
}

void* QKRFileLoader::getGlobalResource(const char* name, QKRFileLoader* loader) {
    // A given loader is the only one asked; a miss there does not go on to the other volumes.
    if (loader) return loader->getResource(0, name);
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext())
        if (void* found = link->getObject()->getResource(0, name)) return found;
    return nullptr;
}

int32_t QKRFileLoader::getGlobalResSize(const void* resource) {
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext()) {
        const int32_t length = link->getObject()->getResSize(resource);
        if (length >= 0) return length;
    }
    return -1;
}

// ---- finders ----

QKRArcFinder::QKRArcFinder(QKRArchive* archive, int32_t first, int32_t count)
    : mArchive(archive), mFirst(first), mLast(first + count - 1), mNext(first + 1) {
    // With first 10 and count 3, mLast is 12 and mNext 11; a count of 0 reads nothing.
    mAvailable = count > 0 && mLast >= mFirst;
    if (mAvailable) mAvailable = readEntry(first);
}

bool QKRArcFinder::readEntry(int32_t index) {
    if (!mArchive->getDirEntry(this, uint32_t(index))) return false;
    mIsDirectory = (mType & 0x02) != 0;
    mIndex = index;
    return true;
}

// Once this returns false the finder stays finished.
bool QKRArcFinder::findNextFile() {
    if (!mAvailable) return false;
    mAvailable = mNext <= mLast;
    if (!mAvailable) return false;
    const int32_t at = mNext++;
    mAvailable = readEntry(at);
    return mAvailable;
}

QKRDvdFinder::QKRDvdFinder(const char* path) {
    mIsOpen = pc_dvd_open_dir(path, &mDir) != 0;
    mAvailable = mIsOpen && readEntry();
}

QKRDvdFinder::~QKRDvdFinder() {
    if (mIsOpen) pc_dvd_close_dir(&mDir);
}

bool QKRDvdFinder::readEntry() {
    pc_dvd_dir_entry entry{};
    if (!pc_dvd_read_dir(&mDir, &entry)) return false;
    mIsDirectory = entry.is_dir != 0;
    mName = entry.name;
    mIndex = int32_t(entry.entry_num);
    mId = 0;
    // The same values the archive finder tests: bit 0x02 marks a directory.
    mType = mIsDirectory ? 2 : 1;
    return true;
}

bool QKRDvdFinder::findNextFile() {
    if (!mAvailable) return false;
    mAvailable = readEntry();
    return mAvailable;
}
