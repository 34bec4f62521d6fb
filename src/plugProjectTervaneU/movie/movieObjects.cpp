#include "Game/Movie/MovieObjects.h"

#include <cstdio>
#include <cstring>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "QSystem/QUtility/QUTException.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"

namespace Game::Z2QST {

namespace {

constexpr const char* kMovieObjectsSourceFile = "plugProjectTervaneU/movieObjects";

} // namespace

void ObjectSystem::append(ObjectActor* actor) {
    if (!actor) return;
    actor->next = nullptr;
    if (last)
        last->next = actor;
    else
        first = actor;
    last = actor;
}

void ObjectSystem::appendCamera(ObjectCamera* camera) {
    if (cameraCount == kCameraCount) QUTException::panic(kMovieObjectsSourceFile, __LINE__, "Z2Assert");
    cameras[cameraCount++] = camera;
}

ObjectActor* ObjectSystem::findObjectByName(const char* name_) {
    for (ObjectActor* actor = first; actor; actor = actor->next)
        if (std::strcmp(actor->name, name_) == 0) return actor;
    return nullptr;
}

ObjectCamera* ObjectSystem::findCameraByName(const char* name_) {
    for (int i = 0; i < cameraCount; ++i)
        if (std::strcmp(cameras[i]->getName(), name_) == 0) return cameras[i];
    return nullptr;
}

std::uint32_t ObjectSystem::findObject(QStage::TObject** out, const char* name_, std::uint32_t kind) {
    *out = nullptr;
    if (ObjectActor* actor = findObjectByName(name_)) {
        *out = actor;
        return QStage::kFound;
    }
    if (ObjectCamera* camera = findCameraByName(name_)) {
        *out = camera;
        return QStage::kFound;
    }
    switch (kind) {
    case QStage::kKindActor: {
        ObjectActor* actor = nullptr;
        switch (name_[0]) {
        case '@': actor = new ObjectParticleActor(name_, owner); break;
        case '+': actor = new ObjectSpecialActor(name_, owner); break;
        case '*': {
            Creature* creature = findCreature(this, name_);
            if (!creature) return QStage::kNotSupplied;
            actor = new ObjectGameActor(name_, creature, owner);
            break;
        }
        default: actor = new ObjectActor(name_, owner); break;
        }
        append(actor);
        *out = actor;
        return QStage::kFound;
    }
    case QStage::kKindCamera: {
        auto* camera = new ObjectCamera(name_, owner);
        appendCamera(camera);
        *out = camera;
        return QStage::kFound;
    }
    case QStage::kKindSystem:
    case QStage::kKindAmbientLight:
    case QStage::kKindLight:
    case QStage::kKindFog: return QStage::kNotSupplied;
    default: QUTException::panic(kMovieObjectsSourceFile, __LINE__, "QSGFindObject---- %d not found\n", int(kind));
    }
}

void ObjectSystem::resetObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->resetValues();
    for (int i = 0; i < cameraCount; ++i) cameras[i]->resetValues();
}

void ObjectSystem::updateObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->updateActor();
    for (int i = 0; i < cameraCount; ++i) cameras[i]->updateCamera();
}

void ObjectSystem::entryObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->entryActor();
}

void ObjectSystem::beginObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->beginActor();
    for (int i = 0; i < cameraCount; ++i) cameras[i]->beginCamera();
}

void ObjectSystem::endObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->endActor();
    for (int i = 0; i < cameraCount; ++i) cameras[i]->endCamera();
}

void ObjectSystem::drawMarkers(Graphics& g) {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->drawMarker(g);
}

void ObjectSystem::release() {
    while (ObjectActor* actor = first) {
        first = actor->next;
        delete actor;
    }
    last = nullptr;
    for (int i = 0; i < cameraCount; ++i) delete cameras[i];
    cameraCount = 0;
}

namespace {

constexpr int kBaseNameLimit = 254;

// A script name without its first character: the base name, and the suffix
// character after a '_' or the first digit ('0' when the name just ends).
struct CreatureName {
    char base[kBaseNameLimit + 1] = {};
    char suffix = '0';
};

CreatureName splitName(const char* name_) {
    CreatureName out;
    int length = 0;
    for (const char* c = name_ + 1; *c; ++c) {
        if (*c == '_') {
            out.suffix = c[1] ? c[1] : '0';
            break;
        }
        if (*c >= '0' && *c <= '9') {
            out.suffix = *c;
            break;
        }
        if (length == kBaseNameLimit) QUTException::panic(kMovieObjectsSourceFile, __LINE__, "DR-DRON\n");
        out.base[length++] = *c;
    }
    return out;
}

// The captain of that index, alive or not; null when the slot is unused.
Navi* captainAt(int index) {
    if (!naviMgr || index < 0 || index >= naviMgr->capacity || naviMgr->freeFlags[index] != 0) return nullptr;
    return naviMgr->getAt(index);
}

// The suffix '1' or '2' of the captain names, as 0 or 1.
int captainSuffix(char suffix, int line) {
    if (suffix != '1' && suffix != '2') QUTException::panic(kMovieObjectsSourceFile, line, "Z2Assert");
    return suffix - '1';
}

int onyonColour(char suffix) {
    if (suffix >= '0' && suffix <= '2') return suffix - '0';
    switch (suffix) {
    case 'R': return 1;
    case 'Y': return 2;
    default: return 0;
    }
}

Creature* onyonOf(char suffix) {
    const int colour = onyonColour(suffix);
    if (!ItemOnyon::mgr || !playData().hasBootContainer(colour)) return nullptr;
    return ItemOnyon::mgr->getOnyon(colour);
}

} // namespace

Creature* findCreature(ObjectSystem* system, const char* name_) {
    const CreatureName n = splitName(name_);
    MoviePlayer* player = system ? system->owner : nullptr;
    Creature* focus = player ? player->focusCreature : nullptr;
    if (std::strcmp(n.base, "theKesto") == 0) return captainAt(0);
    if (std::strcmp(n.base, "theWemmet") == 0) return captainAt(1);
    if (std::strcmp(n.base, "kestoAlive") == 0) {
        const int role = captainSuffix(n.suffix, __LINE__);
        return naviMgr ? naviMgr->getNaviByRole(role == 1) : nullptr;
    }
    if (std::strcmp(n.base, "kestoDead") == 0) return captainAt(captainSuffix(n.suffix, __LINE__));
    if (std::strcmp(n.base, "onyon") == 0) return onyonOf(n.suffix);
    if (std::strcmp(n.base, "zibbet") == 0) return focus && focus->isZibbi() ? focus : nullptr;
    if (std::strcmp(n.base, "target") == 0) return focus;
    if (std::strcmp(n.base, "ufo") == 0) return ItemOnyon::mgr ? ItemOnyon::mgr->ship : nullptr;
    if (std::strcmp(n.base, "pod") == 0) return ItemOnyon::mgr ? ItemOnyon::mgr->getPod() : nullptr;
    if (std::strcmp(n.base, "kesto") == 0 || std::strcmp(n.base, "player") == 0)
        return player ? player->focusNavi : nullptr;
    return nullptr;
}

} // namespace Game::Z2QST
