/*
 * Decides whether a folder can take an install, and writes and reads the marker file of an
 * installation. checkInstallFolder takes the chosen folder as it is or falls back to a subfolder
 * inside it, and holdsOtherFiles and subfolderNotice let a caller explain that to the player.
 * looksLikeInstallation is the shared test that keeps an existing installation from counting as
 * foreign files. The marker text starts with the game id, which installedGameId reads back.
 */
#include "launcher/install/install_folder.h"

#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"

#include <cerrno>
#include <fstream>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

enum class Kind { Absent, File, Folder, Other, Unreadable };

// Follows links, so a link to a folder counts as a folder. A missing path has a kind of its own
// and is not treated as an error.
Kind kindOf(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    switch (st.type()) {
    case fs::file_type::not_found: return Kind::Absent;
    case fs::file_type::regular: return Kind::File;
    case fs::file_type::directory: return Kind::Folder;
    case fs::file_type::none: return Kind::Unreadable;
    default: return ec ? Kind::Unreadable : Kind::Other;
    }
}

bool isEmptyFolder(const fs::path& p) {
    std::error_code ec;
    // A folder that cannot be listed counts as not empty, so it is not taken for a free one.
    bool empty = fs::is_empty(p, ec);
    return !ec && empty;
}

bool isRegularFile(const fs::path& p) { return kindOf(p) == Kind::File; }

// Absent, unreadable, an empty folder or an installation: a folder the
// install may use as it is.
bool usableAsIs(const fs::path& p, Kind kind) {
    // An unreadable path is let through here; otherwise checkInstallFolder would go on to refuse
    // it as a file.
    if (kind == Kind::Absent || kind == Kind::Unreadable) return true;
    if (kind == Kind::Folder && isEmptyFolder(p)) return true;
    return looksLikeInstallation(p);
}

} // namespace

// Any one of the three files is enough, so an installation without its marker is still recognised.
// hasInstalledAssets is stricter and wants the marker, the user folder and the configuration
// together.
bool looksLikeInstallation(const fs::path& folder) {
    return isRegularFile(folder / kAssetsFolderName / kInstallMarkerName) || isRegularFile(folder / "zibbet2_pc.exe") ||
           isRegularFile(folder / "zibbet2_pc");
}

bool checkInstallFolder(const fs::path& chosen, fs::path& target, std::string& refusal) {
    if (chosen.empty()) {
        refusal = "Choose a folder to install to.";
        return false;
    }
    // Written before the checks, so after a refusal `target` holds the last path tried. Only an
    // empty choice leaves it untouched.
    target = chosen;
    Kind kind = kindOf(chosen);
    if (usableAsIs(chosen, kind)) return true;
    // A folder that gets past this point holds other files and is no installation.
    if (kindOf(chosen) != Kind::Folder) {
        refusal = "That is a file, not a folder. Choose a folder to install to.";
        return false;
    }
    // Goes one level down and no further. If the subfolder is absent, empty or an installation it
    // becomes the target; if it holds other files the choice is refused.
    target = chosen / kInstallSubfolderName;
    if (usableAsIs(target, kindOf(target))) return true;
    refusal = "That folder already has a \"" + std::string(kInstallSubfolderName) +
              "\" folder with other files in it. Choose another folder.";
    return false;
}

bool holdsOtherFiles(const fs::path& folder) {
    return kindOf(folder) == Kind::Folder && !isEmptyFolder(folder) && !looksLikeInstallation(folder);
}

std::string subfolderNotice(const fs::path& chosen, const fs::path& target) {
    // Equal paths mean the choice was taken as it is, and there is nothing to tell.
    if (target == chosen) return {};
    return shownPath(chosen) +
           " holds other files, so the game goes into a folder of its own inside it: " + shownPath(target) +
           ". The other files stay as they are.";
}

bool hasInstallMarker(const fs::path& folder) { return isRegularFile(folder / kAssetsFolderName / kInstallMarkerName); }

bool hasInstalledAssets(const fs::path& folder) {
    fs::path assets = folder / kAssetsFolderName;
    return isRegularFile(assets / kInstallMarkerName) && kindOf(assets / "user") == Kind::Folder &&
           isRegularFile(assets / "gameConfig.ini");
}

std::string installedGameId(const fs::path& folder) {
    std::ifstream in(folder / kAssetsFolderName / kInstallMarkerName, std::ios::binary);
    std::string line;
    // Only the first line is read, so the lines after the id can change without affecting this.
    if (!in || !std::getline(in, line)) return {};
    std::string id = trimLine(line);
    return id.size() == 6 ? id : std::string{};
}

// The id has to stay alone on the first line for installedGameId. For "KRWE5Q" and revision 1 the
// text begins with "KRWE5Q", followed by the line "revision=1".
std::string installMarkerText(std::string_view gameId, unsigned revision) {
    return std::string(gameId) + "\nrevision=" + std::to_string(revision) +
           "\ninstalled_by=" + std::string(kProductName) + " " + std::string(kLauncherVersion) + "\n";
}

bool writeInstallMarker(const fs::path& assetsFolder, std::string_view gameId, unsigned revision,
                        std::error_code* error) {
    // Cleared so that an earlier, unrelated failure is not reported as the reason. If it is still
    // 0 after a failed write, EIO is given instead.
    errno = 0;
    std::ofstream out(assetsFolder / kInstallMarkerName, std::ios::binary | std::ios::trunc);
    out << installMarkerText(gameId, revision);
    // Closing flushes the buffered text, so a full disk may show only here. The stream is
    // therefore tested after the close.
    out.close();
    if (out) return true;
    // The stream keeps no reason of its own; the failed system call left it in errno.
    if (error) *error = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
}

} // namespace zibbet::launcher
