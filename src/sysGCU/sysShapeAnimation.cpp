// Animation list managers: reading the list, loading its animations and their
// ".bas" sound data.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/platform/bytes.h"

namespace SysShape {
namespace {

// Builds an AnimMgr from a text list that comes from an archive or from the disc, then loads each
// animation the list names and attaches it to its entry. Both load functions go through readList,
// which gives either a complete manager or null. Sound data is a separate, later step:
// loadSoundData looks for a ".bas" resource per entry, converts it in place and points the entry
// at it, so that resource must stay loaded as long as the entry uses it.
const char* const kSysShapeAnimationSource = "sysGCU/sysShapeAnimation";

constexpr int32_t kSoundHeader = 8;
constexpr int32_t kSoundEntry = 32;

void storeHost16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void storeHost32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// "%s/%s" with a folder, else the name alone.
std::string resourcePath(const char* folder, const char* name) {
    if (!folder) return name;
    return std::string(folder) + "/" + name;
}

// The path with everything after its first '.' replaced by "bas" (the folder
// counts: "a.b" and "x.bck" give "a.bas").
std::string soundPath(const char* folder, const char* name) {
    std::string path = resourcePath(folder, name);
    // Searched as a C string: g++ at -O3 reads the string's own search,
    // inlined here, as one past any object's size.
    const char* text = path.c_str();
    // The dot itself is kept: "walk.bck" is cut to "walk." and becomes "walk.bas"; a plain "walk"
    // gets its dot added.
    if (const char* dot = std::strchr(text, '.'))
        path.resize(std::size_t(dot - text) + 1);
    else
        path += '.';
    return path + "bas";
}

// Two managers may convert one shared resource from two threads.
std::mutex& soundDataMutex() {
    static std::mutex m;
    return m;
}

AnimMgr* readList(void* list, int32_t size, Q3DModelData* modelData, QKRFileLoader* animArchive, const char* folder,
                  const char* what) {
    RamStream stream(list, size);
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    auto* manager = new AnimMgr;
    if (manager->loadAnims(stream, modelData, animArchive, folder)) return manager;
    std::fprintf(stderr, "[PC Port] SysShape::AnimMgr::load: the animation list %s ends early; not loaded\n", what);
    delete manager;
    return nullptr;
}

} // namespace

AnimMgr::~AnimMgr() { destroyAnims(); }

// Each node is unlinked before its delete, so the loop meets a new first child every time. The two
// strings belong to the entry, while name only points at one of them. Sound data is left alone, as
// it belongs to the archive. Ids start again from 0.
void AnimMgr::destroyAnims() {
    while (CNode* n = anims.child) {
        auto* info = static_cast<AnimInfo*>(n);
        info->removeFromParent();
        while (CNode* k = info->keys.child) {
            k->removeFromParent();
            delete static_cast<KeyEvent*>(k);
        }
        delete[] info->firstToken;
        delete[] info->fileName;
        delete info;
    }
    nextId = 0;
}

AnimMgr* AnimMgr::load(QKRFileLoader* listArchive, const char* listName, Q3DModelData* modelData,
                       QKRFileLoader* animArchive, const char* folder) {
    if (!listArchive) return nullptr;
    void* list = listArchive->getResource(listName);
    if (!list) return nullptr;
    // The list stays in its archive; it is read no further than its length.
    const int32_t size = listArchive->getResSize(list);
    // A negative size counts as an empty list.
    return readList(list, size < 0 ? 0 : size, modelData, animArchive, folder, listName);
}

AnimMgr* AnimMgr::load(const char* path, Q3DModelData* modelData, QKRFileLoader* animArchive) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, QKRHeap::getSystemHeap(), 1, 0, nullptr, &size);
    if (!file) return nullptr;
    AnimMgr* manager = readList(file, int32_t(size), modelData, animArchive, nullptr, path);
    // The entries keep their own strings, so the file's memory can go as soon as the list is read,
    // whether or not that worked.
    QKRHeap::free(file, nullptr);
    return manager;
}

