#include "launcher/ui/install_flow.h"

#include "launcher/disc/disc_check.h"
#include "launcher/disc/disc_convert.h"
#include "launcher/disc/disc_extract.h"
#include "launcher/install/install_folder.h"
#include "launcher/install/installation_record.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/interrupt.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/ui/download_programs.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/text.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr const char* kEuropeanCopyMessage =
    "This is the European Zibbet 2 (KRWP5Q). This Project Brimwater 2 download (0.1.0) has the game for Zibbet 2 "
    "USA (KRWE5Q) only, so it can't install this copy.";

// Present in any form, a dangling link included.
bool pathExists(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    return st.type() != fs::file_type::not_found;
}

void removeTree(const fs::path& p) {
    std::error_code ignored;
    fs::remove_all(p, ignored);
}

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

AttemptResult failed(std::string text) {
    AttemptResult r;
    r.kind = AttemptResult::Kind::Failed;
    r.failure = std::move(text);
    return r;
}

AttemptResult ended(AttemptResult::Kind kind) {
    AttemptResult r;
    r.kind = kind;
    return r;
}

} // namespace

// --- Installation and download checks -----------------------------------------

bool hasGamePrograms(const fs::path& folder) {
    return pcplat::is_regular_file(folder / "vr" / "brimwater2.vrmanifest") &&
           pcplat::is_regular_file(folder / "vr" / "actions.json") &&
           pcplat::is_regular_file(folder / openVrLibraryFileName()) &&
           pcplat::is_regular_file(folder / gameProgramFileName());
}

std::string gameProgramName(std::string_view gameId) {
    for (uint8_t revision = 0; revision <= 2; ++revision) {
        DiscHeader header;
        header.gameId = std::string(gameId);
        header.revision = revision;
        if (auto disc = findKnownDisc(header)) return disc->programStem;
    }
    return "zibbet2_pc";
}

fs::path downloadGameProgram(const fs::path& folder, std::string_view programName) {
    fs::path program = folder / programFileName(programName);
    return pcplat::is_regular_file(program) ? program : fs::path{};
}

std::string incompleteDownloadMessage(std::string_view fileName) {
    return "This download is incomplete: " + std::string(fileName) +
           " is missing. Download Project Brimwater 2 again from " + std::string(kProjectSiteHost) + ".";
}

std::string missingGameProgramMessage(std::string_view programName) {
    if (programName == "zibbet2_pc") return incompleteDownloadMessage(programFileName(programName));
    return kEuropeanCopyMessage;
}

bool sameInstalledFile(const fs::path& source, const fs::path& target) {
    if (!sameFileContents(source, target)) return false;
    std::error_code a, b;
    const fs::perms from = fs::status(source, a).permissions(), to = fs::status(target, b).permissions();
    return !a && !b && from == to;
}

bool installProgramFile(const fs::path& source, const fs::path& target, std::string& error) {
    std::error_code ec;
    if (fs::equivalent(source, target, ec) && !ec) return true;
    // An unchanged program stays as it is: copying it again would put a
    // second copy of it in ".old", in place of the program it last replaced.
    if (sameInstalledFile(source, target)) return true;
    fs::path old = target;
    old += ".old";
    const bool hadTarget = pathExists(target);
    bool keptOld = false;
    if (hadTarget) {
        fs::remove(old, ec);
        fs::rename(target, old, ec);
        keptOld = !ec;
    }
    if (fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec)) return true;
    error = "Could not install " + toUtf8(target.filename()) + ": " + ec.message();
    // A half-written program is worse than the one it replaced: put that one back.
    std::error_code ignored;
    if (keptOld) {
        fs::remove(target, ignored);
        fs::rename(old, target, ignored);
    } else if (!hadTarget) {
        fs::remove(target, ignored);
    }
    return false;
}

std::vector<std::string> readTextLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// --- Extraction into the install folder -------------------------------------------

std::error_code retryWhileBusy(const std::function<std::error_code()>& attempt,
                               const std::function<void(unsigned)>& sleep) {
    constexpr unsigned kStepMs = 250, kGiveUpMs = 1250;
    unsigned wait = kStepMs;
    for (;;) {
        std::error_code ec = attempt();
        if (!ec) return ec;
        bool busy = ec == std::errc::permission_denied || ec == std::errc::device_or_resource_busy;
        if (!busy || wait >= kGiveUpMs) return ec;
        sleep(wait);
        wait += kStepMs;
    }
}

