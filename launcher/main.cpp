// The launcher's entry: reads the command line, works out whether it sits in
// an installation, clears the leftovers of earlier updates and hands over to
// the start-up dispatch.

#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/startup.h"
#include "launcher/ui/console.h"

#include <cstdio>
#include <exception>
#include <string_view>

namespace zibbet::launcher {
namespace {

namespace fs = std::filesystem;

void printUsage() {
    const std::string pieces[] = {
        versionLine() + "\n",
        "Usage: ",
        toUtf8(ownExeName()),
        " [--play] [--game FILE --install-dir DIR [--extract-only] [--skip-verify] [--bramlow-tool PATH]]"
        " [--version] [--help]\n",
        "With no arguments it opens the launcher's window (from a download that installed the game\n",
        "  before: the installation's launcher, after offering to update it when this download differs).\n",
        "--play starts the installed game at once, without the window (for example as the launch\n",
        "  option of the Steam entry that Add to Steam makes).\n",
        "--game FILE --install-dir DIR installs without the window. FILE is your own copy of\n",
        "  Zibbet 2 (Vantor, USA): an .iso, .gcm or .ciso (NKit) file; .rvz, .wia and .gcz need\n",
        "  Bramlow's bramlow-tool (--bramlow-tool PATH, or beside the launcher or on PATH).\n",
        "  Into an installation (or by the installation's own launcher, without --install-dir)\n",
        "  it repairs: each missing or changed game file comes back; the rest and the saves stay.\n",
        "--extract-only installs and stops there (the game doesn't start).\n",
        "--skip-verify skips comparing your copy with the one the project knows (a warning only).\n",
        "--version prints the version.\n",
        std::string(kVrToday) + "\n",
        "In game, F1 opens the settings. The game plays from its title through the file select\n",
        "  into a new game's first day.\n",
    };
    for (const auto& piece : pieces) std::fputs(piece.c_str(), stdout);
    std::fflush(stdout);
}

bool takesValue(std::string_view arg) {
    return arg == "--game" || arg == "--rom" || arg == "--install-dir" || arg == "--data-dir" ||
           arg == "--bramlow-tool";
}

// The usage alone does not say which word was wrong: one line first names it.
int refuseArgument(std::string_view arg) {
    const std::string shown = printableAscii(arg);
    const std::string line = takesValue(arg) ? "ProjectBrimwater2: " + shown + " needs a value after it.\n"
                                             : "ProjectBrimwater2: unknown option \"" + shown + "\".\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    printUsage();
    return 2;
}

// Parses the arguments into `options`. Returns -1 to go on, or the exit code
// when the command line itself ends the run.
int parseArguments(int argc, char** argv, LauncherOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (hasValue && (arg == "--game" || arg == "--rom")) {
            options.gameFile = pathFromUtf8(argv[++i]);
        } else if (hasValue && (arg == "--install-dir" || arg == "--data-dir")) {
            options.installDir = pathFromUtf8(argv[++i]);
            options.installDirGiven = true;
        } else if (hasValue && arg == "--bramlow-tool") {
            fs::path tool = pathFromUtf8(argv[++i]);
            // An empty value leaves the tool to be found as usual.
            options.bramlowTool = tool.empty() ? tool : fs::absolute(tool);
        } else if (arg == "--play") {
            options.play = true;
        } else if (arg == "--extract-only") {
            options.extractOnly = true;
        } else if (arg == "--skip-verify") {
            options.skipVerify = true;
        } else if (arg == "--version") {
            std::printf("%s\n", versionLine().c_str());
            std::fflush(stdout);
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            printUsage();
            return 0;
        } else {
            return refuseArgument(arg);
        }
    }
    return -1;
}

int launcherMain(int argc, char** argv) {
    LauncherOptions options;
    if (int code = parseArguments(argc, argv, options); code >= 0) return code;

    StartupFacts facts;
    facts.noArguments = argc <= 1;
    fs::path exe = executablePath();
    facts.launcherFolder = exe.empty() ? fs::current_path() : exe.parent_path();

    std::error_code ec;
    facts.installedHere = hasInstalledAssets(facts.launcherFolder) &&
                          fs::is_regular_file(facts.launcherFolder / gameProgramFileName(), ec);
    if (facts.installedHere) {
        options.play = true;
    } else if (!options.gameFile.empty() && !options.installDirGiven && hasInstallMarker(facts.launcherFolder)) {
        // The installation's own launcher given the disc repairs it, also
        // when the files gone are the ones that make it count as installed.
        options.installDir = facts.launcherFolder;
        options.installDirGiven = true;
    } else if (options.play) {
        std::fputs("--play starts the installed game: run the launcher in the folder you installed to.\n", stderr);
        std::fflush(stderr);
        return 1;
    }

    // An old copy goes only once its replacement is there: after an update
    // that stopped half-way it is all that is left of that program.
    for (const std::string& name : {gameProgramFileName(), launcherProgramFileName(), openVrLibraryFileName()})
        if (fs::is_regular_file(facts.launcherFolder / name, ec))
            fs::remove(facts.launcherFolder / (name + ".old"), ec);

    return startupDispatch(options, facts);
}

} // namespace
} // namespace zibbet::launcher

int main(int argc, char** argv) {
    using namespace zibbet::launcher;
    utf8Arguments(&argc, &argv);
    try {
        return launcherMain(argc, argv);
    } catch (const std::exception& e) {
        return reportLauncherProblem(e.what());
    }
}
