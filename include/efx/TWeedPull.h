// The burst of earth and leaves where a Zibbi pulls a weed out: one effect of
// three emitters (485 and the two of its debris, 326 and 327).
#pragma once

#include "efx/TSimple.h"

namespace efx {

struct TWeedPull : TSimple1 {
    TWeedPull() : TSimple1("TWeedPull", 485) {}
};

} // namespace efx
