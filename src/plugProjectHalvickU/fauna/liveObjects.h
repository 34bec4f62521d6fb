// The living entries of an object manager, in its order, for this module's
// creatures that look over the Zibbis or the captains.
#pragma once

#include "ObjectMgr.h"

namespace Game {

template <typename T, typename Visit>
void forEachLive(MonoObjectMgr<T>* mgr, Visit visit) {
    for (int i = 0; mgr && i < mgr->capacity; ++i)
        if (mgr->freeFlags[i] == 0) visit(mgr->objects[i]);
}

} // namespace Game
