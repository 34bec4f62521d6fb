// Stand-in (docs/stand-ins.md): this build does not look for an existing
// installation yet, so a download always opens its own home screen.

#include "launcher/ui/installation_lookup.h"

namespace zibbet::launcher {

FoundInstallation findInstallation(const std::filesystem::path&) { return {}; }

bool offerUpdate(HubWindow&, const std::filesystem::path&, const FoundInstallation&) { return true; }

} // namespace zibbet::launcher
