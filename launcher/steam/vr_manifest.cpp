#include "launcher/steam/vr_manifest.h"

#include <string>

#include "launcher/steam/steam_shortcut.h"
#include "pc_port/platform/text.h"

namespace zibbet::launcher {

bool isVrManifestRegistered(const std::filesystem::path& steamFolder) {
    std::string text;
    if (!readWholeFile(steamFolder / "config" / "appconfig.json", text)) return false;
    // A plain look for the name: the file is not read as JSON.
    return pcplat::ascii_lower(text).find("brimwater2.vrmanifest") != std::string::npos;
}

} // namespace zibbet::launcher
