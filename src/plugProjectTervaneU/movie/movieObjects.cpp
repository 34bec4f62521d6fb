#include "Game/MovieObjects.h"

#include <cstdio>
#include <cstring>

#include "Game/BaseGameSection.h"
#include "Game/Creature.h"
#include "Game/GameSystem.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"

namespace Game::Z2QST {

namespace {

// The map buffer holds the cutscene's own models.
constexpr int kMovieModelBuffer = BaseGameSection::kMapBuffer;

void setColour(Graphics& g, uint32_t rgba) {
    for (int i = 0; i < 4; i++) g.primColor[i] = uint8_t(rgba >> (24 - 8 * i));
}

} // namespace

ObjectActor::ObjectActor(const char* name_) { std::snprintf(name, sizeof name, "%s", name_ ? name_ : ""); }

void ObjectActor::entryActor() {
    if (!model) return;
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    if (section) section->setDrawBuffer(kMovieModelBuffer);
    model->entry();
    if (section) section->setDrawBuffer(BaseGameSection::kNormalBuffer);
}

void ObjectGameActor::drawMarker(Graphics& g) {
    if (!creature || !creature->model) return;
    SysShape::Model& shape = *creature->model;
    if (lastNodeIndex >= 0 && lastNodeIndex < shape.jointCount) {
        pc_mtx34* joint = shape.joints[lastNodeIndex].getWorldMatrix();
        if (joint) {
            const Vector3f at((*joint)[0][3], (*joint)[1][3], (*joint)[2][3]);
            setColour(g, kJointMarkerColour);
            g.drawSphere(at, kJointMarkerRadius);
        }
    }
    if (!creature->isNavi()) return;
    setColour(g, kCaptainMarkerColour);
    g.drawSphere(creature->getPosition(), kCaptainMarkerRadius);
}

void ObjectSystem::append(ObjectActor* actor) {
    if (!actor) return;
    actor->next = nullptr;
    if (last)
        last->next = actor;
    else
        first = actor;
    last = actor;
}

ObjectActor* ObjectSystem::findObjectByName(const char* name_) {
    for (ObjectActor* actor = first; actor; actor = actor->next)
        if (std::strncmp(actor->name, name_, sizeof actor->name) == 0) return actor;
    return nullptr;
}

void ObjectSystem::entryObjects() {
    for (ObjectActor* actor = first; actor; actor = actor->next) actor->entryActor();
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
}

} // namespace Game::Z2QST
