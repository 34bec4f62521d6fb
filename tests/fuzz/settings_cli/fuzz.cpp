// Fuzz harness of the command-line settings tool: the first byte picks one
// of its seven options, the rest, cut at each zero byte, are its arguments
// and also the names of the installed texture packs. The document must be
// one line of well-formed UTF-8 JSON without a raw control byte, and the
// settings it leaves must write a file that reads back whole, with a pack
// name the folder rule accepts. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "launcher/update/json_reader.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/file/settings_cli.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr const char* kCliOptions[] = {"--settings-dump",   "--settings-set",     "--settings-reset",
                                       "--texpack-install", "--texpack-activate", "--hdmodel-install",
                                       "--hdmodel-enable"};

// The packs the fuzzer names; everything else as the game answers.
class FuzzServices : public MenuServices {
public:
    std::vector<std::string> packs;
    std::vector<std::string> installedPacks() override { return packs; }
    bool headsetActive() override { return false; }
};

void check(bool ok) {
    if (!ok) std::abort();
}

// Well-formed UTF-8 and no byte below 0x20 but the final line feed.
bool cleanDocument(const std::string& text) {
    if (text.empty() || text.back() != '\n') return false;
    for (std::size_t i = 0; i + 1 < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x20) return false;
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size() - 1) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The tool saves into the working folder: one of the harness's own for the
// length of each input (the fuzzer reads its corpus by relative paths),
// removed when the run ends.
char g_folder[] = "/tmp/fuzz_settings_cli_XXXXXX";
void removeOwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}
class InOwnFolder {
public:
    InOwnFolder() {
        static const bool made = ::mkdtemp(g_folder) != nullptr && std::atexit(removeOwnFolder) == 0;
        std::error_code ignored;
        back_ = std::filesystem::current_path(ignored);
        if (made) std::filesystem::current_path(g_folder, ignored);
    }
    ~InOwnFolder() {
        std::error_code ignored;
        std::filesystem::current_path(back_, ignored);
    }
    InOwnFolder(const InOwnFolder&) = delete;
    InOwnFolder& operator=(const InOwnFolder&) = delete;

private:
    std::filesystem::path back_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const InOwnFolder folder;
    if (size == 0) return 0;
    std::vector<std::string> args(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    if (args.size() > 16) args.resize(16); // a handful of triples is enough
    FuzzServices services;
    services.packs = args;
    f1menu_set_services(&services);
    settings_set_language(0);
    settings_tool_mode = true;
    settings_apply_load_defaults(settings_store);
    settings_menu_copy = settings_store;

    std::string document;
    check(settings_cli_act(kCliOptions[data[0] % 7], args, document));
    check(cleanDocument(document));
    zibbet::launcher::JsonValue parsed;
    check(zibbet::launcher::parseJson(document, parsed));
    check(parsed.member("groups", zibbet::launcher::JsonType::Array) != nullptr);
    check(parsed.member("groups")->elements.size() == 10);

    const std::string written = settings_format(settings_store);
    SettingsRecord back;
    settings_apply_load_defaults(back);
    check(settings_read_text(back, written).badLines == 0);
    check(settings_store.texturePack[0] == 0 || settings_pack_name_ok(settings_store.texturePack));
    f1menu_set_services(nullptr);
    return 0;
}
