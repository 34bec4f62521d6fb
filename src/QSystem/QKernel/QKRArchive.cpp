/*
 * Mounts archive images as volumes and finds their entries by path, by type and name, by id or by
 * resource pointer. Mounting first looks through volumeList for a matching archive and constructs
 * a QKRMemArchive when there is none; setUp() must have laid out the tables before a lookup can
 * find anything. The lookups yield a pointer into mEntries, which the resource operations pass to
 * fetchResource() or use to drop a loaded resource. Relative paths start at currentDirIndex, which
 * is set together with currentVolume.
 */
#include "QSystem/QKernel/QKRArchive.h"

#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

using namespace QKRArcFormat;

namespace {

constexpr size_t kMaxName = 256;

// One component of a path: lower-cased, at most 256 characters kept, the
// hash over all of them.
struct Component {
    // One more than kMaxName, so that the terminator fits after a name cut at 256 characters.
    char name[kMaxName + 1];
    uint16_t hash;
};

// Reads the next component and advances past it and its '/'. False for the
// empty component, which ends the path.
bool nextComponent(const char*& p, Component& c) {
    // For "Ab/c" the name becomes "ab" and the hash 97 * 3 + 98 = 389, with p left on "c". The
    // 16-bit wrap must stay, because the result is compared with the hashes stored in the archive.
    size_t length = 0;
    uint16_t hash = 0;
    for (; *p && *p != '/'; ++p) {
        char ch = *p;
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        hash = uint16_t(hash * 3 + uint8_t(ch));
        if (length < kMaxName) c.name[length++] = ch;
    }
    c.name[length] = '\0';
    c.hash = length ? hash : 0;
    // Stepping over the '/' here makes a trailing slash harmless: after "a/" the next call sees an
    // empty component. A doubled slash also ends the path, so "a//b" is read as "a".
    if (*p == '/') ++p;
    return length != 0;
}

} // namespace

// ---- mounting ----

QKRArchive* QKRArchive::mount(const char* path, int mode, QKRHeap* heap, int direction) {
    // A negative entry means that the path was not found; that case returns null without a note
    // about a refused file.
    const int entry = pc_dvd_path_to_entry(path);
    if (entry < 0) return nullptr;
    return mountEntry(entry, mode, heap, direction, path);
}

QKRArchive* QKRArchive::mount(int32_t entry, int mode, QKRHeap* heap, int direction) {
    return mountEntry(entry, mode, heap, direction, nullptr);
}

QKRArchive* QKRArchive::mountEntry(int32_t entry, int mode, QKRHeap* heap, int direction, const char* what) {
    if (!heap) heap = QKRHeap::getCurrentHeap();
    // The search comes before the mode check, so an archive already mounted on this heap is
    // returned whatever mode is asked for.
    if (QKRArchive* found = check_mount_already(entry, heap)) return found;
    if (mode < 1 || mode > 4) return nullptr;
    // Modes 1 to 4 all lead to the same archive type. The direction only sets the sign of the
    // alignment given to the heap.
    auto* archive = new (heap, direction == kMountHead ? 4 : -4) QKRMemArchive(entry, direction, what);
    // A mount mode still 0 after construction is how a failed mount shows itself; the object is
    // deleted before null is returned.
    if (archive->getMountMode() == 0) {
        // The disc holds it (its entry was found): a damaged file.
        if (what) pc_note_refused_game_file(what);
        delete archive;
        return nullptr;
    }
    return archive;
}

QKRArchive* QKRArchive::mount(void* image, QKRHeap* heap, int direction) { return mount(image, 0, heap, direction); }

QKRArchive* QKRArchive::mount(void* image, uint32_t size, QKRHeap* heap, int direction, const char* what) {
    if (!heap) heap = QKRHeap::getCurrentHeap();
    // With an image given, the entry argument plays no part in the comparison, so 0 is only a
    // filler.
    if (QKRArchive* found = reuseMounted(image, 0, heap)) return found;
    return new (heap, direction == kMountHead ? 4 : -4) QKRMemArchive(image, size, false, what);
}

QKRArchive* QKRArchive::check_mount_already(int32_t entry, QKRHeap* heap) { return reuseMounted(nullptr, entry, heap); }

QKRArchive* QKRArchive::reuseMounted(const void* image, int32_t entry, QKRHeap* heap) {
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext()) {
        QKRFileLoader* loader = link->getObject();
        // The type must be checked before the cast, since volumeList holds loaders of any volume
        // type.
        if (loader->getVolumeType() != kTypeArchive) continue;
        auto* archive = static_cast<QKRArchive*>(loader);
        // An archive mounted from memory has mMountedImage set and is matched by that address
        // alone; one without it is matched by disc entry. An entry lookup therefore cannot return
        // an archive that came from an image.
        const bool same =
            image ? archive->mMountedImage == image : !archive->mMountedImage && archive->mEntryNum == entry;
        if (same && archive->mHeap == heap) {
            // Each reuse counts as a further mount of the same object, on top of the 1 set by the
            // constructor.
            ++archive->mMountCount;
            return archive;
        }
    }
    return nullptr;
}

