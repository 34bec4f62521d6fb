/*
 * Points dynamicsParms at the set built last, until that set is destroyed.
 */
#include "Game/DynParticle.h"

DynamicsParms* dynamicsParms = nullptr;

DynamicsParms::DynamicsParms() { dynamicsParms = this; }

DynamicsParms::~DynamicsParms() {
    if (dynamicsParms == this) dynamicsParms = nullptr;
}
