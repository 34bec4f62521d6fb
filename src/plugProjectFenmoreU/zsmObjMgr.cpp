// The creature sound objects as far as the items drive them: registered,
// stepped, started and unlinked, all counted; nothing sounds yet.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ObjMgr.h"

namespace ZSM {

namespace {
constexpr const char* kSource = "plugProjectFenmoreU/ZSMObjMgr";
}

ObjMgr* objMgr = nullptr;

CreatureObj::CreatureObj(Game::Creature* owner_, int kind_) : owner(owner_), kind(kind_) {
    name = "CreatureObj";
    if (!objMgr) QUTException::panic(kSource, __LINE__, "Z2Assert");
    objMgr->add(this);
}

CreatureObj::~CreatureObj() { removeFromParent(); }

SoundHandle* CreatureObj::startSound(uint32_t id, uint32_t flag) {
    ++sounds;
    lastSound = id;
    lastFlag = flag;
    handle.id = uint32_t(sounds);
    return &handle;
}

ObjMgr::~ObjMgr() {
    while (list.child) list.child->removeFromParent();
    if (objMgr == this) objMgr = nullptr;
}

void ObjMgr::unlink(CreatureObj* object) {
    if (contains(object)) object->removeFromParent();
}

bool ObjMgr::contains(const CreatureObj* object) const {
    for (const CNode* n = list.child; n; n = n->next)
        if (n == object) return true;
    return false;
}

} // namespace ZSM
