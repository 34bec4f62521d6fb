#include "CollInfo.h"
#include "Game/ItemOnyon.h"
#include "Game/Zibbi.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {

// "leg1".."leg3" and "fot1".."fot3": the last character counts from '1'.
CollPart* numberedPart(CollTree* tree, const char* stem, int index) {
    if (!tree || index < 0 || index >= Onyon::kLegCount) return nullptr;
    const char name[5] = {stem[0], stem[1], stem[2], char('1' + index), 0};
    return tree->getCollPart(makeID32(name));
}

} // namespace

CollPart* Onyon::getLeg(int index) { return numberedPart(collTree, "leg", index); }
CollPart* Onyon::getFoot(int index) { return numberedPart(collTree, "fot", index); }

void Onyon::takeIn(Zibbi* zibbi) {
    ++stock.getCount(*zibbi);
    // Going home is no death: no death effect, sound or count.
    ZibbiKillArg arg(ZibbiKillArg::kQuiet);
    zibbi->kill(&arg);
}

namespace ItemOnyon {

Mgr* mgr = nullptr;

Onyon* Mgr::getOnyon(int colour) {
    if (colour < 0 || colour >= kOnyonCount)
        QUTException::panic("onyonMgr", __LINE__, "illegal onyon index %d\n", colour);
    return onyons[colour];
}

} // namespace ItemOnyon
} // namespace Game
