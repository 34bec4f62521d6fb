/*
 * Replaces the save flow with a log, two counters and a finished flag. Prepare, setup and start
 * are logged in call order, while updates and draws are only counted.
 */
#include "tests/support/fakes/include/dr/hooks/frontend.h"

#include "dr/hooks/frontend.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::dr {
namespace {
SaveFlow g_saveFlow;
const ResetRegistration g_reset([] { g_saveFlow = SaveFlow{}; });
} // namespace
SaveFlow& saveFlow() { return g_saveFlow; }
} // namespace zbtest::fake::dr

using zbtest::fake::dr::saveFlow;

void fe_save_prepare(QKRHeap*) { saveFlow().log.add("save_prepare"); }
void fe_save_setup(QUTGamePad*, int saveKind, bool noContinue, bool skipQuestion) {
    saveFlow().log.add("save_setup %d %d %d", saveKind, noContinue ? 1 : 0, skipQuestion ? 1 : 0);
}
void fe_save_start() {
    // With finishesAtStart false the flow stays unfinished until the test sets finished itself,
    // since updates do not advance it.
    saveFlow().finished = saveFlow().finishesAtStart;
    saveFlow().log.add("save_start");
}
void fe_save_update() { ++saveFlow().updates; }
void fe_save_draw() { ++saveFlow().draws; }
bool fe_save_is_finish() { return saveFlow().finished; }
int fe_save_result() { return saveFlow().result; }
