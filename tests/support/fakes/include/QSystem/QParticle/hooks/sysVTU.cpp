/*
 * Both timing hooks read one shared record, written through frameTiming(). The two fields are
 * independent: a fraction set while tickDone is true is still returned as it stands.
 */
#include "tests/support/fakes/include/QSystem/QParticle/hooks/sysVTU.h"

#include "QSystem/QParticle/hooks/sysVTU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::qparticle {
namespace {
FrameTiming g_timing;
const ResetRegistration g_reset([] { g_timing = FrameTiming{}; });
} // namespace
FrameTiming& frameTiming() { return g_timing; }
} // namespace zbtest::fake::qparticle

bool qpa_game_tick_done() { return zbtest::fake::qparticle::frameTiming().tickDone; }
float qpa_tick_fraction() { return zbtest::fake::qparticle::frameTiming().tickFraction; }
