// The settings appliers' neighbours in the game, which this program does not
// link: the module's batched sources can bring the appliers in beside the
// overlay. Nothing here is called by the overlay's tests.
#include "FrameTiming.h"
#include "System.h"

bool rules_hard_active() { return false; }
void frame_timing::setFpsMode(int) {}
void System::reapplyFrameRate() {}
