// The fake's answer to whether VR is on, in a file of its own: a test that
// links the scripted VR runtime (tests/support/vr_runtime_fake.cpp) takes
// that answer from the runtime, while the fake's tick and frame time may
// still be pulled in beside it by the system layer's frame timing.
#include "hooks/vr.h"
#include "tests/support/fakes/include/hooks/vr.h"

bool bw_vr_active() { return zbtest::fake::sysVTU::vr().active; }
