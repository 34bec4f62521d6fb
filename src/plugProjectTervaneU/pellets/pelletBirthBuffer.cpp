// Treasures and equipment carried by enemies, born in advance so that their
// pellets exist with models before the enemy drops them.
#include "Game/Pellets/PelletInitArg.h"

#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

constinit int PelletBirthBuffer::count = 0;
constinit PelletInitArg PelletBirthBuffer::entries[kCapacity];

void PelletBirthBuffer::add(const PelletInitArg& arg) {
    if (arg.kind != 3 && arg.kind != 4) return;
    if (count >= kCapacity) QUTException::panic("plugProjectTervaneU/pelletBirthBuffer", 31, "too many birthbuffer\n");
    entries[count++] = arg;
}

void PelletBirthBuffer::birthAll() {
    for (int i = 0; i < count; ++i) {
        Pellet* pellet = pelletMgr ? pelletMgr->birth(&entries[i]) : nullptr;
        if (!pellet) continue;
        BasePelletMgr* owner = pelletMgr->getMgrByKind(entries[i].kind);
        // The death frees the slot; reserved, it waits for the enemy's drop.
        pellet->kill(nullptr);
        owner->markReserved(pellet);
    }
    count = 0;
}

} // namespace Game
