// The Pellet Blossom's growth: to its middle stage, and to its big one by
// the size of the pellet it carries (5, 10, 20 or another).
#pragma once

#include "efx/TSimple.h"

namespace efx {

struct TPplGrow1 : TSimple2 {
    TPplGrow1() : TSimple2(391, 392) {}
};
struct TPplGrow2 : TSimple3 {
    TPplGrow2() : TSimple3(393, 394, 395) {}
};
struct TPpl5Grow2 : TSimple3 {
    TPpl5Grow2() : TSimple3(393, 394, 605) {}
};
struct TPpl10Grow2 : TSimple3 {
    TPpl10Grow2() : TSimple3(393, 394, 603) {}
};
struct TPpl20Grow2 : TSimple3 {
    TPpl20Grow2() : TSimple3(393, 394, 604) {}
};

} // namespace efx
