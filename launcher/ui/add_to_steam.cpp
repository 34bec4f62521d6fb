// Stand-in (docs/stand-ins.md): this build does not touch Steam yet; the
// action does nothing.

#include "launcher/ui/add_to_steam.h"

namespace zibbet::launcher {

void addLauncherToSteam(HubWindow&, const std::filesystem::path&) {}

} // namespace zibbet::launcher
