// The frame timing the particle library reads: whether this frame ended a
// game tick, and the progress towards the next one.
#include "FrameTiming.h"
#include "QSystem/QParticle/hooks/sysVTU.h"
#include "System.h"

bool qpa_game_tick_done() { return frame_timing::tickDue(); }
float qpa_tick_fraction() { return System::getTickFraction(); }
