// The message manager is not built yet: no manager is ever made, so every
// user sees the state before the messages are loaded.
#include "Z2QME/Mgr.h"

namespace Z2QME {

Mgr* mgr = nullptr;

} // namespace Z2QME
