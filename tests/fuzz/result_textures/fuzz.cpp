// Fuzz target of the result screens' picture archive: the input is the
// regional archive as the disc holds it, mounted through the resource
// manager, and a picture is made for two treasures, an item and the
// creature remains. Every picture taken lies inside the archive's image; a
// refused one leaves its texture empty.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Pellets/PelletConfig.h"
#include "Game/ResultTexMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

Game::PelletConfigList listOf(std::initializer_list<const char*> names) {
    Game::PelletConfigList list;
    for (const char* name : names) {
        Game::PelletConfig config;
        config.name = name;
        list.configs.push_back(config);
    }
    list.count = int(list.configs.size());
    return list;
}

// A texture's header and image start inside the mounted archive's block
// (the sanitizers watch their ends).
void checkInside(const QUTTexture* texture, const Game::ResultTexMgr::Mgr& textures) {
    if (!texture || !texture->getHeader()) return;
    const LoadResource::Node* node = textures.resource;
    if (!node || !node->data) __builtin_trap();
    const auto* header = reinterpret_cast<const uint8_t*>(texture->getHeader());
    const auto* image = static_cast<const uint8_t*>(texture->getImage());
    const auto* block = static_cast<const uint8_t*>(node->data);
    if (header < block || image < block) __builtin_trap();
}

void makePictures() {
    Game::PelletConfigList treasures = listOf({"sample_cup", "bell"});
    Game::PelletConfigList items = listOf({"spray"});
    Game::ResultTexMgr::CreateArg arg;
    arg.treasureList = &treasures;
    arg.itemList = &items;
    arg.heap = QKRHeap::getCurrentHeap();
    arg.region = Game::ResultTexMgr::kAmerica;
    auto* textures = new Game::ResultTexMgr::Mgr;
    textures->create(arg);
    for (int i = 0; i < 4; ++i) checkInside(textures->getTexture(i), *textures);
    checkInside(textures->getRemainsTexture(), *textures);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbtest::writeFile(zbfuzz::disc_install_folder() / "assets/user/Selwick/resulttex/us/arc.szs", data, size);
    zbfuzz::DiscRootScope scope;
    QKRHeap* root = zbfuzz::root_heap(16u << 20);
    QKRHeap* section = QKRExpHeap::create(8u << 20, root, false);
    QKRHeap* previous = section->becomeCurrentHeap();
    LoadResource::mgr = nullptr;
    LoadResource::Mgr::create();
    try {
        makePictures();
    } catch (const zbfuzz::Panic& stop) {
        // A refused archive stops the game naming it.
        zbfuzz::require_named(stop);
    }
    LoadResource::mgr = nullptr;
    previous->becomeCurrentHeap();
    section->destroy();
    return 0;
}
