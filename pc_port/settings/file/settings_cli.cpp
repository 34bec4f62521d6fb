// The command-line settings tool.
#include "pc_port/settings/file/settings_cli.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_data.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Turns one command-line option into at most one settings action and answers with a JSON document.
// settings_cli_main finds the option, sends log output aside, loads the settings and builds the
// resolution list; settings_cli_act then runs the action and only afterwards builds the document,
// so the document shows the new values. The actions that change settings bring the two shared
// records, settings_store and settings_menu_copy, into step before they save. An action that fails
// still yields a document, with the failure in its message.
constexpr const char* kOptions[] = {"--settings-dump",    "--settings-set",    "--settings-reset", "--texpack-install",
                                    "--texpack-activate", "--hdmodel-install", "--hdmodel-enable"};

struct Outcome {
    std::string message;
    bool error = false;
};

bool isOption(const char* text) {
    for (const char* option : kOptions)
        if (std::strcmp(text, option) == 0) return true;
    return false;
}

// Trailing text is dropped and text without a leading number counts as 0: "3x" gives 3, "x" gives
// 0.
int number(const std::string& text) { return std::atoi(text.c_str()); }

void saveStoreAsMenuCopy() {
    // The two records must agree before settings_save runs, since settings_record_to_save decides
    // there which record is written.
    settings_menu_copy = settings_store;
    settings_save();
}

// Arguments come in threes: tab, row and the pick for that row. With seven arguments the loop runs
// at 0 and 3 and stops at 6, because 6 + 3 > 7, so an incomplete last group is ignored.
void setRows(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 3 <= args.size(); i += 3) {
        PcHostHeapScope heap;
        f1menu_row_pick(number(args[i]), number(args[i + 1]), number(args[i + 2]));
    }
    // The copy runs the other way than in saveStoreAsMenuCopy: the picks are in the menu copy, and
    // overwriting that with the store would lose them.
    settings_store = settings_menu_copy;
    settings_save();
}

void resetAll() {
    SettingsRecord& r = settings_store;
    std::int32_t audio[3];
    // The audio values are carried across the defaults: taken out before the record is refilled,
    // put back after it.
    std::memcpy(audio, r.audioRows, sizeof audio);
    settings_apply_load_defaults(r); // the speedrun keys stay; the language is not in the record
    std::memcpy(r.audioRows, audio, sizeof audio);
    saveStoreAsMenuCopy();
}

Outcome installPack(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    char message[kInstallMessageBytes] = "";
    const int files = hdmodels_install_texture_pack(args[0].c_str(), message, sizeof message);
    // The installer's own text becomes the message, and fewer than one installed file counts as an
    // error.
    return {message, files < 1};
}

// The name goes into the settings file: one that could add a line or leave
// the packs' folder is refused, and nothing is saved.
Outcome activatePack(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    const std::string& name = args[0];
    SettingsRecord& r = settings_store;
    // An empty name, unlike a missing argument, switches the pack off and clears the stored name.
    if (name.empty()) {
        r.texturePack[0] = 0;
        r.texturePackEnabled = 0;
    } else if (settings_set_pack_name(r, name.c_str())) {
        r.texturePackEnabled = 1;
    } else {
        return {
            "Not a texture pack's folder name (1 to 63 bytes, no '/', '\\', \"..\" or control characters): "
            "nothing changed.",
            true};
    }
    saveStoreAsMenuCopy();
    return {};
}

Outcome installModel(const std::vector<std::string>& args) {
    if (args.size() < 2) return {};
    const int index = number(args[0]);
    if (index < 0 || index >= kHdModelRows) {
        return {"HD model " + std::to_string(index) + " does not exist: the models are numbered 0 to 5.", true};
    }
    char message[kInstallMessageBytes] = "";
    const int files = hdmodels_install_model_zip(args[1].c_str(), index, message, sizeof message);
    return {message, files < 1};
}

// The mask holds the disabled models, so enabling clears a bit. Arguments 2 and 0 set bit 1 << 2 =
// 4, arguments 2 and 1 clear it, and the other models' bits stay as they are.
void enableModel(const std::vector<std::string>& args) {
    if (args.size() < 2) return;
    const int index = number(args[0]);
    if (index >= 0 && index < kHdModelRows) {
        const std::int32_t bit = 1 << index;
        if (number(args[1]) != 0)
            settings_store.hdModelsDisabled &= ~bit;
        else
            settings_store.hdModelsDisabled |= bit;
    }
    saveStoreAsMenuCopy();
}

// The option strings differ, so at most one branch runs. --settings-dump matches none and falls
// through to the empty Outcome, which leaves a plain listing.
Outcome act(const std::string& option, const std::vector<std::string>& args) {
    if (option == "--settings-set") setRows(args);
    if (option == "--settings-reset") resetAll();
    if (option == "--texpack-install") return installPack(args);
    if (option == "--texpack-activate") return activatePack(args);
    if (option == "--hdmodel-install") return installModel(args);
    if (option == "--hdmodel-enable") enableModel(args);
    return {};
}

void appendText(std::string& out, const std::string& text) { f1menu_append_json_string(out, text.c_str()); }