namespace {

// The folders an attempt made on the way to the install folder (it and any
// missing parents). A refused attempt takes back those still empty, so that
// trying a wrong copy leaves no trace; a folder that was there stays.
class MadeFolders {
public:
    explicit MadeFolders(const fs::path& folder) {
        for (fs::path p = folder; !p.empty() && !pathExists(p); p = p.parent_path()) {
            made_.push_back(p);
            if (p == p.parent_path()) break;
        }
    }
    ~MadeFolders() {
        std::error_code ignored;
        for (const fs::path& p : made_)         // the deepest first
            if (!fs::remove(p, ignored)) break; // not empty (or not ours any more): it and its parents stay
    }
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    void keep() { made_.clear(); }

private:
    std::vector<fs::path> made_;
};

// The install folder exists, and neither the assets folder nor this
// process's work folder is in the way.
bool prepareInstallFolder(const fs::path& installDir, const fs::path& assets, const fs::path& partial,
                          std::string& error) {
    std::error_code ec;
    fs::create_directories(installDir, ec);
    if (ec) {
        error = pathError("Could not create the install folder", installDir, ec);
        return false;
    }
    if (pathExists(assets)) {
        error = "There is an assets folder in " + toUtf8(installDir) +
                " already. It isn't overwritten: choose another install folder.";
        return false;
    }
    if (pathExists(partial)) {
        error =
            "A half-finished extraction is in the way: " + toUtf8(partial) + ". Remove it by hand if nothing uses it.";
        return false;
    }
    return true;
}

// Extracts the copy, verified, into the work folder; a failed extraction
// leaves no work folder behind.
bool extractIntoWorkFolder(const fs::path& copy, const fs::path& partial, const ProgressCallback& progress,
                           std::string& error) {
    print(
        "Extracting the game's files. Your copy of Zibbet 2 is only read: it is not copied, changed or sent "
        "anywhere...\n");
    ConsoleProgress printProgress(progress);
    std::string reason;
    bool extracted = extractDiscFilesFromImage(
        copy, partial, reason,
        [&printProgress](uint64_t done, uint64_t total, const std::string& name) { printProgress(done, total, name); },
        true);
    print("\n");
    if (!extracted) {
        removeTree(partial);
        error = "The game's files could not be extracted: " + reason;
        return false;
    }
    return true;
}

// The extracted tree is the game's (its "user" folder and "gameConfig.ini");
// otherwise the work folder goes.
bool checkWorkFolder(const fs::path& partial, std::string& error) {
    if (pcplat::is_directory(partial / "user") && pcplat::is_regular_file(partial / "gameConfig.ini")) return true;
    removeTree(partial);
    error = "This copy doesn't have the files Zibbet 2 has. Choose your copy of Zibbet 2 (Vantor, USA).";
    return false;
}

// The extracted tree is the game's and carries the install marker; otherwise
// the work folder goes.
bool checkAndMarkWorkFolder(const fs::path& partial, const fs::path& installDir, const DiscHeader& header,
                            std::string& error) {
    if (!checkWorkFolder(partial, error)) return false;
    // Without its marker the folder would never count as installed: a marker
    // that cannot be written fails the install rather than leaving a dud.
    std::error_code ec;
    if (!writeInstallMarker(partial, header.gameId, header.revision, &ec)) {
        removeTree(partial);
        error = "Could not write the install marker in " + toUtf8(installDir) + " (" + ec.message() +
                "). Check the free space there, then try again.";
        return false;
    }
    return true;
}

// Renames the work folder to "assets", waiting a little while another
// program holds the folder; on failure the work folder stays for the user.
bool moveIntoPlace(const fs::path& partial, const fs::path& assets, std::string& error) {
    std::error_code ec = retryWhileBusy(
        [&] {
            std::error_code e;
            if (pathExists(assets)) return std::make_error_code(std::errc::file_exists);
            fs::rename(partial, assets, e);
            return e;
        },
        [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    if (ec) {
        error = "The installation could not be finished: " + ec.message() +
                ". Close programs that use the install folder. The extracted files are in " + toUtf8(partial) +
                ": choose another install folder, or remove that folder before you try again.";
        return false;
    }
    return true;
}

} // namespace

bool installAssets(const fs::path& copy, const fs::path& installDir, std::string& error,
                   const ProgressCallback& progress) {
    DiscHeader header;
    if (!readDiscHeader(copy, header, error) || !checkGameId(header, error)) return false;
    const fs::path assets = installDir / kAssetsFolderName;
    const fs::path partial = installDir / ("assets.partial." + std::to_string(currentProcessId()));
    // The folder given on the command line is used as it is; its other files
    // are neither mixed with nor touched, and the player hears of them.
    if (holdsOtherFiles(installDir))
        print(shownPath(installDir) +
              " holds other files: they stay as they are; the game goes beside them (its assets folder and its "
              "programs).\n");
    MadeFolders made(installDir);
    if (!prepareInstallFolder(installDir, assets, partial, error)) return false;
    if (!extractIntoWorkFolder(copy, partial, progress, error)) return false;
    if (!checkAndMarkWorkFolder(partial, installDir, header, error)) return false;
    if (interruptRequested()) { // the last moment at which nothing is installed yet
        removeTree(partial);
        error = kExtractionCancelled;
        return false;
    }
    if (progress) progress(100, "Finishing installation...");
    if (!moveIntoPlace(partial, assets, error)) {
        made.keep(); // the extracted files stay there for the user
        return false;
    }
    made.keep();
    print("The game's files are installed in " + toUtf8(assets) + "\n");
    return true;
}

// --- Repairing an installation from its disc ------------------------------------------

namespace {

// The installation is of another disc than the copy (a marker without a
// readable id is this launcher's own and is written again).
bool sameGameAsInstalled(const DiscHeader& header, const fs::path& installDir, std::string& error) {
    const std::string installed = installedGameId(installDir);
    if (installed.empty() || installed == header.gameId) return true;
    error = "This copy is another game than the one installed in " + shownPath(installDir) + ": the copy is " +
            printableAscii(header.gameId) + ", the installation " + installed +
            ". Nothing was changed: choose the copy the game was installed from.";
    return false;
}

// Moves one extracted file over its installed namesake (missing folders
// made on the way); the rename replaces a file whole, so a stop in between
// leaves either the old or the new file.
bool restoreFile(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!ec) fs::rename(from, to, ec);
    if (!ec) return true;
    error = pathError("The game file could not be restored:", to, ec) +
            " Close programs that use the install folder, then install again.";
    return false;
}

// Each extracted file that the installation lacks or holds with other
// bytes takes its place; the others, the marker and everything outside the
// disc's files (the saves) stay as they are.
bool restoreDifferingFiles(const fs::path& partial, const fs::path& assets, unsigned& restored, unsigned& total,
                           std::string& error) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(partial, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || ec) continue;
        const fs::path relative = it->path().lexically_relative(partial);
        if (relative == fs::path(kInstallMarkerName)) continue;
        ++total;
        const fs::path installed = assets / relative;
        if (sameFileContents(it->path(), installed)) continue;
        if (!restoreFile(it->path(), installed, error)) return false;
        ++restored;
    }
    if (!ec) return true;
    error = pathError("The extracted files could not be read in", partial, ec);
    return false;
}

} // namespace

