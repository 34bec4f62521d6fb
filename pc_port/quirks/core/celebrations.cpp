// The squad's celebrations asked for by other quirks. The rainbow dance is
// not built yet: asking for it is only counted.
#include "pc_port/quirks/core/quirk_state.h"

void bw_quirks_rainbow_egg(const char* reason) {
    (void)reason;
    ++bw_quirks_state().highFives.rainbowsAsked;
}
