// The encyclopedia's creature icons: one slot per creature kind id, each the
// kind's "<name>/texture.bti" of the icon archive, or the archive's dummy
// icon for a kind without a name or an image of its own.
#pragma once

#include "Game/IconTexture.h"

namespace Game::IllustratedBook {

class EnemyTexMgr : public IconTexture::Mgr {
public:
    static constexpr const char* kArchive = "/user/Corvale/enemyTex/arc.szs";
    static constexpr const char* kFallback = "ZZDummy/texture.bti";
    static constexpr int kSlots = 102;

    void loadIcons();

    // A member: it goes before the store, as it should.
    IconTexture::Loader loader;
};

} // namespace Game::IllustratedBook
