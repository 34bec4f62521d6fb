// The rules every enemy's sound object applies to its starts: a quiet
// (petrified) enemy makes only its stone sounds, and the two special Derede
// types speak lower.
#pragma once

#include <cstdint>

class QAISound;

namespace ZSM {

// Whether an enemy may start `id`: a quiet one only the stone shell's
// sounds (22705 to 22707, 20656) and the ids of the 0x2xxx group.
bool enemySoundAllowed(bool quiet, uint32_t id);
// The special Derede's pitch for a sound it just started (null: nothing).
void applySpecialDeredePitch(uint32_t id, QAISound* sound);

} // namespace ZSM
