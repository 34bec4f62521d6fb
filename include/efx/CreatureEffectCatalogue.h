// The catalogue of the creatures' effect classes (Zibbis, sprouts, captains,
// every enemy): each class's base, the emitter ids it is built with and the
// argument its create asks for, in one table. The shared emitters of the
// Zibbi effect manager are listed by their kind.
#pragma once

#include <cstdint>
#include <span>

namespace efx {

struct CreatureEffectEntry {
    const char* name;
    const char* base;
    static constexpr int kMaxIds = 27;
    std::uint16_t ids[kMaxIds];
    int idCount;
    // The argument kind its create checks; "Arg" for any.
    const char* argKind;
};

std::span<const CreatureEffectEntry> creatureEffectCatalogue();
// The entry of a class, null when it is not listed.
const CreatureEffectEntry* findCreatureEffect(const char* name);

} // namespace efx
