// The encyclopedia's creature icons, named by the enemy info table.
#include <cstdint>
#include <cstdio>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/IllustratedBook/EnemyTexMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::IllustratedBook {

namespace {

constexpr const char* kSingleGS_ZukanIconsSource = "singleGS_Zukan";

} // namespace

// An image travels with its size here: the lookup fills both and setTexture takes both. The
// fallback must be present, since it stands in for a missing name or image.
void EnemyTexMgr::loadIcons() {
    create(kSlots);
    loader.load(kArchive);
    // Kept apart from the size in the loop, so that the fallback is always passed with its own
    // length.
    std::uint32_t fallbackSize = 0;
    const QUTImageHeader* fallback = loader.getResource(kFallback, &fallbackSize);
    if (!fallback) QUTException::panic(kSingleGS_ZukanIconsSource, __LINE__, "P2Assert");
    for (int id = 0; id < kSlots; id++) {
        const char* name = EnemyInfoFunc::getEnemyNameById(id, kEnemyInfoAny);
        const QUTImageHeader* image = nullptr;
        // Reset for each kind, so no size carries over from the previous one.
        std::uint32_t size = 0;
        if (name) {
            char path[64];
            std::snprintf(path, sizeof(path), "%s/texture.bti", name);
            image = loader.getResource(path, &size);
        }
        if (image)
            setTexture(id, image, size);
        else
            setTexture(id, fallback, fallbackSize);
    }
}

} // namespace Game::IllustratedBook

// The icons are loaded before the manager is returned, so the caller can use it at once.
Game::IllustratedBook::EnemyTexMgr* game_zukan_load_creature_icons() {
    auto* icons = new Game::IllustratedBook::EnemyTexMgr();
    icons->loadIcons();
    return icons;
}
