#include "CollInfo.h"
#include "Game/Navi/Navi.h"
#include "ID32.h"

namespace Game {

Vector3f Navi::getHandPosition() {
    if (CollPart* hand = ownCollTree.root ? ownCollTree.getCollPart(makeID32("rhnd")) : nullptr) return hand->center;
    return position;
}

bool Navi::PlaySounds::played(uint32_t id) const {
    const int kept = count < kKept ? count : kKept;
    for (int i = 0; i < kept; ++i)
        if (ids[i] == id) return true;
    return false;
}

// The captain's own sounds go to his sound object; the last ones are kept.
void Navi::startPlaySound(uint32_t id) {
    playSounds.ids[playSounds.count % PlaySounds::kKept] = id;
    ++playSounds.count;
    if (soundObj) soundObj->audio.startSound(id, 0);
}

void Navi::stopPlaySound(uint32_t id) {
    playSounds.lastStopped = id;
    ++playSounds.stops;
    if (soundObj) soundObj->audio.stopById(id, 0);
}

} // namespace Game
