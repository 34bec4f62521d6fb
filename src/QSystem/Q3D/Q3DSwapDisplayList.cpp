#include "QSystem/Q3D/Q3DSwapDisplayList.h"

void Q3DSwapDisplayList::setExternal(void* buffer, uint32_t bytes) {
    front = back = static_cast<uint8_t*>(buffer);
    size = bytes;
    capacity = (bytes + 31u) & ~31u;
}
