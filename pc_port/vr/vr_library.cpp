// SteamVR wants the manifest's path in its own platform's form, so every
// separator becomes a backslash.
#include "pc_port/vr/vr_library.h"

#include <cstdio>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_folder.h"

namespace {

// Adds or removes the game's manifest in SteamVR's library and asks whether the game is installed
// there. Both public functions first get the applications table here, which is null unless SteamVR
// is the running backend. Changes use two spellings of one path: the local one to check that the
// file exists, the backslashed one for SteamVR.
pcvr::ovr::ApplicationsTable* live_applications() {
    if (bw_vr_backend() != pcvr::Backend::SteamVr) return nullptr;
    return bw_vr_steamvr()->applications;
}

std::string manifest_path() {
    std::string path = bw_vr_program_folder() + "vr/brimwater2.vrmanifest";
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The file as the system here names it, to see that it is there.
std::string local_path() { return bw_vr_program_folder() + "vr/brimwater2.vrmanifest"; }

// Passes success on as its result, so callers can log and return in one step. The error name is
// looked up only if SteamVR offers that function.
bool report(const char* what, std::int32_t code, pcvr::ovr::ApplicationsTable& apps, const std::string& path) {
    if (code == 0) {
        std::printf("[VR] SteamVR library: %s %s (%s)\n", what, "done", path.c_str());
    } else {
        const char* name =
            apps.GetApplicationsErrorNameFromEnum ? apps.GetApplicationsErrorNameFromEnum(code) : nullptr;
        std::printf("[VR] SteamVR library: %s %s (%s)\n", what, "failed", name ? name : "error");
    }
    std::fflush(stdout);
    return code == 0;
}

} // namespace

bool bw_vr_add_to_library(bool add) {
    pcvr::ovr::ApplicationsTable* apps = live_applications();
    if (!apps) {
        std::printf("[VR] SteamVR library: only while SteamVR runs the game\n");
        std::fflush(stdout);
        return false;
    }
    const std::string path = manifest_path();
    std::FILE* f = std::fopen(local_path().c_str(), "rb");
    if (!f) {
        std::printf("[VR] SteamVR library: %s is missing\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    std::fclose(f);
    if (!add) return report("remove", apps->RemoveApplicationManifest(path.c_str()), *apps, path);
    // False means not temporary, so SteamVR keeps the entry after this session.
    const std::int32_t code = apps->AddApplicationManifest(path.c_str(), false);
    // Process id 0 stands for the calling process, which ties the running game to its new entry.
    // The outcome reported is still that of the add.
    if (code == 0) apps->IdentifyApplication(0, pcvr::kAppKey);
    return report("add", code, *apps, path);
}

bool bw_vr_app_in_library() {
    pcvr::ovr::ApplicationsTable* apps = live_applications();
    return apps && apps->IsApplicationInstalled(pcvr::kAppKey);
}
