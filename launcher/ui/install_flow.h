// One install attempt: from the user's copy of the disc and an install folder
// to an installation whose "assets" folder holds the disc's files, followed by
// this download's programs. Also the small checks of install folders and
// downloads that the other flows share.
#pragma once

#include "launcher/ui/console.h"
#include "launcher/ui/installer_ui.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zibbet::launcher {

// A question with two buttons: (title, text, first button, second button,
// warning) gives 0 for the first button, another value otherwise.
using AskFunction =
    std::function<int(const std::string&, const std::string&, const std::string&, const std::string&, bool)>;

// The folder holds the game's programs: the VR manifest and actions, the
// OpenVR library and the game program, all regular files.
bool hasGamePrograms(const std::filesystem::path& folder);
// The stem of the game program that plays the disc (from the known-disc
// table); "zibbet2_pc" when the disc is not known.
std::string gameProgramName(std::string_view gameId);
// The download's program for `programName`, or empty when it has none.
std::filesystem::path downloadGameProgram(const std::filesystem::path& folder, std::string_view programName);
// Why a download cannot install: it lacks the game program of that name.
std::string missingGameProgramMessage(std::string_view programName);
// "This download is incomplete: <file> is missing. Download ... again from <site>."
std::string incompleteDownloadMessage(std::string_view fileName);

// The target holds the source's bytes and permissions already.
bool sameInstalledFile(const std::filesystem::path& source, const std::filesystem::path& target);
// Puts `source` in place of `target`, keeping the former target as
// target + ".old". A target that holds the source's bytes and permissions
// already is left as it is, and no ".old" is made. When the copy fails the
// former target is put back.
bool installProgramFile(const std::filesystem::path& source, const std::filesystem::path& target, std::string& error);
// The file's lines split at LF, one trailing CR removed, empty lines left
// out; empty when the file cannot be opened.
std::vector<std::string> readTextLines(const std::filesystem::path& path);

// Extracts the copy into installDir/"assets" (through a partial folder that is
// renamed at the end) and writes the install marker. False with one sentence
// in `error`; no partial folder is left behind unless the final rename failed.
bool installAssets(const std::filesystem::path& copy, const std::filesystem::path& installDir, std::string& error,
                   const ProgressCallback& progress);
// Repairs the installation from a copy of its disc: extracts the copy into a
// work folder, puts every game file the installation lacks or holds with
// other bytes in place, keeps the rest and the saves, and says in one line
// how many were restored. A copy of another game is refused and nothing
// changes. False with one sentence in `error`.
bool repairAssets(const std::filesystem::path& copy, const std::filesystem::path& installDir, std::string& error,
                  const ProgressCallback& progress);
// Compares a plain copy with the known copy and decides whether to go on.
// False with an empty `error` when the user chose to pick another copy.
bool checkCopy(const std::filesystem::path& copy, InstallerUi* ui, const AskFunction& ask, std::string& error);
// The text the question about a differing copy shows: the report without its
// "Expected:" and "Found:" lines, paragraphs kept apart by one empty line.
std::string differingCopySummary(const std::string& report);

// Runs `attempt` until it succeeds or fails for another reason than a busy or
// refused file: after such a failure it waits 250, 500, 750 and 1000 ms
// (`sleep` is given the milliseconds) before trying again, five tries in all.
// Returns the last attempt's error (empty on success).
std::error_code retryWhileBusy(const std::function<std::error_code()>& attempt,
                               const std::function<void(unsigned)>& sleep);

// What one attempt works with.
struct InstallAttempt {
    std::filesystem::path copy; // the user's copy; empty: ask for one
    std::filesystem::path installDir;
    std::filesystem::path launcherFolder;         // the download the programs come from
    std::filesystem::path* bramlowTool = nullptr; // kept between attempts; emptied after a failed conversion
    bool skipVerify = false;
    InstallerUi* ui = nullptr; // the active window, if any
    AskFunction ask;           // the window's question, if any
};

struct AttemptResult {
    enum class Kind {
        Installed,   // the installation is complete
        Failed,      // `failure` is for reportFailure
        Cancelled,   // no copy was chosen inside a window (exit code 0)
        Stopped,     // the reason is printed already (exit code 1)
        BackToSetup, // the user chose another copy inside a window
    };
    Kind kind = Kind::Failed;
    bool installedNow = false; // files were extracted in this attempt
    std::string failure;
};

// One attempt. Converted copies live in a temporary folder that is gone when
// this returns, whatever the outcome.
AttemptResult runInstallAttempt(const InstallAttempt& attempt);

} // namespace zibbet::launcher
