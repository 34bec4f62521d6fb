/*
 * Position goes to the stream only when bit 0 of the save flags is set, so load needs the flags
 * save had; kill clears the generator pointer after reporting, so one death is reported once.
 */
#include "Game/Creature.h"

#include "CollInfo.h"
#include "Game/Generator.h"
#include "Stream.h"

namespace Game {

bool Creature::isStickToMouth() const { return stickTarget && stickPart && stickPart->isMouth(); }

void Creature::save(Stream& stream, uint8_t saveFlags) {
    if (saveFlags & 1) getPosition().write(stream);
    doSave(stream);
}

void Creature::load(Stream& stream, uint8_t saveFlags) {
    if (saveFlags & 1) {
        Vector3f position;
        position.read(stream);
        onSetPosition(position);
    }
    doLoad(stream);
}

void Creature::kill(CreatureKillArg* arg) {
    setAlive(false);
    onKill(arg);
    if (generator) generator->informDeath(this);
    generator = nullptr;
}

} // namespace Game
