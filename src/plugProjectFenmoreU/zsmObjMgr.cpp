// The creature sound objects as far as the items drive them: registered,
// stepped, started (through the audio library's object) and unlinked, all
// counted.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ObjMgr.h"

namespace ZSM {

namespace {
constexpr const char* kZsmObjMgrSource = "plugProjectFenmoreU/ZSMObjMgr";
}

ObjMgr* objMgr = nullptr;

CreatureObj::CreatureObj(Game::Creature* owner_, int kind_, const Vector3f* position, uint8_t slots)
    : owner(owner_), kind(kind_), audio(soundPositionOf(position), nullptr, slots) {
    name = "CreatureObj";
    // The constructor registers itself just below, so the manager must exist before a creature
    // sound is made; without one this stops the program.
    if (!objMgr) QUTException::panic(kZsmObjMgrSource, __LINE__, "Z2Assert");
    objMgr->add(this);
}

CreatureObj::~CreatureObj() { removeFromParent(); }

SoundHandle* CreatureObj::startSound(uint32_t id, uint32_t flag) {
    // Shifts the history one place down so the newest id is last and the oldest drops out.
    for (int i = 1; i < kRecent; ++i) recent[i - 1] = recent[i];
    recent[kRecent - 1] = id;
    ++sounds;
    lastSound = id;
    lastFlag = flag;
    // One handle serves all starts of this object, so a handle returned earlier takes the new
    // number at the next start.
    handle.id = uint32_t(sounds);
    audio.startSound(id, 0);
    return &handle;
}

int CreatureObj::recentStarts(uint32_t id) const {
    int n = 0;
    // An id of 0 gives 0 even when history slots hold 0.
    for (uint32_t started : recent) n += started == id && id != 0;
    return n;
}

ObjMgr::~ObjMgr() {
    while (list.child) list.child->removeFromParent();
    // Cleared only if it still points here, so destroying another manager leaves the current one
    // set.
    if (objMgr == this) objMgr = nullptr;
}

void ObjMgr::unlink(CreatureObj* object) {
    // An object that is not in this list stays where it is.
    if (contains(object)) object->removeFromParent();
}

bool ObjMgr::contains(const CreatureObj* object) const {
    for (const CNode* n = list.child; n; n = n->next)
        if (n == object) return true;
    return false;
}

} // namespace ZSM
