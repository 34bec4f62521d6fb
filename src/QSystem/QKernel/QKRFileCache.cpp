/*
 * Serves files from a directory tree on the disc as a mounted volume and keeps each loaded file in
 * memory, counted by its users. A request path is first joined to the root or the current
 * directory, the file is opened to learn its start address, and that address is the key under
 * which a loaded copy is found again. Callers hold plain data pointers, which the release, detach
 * and size calls look up in the same list. File data lives in the volume's own heap, while joined
 * paths, block records and finders come from the system heap, so each must be freed to the heap it
 * came from. Lookups by bare name walk the tree first and then go through the path calls.
 */
#include "QSystem/QKernel/QKRFileCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRBytes.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"

namespace {

// Changes only the ASCII letters A to Z, so the length stays the same and other bytes are kept.
void lowerInPlace(char* s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = char(*s - 'A' + 'a');
}

// Leaves `extra` spare bytes after the terminator for a later append: "/data" with extra 1 gets 5
// + 1 + 1 = 7 bytes, just enough for "/data/". Returns null when the allocation fails.
char* copyString(const char* s, size_t extra, QKRHeap* heap, int alignment) {
    const size_t n = std::strlen(s);
    auto* out = static_cast<char*>(QKRHeap::alloc(uint32_t(n + extra + 1), alignment, heap));
    if (out) std::memcpy(out, s, n + 1);
    return out;
}

// A joined path freed on every way out.
struct DvdPath {
    // Comes from getDvdPathName, which allocates in the system heap; null when the join failed.
    char* text;
    ~DvdPath() {
        if (text) QKRHeap::free(text, QKRHeap::getSystemHeap());
    }
};

} // namespace

QKRFileCache::CacheBlock::CacheBlock(uint32_t k, uint32_t size, void* d)
    : link(this), key(k), fileSize(size), data(d) {}

// Takes an absolute path with no trailing slash, except "/" itself. A root that is already mounted
// gets one more mount count and the same object back, and then heap and volumeName are ignored.
// Each successful call is matched by one unmount().
QKRFileCache* QKRFileCache::mount(const char* path, QKRHeap* heap, const char* volumeName) {
    if (!path || path[0] != '/') return nullptr;
    const size_t length = std::strlen(path);
    if (length > 1 && path[length - 1] == '/') return nullptr;
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext()) {
        QKRFileLoader* loader = link->getObject();
        // The list holds every kind of loader, so the type has to be checked before the cast.
        if (loader->getVolumeType() != kTypeFileCache) continue;
        auto* cache = static_cast<QKRFileCache*>(loader);
        if (std::strcmp(cache->mRootPath, path) == 0) {
            ++cache->mMountCount;
            return cache;
        }
    }
    if (!heap) heap = QKRHeap::getCurrentHeap();
    return new (heap, 0) QKRFileCache(path, volumeName);
}

QKRFileCache::QKRFileCache(const char* path, const char* volumeName) : mCacheList(true) {
    // File data goes into the heap this object itself was placed in, found from its address; the
    // current heap is only the fallback.
    mHeap = QKRHeap::findFromRoot(this);
    if (!mHeap) mHeap = QKRHeap::getCurrentHeap();
    mMountCount = 1;
    mVolumeType = kTypeFileCache;
    QKRHeap* system = QKRHeap::getSystemHeap();
    const bool root = std::strcmp(path, "/") == 0;
    mRootPath = copyString(path, 0, mHeap, 1);
    mCurrentDir = copyString(path, 1, system, 1);
    if (!root) {
        lowerInPlace(mRootPath);
        lowerInPlace(mCurrentDir);
        // mCurrentDir keeps a trailing slash so that relative paths can be appended directly. This
        // uses the spare byte asked for above; "/" already ends in one.
        std::strcat(mCurrentDir, "/");
    }
    const char* name = volumeName;
    // Without a given name the last path component is used: "/data/Stage" becomes "stage", and the
    // root becomes "dvd". It is lowered because findVolume lowers the component it compares with.
    if (!name) {
        const char* last = std::strrchr(path, '/');
        name = (root || !last) ? "dvd" : last + 1;
    }
    mOwnVolumeName = copyString(name, 0, system, 0);
    lowerInPlace(mOwnVolumeName);
    mVolumeName = mOwnVolumeName;
    // Put at the front, so searches through the volumes reach the newest mount first.
    volumeList.prepend(&mVolumeLink);
    mIsMounted = true;
}