bool repairAssets(const fs::path& copy, const fs::path& installDir, std::string& error,
                  const ProgressCallback& progress) {
    DiscHeader header;
    if (!readDiscHeader(copy, header, error) || !checkGameId(header, error)) return false;
    if (!sameGameAsInstalled(header, installDir, error)) return false;
    const fs::path assets = installDir / kAssetsFolderName;
    const fs::path partial = installDir / ("assets.partial." + std::to_string(currentProcessId()));
    if (pathExists(partial)) {
        error =
            "A half-finished extraction is in the way: " + toUtf8(partial) + ". Remove it by hand if nothing uses it.";
        return false;
    }
    if (!extractIntoWorkFolder(copy, partial, progress, error)) return false;
    if (!checkWorkFolder(partial, error)) return false;
    if (interruptRequested()) {
        removeTree(partial);
        error = kExtractionCancelled;
        return false;
    }
    if (progress) progress(100, "Restoring the game's files...");
    unsigned restored = 0, total = 0;
    const bool ok = restoreDifferingFiles(partial, assets, restored, total, error);
    removeTree(partial);
    if (!ok) return false;
    std::error_code ec;
    if (installedGameId(installDir).empty() && !writeInstallMarker(assets, header.gameId, header.revision, &ec)) {
        error = "Could not write the install marker in " + shownPath(installDir) + " (" + ec.message() +
                "). Check the free space there, then try again.";
        return false;
    }
    print("Repaired the installation in " + toUtf8(installDir) + ": " + std::to_string(restored) + " of " +
          std::to_string(total) + " game files restored (missing or changed); the others and the saves were kept.\n");
    return true;
}

// --- Checking the copy ----------------------------------------------------------------