void appendRow(std::string& out, int tab, int row) {
    const MenuRow* r = f1menu_row_at(tab, row);
    out += "{\"row\":" + std::to_string(row) + ",\"label\":";
    appendText(out, r && r->label ? r->label : "");
    out += ",\"help\":";
    appendText(out, f1menu_row_help(tab, row));
    out += ",\"section\":";
    if (const char* heading = f1menu_row_heading(tab, row))
        appendText(out, heading);
    else
        out += "null";
    out += std::string(",\"enabled\":") + (f1menu_row_enabled(tab, row) ? "true" : "false");
    out += std::string(",\"action\":") + (f1menu_row_is_action(tab, row) ? "true" : "false");
    out += ",\"picker\":" + std::to_string(f1menu_row_page(tab, row));
    char value[256];
    f1menu_row_value_text(tab, row, value, sizeof value);
    out += ",\"value\":";
    appendText(out, value);
    int current = -1;
    const std::vector<std::string> options = f1menu_row_options(tab, row, &current);
    // A row without options reports -1, whatever f1menu_row_options left in current.
    out += ",\"current\":" + std::to_string(options.empty() ? -1 : current) + ",\"options\":[";
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i) out += ',';
        appendText(out, options[i]);
    }
    out += "]}";
}

void appendGroup(std::string& out, int tab) {
    out += "{\"id\":" + std::to_string(tab) + ",\"name\":";
    appendText(out, f1menu_tab_name(tab));
    out += ",\"rows\":[";
    int count = 0;
    f1menu_rows(tab, &count);
    for (int row = 0; row < count; ++row) {
        if (row) out += ',';
        appendRow(out, tab, row);
    }
    out += "]}";
}

void appendPacks(std::string& out) {
    const SettingsRecord& r = settings_store;
    out += ",\"texturePacks\":{\"active\":";
    // A name that is stored while the pack is switched off is reported as empty.
    appendText(out, r.texturePackEnabled ? r.texturePack : "");
    out += ",\"installed\":[";
    const std::vector<std::string> packs = f1menu_services().installedPacks();
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (i) out += ',';
        appendText(out, packs[i]);
    }
    out += "]}";
}

// The Resolution row's entry as the game's start picks it, the stored size
// left as it is.
void chooseResolutionEntry() {
    const auto& list = f1menu_resolutions();
    int chosen = -1;
    // Without a settings file the stored size is only a default, so this search is skipped and the
    // desktop's entry is taken, or entry 0 if none is marked. The test of chosen keeps the first
    // match.
    for (std::size_t i = 0; settings_file_found && i < list.size() && chosen < 0; ++i)
        if (list[i].width == settings_store.windowWidth && list[i].height == settings_store.windowHeight)
            chosen = int(i);
    for (std::size_t i = 0; i < list.size() && chosen < 0; ++i)
        if (list[i].desktop) chosen = int(i);
    f1menu_set_resolution_index(chosen < 0 ? 0 : chosen);
}

// A program that drives the tool reads its standard output as the document:
// every log line of the run (the settings load and save, the installers, the
// libraries' own messages) goes to standard error meanwhile, and the
// document alone is written once standard output is given back.
struct LogToStderr {
    int keptStdout = -1;

    LogToStderr() {
        // Text already buffered belongs to the real standard output, so it leaves before the
        // descriptor is switched.
        std::fflush(stdout);
        keptStdout = dup(STDOUT_FILENO);
        if (keptStdout >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) giveBack();
    }
    ~LogToStderr() { giveBack(); }
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;

    // Runs by hand before the document is written and again from the destructor; the -1 left in
    // keptStdout makes the second call do nothing.
    void giveBack() {
        if (keptStdout < 0) return;
        // Buffered log lines must leave while the descriptor still points at standard error, or
        // they would land in front of the document.
        std::fflush(stdout);
        dup2(keptStdout, STDOUT_FILENO);
        close(keptStdout);
        keptStdout = -1;
    }
};

} // namespace

std::string settings_cli_document(const std::string& message, bool messageError) {
    std::string out = "{\"exactF1\":true,\"groups\":[";
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (tab) out += ',';
        appendGroup(out, tab);
    }
    out += ']';
    appendPacks(out);
    out += ",\"hdModels\":[],\"message\":";
    appendText(out, message);
    out += std::string(",\"messageError\":") + (messageError ? "true" : "false") + "}\n";
    return out;
}

bool settings_cli_act(const std::string& option, const std::vector<std::string>& args, std::string& document) {
    if (!isOption(option.c_str())) return false;
    const Outcome outcome = act(option, args);
    document = settings_cli_document(outcome.message, outcome.error);
    return true;
}

int settings_cli_main(int argc, char** argv) {
    // Arguments ahead of the first option are skipped and those behind it go to the action: for
    // "prog x --settings-set 0 1 2", at is 2 and the action gets 0, 1 and 2.
    int at = 1;
    while (at < argc && !isOption(argv[at])) ++at;
    if (at >= argc) return -1;
    LogToStderr log;
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; // the display modes for the resolution list
    settings_tool_mode = true;
    settings_load();
    // This must follow settings_load, which refills the store and would wipe out the marker's
    // pack. The menu copy is taken after both, because the marker code renews it only when it
    // applies a pack.
    settings_apply_pending_pack_marker();
    settings_menu_copy = settings_store;
    // The list has to exist before chooseResolutionEntry can search it.
    f1menu_enumerate_display_modes();
    chooseResolutionEntry();
    std::string document;
    settings_cli_act(argv[at], std::vector<std::string>(argv + at + 1, argv + argc), document);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    log.giveBack();
    std::fwrite(document.data(), 1, document.size(), stdout);
    std::fflush(stdout);
    // The status is 0 even when the action failed; messageError in the document tells the
    // difference.
    return 0;
}
