// The encyclopedia's creature icons, named by the enemy info table.
#include <cstdio>

#include "Game/EnemyInfo.h"
#include "Game/IllustratedBook/EnemyTexMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::IllustratedBook {

namespace {

constexpr const char* kSingleGS_ZukanIconsSource = "singleGS_Zukan";

} // namespace

// The slots are created before the loop fills them. The fallback is fetched first and must exist,
// because a kind without a name or without its own image shows it; so each slot ends up with a
// texture.
void EnemyTexMgr::loadIcons() {
    create(kSlots);
    loader.mount(kArchive);
    void* fallback = loader.getImage(kFallback);
    if (!fallback) QUTException::panic(kSingleGS_ZukanIconsSource, __LINE__, "P2Assert");
    for (int id = 0; id < kSlots; id++) {
        const char* name = EnemyInfoFunc::getEnemyNameById(id, kEnemyInfoAny);
        void* image = nullptr;
        if (name) {
            char path[64];
            // snprintf cuts a long name to fit the buffer, terminator included.
            std::snprintf(path, sizeof(path), "%s/texture.bti", name);
            image = loader.getImage(path);
        }
        setTexture(id, image ? image : fallback);
    }
}

} // namespace Game::IllustratedBook

// No pointer is kept here; the caller receives the new manager.
Game::IllustratedBook::EnemyTexMgr* game_zukan_load_creature_icons() {
    auto* icons = new Game::IllustratedBook::EnemyTexMgr();
    icons->loadIcons();
    return icons;
}
