// The falling rocks (type 19) and the stones the beetles spit (type 74): one
// species on one manager. This header holds what the rocks share with every
// enemy that births them: the species' parameter set. Its one group holds the
// rolling speed of a homing stone; the bosses that rain rocks widen the
// general search distances of the set their rocks read.
#pragma once

#include "Game/EnemyParmsBase.h"
#include "Parameters.h"

namespace Game::Rock {

struct ProperParms : Parameters {
    ProperParms();
    Parm<float> fp01; // rolling speed of a homing stone
};

class Parms : public EnemyParmsBase {
public:
    void read(Stream& stream) override;
    bool readChecked(Stream& stream) override;
    ProperParms proper;
};

} // namespace Game::Rock
