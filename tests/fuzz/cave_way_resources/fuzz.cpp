// Fuzz target of the cave ways' folders: the input's first byte chooses the
// way (the entrance, the hole or the geyser), the rest is its folder's
// "texts.szs" (the cap and side platforms, or the geyser's motion list and
// platform), written below a scratch assets folder beside a sound
// "arc.szs" (the model and motions, whose reader has a target of its own)
// and loaded as the kind's manager loads them, on a section heap of its own
// with the loader, the sound objects and the platform manager on it. The
// way is then born, placed on its platforms and entered once. A stop of
// the game (a missing or refused file) ends the input; the heap goes with
// it, as a section's does.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/cave_way_files.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_quiet.h"

namespace {

const char* const kFolders[] = {"assets/user/Tervane/objects/dungeon_hole", "assets/user/Tervane/objects/dungeon_hole",
                                "assets/user/Tervane/objects/kanketusen"};

// The way's manager loads its folder; the way is born and placed there.
template <typename Kind>
void loadAndPlace(Kind& kind, Game::GenItemParm* parm) {
    kind.loadResources();
    Vector3f at(10, 0, 20), rotation(0, 0.5f, 0);
    Game::BaseItem* way = kind.birthFromGenerator(at, rotation, parm);
    way->lodFlags |= Game::Creature::kLODVisible;
    way->doAI();
    way->entryModel();
}

void run(int which) {
    switch (which) {
    case 0: {
        auto* caves = new Game::ItemCave::Mgr;
        Game::ItemCave::GenCaveParm entry;
        loadAndPlace(*caves, &entry);
        break;
    }
    case 1: loadAndPlace(*new Game::ItemHole::Mgr, nullptr); break;
    default: loadAndPlace(*new Game::ItemBigFountain::Mgr, nullptr); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbfuzz::PartsReader in(data, size);
    const int which = in.byte() % 3;
    const std::string texts = in.rest();
    static const zbtest::CaveWayFiles sound;
    static const std::vector<uint8_t> arcs[] = {zbtest::dungeonHoleMainSzs(sound), zbtest::dungeonHoleMainSzs(sound),
                                                zbtest::kanketusenMainSzs(sound)};
    const std::filesystem::path folder = zbfuzz::disc_install_folder() / kFolders[which];
    zbtest::writeFile(folder / "arc.szs", arcs[which]);
    zbtest::writeFile(folder / "texts.szs", texts);
    zbfuzz::DiscRootScope scope;
    QKRHeap* root = zbfuzz::root_heap(96u << 20);
    QKRHeap* section = QKRExpHeap::create(48u << 20, root, false);
    QKRHeap* previous = section->becomeCurrentHeap();
    LoadResource::mgr = nullptr;
    LoadResource::Mgr::create();
    ZSM::objMgr = new ZSM::ObjMgr;
    Game::platMgr = new Game::PlatMgr;
    try {
        run(which);
    } catch (const zbfuzz::Panic&) {}
    // Everything of the input lived on the section heap.
    Game::platMgr = nullptr;
    ZSM::objMgr = nullptr;
    LoadResource::mgr = nullptr;
    previous->becomeCurrentHeap();
    section->destroy();
    return 0;
}
