#include "SysShape/hooks/vr_controls.h"

#include "tests/support/fakes/include/SysShape/hooks/vr.h"

bool bw_play_in_play() { return zbtest::fake::sysshape::vr().in_play; }
