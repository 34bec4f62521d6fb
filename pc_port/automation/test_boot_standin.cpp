// The story test's per-frame step does nothing yet.
#include "hooks/automation.h"

void storytest_frame() {}
