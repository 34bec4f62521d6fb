// Fuzz target of a boss's parameter set as its species file is read: the
// creature group, the common enemy group and the species' own, text and
// binary; the same input through every boss species' set and the
// MiniHoudai's, which is built the same way, the giant Derede's and the
// sea slug's.
#include <cstddef>
#include <cstdint>

#include "Game/Fauna/BigFoot.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Fauna/KingDerede.h"
#include "Game/Fauna/MiniHoudai.h"
#include "Game/Fauna/UmiMushi.h"
#include "tests/support/boss_harness.h"
#include "tests/support/fuzz_param_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::fuzzParamSet<zbtest::testboss::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::BigFoot::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::BigTreasure::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Damagumo::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::DangoMushi::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Houdai::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::KingDerede::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::MiniHoudai::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::Queen::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::SnakeCrow::Parms>(data, size);
    zbfuzz::fuzzParamSet<Game::UmiMushi::Parms>(data, size);
    return zbfuzz::fuzzParamSet<Game::SnakeWhole::Parms>(data, size);
}
