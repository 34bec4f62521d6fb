/*
 * Mounts an icon archive, finds pictures in it by name, and keeps an array of textures to store
 * them in. Neither class calls the other: the caller runs load, sizes the array with create, then
 * hands the header and size from getResource to setTexture.
 */
#include "Game/IconTexture.h"

#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"

namespace Game::IconTexture {

namespace {

constexpr const char* kGameIconTextureSource = "gameIconTexture";

} // namespace

Loader::~Loader() {
    resource = nullptr;
    archive = nullptr;
}

QKRArchive* Loader::load(const char* path) {
    LoadResource::Node* node = nullptr;
    if (LoadResource::mgr) {
        LoadResource::Arg arg(path);
        node = LoadResource::mgr->mountArchive(arg);
    }
    // A missing manager leaves node null, so it ends in the same panic as a failed mount.
    if (!node || !node->archive) QUTException::panic(kGameIconTextureSource, 45, "failed to open [%s]\n", path);
    resource = node;
    archive = node->archive;
    return archive;
}

const QUTImageHeader* Loader::getResource(const char* name, std::uint32_t* size) const {
    if (!archive || !name) return nullptr;
    void* image = archive->getResource(name);
    // A name the archive lacks reports size 0; the early return above leaves size untouched.
    if (size) *size = image ? std::uint32_t(archive->getResSize(image)) : 0;
    return static_cast<const QUTImageHeader*>(image);
}

Mgr::~Mgr() {
    delete[] textures;
    textures = nullptr;
    count = 0;
}

void Mgr::create(int count_) {
    if (count_ <= 0) QUTException::panic(kGameIconTextureSource, 78, "Z2Assert");
    // A second create destroys the old textures, so pointers from getTexture die here.
    delete[] textures;
    textures = new QUTTexture[size_t(count_)];
    count = count_;
}

void Mgr::setTexture(int index, const QUTImageHeader* image, std::uint32_t size) {
    if (index < 0 || index >= count)
        QUTException::panic(kGameIconTextureSource, 86, "illegal index [%d] [0..%d)\n", index, count);
    if (image) textures[index].storeImage(image, size, std::uint8_t(0));
}

QUTTexture* Mgr::getTexture(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return &textures[index];
}

} // namespace Game::IconTexture
