// A volume over a directory of the disc: resources are whole files, found by
// path or by name, read on first use into the cache's heap and shared by
// reference count.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRFileLoader.h"

class QKRHeap;

class QKRFileCache : public QKRFileLoader {
public:
    // The search buffer of findFile; deeper paths are not searched.
    static constexpr uint32_t kSearchPathSize = 264;

    struct CacheBlock {
        CacheBlock(uint32_t key, uint32_t fileSize, void* data);
        QSULink<CacheBlock> link;
        uint32_t refCount = 1;
        uint32_t key; // the disc record's position key
        uint32_t fileSize;
        void* data;
    };

    // Null unless the path begins with '/' and, when longer than "/", does not
    // end with '/'. A cache already mounted on the same (lower-case) path is
    // reused (mount count + 1).
    static QKRFileCache* mount(const char* path, QKRHeap* heap, const char* volumeName);

    QKRFileCache(const char* path, const char* volumeName);
    ~QKRFileCache() override;

    bool becomeCurrent(const char* path) override;
    void* getResource(const char* path) override;
    void* getResource(uint32_t type, const char* name) override;
    uint32_t readResource(void* buffer, uint32_t bufferSize, const char* path) override;
    uint32_t readResource(void* buffer, uint32_t bufferSize, uint32_t type, const char* name) override;
    void removeResourceAll() override;
    bool removeResource(void* resource) override;
    bool detachResource(void* resource) override;
    int32_t getResSize(const void* resource) const override;
    uint32_t countFile(const char* path) const override;
    QKRFileFinder* getFirstFile(const char* path) const override;

    virtual void* getFsResource(const char* path);
    virtual void* getNameResource(uint32_t type, const char* name);
    virtual uint32_t readFsResource(void* buffer, uint32_t bufferSize, const char* path);
    virtual uint32_t readNameResource(void* buffer, uint32_t bufferSize, uint32_t type, const char* name);

    [[noreturn]] void* getRelResource(const char* path);
    [[noreturn]] uint32_t readRelResource(void* buffer, uint32_t bufferSize, const char* path);

    // The disc path of a volume path: a new lower-case string on the system
    // heap (the caller frees it).
    char* getDvdPathName(const char* path) const;
    const char* getRootPath() const { return mRootPath; }
    const char* getCurrentDir() const { return mCurrentDir; }
    uint32_t countBlocks() const { return mCacheList.getNumLinks(); }
    QKRHeap* getHeap() const { return mHeap; }
    uint32_t getRefCount(const void* resource) const;

protected:
    // Depth-first search below the root for a file named `name`; on success
    // the buffer holds its path.
    bool findFile(char* path, const char* name) const;
    CacheBlock* findCacheBlock(uint32_t key) const;
    CacheBlock* findCacheBlock(const void* data) const;
    void deleteBlock(CacheBlock* block, bool freeData);

    QKRHeap* mHeap;
    QSUList<CacheBlock> mCacheList;
    char* mRootPath = nullptr;
    char* mCurrentDir = nullptr;
    char* mOwnVolumeName = nullptr;
};
