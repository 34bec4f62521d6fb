// A creature of a chosen type that writes down the hooks it hears, in order,
// and carrying slots it reports free or taken.
#pragma once

#include <string>
#include <vector>

#include "Game/Creature.h"

namespace crtest {

// Appends an entry to one log for each stick, slot and collision hook, so the order of calls
// across hooks can be read back. The slot hooks also set and clear the flags from which the
// free-slot query answers.
struct Probe : Game::Creature {
    explicit Probe(int16_t type = kTypeUndefined, const char* name_ = "Probe") : name(name_) { typeID = type; }

    void note(const std::string& what, Game::Creature* other) {
        // The cast is unchecked, so a non-null other must itself be a Probe; null gives a dash, as
        // in "touch:-".
        heard.push_back(what + ":" + (other ? static_cast<Probe*>(other)->name : std::string("-")));
    }
    void onStickStart(Game::Creature* c) override { note("stickStart", c); }
    void onStickEnd(Game::Creature* c) override { note("stickEnd", c); }
    void onStickStartSelf(Game::Creature* c) override { note("stickStartSelf", c); }
    void onStickEndSelf(Game::Creature* c) override { note("stickEndSelf", c); }
    void onSlotStickStart(Game::Creature* c, int16_t slot) override {
        note("slotStart" + std::to_string(slot), c);
        // Slot -1 or 8 is still logged above but must not index the array.
        if (slot >= 0 && slot < 8) slotTaken[slot] = true;
    }
    void onSlotStickEnd(Game::Creature* c, int16_t slot) override {
        note("slotEnd" + std::to_string(slot), c);
        if (slot >= 0 && slot < 8) slotTaken[slot] = false;
    }
    // While hasSlots is false no slot is free, whatever the flags say.
    bool isSlotFree(int16_t slot) override { return hasSlots && slot >= 0 && slot < 8 && !slotTaken[slot]; }
    void collisionCallback(Game::CollEvent& e) override { note("touch", e.other); }
    const char* getCreatureName() override { return name; }
    bool ignoresCollisionWith(Game::Creature*) override { return ignoresOthers; }

    void placeAtPoint(const Vector3f& p) { baseMatrix.setTranslation(p); }

    // Only the pointer is kept, so the text must outlive the probe.
    const char* name;
    std::vector<std::string> heard;
    bool hasSlots = false;
    bool ignoresOthers = false;
    bool slotTaken[8] = {};
};

} // namespace crtest