QKRFileCache::~QKRFileCache() {
    // Cached data goes back to mHeap while the object is still whole; pointers handed out by
    // getResource end here unless they were detached.
    removeResourceAll();
    QKRHeap* system = QKRHeap::getSystemHeap();
    QKRHeap::free(mRootPath, mHeap);
    QKRHeap::free(mCurrentDir, system);
    QKRHeap::free(mOwnVolumeName, system);
    mVolumeName = nullptr;
    volumeList.remove(&mVolumeLink);
    mIsMounted = false;
}

// A leading '/' means the volume's root, not the disc's: with root "/data", "/a.bin" gives
// "/data/a.bin" and "/" gives "/data". Other paths are appended to mCurrentDir. The result is
// lowered and belongs to the caller, who frees it to the system heap; null when there is no
// memory.
char* QKRFileCache::getDvdPathName(const char* path) const {
    QKRHeap* system = QKRHeap::getSystemHeap();
    char* out;
    if (path[0] == '/') {
        const bool rootIsSlash = std::strcmp(mRootPath, "/") == 0;
        // With root "/" the path's own slash is skipped, so that the join does not begin with
        // "//".
        const char* rest = std::strcmp(path, "/") == 0 ? "" : (rootIsSlash ? path + 1 : path);
        const size_t a = std::strlen(mRootPath), b = std::strlen(rest);
        out = static_cast<char*>(QKRHeap::alloc(uint32_t(a + b + 1), 1, system));
        if (!out) return nullptr;
        std::memcpy(out, mRootPath, a);
        std::memcpy(out + a, rest, b + 1);
    } else {
        const size_t a = std::strlen(mCurrentDir), b = std::strlen(path);
        out = static_cast<char*>(QKRHeap::alloc(uint32_t(a + b + 1), 1, system));
        if (!out) return nullptr;
        std::memcpy(out, mCurrentDir, a);
        std::memcpy(out + a, path, b + 1);
    }
    lowerInPlace(out);
    return out;
}

bool QKRFileCache::becomeCurrent(const char* path) {
    // The join may read mCurrentDir, so it has to come before that string is freed.
    char* joined = getDvdPathName(path);
    if (!joined) return false;
    pc_dvd_change_dir(joined);
    currentVolume = this;
    QKRHeap* system = QKRHeap::getSystemHeap();
    QKRHeap::free(mCurrentDir, system);
    if (std::strcmp(joined, "/") == 0) {
        // "/" already ends in a slash, so the joined string itself is kept and must not be freed
        // here.
        mCurrentDir = joined;
    } else {
        mCurrentDir = copyString(joined, 1, system, 1);
        std::strcat(mCurrentDir, "/");
        QKRHeap::free(joined, system);
    }
    return true;
}

QKRFileCache::CacheBlock* QKRFileCache::findCacheBlock(uint32_t key) const {
    for (QSULink<CacheBlock>* l = mCacheList.getFirst(); l; l = l->getNext())
        if (l->getObject()->key == key) return l->getObject();
    return nullptr;
}

QKRFileCache::CacheBlock* QKRFileCache::findCacheBlock(const void* data) const {
    for (QSULink<CacheBlock>* l = mCacheList.getFirst(); l; l = l->getNext())
        if (l->getObject()->data == data) return l->getObject();
    return nullptr;
}

// With freeData false the file's bytes outlive their record. Callers do not unlink the block
// themselves; they rely on its destruction taking the link off mCacheList.
void QKRFileCache::deleteBlock(CacheBlock* block, bool freeData) {
    if (freeData) QKRHeap::free(block->data, mHeap);
    delete block;
}