std::string differingCopySummary(const std::string& report) {
    std::string summary;
    bool lastWasBreak = false;
    size_t start = 0;
    while (start <= report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        std::string_view line(report.data() + start, end - start);
        start = end + 1;
        if (line.starts_with("Expected:") || line.starts_with("Found:")) continue;
        if (line.empty()) {
            if (!summary.empty() && !lastWasBreak) {
                summary += '\n';
                lastWasBreak = true;
            }
            continue;
        }
        if (!summary.empty()) summary += '\n';
        summary += line;
        lastWasBreak = false;
    }
    return summary;
}

bool checkCopy(const fs::path& copy, InstallerUi* ui, const AskFunction& ask, std::string& error) {
    if (referenceDigest().empty()) {
        // Comparing with a made-up digest would tell every good copy that it
        // may be damaged.
        print(
            "Your copy is not compared with a known copy: the project has no reference digest for it yet (its "
            "structure and every extracted file are still checked).\n");
        return true;
    }
    if (ui)
        ui->showProgress(0, "", "Checking your copy");
    else
        print("Checking your copy of Zibbet 2...");
    std::string report;
    bool differs = false;
    if (compareWithKnownCopy(copy, report, hashingProgress(ui), &differs)) {
        if (!ui) print(" it is the one the project knows.\n");
        return true;
    }
    if (!ui) print("\n");
    if (!differs) {
        error = report;
        return false;
    }
    print("Your copy differs from the known one (installing anyway is allowed):\n" + report + "\n");
    if (ask && ask("This copy isn't the one we know", differingCopySummary(report), "Install anyway", "Choose another",
                   true) != 0) {
        error.clear();
        return false;
    }
    if (ui) {
        const std::string note =
            "Installed from a copy that differs from the one the project knows. If the game "
            "misbehaves, copy it again from your own disc and install again.";
        ui->setStatus(ui->statusText.empty() ? note : ui->statusText + "\n\n" + note);
    }
    return true;
}

// --- One attempt --------------------------------------------------------------------------

