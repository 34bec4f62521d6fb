// Stand-in (docs/stand-ins.md): this build cannot update an installation yet;
// the flow comes back at once as a cancelled one.

#include "launcher/ui/update_flow.h"

namespace zibbet::launcher {

int updateInstallation(HubWindow&, const std::filesystem::path&, bool, const std::filesystem::path&) { return 0; }

} // namespace zibbet::launcher