QKRArchive* QKRArchive::check_mount_already(int32_t) {
    QKRUnimplemented("static QKRArchive* QKRArchive::check_mount_already(s32)");
}

// Leaves the archive unmounted with a count of 1; mIsMounted turns true only in setUp(). mHeap is
// the heap found to contain this object, or the current heap if none does. The first archive
// constructed while there is no current volume becomes it, at its root directory.
QKRArchive::QKRArchive(int32_t entry, uint8_t mountMode) : mMountMode(mountMode), mEntryNum(entry) {
    mIsMounted = false;
    mMountCount = 1;
    mHeap = QKRHeap::findFromRoot(this);
    if (!mHeap) mHeap = QKRHeap::getCurrentHeap();
    if (!currentVolume) {
        currentVolume = this;
        currentDirIndex = 0;
    }
}

QKRArchive::QKRArchive() : mHeap(nullptr), mMountMode(0), mEntryNum(-1) {
    mIsMounted = false;
    mMountCount = 0;
}

QKRArchive::~QKRArchive() = default;

// Needs mHeap, from which the entry table is allocated. Nodes, strings and file data stay where
// they are in the image, so the image must live as long as the archive is used.
void QKRArchive::setUp(uint8_t* image) {
    const auto* header = reinterpret_cast<const Header*>(image);
    uint8_t* info = image + header->headerSize;
    mInfo = reinterpret_cast<InfoBlock*>(info);
    mNodes = reinterpret_cast<Node*>(info + mInfo->nodeOffset);
    mStrings = reinterpret_cast<const char*>(info + mInfo->stringOffset);
    // The data offset counts from the info block, not from the image: with a header size of 0x20
    // and an offset of 0x100, the data start at image + 0x120.
    mFileData = info + header->dataOffset;
    mFileDataSize = header->dataSize;
    const auto* stored = reinterpret_cast<const FileEntry*>(info + mInfo->entryOffset);
    // The entries are copied because each needs a data pointer, which the stored form lacks; null
    // marks a resource that is not loaded.
    mEntries = new (mHeap, 0) SDIFileEntry[mInfo->numEntries];
    for (uint32_t i = 0; i < mInfo->numEntries; ++i)
        mEntries[i] = SDIFileEntry{stored[i].id,         stored[i].hash,     stored[i].flagsName,
                                   stored[i].dataOffset, stored[i].dataSize, nullptr};
    mVolumeType = kTypeArchive;
    mVolumeName = string(mNodes[0].nameOffset);
    // Prepending puts the newest mount first, which decides the order in which reuseMounted() and
    // getGlobalResource() search.
    volumeList.prepend(&mVolumeLink);
    mIsMounted = true;
}

// ---- table walks ----

const Node* QKRArchive::node(uint32_t index) const {
    // Before setUp() there is no info block, so every index gives null and the walks built on this
    // find nothing.
    if (!mInfo || index >= mInfo->numNodes) return nullptr;
    return &mNodes[index];
}

// A null or empty path gives the start directory itself. Each component must name a directory
// among the entries of the node reached so far.
const Node* QKRArchive::findDirectory(const char* path, uint32_t start) const {
    const Node* at = node(start);
    if (!at || !path) return at;
    Component c;
    while (nextComponent(path, c)) {
        const SDIFileEntry* match = nullptr;
        for (uint32_t i = 0; i < at->numEntries; ++i) {
            const SDIFileEntry& e = mEntries[at->firstEntry + i];
            // The hash rejects most entries cheaply; the string comparison is still needed because
            // different names can share a 16-bit hash.
            if (e.hash == c.hash && std::strcmp(string(e.nameOffset()), c.name) == 0) {
                match = &e;
                break;
            }
        }
        if (!match || !(match->flags() & kFlagDirectory)) return nullptr;
        // For a directory entry dataOffset holds a node index instead of a data position, and
        // node() checks its range.
        at = node(match->dataOffset);
        if (!at) return nullptr;
    }
    return at;
}

const Node* QKRArchive::findDirectoryForPath(const char* path) const {
    if (path && *path == '/') return findDirectory(path + 1, 0);
    return findDirectory(path, currentDirIndex);
}

