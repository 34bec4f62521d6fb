// Volumes: the common base of archives and file caches. Every mounted loader
// is in one volume list (newest first); a path beginning with '/' names its
// volume by its first component, any other path goes to the current volume.
// Finders walk the entries of a directory of either kind of volume.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

class QKRArchive;
class QKRFileFinder;

class QKRFileLoader : public QKRDisposer {
public:
    static constexpr uint32_t kTypeArchive = 0x52415243;   // 'RARC'
    static constexpr uint32_t kTypeFileCache = 0x43415348; // 'CASH'
    static constexpr uint32_t kAnyType = 0x3F3F3F3F;       // '????'

    QKRFileLoader();
    ~QKRFileLoader() override;

    // Drops one mount; the last one deletes the loader.
    virtual void unmount();
    virtual bool becomeCurrent(const char* path) = 0;
    virtual void* getResource(const char* path) = 0;
    // Type 0 or '????' is any type.
    virtual void* getResource(uint32_t type, const char* name) = 0;
    virtual uint32_t readResource(void* buffer, uint32_t bufferSize, const char* path) = 0;
    virtual uint32_t readResource(void* buffer, uint32_t bufferSize, uint32_t type, const char* name) = 0;
    virtual void removeResourceAll() = 0;
    virtual bool removeResource(void* resource) = 0;
    virtual bool detachResource(void* resource) = 0;
    // -1 when the pointer is none of this loader's resources.
    virtual int32_t getResSize(const void* resource) const = 0;
    virtual uint32_t countFile(const char* path) const = 0;
    // A finder made on the system heap (the caller deletes it), or null.
    virtual QKRFileFinder* getFirstFile(const char* path) const = 0;

    // The volume a path names; the path is advanced past the volume's
    // component (to "/" when nothing follows). Null when none matches.
    static QKRFileLoader* findVolume(const char** path);
    static void* getGlobalResource(const char* path);
    // With a loader: its resource of any type by name; without: the first
    // mounted volume that has one.
    static void* getGlobalResource(const char* name, QKRFileLoader* loader);
    // The length of a resource of whichever mounted volume holds it; -1 when
    // none does. Readers of a resource found by name stay within it.
    static int32_t getGlobalResSize(const void* resource);

    const char* getVolumeName() const { return mVolumeName; }
    uint32_t getVolumeType() const { return mVolumeType; }
    bool isMounted() const { return mIsMounted; }
    int32_t getMountCount() const { return mMountCount; }

    static QSUList<QKRFileLoader> volumeList;
    static QKRFileLoader* currentVolume;
    static uint32_t currentDirIndex;

protected:
    QSULink<QKRFileLoader> mVolumeLink;
    const char* mVolumeName = nullptr;
    uint32_t mVolumeType = 0;
    bool mIsMounted = false;
    int32_t mMountCount = 0;
};

// The current entry of a directory walk.
struct QKRFileFinderBase {
    const char* mName = nullptr;
    int32_t mIndex = 0; // archive entry index or disc entry number
    uint16_t mId = 0;   // archive file id; 0 for disc entries
    uint16_t mType = 0; // 1 file, 2 directory; an archive entry's flag byte
};

class QKRFileFinder : public QKRFileFinderBase {
public:
    virtual ~QKRFileFinder() = default;
    virtual bool findNextFile() = 0;

    bool isAvailable() const { return mAvailable; }
    bool isDirectory() const { return mIsDirectory; }

protected:
    bool mAvailable = false;
    bool mIsDirectory = false;
};

class QKRArcFinder : public QKRFileFinder {
public:
    QKRArcFinder(QKRArchive* archive, int32_t first, int32_t count);
    bool findNextFile() override;

private:
    bool readEntry(int32_t index);

    QKRArchive* mArchive;
    int32_t mFirst;
    int32_t mLast;
    int32_t mNext;
};

class QKRDvdFinder : public QKRFileFinder {
public:
    explicit QKRDvdFinder(const char* path);
    ~QKRDvdFinder() override;
    bool findNextFile() override;

private:
    bool readEntry();

    pc_dvd_dir_record mDir{};
    bool mIsOpen = false;
};
