/*
 * Keeps up to kMaxModels model resource pointers and silently drops further ones.
 */
#include "Game/Farm.h"

namespace Game::Farm {

FarmMgr* farmMgr = nullptr;

FarmMgr::FarmMgr(int flags_) : flags(flags_) {}

void FarmMgr::addFarmModel(void* resource) {
    if (count < kMaxModels) models[count++] = resource;
}

} // namespace Game::Farm
