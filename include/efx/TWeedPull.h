// The burst of earth and leaves where a Zibbi pulls a weed out (485 and the
// two of its debris, 326 and 327), and the fluff a quirk blows (484).
#pragma once

#include "efx/TSimple.h"

namespace efx {

struct TWeedPull : TSimple3 {
    TWeedPull() : TSimple3(485, 326, 327) {}
    // Asks for an argument.
    bool create(Arg* arg) override;
};

struct TWatage : TSimple1 {
    TWatage() : TSimple1(484) {}
};

} // namespace efx
