// Numbered picture stores of the 2D screens: a fixed count of textures
// filled from the images of a texture archive, and the loader that mounts
// that archive through the resource manager.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

class QKRArchive;
class QUTTexture;
struct QUTImageHeader;

namespace LoadResource {
class Node;
}

namespace Game::IconTexture {

class Loader : public QKRDisposer {
public:
    Loader() = default;
    // Forgets the node and the archive; the archive stays with the heap it
    // was mounted on.
    ~Loader() override;
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Mounts the archive on the current heap; a missing one stops the game
    // ("failed to open [%s]\n").
    QKRArchive* load(const char* path);
    // The archive's image of that name, or null; `size` (when given) takes
    // its length in bytes.
    const QUTImageHeader* getResource(const char* name, std::uint32_t* size = nullptr) const;

    LoadResource::Node* resource = nullptr;
    QKRArchive* archive = nullptr;
};

class Mgr : public QKRDisposer {
public:
    Mgr() = default;
    ~Mgr() override;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // `count` empty textures; a count below 1 stops the game.
    void create(int count);
    // The texture at `index` takes the image (palette 0); an index outside
    // the store stops the game. An image its `size` cannot hold is refused
    // with a report line and the texture stays as it was.
    void setTexture(int index, const QUTImageHeader* image, std::uint32_t size);
    // Null outside the store.
    QUTTexture* getTexture(int index) const;

    QUTTexture* textures = nullptr;
    std::int32_t count = 0;
};

} // namespace Game::IconTexture