// Reads the whole list before loading anything, so a list that ends early loads no animation. A
// listed animation that cannot be found panics; it does not return false.
bool AnimMgr::loadAnims(Stream& stream, Q3DModelData* modelData, QKRFileLoader* archive, const char* folder) {
    if (!read(stream)) return false;
    for (CNode* n = anims.child; n; n = n->next) {
        auto* info = static_cast<AnimInfo*>(n);
        void* resource = nullptr;
        int32_t length = -1;
        if (folder) {
            // On the stack: the lists are read in scene heaps, a solid one
            // among them, that take no block back.
            char path[256];
            std::snprintf(path, sizeof path, "%s/%s", folder, info->name);
            if (archive) resource = archive->getResource(path);
        } else {
            resource = QKRFileLoader::getGlobalResource(info->name, archive);
        }
        if (!resource) QUTException::panic(kSysShapeAnimationSource, __LINE__, "nanda~~~~?\n");
        // Without an archive the length stays -1, and attach loads with no size given.
        if (archive) length = archive->getResSize(resource);
        info->attach(modelData, resource, length);
    }
    return true;
}

bool AnimMgr::read(Stream& stream) {
    if (!textTokenFollows(stream)) return false;
    const int32_t total = stream.readInt();
    for (int32_t i = 0; i < total; ++i) {
        auto* info = new AnimInfo;
        // Ids count up in list order: the third entry gets 2.
        info->id = nextId++;
        info->manager = this;
        // Added before it is read, so that destroyAnims also frees an entry that broke off
        // halfway.
        anims.add(info);
        if (!info->read(stream)) {
            destroyAnims();
            return false;
        }
    }
    return true;
}

void AnimMgr::loadSoundData(const char* folder, QKRFileLoader* archive) {
    if (!archive) return;
    for (CNode* n = anims.child; n; n = n->next) {
        auto* info = static_cast<AnimInfo*>(n);
        const std::string path = soundPath(folder, info->name);
        void* resource = archive->getResource(path.c_str());
        // Sound data is optional; the entry simply goes without.
        if (!resource) continue;
        const int32_t size = archive->getResSize(resource);
        bool converted;
        {
            std::lock_guard<std::mutex> hold(soundDataMutex());
            converted = convertSoundData(resource, size);
        }
        if (!converted) {
            std::fprintf(stderr,
                         "[PC Port] SysShape::AnimMgr::loadSoundData: %s is shorter than its entries; no sound data\n",
                         path.c_str());
            continue;
        }
        info->soundData = resource;
        info->soundDataSize = uint32_t(size);
    }
}

// The sound layer registers nothing per animation in this system.
void AnimMgr::registerSounds(void*) {}

// Turns big-endian sound data into host order within the resource itself, or returns false and
// changes nothing if it is too short. Three entries need 8 + 3 * 32 = 104 bytes, so 103 fail.
bool convertSoundData(void* resource, int32_t size) {
    if (!resource || size < kSoundHeader) return false;
    auto* bytes = static_cast<uint8_t*>(resource);
    // Converted before, perhaps through another manager; swapping again would undo it.
    if (pcplat::read_le32(bytes + 4) == kSoundDataMarker) return true;
    const uint16_t entries = pcplat::read_be16(bytes);
    if (int64_t(kSoundHeader) + int64_t(entries) * kSoundEntry > size) return false;
    storeHost16(bytes, entries);
    storeHost16(bytes + 2, pcplat::read_be16(bytes + 2));
    for (uint32_t e = 0; e < entries; ++e) {
        uint8_t* entry = bytes + kSoundHeader + e * kSoundEntry;
        // Of an entry's 32 bytes the first five words, 20 bytes, are swapped; the other 12 stay as
        // they are.
        for (int w = 0; w < 5; ++w) storeHost32(entry + 4 * w, pcplat::read_be32(entry + 4 * w));
    }
    // Overwrites bytes 4 to 7, in little-endian order on any host to match the test at the top.
    pcplat::write_le32(bytes + 4, kSoundDataMarker);
    return true;
}

} // namespace SysShape
