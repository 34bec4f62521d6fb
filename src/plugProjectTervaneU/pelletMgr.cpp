/*
 * Turns a pellet's name into one number made of its list kind and its index there. The two
 * packings differ and must not be mixed: one shifts the kind by 24 bits, the other multiplies it
 * by 256.
 */
#include "Game/PelletMgr.h"

#include <cstring>

#include "Game/PelletList.h"

namespace Game {

int PelletMgr::getConfigIndexByName(const char* name) {
    if (!PelletList::mgr) return -1;
    // Only this many characters are compared, so a name that is a mere prefix also matches, and
    // the earliest such config wins.
    const size_t length = std::strlen(name);
    for (int kind = 0; kind < PelletList::kKindCount; ++kind) {
        PelletConfigList& list = PelletList::mgr->lists[kind];
        for (int i = 0; i < list.count; ++i)
            if (list.configs[i].name.compare(0, length, name) == 0) return (kind << 24) | list.configs[i].index;
    }
    return -1;
}

int PelletMgr::getCodeByName(const char* name) {
    if (!PelletList::mgr) return 0;
    int kind = 0;
    PelletConfig* config = PelletList::mgr->getConfigAndKind(name, kind);
    return config ? kind * 256 + config->index : 0;
}

} // namespace Game
