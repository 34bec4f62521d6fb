// Installing one HD model from the player's archive, converting whatever was
// dropped into Load/Models, and the file dialog the menu asks for an archive
// with.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <system_error>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/convert_shared.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/hdmodel/model_list.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/process.h"
#include "pc_port/platform/text.h"

namespace fs = std::filesystem;
using namespace hdmodels;

namespace {

// Sentences are formatted here first, so they are cut alike for every caller.
constexpr std::size_t kModelInstallSentenceBytes = 160;

// A relative path: everything installed or looked up here depends on the process's current
// directory.
fs::path modelsRoot() { return fs::path("Load") / "Models"; }

// What is on the disk decides between folder and zip, not the name's ending. `failure` is set only
// when null is returned, and it points to a literal that needs no freeing.
std::unique_ptr<Source> openSource(const fs::path& input, const char*& failure) {
    if (pcplat::is_directory(input)) {
        auto folder = std::make_unique<DirSource>();
        if (folder->open(input)) return folder;
        failure = "The folder is empty.";
        return nullptr;
    }
    auto zip = std::make_unique<ZipSource>();
    if (zip->open(input)) return zip;
    failure = "Not a readable .zip file.";
    return nullptr;
}

// The lowest row whose marker is present wins: an archive with both playerE.dae and playerD.dae is
// row 0, not row 2.
int recognisedRow(const Source& source) {
    for (int row = 0; row < kHdModelCount; ++row)
        if (source.contains(hdmodels_list[std::size_t(row)].marker)) return row;
    return -1;
}

// The row is settled before anything is converted, so an unknown or unexpected archive writes
// nothing. Each return leaves a sentence behind, for success as for failure.
int installFrom(Source& source, int expected, std::string& sentence) {
    const int row = recognisedRow(source);
    char text[kModelInstallSentenceBytes];
    if (row < 0) {
        sentence = "Not a known model zip (Kestor, Wemmet, Wemmet HD, Zibbet, Spottle or Dwarf Spottle).";
        return 0;
    }
    // A negative `expected` takes whichever model was found. With 1 asked for and playerD.dae
    // inside, the sentence is "This zip is the Wemmet HD model, not Wemmet."
    if (expected >= 0 && expected != row) {
        std::snprintf(text, sizeof text, "This zip is the %s model, not %s.", hdmodels_display_names[std::size_t(row)],
                      hdmodels_display_names[std::size_t(expected)]);
        sentence = text;
        return 0;
    }
    const HdModel& model = hdmodels_list[std::size_t(row)];
    try {
        model.convert(source, modelsRoot() / model.name);
    } catch (const Error& e) {
        // `Error` does not derive from std::exception, so without its own clause it would pass the
        // one below and leave the installer.
        sentence = e.message;
        return 0;
    } catch (const std::exception& e) {
        // Takes the standard library's failures, such as the std::bad_alloc of a zip read.
        sentence = e.what();
        return 0;
    }
    // Counts the row's listed outputs, 6 for Zibbet and 1 for each other model, once the converter
    // has returned without throwing.
    const int files = int(model.outputs.size());
    std::snprintf(text, sizeof text, "%s HD installed (%d files). Restart to use it.",
                  hdmodels_display_names[std::size_t(row)], files);
    sentence = text;
    return files;
}

// Builds the path from the same folder that installFrom hands to the converter; the two must stay
// in step or installed models would look absent.
bool outputPresent(const HdModel& model, const char* output) {
    return pcplat::is_regular_file(modelsRoot() / model.name / output);
}

// --- the dialog --------------------------------------------------------

std::string zenityFilter(const char* name, const char* patterns) {
    // "Zip files" with "*.zip" becomes "--file-filter=Zip files | *.zip"; without patterns the
    // filter shows all files.
    return std::string("--file-filter=") + (name ? name : "") + " | " + (patterns ? patterns : "*");
}

// The system's file chooser, run without a shell: the path it prints, empty
// when cancelled.
std::string runFileChooser(const fs::path& zenity, const char* title, const char* filterName, const char* patterns) {
    pcplat::Process chooser;
    pcplat::SpawnOptions options;
    options.capture_stdout = true;
    // Each element reaches the program as one argument, so spaces and quotes in a title need no
    // escaping.
    const std::vector<std::string> args = {"--file-selection", std::string("--title=") + (title ? title : ""),
                                           zenityFilter(filterName, patterns), "--file-filter=All files | *"};
    if (chooser.start(zenity, args, options) != 0) return {};
    std::string out;
    // The output is read before the wait: a child blocked on a full pipe would never exit.
    chooser.read_stdout(out);
    chooser.wait();
    // zenity exits with a code other than 0 when the player cancels, so whatever was printed is
    // ignored.
    if (!chooser.status().exited || chooser.status().code != 0) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

} // namespace

void hdmodels_write_message(char* buffer, std::size_t size, const char* text) {
    if (buffer && size) std::snprintf(buffer, size, "%s", text ? text : "");
}

int hdmodels_install_model_zip(const char* zipPath, int index, char* message, std::size_t messageSize) {
    // As the first local it is destroyed last, after the sentence and the source below; the order
    // matters when adding locals.
    const PcHostHeapScope hostHeap;
    std::string sentence;
    int files = 0;
    // Only the upper end is refused, before the index reaches the name table in installFrom; a
    // negative one means any model.
    if (index >= kHdModelCount) {
        sentence = "HD model " + std::to_string(index) + " does not exist: the models are numbered 0 to 5.";
    } else {
        const char* failure = "";
        std::unique_ptr<Source> source = openSource(hdmodels_path_from_utf8(zipPath ? zipPath : ""), failure);
        if (!source)
            sentence = failure;
        else
            files = installFrom(*source, index, sentence);
    }
    hdmodels_write_message(message, messageSize, sentence.c_str());
    return files;
}

int hdmodels_scan_load_folder() {
    const PcHostHeapScope hostHeap;
    const fs::path root = modelsRoot();
    if (!pcplat::is_directory(root)) return 0;
    int total = 0;
    std::error_code ec;
    // Looks at the top level alone. Output folders such as KestorHD lie here too and are opened
    // like any dropped folder.
    for (fs::directory_iterator it(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        // A type that cannot be read counts as neither file nor folder, so that entry is skipped
        // and the scan goes on.
        if (it->is_regular_file(typeEc) &&
            pcplat::ascii_lower(hdmodels_path_to_utf8(it->path().extension())) == ".zip") {
            ZipSource zip;
            if (zip.open(it->path()))
                total += hdmodels_convert_source(zip, root);
            else
                std::printf("[HD Models] %s: not a readable zip\n",
                            hdmodels_path_to_utf8(it->path().filename()).c_str());
        } else if (it->is_directory(typeEc)) {
            DirSource folder;
            if (folder.open(it->path())) total += hdmodels_convert_source(folder, root);
        }
    }
    return total;
}

bool hdmodels_row_installed(int row) {
    if (row < 0 || row >= kHdModelCount) return false;
    const HdModel& model = hdmodels_list[std::size_t(row)];
    for (const char* output : model.outputs)
        if (!outputPresent(model, output)) return false;
    return true;
}

// At most 11. The two Spottle rows share a folder but not a file name, so no file is counted
// twice.
int hdmodels_files_present() {
    int present = 0;
    for (const HdModel& model : hdmodels_list)
        for (const char* output : model.outputs) present += outputPresent(model, output) ? 1 : 0;
    return present;
}

bool hdmodels_pick_file(const char* title, const char* filterName, const char* patterns, char* path,
                        std::size_t pathSize, char* message, std::size_t messageSize) {
    const PcHostHeapScope hostHeap;
    hdmodels_write_message(message, messageSize, "");
    if (!path || pathSize == 0) return false;
    path[0] = '\0';
    std::string chosen;
    // When the variable is set no program is looked for or started, so this path works without a
    // desktop.
    if (const char* answer = std::getenv("ZIBBET_TEST_PICK_FILE")) {
        chosen = answer; // set but empty: the dialog was cancelled
    } else {
        const fs::path zenity = pcplat::find_program_on_path("zenity");
        if (zenity.empty()) {
            hdmodels_write_message(message, messageSize,
                                   "No file dialog (zenity) is installed: use --hdmodel-install N path or "
                                   "--texpack-install path.");
            return false;
        }
        chosen = runFileChooser(zenity, title, filterName, patterns);
    }
    // A path that does not fit is refused, as a cut one could name another file. A buffer of 260
    // takes up to 259 bytes and the terminator.
    if (chosen.empty() || chosen.size() >= pathSize) return false;
    std::snprintf(path, pathSize, "%s", chosen.c_str());
    return true;
}
