/*
 * Makes one choice of folder and display name on first need and keeps the pair in a file-level
 * state. Both getters run the resolver first, so callers need no set-up call. Nothing here creates
 * a folder or checks that the chosen one can be written.
 */
#include "pc_port/photo/photo_folder.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "pc_port/platform/platform.h"
#include "pc_port/vr/pcvr.h"

namespace {

constexpr const char* kPhotoFolderSubfolder = "Project Brimwater 2";

struct PhotoFolderState {
    bool chosen = false;
    std::filesystem::path folder;
    std::string displayName;
};
PhotoFolderState g_photo_folder;

std::filesystem::path photoFolderGameFolder() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    // With no working directory to be had, the relative name is left to resolve when the path is
    // used.
    if (ec) return "photos";
    return here / "photos";
}

bool photoFolderIsDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    // A missing or unreadable path gives false rather than an exception.
    return std::filesystem::is_directory(std::filesystem::status(p, ec));
}

// The probe always looks at the Pictures case, whatever the choice will be.
void photoFolderProbe() {
    std::filesystem::path folder;
    std::string name;
    if (bw_photo_pictures_folder(folder, name)) {
        std::printf("[VR photo] probe: a player's photos go to %s (its Pictures folder %s; this folder %s)\n",
                    name.c_str(), photoFolderIsDirectory(folder.parent_path()) ? "is there" : "is MISSING",
                    photoFolderIsDirectory(folder) ? "is there already" : "would be made at the first photo");
    } else {
        std::printf("[VR photo] probe: no Pictures folder on this system: photos go to the game's folder\n");
    }
    std::fflush(stdout);
}

} // namespace

bool bw_photo_pictures_folder(std::filesystem::path& folder, std::string& displayName) {
    const std::filesystem::path pictures = pcplat::pictures_dir();
    // Neither output has been written yet. Only an empty path counts as no Pictures folder; one
    // that is named but not on the disk still gives true, which the probe reports as missing.
    if (pictures.empty()) return false;
    folder = pictures / kPhotoFolderSubfolder;
    displayName = std::string("Pictures\\") + kPhotoFolderSubfolder;
    return true;
}

void bw_photo_resolve_folder() {
    PhotoFolderState& s = g_photo_folder;
    if (s.chosen) return;
    s.chosen = true;
    if (std::getenv("BRIMWATER_PHOTO_PROBE")) photoFolderProbe();
    const char* dir = std::getenv("BRIMWATER_PHOTO_DIR");
    if (dir && *dir) {
        // The path takes the variable's bytes as they are (the system's own
        // file names are bytes), so no value fails a conversion here.
        s.folder = dir;
        // The variable's name stands in for its value, so text that prints the display name
        // doesn't show the path.
        s.displayName = "BRIMWATER_PHOTO_DIR";
    } else if (bw_vr_backend() == pcvr::Backend::Emulated) {
        s.folder = photoFolderGameFolder();
        s.displayName = "photos (the game's folder: the emulator)";
    } else if (!bw_photo_pictures_folder(s.folder, s.displayName)) {
        s.folder = photoFolderGameFolder();
        s.displayName = "photos (the game's folder)";
    }
}

const char* bw_photo_folder_name() {
    bw_photo_resolve_folder();
    // Points into the stored string, so a reset for tests ends its validity.
    return g_photo_folder.displayName.c_str();
}

const std::filesystem::path& bw_photo_folder_path() {
    bw_photo_resolve_folder();
    return g_photo_folder.folder;
}

void bw_photo_folder_reset_for_tests() { g_photo_folder = PhotoFolderState{}; }