QKRArchive::SDIFileEntry* QKRArchive::findFsResource(const char* path, uint32_t start) const {
    const Node* at = node(start);
    if (!at || !path) return nullptr;
    Component c;
    while (nextComponent(path, c)) {
        SDIFileEntry* match = nullptr;
        for (uint32_t i = 0; i < at->numEntries; ++i) {
            SDIFileEntry& e = mEntries[at->firstEntry + i];
            if (e.hash == c.hash && std::strcmp(string(e.nameOffset()), c.name) == 0) {
                match = &e;
                break;
            }
        }
        if (!match) return nullptr;
        // A file can only be the last component: "a/b" fails if "a" is a file, while "a/" still
        // finds it.
        if (!(match->flags() & kFlagDirectory)) {
            Component rest;
            const char* after = path;
            return nextComponent(after, rest) ? nullptr : match;
        }
        at = node(match->dataOffset);
        if (!at) return nullptr;
    }
    return nullptr; // the path ends on a directory
}

QKRArchive::SDIFileEntry* QKRArchive::findPathResource(const char* path) const {
    if (!path) return nullptr;
    if (*path == '/') return findFsResource(path + 1, 0);
    return findFsResource(path, currentDirIndex);
}

// Only the first node of the given type is searched; a miss there returns null even if a later
// node has the same type. Just the first component of the name is compared.
QKRArchive::SDIFileEntry* QKRArchive::findTypeResource(uint32_t type, const char* name) const {
    if (!mInfo || !name) return nullptr;
    for (uint32_t n = 0; n < mInfo->numNodes; ++n) {
        const Node& at = mNodes[n];
        if (at.type != type) continue;
        Component c;
        const char* p = name;
        nextComponent(p, c);
        for (uint32_t i = 0; i < at.numEntries; ++i) {
            SDIFileEntry& e = mEntries[at.firstEntry + i];
            if (e.hash == c.hash && std::strcmp(string(e.nameOffset()), c.name) == 0) return &e;
        }
        return nullptr;
    }
    return nullptr;
}

QKRArchive::SDIFileEntry* QKRArchive::findTypeResource(uint32_t, uint32_t) const {
    QKRUnimplemented("QKRArchive::SDIFileEntry* QKRArchive::findTypeResource(u32, u32) const");
}

// Searches the whole table regardless of directory, so of several entries with the same name the
// first in table order wins.
QKRArchive::SDIFileEntry* QKRArchive::findNameResource(const char* name) const {
    if (!mInfo || !name) return nullptr;
    Component c;
    const char* p = name;
    nextComponent(p, c);
    for (uint32_t i = 0; i < mInfo->numEntries; ++i) {
        SDIFileEntry& e = mEntries[i];
        if (e.hash == c.hash && std::strcmp(string(e.nameOffset()), c.name) == 0) return &e;
    }
    return nullptr;
}

QKRArchive::SDIFileEntry* QKRArchive::findPtrResource(const void* resource) const {
    if (!mInfo || !resource) return nullptr;
    for (uint32_t i = 0; i < mInfo->numEntries; ++i)
        if (mEntries[i].data == resource) return &mEntries[i];
    return nullptr;
}

QKRArchive::SDIFileEntry* QKRArchive::findIdxResource(uint32_t id) const {
    if (!mInfo || id == 0xFFFF) return nullptr;
    // Tries the entry at position id first, which avoids the scan when ids equal positions. An id
    // of 7 that is stored elsewhere is found by the loop below; entries without kFlagFile are
    // passed over in both cases.
    if (id < mInfo->numEntries && mEntries[id].id == id && (mEntries[id].flags() & kFlagFile)) return &mEntries[id];
    for (uint32_t i = 0; i < mInfo->numEntries; ++i)
        if (mEntries[i].id == id && (mEntries[i].flags() & kFlagFile)) return &mEntries[i];
    return nullptr;
}

// ---- the loader's operations ----

bool QKRArchive::becomeCurrent(const char* path) {
    const Node* at = findDirectoryForPath(path);
    if (!at) return false;
    currentVolume = this;
    // The pointer difference turns the node back into its index, the form in which later relative
    // lookups need it.
    currentDirIndex = uint32_t(at - mNodes);
    return true;
}

void* QKRArchive::getResource(const char* path) {
    SDIFileEntry* e = findPathResource(path);
    return e ? fetchResource(e, nullptr) : nullptr;
}

void* QKRArchive::getResource(uint32_t type, const char* name) {
    // Type 0 and kAnyType both mean a search by name alone, across all directories.
    SDIFileEntry* e = (type == 0 || type == kAnyType) ? findNameResource(name) : findTypeResource(type, name);
    return e ? fetchResource(e, nullptr) : nullptr;
}

