#include "Game/ItemOnyon.h"

#include "QSystem/QUtility/QUTException.h"

namespace Game::ItemOnyon {

Mgr* mgr = nullptr;

Onyon* Mgr::getOnyon(int colour) {
    if (colour < 0 || colour >= kOnyonCount)
        QUTException::panic("onyonMgr", __LINE__, "illegal onyon index %d\n", colour);
    return onyons[colour];
}

} // namespace Game::ItemOnyon
