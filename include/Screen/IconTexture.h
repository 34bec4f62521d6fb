// The 2D screens' icon sets as the encyclopedia's world job fills them: a
// set of numbered icon slots, the archive loader whose images fill them, and
// the treasure and item icons of the result screens. No texture is built
// yet: a slot keeps the image file it was given (the archive's bytes), and
// the treasure icons only remember the lists and heap they were asked for.
#pragma once

#include <vector>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"

class QKRHeap;

namespace Game {

struct PelletConfigList;

namespace IconTexture {

class Mgr {
public:
    virtual ~Mgr() = default;
    void create(int count) { images.assign(size_t(count > 0 ? count : 0), nullptr); }
    void setTexture(int index, void* image) {
        if (index >= 0 && size_t(index) < images.size()) images[size_t(index)] = image;
    }
    void* getTexture(int index) const {
        return index >= 0 && size_t(index) < images.size() ? images[size_t(index)] : nullptr;
    }
    int count() const { return int(images.size()); }

    std::vector<void*> images;
};

// The icons' archive, mounted in memory on the current heap.
class Loader {
public:
    void mount(const char* path) {
        archive = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
        if (!archive) QUTException::panic("IconTexture", __LINE__, "failed to open [%s]\n", path);
    }
    void* getImage(const char* name) const { return archive && name ? archive->getResource(name) : nullptr; }

    QKRArchive* archive = nullptr;
};

} // namespace IconTexture

namespace ResultTexMgr {

// What the treasure icons are loaded from: the treasure and item lists, the
// heap and the icon limit.
struct Arg {
    PelletConfigList* treasures = nullptr;
    PelletConfigList* items = nullptr;
    QKRHeap* heap = nullptr;
    int limit = 255;
};

class Mgr {
public:
    void load(const Arg& arg) {
        loaded = arg;
        ++loads;
    }
    Arg loaded;
    int loads = 0;
};

} // namespace ResultTexMgr

} // namespace Game