uint32_t QKRArchive::readResource(void* buffer, uint32_t bufferSize, const char* path) {
    SDIFileEntry* e = findPathResource(path);
    if (!e) return 0;
    uint32_t n = 0;
    fetchResource(buffer, bufferSize, e, &n);
    return n;
}

uint32_t QKRArchive::readResource(void* buffer, uint32_t bufferSize, uint32_t type, const char* name) {
    SDIFileEntry* e = (type == 0 || type == kAnyType) ? findNameResource(name) : findTypeResource(type, name);
    if (!e) return 0;
    uint32_t n = 0;
    fetchResource(buffer, bufferSize, e, &n);
    return n;
}

void QKRArchive::removeResourceAll() {
    if (!mInfo) return;
    for (uint32_t i = 0; i < mInfo->numEntries; ++i) {
        if (mEntries[i].data) {
            QKRHeap::free(mEntries[i].data, mHeap);
            // Clearing the pointer keeps a second call from freeing the block again and keeps
            // findPtrResource() from matching its old address.
            mEntries[i].data = nullptr;
        }
    }
}

bool QKRArchive::removeResource(void* resource) {
    SDIFileEntry* e = findPtrResource(resource);
    if (!e) return false;
    e->data = nullptr;
    QKRHeap::free(resource, mHeap);
    return true;
}

// Like removeResource() but without the free: the archive forgets the block, and releasing it is
// left to the caller.
bool QKRArchive::detachResource(void* resource) {
    SDIFileEntry* e = findPtrResource(resource);
    if (!e) return false;
    e->data = nullptr;
    return true;
}

// The size comes from the entry table, and only for a resource whose pointer is still recorded
// there; after a remove or detach the answer is -1.
int32_t QKRArchive::getResSize(const void* resource) const {
    const SDIFileEntry* e = findPtrResource(resource);
    return e ? int32_t(e->dataSize) : -1;
}

uint32_t QKRArchive::countFile(const char* path) const {
    const Node* at = findDirectoryForPath(path);
    // Counts the directory's own entries, subdirectories included, without descending into them.
    return at ? at->numEntries : 0;
}

QKRFileFinder* QKRArchive::getFirstFile(const char* path) const {
    const Node* at = findDirectoryForPath(path);
    if (!at) return nullptr;
    // An empty directory still gives a finder, with a count of 0; null means that the directory
    // was not found.
    return new (QKRHeap::getSystemHeap(), 0)
        QKRArcFinder(const_cast<QKRArchive*>(this), int32_t(at->firstEntry), int32_t(at->numEntries));
}

int32_t QKRArchive::getExpandedResSize(const void* resource) const { return getResSize(resource); }

void QKRArchive::setExpandSize(SDIFileEntry* entry, uint32_t size) {
    // mExpandSizes runs parallel to mEntries, so the entry's position is the index. Without that
    // array the size is dropped and getExpandSize() answers 0.
    if (mExpandSizes && entry) mExpandSizes[entry - mEntries] = size;
}

uint32_t QKRArchive::getExpandSize(SDIFileEntry* entry) const {
    return (mExpandSizes && entry) ? mExpandSizes[entry - mEntries] : 0;
}

// Takes a position in the entry table, unlike readIdxResource(), which takes an id and looks it
// up.
void* QKRArchive::getIdxResource(uint32_t index) {
    if (!mInfo || index >= mInfo->numEntries) return nullptr;
    return fetchResource(&mEntries[index], nullptr);
}

uint32_t QKRArchive::readIdxResource(void* buffer, uint32_t bufferSize, uint32_t id) {
    SDIFileEntry* e = findIdxResource(id);
    if (!e) return 0;
    uint32_t n = 0;
    fetchResource(buffer, bufferSize, e, &n);
    return n;
}

bool QKRArchive::getDirEntry(QKRFileFinderBase* record, uint32_t index) const {
    // The limit is the whole table, not one directory, so a caller walking a directory must stop
    // at its last entry itself.
    if (!mInfo || index >= mInfo->numEntries) return false;
    const SDIFileEntry& e = mEntries[index];
    record->mType = e.flags();
    record->mId = e.id;
    record->mName = string(e.nameOffset());
    return true;
}

void* QKRArchive::getGlobalResource(uint32_t type, const char* name, QKRArchive* archive) {
    // A given archive confines the search to itself; otherwise the mounted archives are tried from
    // the newest to the oldest and the first hit is returned.
    if (archive) return archive->getResource(type, name);
    for (QSULink<QKRFileLoader>* link = volumeList.getFirst(); link; link = link->getNext()) {
        QKRFileLoader* loader = link->getObject();
        if (loader->getVolumeType() != kTypeArchive) continue;
        if (void* found = loader->getResource(type, name)) return found;
    }
    return nullptr;
}
