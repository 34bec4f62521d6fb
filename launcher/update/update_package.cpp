// Stand-in (docs/stand-ins.md): no package is ever unpacked yet, so there is
// no work folder to remove.

#include "launcher/update/update_package.h"

namespace zibbet::launcher {

void removeUpdateFolder() {}

} // namespace zibbet::launcher
