// Fuzz target of the generator entries of items, pellets and Zibbi groups and
// of the sprout cache records. The first input byte picks the reader (bits
// 0-1: item, pellet, Zibbi group, sprout records), the item entry's version
// (bits 2-3: "0000" to "0002"), the compact form (bit 6) and the text form
// (bit 7); the rest is read from a stream bounded by its length. Entries are
// then asked to make what they name; the managers stand over a registry of
// the sprout kind and small pellet lists made once. The harness's assertion
// sink throws, so that a refused entry ends the run for that input.
#include <cstdint>
#include <memory>
#include <string>

#include "Game/GenObjects.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletList.h"
#include "Game/Items/itemMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_pellet_mgr.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct World {
    World() {
        pellets = &zbfuzz::fuzz_pellet_mgr();
        sprouts = new Game::ItemZibbihead::Mgr;
        Game::ItemZibbihead::mgr = sprouts;
        Game::itemMgr = new Game::ItemMgr;
        Game::itemMgr->addMgr(sprouts);
    }
    Game::PelletMgr* pellets;
    Game::ItemZibbihead::Mgr* sprouts;
};

World& world() {
    static World* const w = new World;
    return *w;
}

const uint32_t kVersions[] = {makeID32("0000"), makeID32("0001"), makeID32("0002"), makeID32("0002")};

template <typename Object>
void readEntry(Object& object, Stream& stream) {
    object.readExtra(stream);
    object.doRead(stream);
    Game::GenArg arg;
    Game::Creature* made = object.birth(arg);
    if (made && made->isAlive()) made->kill(nullptr);
}

void readSprouts(Stream& stream) {
    Game::ItemZibbihead::Mgr& sprouts = *world().sprouts;
    while (!stream.eof()) {
        Game::ItemZibbihead::Item* sprout = sprouts.birth();
        if (!sprout) break;
        Game::ItemZibbihead::InitArg arg(-1, Vector3f(), true, 0, -1.0f);
        sprout->init(&arg);
        sprout->readCache(stream);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    (void)zbfuzz::root_heap(32u << 20);
    World& w = world();
    const uint8_t selector = data[0];
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    RamStream stream(body.empty() ? nullptr : body.data(), int(body.size()));
    if (selector & 0x80) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    Game::ramMode = (selector & 0x40) != 0;
    try {
        switch (selector & 3) {
        case 0: {
            Game::GenItem item;
            item.version.setID(kVersions[(selector >> 2) & 3]);
            readEntry(item, stream);
            break;
        }
        case 1: {
            Game::GenPellet pellet;
            readEntry(pellet, stream);
            break;
        }
        case 2: {
            Game::GenObjectZibbi group;
            group.doRead(stream);
            Game::Generator generator;
            (void)group.generate(&generator);
            break;
        }
        default: readSprouts(stream); break;
        }
    } catch (const zbfuzz::Panic&) {}
    Game::ramMode = false;
    w.sprouts->clear();
    return 0;
}