namespace {

// What a step of the attempt decides: nothing (go on with the next step) or
// the attempt's result.
using StepEnd = std::optional<AttemptResult>;

// The copy given, else one chosen in the system's picker or typed at the
// terminal.
StepEnd chooseCopy(const InstallAttempt& in, fs::path& copy) {
    copy = in.copy;
    if (!copy.empty()) return std::nullopt;
    if (hasNativeDialogs()) copy = pickDiscFile();
    if (copy.empty() && stdinIsTerminal()) copy = textInstallerCopy();
    if (!copy.empty()) return std::nullopt;
    if (in.ui) return ended(AttemptResult::Kind::Cancelled);
    std::fputs("No copy of Zibbet 2 was chosen.\n", stderr);
    std::fflush(stderr);
    return ended(AttemptResult::Kind::Stopped);
}

// An RVZ, WIA or GCZ copy becomes a temporary ISO through the converter tool
// (found or asked for once, kept between attempts).
StepEnd convertIfCompressed(const InstallAttempt& in, fs::path& bramlowTool, TemporaryIso& temporary, fs::path& copy) {
    if (!needsConversion(copy)) return std::nullopt;
    InstallerUi* ui = in.ui;
    if (bramlowTool.empty()) bramlowTool = findConverterTool();
    if (bramlowTool.empty() && ui) bramlowTool = pickConverterTool();
    if (bramlowTool.empty())
        return failed(
            "RVZ, WIA and GCZ files need bramlow-tool, from a Bramlow installation: choose it "
            "when asked, or choose an ISO, GCM or CISO file. Without the window: --bramlow-tool "
            "PATH.");
    if (ui) ui->showProgress(kBusyPercent, "Preparing a temporary ISO", "Converting");
    print("Converting your copy to a temporary ISO...\n");
    std::error_code ec;
    fs::path absoluteCopy = fs::absolute(copy, ec);
    if (ec) absoluteCopy = copy;
    std::string error;
    if (!temporary.convertToTemporaryIso(absoluteCopy, converterAdapter(ui, bramlowTool, runDiscConverter), error)) {
        bramlowTool.clear(); // the next attempt looks for the tool again
        return failed(error);
    }
    copy = temporary.isoPath();
    return std::nullopt;
}

// An image kind the extraction reads, of a disc this download has the game
// for.
StepEnd identifyCopy(const InstallAttempt& in, const fs::path& copy, DiscImageInfo& facts) {
    std::string ext = pcplat::ascii_lower(toUtf8(copy.extension()));
    if (ext != ".iso" && ext != ".gcm" && ext != ".ciso")
        return failed(
            "Choose an ISO, GCM or CISO (NKit) file, or an RVZ, WIA or GCZ with Bramlow's "
            "bramlow-tool.");
    std::string error;
    if (!inspectDiscImage(copy, facts, error)) return failed(error);
    print("Your copy: " + describeDiscImage(facts) + "\n");

    DiscHeader header;
    if (!readDiscHeader(copy, header, error) || !checkGameId(header, error)) return failed(error);
    const std::string programName = gameProgramName(header.gameId);
    if (downloadGameProgram(in.launcherFolder, programName).empty())
        return failed(missingGameProgramMessage(programName));
    return std::nullopt;
}

// Unless skipped: a CISO or NKit copy is checked for completeness (it cannot
// match the known copy), a plain one compared with the known copy.
StepEnd verifyCopy(const InstallAttempt& in, const fs::path& copy, const DiscImageInfo& facts) {
    if (in.skipVerify) return std::nullopt;
    InstallerUi* ui = in.ui;
    if (facts.kind == 1 || facts.nkit) {
        if (facts.incomplete)
            return failed("This file is incomplete: it is " + std::to_string(facts.fileSize) +
                          " bytes, and its own block map needs " + std::to_string(facts.expectedSize) +
                          ". It was probably cut short while copying or downloading. Copy it again from "
                          "the original.");
        print(
            "No comparison with the known copy for CISO/NKit files (they can't match it by "
            "construction): structure checked, every extracted file is verified.\n");
        if (ui) {
            ui->setStatus(paddingFreeCopyNotice(facts));
            ui->showProgress(kBusyPercent, "", "Checked the CISO/NKit file");
        }
        return std::nullopt;
    }
    std::string error;
    if (checkCopy(copy, ui, in.ask, error)) return std::nullopt;
    if (!error.empty()) return failed(error);
    return ended(ui ? AttemptResult::Kind::BackToSetup : AttemptResult::Kind::Stopped);
}

// What the attempt does with the checked copy.
enum class AssetsWork { Extract, Repair };

// From the user's copy to an extracted, marked "assets" folder, or to an
// installation whose game files are the copy's again.
StepEnd installFromCopy(const InstallAttempt& in, fs::path& bramlowTool, TemporaryIso& temporary, AssetsWork work) {
    if (in.ui) in.ui->setStatus("");
    fs::path copy;
    DiscImageInfo facts;
    // An interrupt ends the attempt between its steps as well as inside the
    // long ones; the caller then says so.
    const auto interrupted = [] {
        return interruptRequested() ? StepEnd(ended(AttemptResult::Kind::Stopped)) : StepEnd();
    };
    if (StepEnd end = chooseCopy(in, copy)) return end;
    if (StepEnd end = interrupted()) return end;
    if (StepEnd end = convertIfCompressed(in, bramlowTool, temporary, copy)) return end;
    if (StepEnd end = interrupted()) return end;
    if (StepEnd end = identifyCopy(in, copy, facts)) return end;
    if (StepEnd end = verifyCopy(in, copy, facts)) return end;
    if (StepEnd end = interrupted()) return end;
    std::string error;
    const bool done = work == AssetsWork::Repair ? repairAssets(copy, in.installDir, error, extractionProgress(in.ui))
                                                 : installAssets(copy, in.installDir, error, extractionProgress(in.ui));
    if (!done) return failed(error);
    return std::nullopt;
}

} // namespace

AttemptResult runInstallAttempt(const InstallAttempt& in) {
    fs::path scratchTool;
    fs::path& bramlowTool = in.bramlowTool ? *in.bramlowTool : scratchTool;
    TemporaryIso temporary; // removes a converted copy whatever happens below
    AttemptResult result;
    result.kind = AttemptResult::Kind::Installed;
    // A copy given for an installation repairs it; an installation whose
    // game files are incomplete asks for one. Only a folder without the
    // marker is extracted into afresh.
    const bool installed = hasInstalledAssets(in.installDir);
    if (!installed || !in.copy.empty()) {
        const AssetsWork work = hasInstallMarker(in.installDir) ? AssetsWork::Repair : AssetsWork::Extract;
        if (StepEnd end = installFromCopy(in, bramlowTool, temporary, work)) return *end;
        result.installedNow = true;
    }
    if (interruptRequested()) return ended(AttemptResult::Kind::Stopped);
    if (in.ui) in.ui->showProgress(100, "Installing the launcher and the game", "Finishing");
    std::string error;
    if (!installDownloadPrograms(in.launcherFolder, in.installDir, error)) return failed(error);
    return result;
}

} // namespace zibbet::launcher