uint32_t QKRFileCache::getRefCount(const void* resource) const {
    const CacheBlock* block = findCacheBlock(resource);
    return block ? block->refCount : 0;
}

// Returns the same pointer for repeated requests and raises its count, so each success needs its
// own removeResource. The file is opened even when it is cached, because its start address is the
// key; two paths to one file therefore share a block.
void* QKRFileCache::getResource(const char* path) {
    DvdPath joined{getDvdPathName(path)};
    if (!joined.text) return nullptr;
    QKRDvdFile file;
    if (!file.open(joined.text)) return nullptr;
    const uint32_t key = file.getFileRecord()->start_addr;
    if (CacheBlock* block = findCacheBlock(key)) {
        ++block->refCount;
        return block->data;
    }
    const uint32_t size = uint32_t(file.getFileSize());
    void* data = QKRHeap::alloc(QKRRoundUp32(size), 32, mHeap);
    if (!data) {
        // Nothing is read into a block that is not there.
        QKRLogf("[QKRFileCache] no room for %s (%u bytes)", joined.text, size);
        return nullptr;
    }
    // The read covers the rounded length that was allocated, and anything shorter counts as
    // failure. The record below keeps the unrounded size for getResSize.
    if (file.read(data, int32_t(QKRRoundUp32(size)), 0) != int32_t(QKRRoundUp32(size))) {
        QKRLogf("[QKRFileCache] %s could not be read", joined.text);
        QKRHeap::free(data, mHeap);
        return nullptr;
    }
    auto* block = new (QKRHeap::getSystemHeap(), 0) CacheBlock(key, size, data);
    mCacheList.append(&block->link);
    return data;
}

void* QKRFileCache::getResource(uint32_t, const char* name) {
    char found[kSearchPathSize];
    if (!findFile(found, name)) return nullptr;
    // The found path after the root part; it begins with '/'.
    const size_t root = std::strcmp(mRootPath, "/") == 0 ? 0 : std::strlen(mRootPath);
    return getResource(found + root);
}

uint32_t QKRFileCache::readResource(void* buffer, uint32_t bufferSize, const char* path) {
    DvdPath joined{getDvdPathName(path)};
    if (!joined.text) return 0;
    QKRDvdFile file;
    if (!file.open(joined.text)) return 0;
    // The buffer size is rounded down to a multiple of 32: 100 bytes allow 96, and fewer than 32
    // allow none. A larger file is cut to that length without an error.
    const uint32_t L = std::min(bufferSize & ~31u, QKRRoundUp32(uint32_t(file.getFileSize())));
    if (CacheBlock* block = findCacheBlock(file.getFileRecord()->start_addr)) {
        // The cached block was allocated with the rounded file size, so L bytes are there to copy.
        // The count is left alone, as the caller gets a copy.
        std::memcpy(buffer, block->data, L);
        return L;
    }
    if (file.read(buffer, int32_t(L), 0) != int32_t(L)) return 0;
    return L;
}

uint32_t QKRFileCache::readResource(void* buffer, uint32_t bufferSize, uint32_t, const char* name) {
    char found[kSearchPathSize];
    if (!findFile(found, name)) return 0;
    const size_t root = std::strcmp(mRootPath, "/") == 0 ? 0 : std::strlen(mRootPath);
    return readResource(buffer, bufferSize, found + root);
}

void QKRFileCache::removeResourceAll() {
    while (QSULink<CacheBlock>* l = mCacheList.getFirst()) deleteBlock(l->getObject(), true);
}

// Drops one use and frees the data with the last one. False means the pointer is not held by this
// volume.
bool QKRFileCache::removeResource(void* resource) {
    CacheBlock* block = findCacheBlock(resource);
    if (!block) return false;
    if (--block->refCount == 0) deleteBlock(block, true);
    return true;
}

// Hands the data to the caller whatever the count is. Afterwards this volume no longer knows the
// pointer, and the memory still belongs to mHeap.
bool QKRFileCache::detachResource(void* resource) {
    CacheBlock* block = findCacheBlock(resource);
    if (!block) return false;
    deleteBlock(block, false);
    return true;
}

