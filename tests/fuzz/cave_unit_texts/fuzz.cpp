// Fuzz target of a map unit's text archive ("texts.szs": collision grid, map
// codes, water boxes, route): the input is an archive image mounted as a
// memory archive and read into a unit, which is then placed as a room on
// its own floor, turned, its waypoints joined, the floor's collision merged
// and its ground asked. Stops of the game (a route the room build cannot
// join) end the run for that input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Map/MapUnitInterface.h"
#include "Game/Map/RoomLink.h"
#include "Game/Map/RoomMapMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void placeAsRoom(Game::MapUnit*& unit, QKRArchive& arc, size_t size) {
    Game::UnitList list;
    const std::string text = zbtest::writeUnitList({{"unit", 1, 1, 1, 0, {0, 0}, {zbtest::unitDoor(0, 0)}}});
    RamStream s(const_cast<char*>(text.data()), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    if (!Game::readUnitList(s, "units.txt", list)) return;
    Game::RoomMapMgr map(nullptr);
    Game::mapMgr = &map;
    map.setUnitDescriptions(list.units, list.count);
    map.useUnit("unit");
    unit = map.mUnitMgr.findUnit("unit");
    Game::MapUnitMgr::readUnitTexts(*unit, arc);
    map.beginRooms();
    map.allocRooms(1);
    auto* links = new Game::RoomLink;
    auto* door = new Game::RoomLink;
    door->mDoorIndex = 0;
    links->add(door);
    map.receiveRoom(0, "unit", 0.5f, 0.5f, int(size % 4), links, nullptr);
    map.finishRooms();
    map.createGlobalCollision();
    (void)map.getMinY(Vector3f(10, 0, 10));
    Game::mapMgr = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    QKRHeap* root = zbfuzz::root_heap(96u << 20);
    // The floor's collision lives until its section heap goes, as in the game.
    QKRHeap* section = QKRExpHeap::create(48u << 20, root, false);
    QKRHeap* previous = section->becomeCurrentHeap();
    auto* image = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(image, data, size);
    QKRArchive* arc = QKRArchive::mount(image, uint32_t(size), section, 1);
    if (arc && arc->isMounted()) {
        Game::MapUnit* unit = nullptr;
        try {
            placeAsRoom(unit, *arc, size);
        } catch (const zbfuzz::Panic&) {
            Game::mapMgr = nullptr;
        }
    }
    if (arc) arc->unmount();
    std::free(image);
    previous->becomeCurrentHeap();
    section->destroy();
    return 0;
}
