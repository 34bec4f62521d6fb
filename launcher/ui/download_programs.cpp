/*
 * Brings an installation up to a download's programs in two stages: checks that change nothing,
 * then copying. The checks find the game program matching the installed disc, make sure the
 * launcher and OpenVR library are present, and refuse while the installed game program or library
 * is in use. The programs are then put in place, followed by the folders and the documentation,
 * stopping at the first failure. The warm-up list is the one file merged, which is why its old
 * lines are held in memory while the "vr" folder is copied.
 */
#include "launcher/ui/download_programs.h"

#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/install_flow.h"
#include "pc_port/platform/paths.h"

#include <fstream>
#include <set>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

// The documentation a download may hold, in the order it is copied.
constexpr const char* kDocumentationFiles[] = {
    "README.txt", "GUIDE.md", "LEGAL.txt", "CREDITS.txt", "THIRD-PARTY-NOTICES.txt", "CHANGES.txt"};

// The warm-up list after the download's copy replaced it: the download's
// lines first, then each line only this machine had, once.
void mergeProgramsList(const fs::path& list, const std::vector<std::string>& oldLines) {
    std::vector<std::string> newLines = readTextLines(list);
    // Starts with the download's lines and grows as old ones are added, which also drops repeats
    // within the old list: new a, b and old b, c, c end as a, b, c.
    std::set<std::string> seen(newLines.begin(), newLines.end());
    // A list whose last line has no line end would swallow the first line
    // added: end it first.
    bool needsLineEnd = false;
    // Opening at the end makes tellg the file's size; an empty file is skipped, as it has no last
    // byte to step back to.
    if (std::ifstream in{list, std::ios::binary | std::ios::ate}; in && in.tellg() > 0) {
        in.seekg(-1, std::ios::end);
        needsLineEnd = in.get() != '\n';
    }
    std::ofstream out(list, std::ios::binary | std::ios::app);
    bool first = true;
    for (const std::string& line : oldLines) {
        if (!seen.insert(line).second) continue;
        // Written just before the first added line, so a list that gains nothing keeps its bytes.
        if (first && needsLineEnd) out << '\n';
        first = false;
        out << line << '\n';
    }
}

// Copies the file unless the target holds it already.
bool copyIfChanged(const fs::path& from, const fs::path& to, std::error_code& ec) {
    if (sameInstalledFile(from, to)) return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

// The download's folder over the installation's: new and changed files are
// copied, unchanged ones are left alone, files only the installation has stay.
bool copyFolderChanges(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::create_directories(to, ec);
    if (ec) return false;
    // An error on opening or advancing ends the loop and is reported by the final return.
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Keeps the place below the folder: from/a/b.txt goes to to/a/b.txt. A directory is
        // visited before its contents, so the target's parent exists by then.
        const fs::path target = to / it->path().lexically_relative(from);
        if (it->is_directory(ec))
            fs::create_directories(target, ec);
        else if (!ec)
            copyIfChanged(it->path(), target, ec);
        // Must be tested before the iterator advances, since a successful increment clears ec and
        // would hide a failed copy.
        if (ec) return false;
    }
    return !ec;
}

} // namespace

bool installDownloadPrograms(const fs::path& download, const fs::path& install, std::string& error) {
    std::error_code ec;
    // A missing install folder gives an error here, not a match, and carries on as a new
    // installation.
    if (fs::equivalent(download, install, ec) && !ec) return true;

    // The disc already installed decides which of the download's game programs is taken; it is
    // stored below under the one name gameProgramFileName() gives.
    const std::string stem = gameProgramName(installedGameId(install));
    const fs::path gameSource = downloadGameProgram(download, stem);
    if (gameSource.empty()) {
        error = missingGameProgramMessage(stem);
        return false;
    }
    const fs::path launcherSource = download / launcherProgramFileName();
    const fs::path dllSource = download / openVrLibraryFileName();
    for (const fs::path& source : {launcherSource, dllSource}) {
        if (!pcplat::is_regular_file(source)) {
            error = incompleteDownloadMessage(toUtf8(source.filename()));
            return false;
        }
    }
    // Stays ahead of the first write, because the message promises that nothing was changed.
    for (const std::string& name : {gameProgramFileName(), openVrLibraryFileName()}) {
        if (isFileInUse(install / name)) {
            error = "Project Brimwater 2 is running from " + toUtf8(install) + " (" + name +
                    " is in use). Close the game, then try again: nothing was changed.";
            return false;
        }
    }
    fs::create_directories(install, ec);
    if (ec) {
        error = pathError("Could not create the install folder", install, ec);
        return false;
    }
    if (!installProgramFile(gameSource, install / gameProgramFileName(), error) ||
        !installProgramFile(launcherSource, install / launcherProgramFileName(), error) ||
        !installProgramFile(dllSource, install / openVrLibraryFileName(), error))
        return false;

    const fs::path programsList = install / "vr" / "programs.list";
    // Read before the copy below can overwrite the list; afterwards this machine's own lines would
    // be gone from disk.
    const std::vector<std::string> oldList = readTextLines(programsList);
    for (const char* name : {"vr", "licenses"}) {
        // A folder the download lacks is skipped, not treated as a failure.
        if (!fs::is_directory(download / name, ec)) continue;
        if (!copyFolderChanges(download / name, install / name, ec)) {
            error = std::string("Could not copy the ") + name + " folder: " + ec.message();
            return false;
        }
    }
    // If the download brought no list, the file still holds these same lines and the merge adds
    // nothing.
    if (!oldList.empty()) mergeProgramsList(programsList, oldList);

    for (const char* name : kDocumentationFiles) {
        if (!pcplat::is_regular_file(download / name)) continue;
        if (!copyIfChanged(download / name, install / name, ec)) {
            error = std::string("Could not copy ") + name + ": " + ec.message();
            return false;
        }
    }
    return true;
}

} // namespace zibbet::launcher
