// Fuzz target of the general enemy parameters as a species file is read,
// text and binary; the same input through the treasure bugs', the Tanks',
// the rocks', the electric beetles', the Qurione's, the tadpole's, the
// Queen's young's, the Pom's, the balloon blowers', the flying grabbers',
// the Ujinko's and the route Deredes' sets, which add their own groups after
// the general one.
#include <cstddef>
#include <cstdint>

#include "Game/Fauna/Baby.h"
#include "Game/Fauna/Balloon.h"
#include "Game/Fauna/Bomb.h"
#include "Game/Fauna/ElecBug.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/KumaDerede.h"
#include "Game/Fauna/KumaKoderede.h"
#include "Game/Fauna/Pom.h"
#include "Game/Fauna/Qurione.h"
#include "Game/Fauna/Rock.h"
#include "Game/Fauna/Sarai.h"
#include "Game/Fauna/Tadpole.h"
#include "Game/Fauna/Tank.h"
#include "Game/Fauna/Ujinko.h"
#include "Game/Fauna/Zudarur.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::fuzzParamSet<Game::ZudarurBase::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Tank::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Rock::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::ElecBug::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Qurione::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Tadpole::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Baby::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Pom::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Hanachirashi::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Mar::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Sarai::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::BombSarai::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Ujia::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Ujib::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Bomb::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::KumaDerede::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::KumaKoderede::Parms>(data, size);
    return zbfuzz::fuzzParamSet<Game::EnemyParmsBase>(data, size);
}