// The -1 for an unknown pointer lets getGlobalResSize go on to the next volume.
int32_t QKRFileCache::getResSize(const void* resource) const {
    const CacheBlock* block = findCacheBlock(resource);
    return block ? int32_t(block->fileSize) : -1;
}

// Counts the entries of this one directory, subdirectories included but not their contents. A
// directory that cannot be opened also gives 0.
uint32_t QKRFileCache::countFile(const char* path) const {
    DvdPath joined{getDvdPathName(path)};
    if (!joined.text) return 0;
    pc_dvd_dir_record dir{};
    if (!pc_dvd_open_dir(joined.text, &dir)) return 0;
    uint32_t count = 0;
    pc_dvd_dir_entry entry{};
    while (pc_dvd_read_dir(&dir, &entry)) ++count;
    pc_dvd_close_dir(&dir);
    return count;
}

// The finder already stands on the first entry and belongs to the caller. An empty directory gives
// null, as does one that cannot be opened.
QKRFileFinder* QKRFileCache::getFirstFile(const char* path) const {
    DvdPath joined{getDvdPathName(path)};
    if (!joined.text) return nullptr;
    auto* finder = new (QKRHeap::getSystemHeap(), 0) QKRDvdFinder(joined.text);
    if (!finder->isAvailable()) {
        delete finder;
        return nullptr;
    }
    return finder;
}

void* QKRFileCache::getFsResource(const char* path) { return getResource(path); }
void* QKRFileCache::getNameResource(uint32_t type, const char* name) { return getResource(type, name); }
uint32_t QKRFileCache::readFsResource(void* buffer, uint32_t bufferSize, const char* path) {
    return readResource(buffer, bufferSize, path);
}
uint32_t QKRFileCache::readNameResource(void* buffer, uint32_t bufferSize, uint32_t type, const char* name) {
    return readResource(buffer, bufferSize, type, name);
}

void* QKRFileCache::getRelResource(const char*) { QKRUnimplemented("void* QKRFileCache::getRelResource(const char*)"); }

uint32_t QKRFileCache::readRelResource(void*, uint32_t, const char*) {
    QKRUnimplemented("u32 QKRFileCache::readRelResource(void*, u32, const char*)");
}

// Searches depth first from the root and leaves the full path of the first match in path, which
// must hold kSearchPathSize bytes. The name is compared exactly, case included.
bool QKRFileCache::findFile(char* path, const char* name) const {
    const size_t rootLength = std::strlen(mRootPath);
    if (!name || rootLength >= kSearchPathSize) return false;
    std::memcpy(path, mRootPath, rootLength + 1);
    // The root "/" is written as the empty prefix, so that joined names do not
    // begin with "//".
    if (std::strcmp(mRootPath, "/") == 0) path[0] = '\0';

    struct Walk {
        char* path;
        const char* name;
        bool search() const {
            pc_dvd_dir_record dir{};
            if (!pc_dvd_open_dir(path[0] ? path : "/", &dir)) return false;
            const size_t length = std::strlen(path);
            bool found = false;
            pc_dvd_dir_entry entry{};
            while (!found && pc_dvd_read_dir(&dir, &entry)) {
                const size_t n = std::strlen(entry.name);
                if (length + 1 + n >= kSearchPathSize) continue; // no room: not searched
                // Directories pass whatever their name, since they are searched rather than
                // matched.
                if (!entry.is_dir && std::strcmp(entry.name, name) != 0) continue;
                path[length] = '/';
                std::memcpy(path + length + 1, entry.name, n + 1);
                // The recursive call extends the same buffer. On failure the path is cut back to
                // this directory's length before the next entry; on success it is left whole for
                // the caller.
                found = entry.is_dir ? search() : true;
                if (!found) path[length] = '\0';
            }
            pc_dvd_close_dir(&dir);
            return found;
        }
    };
    return Walk{path, name}.search();
}
