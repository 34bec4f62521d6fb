// RARC archives as volumes. QKRArchive holds the tables and every lookup in
// them; QKRMemArchive, the only archive kind, keeps the whole image in main
// memory, checked against its size and converted to host order once, and
// hands out resources as pointers into it.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRArcFormat.h"
#include "QSystem/QKernel/QKRFileLoader.h"

class QKRHeap;

class QKRArchive : public QKRFileLoader {
public:
    // A file entry as the archive holds it in memory.
    struct SDIFileEntry {
        uint16_t id;
        uint16_t hash;
        uint32_t flagsName; // flags in the top 8 bits, name offset in the low 24
        uint32_t dataOffset;
        uint32_t dataSize;
        void* data; // null until fetched

        uint8_t flags() const { return uint8_t(flagsName >> 24); }
        uint32_t nameOffset() const { return flagsName & 0x00FFFFFF; }
    };

    enum MountDirection { kMountHead = 1, kMountTail = 2 };

    // By disc path: null when the path has no disc entry.
    static QKRArchive* mount(const char* path, int mode, QKRHeap* heap, int direction);
    // By disc entry (modes 1 to 4 load the whole archive into memory). An
    // archive of the same entry on the same heap is reused (mount count + 1).
    // Null when the file cannot be loaded or is refused.
    static QKRArchive* mount(int32_t entry, int mode, QKRHeap* heap, int direction);
    // An image already in memory, not owned. Without a size the image is
    // bounded by its header's file size and by the end of the heap holding
    // it. A refused image gives an unmounted archive that finds nothing;
    // `what` names the image in the refusal's line (the file it was read
    // from), else its address does. An archive over the same image on the
    // same heap is reused (mount count + 1).
    static QKRArchive* mount(void* image, QKRHeap* heap, int direction);
    static QKRArchive* mount(void* image, uint32_t size, QKRHeap* heap, int direction, const char* what = nullptr);
    static QKRArchive* check_mount_already(int32_t entry, QKRHeap* heap);
    [[noreturn]] static QKRArchive* check_mount_already(int32_t entry);

    QKRArchive(int32_t entry, uint8_t mountMode);
    // An archive not mounted yet: mount count 0, mount mode 0 (what the
    // mount operation discards), no heap, no disc entry, and the current
    // volume left alone.
    QKRArchive();
    ~QKRArchive() override;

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

    virtual int32_t getExpandedResSize(const void* resource) const;
    virtual void* fetchResource(SDIFileEntry* entry, uint32_t* size) = 0;
    virtual void* fetchResource(void* buffer, uint32_t bufferSize, SDIFileEntry* entry, uint32_t* size) = 0;
    virtual void setExpandSize(SDIFileEntry* entry, uint32_t size);
    virtual uint32_t getExpandSize(SDIFileEntry* entry) const;

    void* getIdxResource(uint32_t index);
    uint32_t readIdxResource(void* buffer, uint32_t bufferSize, uint32_t id);
    // The entry of a file of the archive by its name alone (the sound layer
    // finds its sequences so), or null.
    const SDIFileEntry* findEntryByName(const char* name) const { return findNameResource(name); }
    bool getDirEntry(QKRFileFinderBase* record, uint32_t index) const;
    static void* getGlobalResource(uint32_t type, const char* name, QKRArchive* archive);

    uint8_t getMountMode() const { return mMountMode; }
    int32_t getEntryNum() const { return mEntryNum; }
    QKRHeap* getHeap() const { return mHeap; }
    int32_t getCompression() const { return mCompression; }
    uint32_t countEntries() const { return mInfo ? mInfo->numEntries : 0; }

protected:
    static QKRArchive* mountEntry(int32_t entry, int mode, QKRHeap* heap, int direction, const char* what);
    // The first archive on the heap mounted over `image`, or (image null)
    // over disc entry `entry`, its mount count raised; null when none is.
    static QKRArchive* reuseMounted(const void* image, int32_t entry, QKRHeap* heap);
    const QKRArcFormat::Node* node(uint32_t index) const;
    // The node a directory path leads to from `start`, or null.
    const QKRArcFormat::Node* findDirectory(const char* path, uint32_t start) const;
    // The directory a path names from the root ('/'), or from the current
    // directory.
    const QKRArcFormat::Node* findDirectoryForPath(const char* path) const;
    SDIFileEntry* findFsResource(const char* path, uint32_t start) const;
    SDIFileEntry* findTypeResource(uint32_t type, const char* name) const;
    [[noreturn]] SDIFileEntry* findTypeResource(uint32_t type, uint32_t name) const;
    SDIFileEntry* findNameResource(const char* name) const;
    SDIFileEntry* findPtrResource(const void* resource) const;
    SDIFileEntry* findIdxResource(uint32_t id) const;
    // The path's own resource entry: from the root with a leading '/', else
    // from the current directory.
    SDIFileEntry* findPathResource(const char* path) const;
    // Puts a converted image into service: tables, the entry table on the
    // archive's heap, the volume name, the head of the volume list.
    void setUp(uint8_t* image);
    const char* string(uint32_t offset) const { return mStrings + offset; }

    QKRHeap* mHeap;
    uint8_t mMountMode;
    int32_t mEntryNum;
    // The image an archive was mounted over, null for a disc entry's. Its
    // entry number is the image address's low 32 bits, which two images
    // far apart in a 64-bit address space, or an image and a disc entry,
    // can share: the reuse tests go by this instead.
    const void* mMountedImage = nullptr;
    QKRArcFormat::InfoBlock* mInfo = nullptr;
    QKRArcFormat::Node* mNodes = nullptr;
    SDIFileEntry* mEntries = nullptr;
    uint32_t* mExpandSizes = nullptr;
    const char* mStrings = nullptr;
    int32_t mCompression = 0;
    uint8_t* mFileData = nullptr;
    uint32_t mFileDataSize = 0;
};

class QKRMemArchive : public QKRArchive {
public:
    // Loads the archive file of a disc entry whole (expanded) into the heap
    // that holds this object; `what` names it in log lines.
    QKRMemArchive(int32_t entry, int direction, const char* what = nullptr);
    // An image in memory of `size` bytes (0: as its header says, within the
    // heap holding it); `what` names it in log lines (null: its address).
    QKRMemArchive(void* image, uint32_t size, bool owned, const char* what = nullptr);
    ~QKRMemArchive() override;

    void removeResourceAll() override;
    bool removeResource(void* resource) override;
    int32_t getExpandedResSize(const void* resource) const override;
    void* fetchResource(SDIFileEntry* entry, uint32_t* size) override;
    void* fetchResource(void* buffer, uint32_t bufferSize, SDIFileEntry* entry, uint32_t* size) override;

    void* getImage() const { return mImage; }
    // The audio library's look-ups by a resource's 16-bit id: the file entry
    // (null when there is none), and a copy of at most `size` bytes of it
    // (the bytes copied, 0 when there is no such entry).
    const SDIFileEntry* findEntryById(uint16_t id) const { return findIdxResource(id); }
    uint32_t readResourceById(void* buffer, uint32_t size, uint16_t id) { return readIdxResource(buffer, size, id); }

private:
    bool dataInside(const SDIFileEntry* entry) const;

    int32_t mMountDirection = kMountHead;
    uint8_t* mImage = nullptr;
    bool mOwnsImage = false;
};
