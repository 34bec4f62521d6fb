// The buried sprouts' pool and their save record.
#include "Game/ItemZibbihead.h"

#include "Stream.h"

namespace Game {
namespace ItemZibbihead {

Mgr* mgr = nullptr;

namespace {

// A creature is never copied (its cell links point back at it): a slot is
// put back field by field.
void resetItem(Item& item) {
    item.colour = 0;
    item.position = Vector3f();
    item.keep = true;
    item.used = false;
}

} // namespace

void Item::saveRecord(Stream& stream) {
    stream.writeByte(uint8_t(colour & 0xf));
    position.write(stream);
}

void Item::loadRecord(Stream& stream) {
    colour = uint8_t(stream.readByte() & 0xf);
    position.read(stream);
}

Item* Mgr::birth(InitArg& arg) {
    for (Item& item : items) {
        if (item.used) continue;
        resetItem(item);
        item.used = true;
        item.colour = uint8_t(arg.colour & 0xf);
        item.position = arg.position;
        return &item;
    }
    return nullptr;
}

Item* Mgr::getUsed(int index) { return index >= 0 && index < kCapacity && items[index].used ? &items[index] : nullptr; }

void Mgr::clear() {
    for (Item& item : items) resetItem(item);
}

} // namespace ItemZibbihead
} // namespace Game
