#include "Game/Rock.h"

#include "ID32.h"

namespace Game::Rock {

ProperParms::ProperParms()
    : Parameters("RockParms"), fp01(this, makeID32("fp01"), "サーチゴロゴロ速度", 150.0f, 0.0f, 1000.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

} // namespace Game::Rock
