// Fuzz harness for the key file (the second key of every action): the input
// is written as the file and loaded. Every binding must then be a valid key
// code; saving writes them back, and loading that file gives the same
// bindings. The bindings go back to their defaults after each input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "pc_port/host/pc_input.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return zbfuzz::scratch("keys"); }

std::vector<int> bindings() {
    std::vector<int> keys;
    for (int a = 0; a < PC_ACTION_COUNT; ++a) keys.push_back(pc_input_get_key2(a));
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const fs::path file = scratch() / "keys.txt", saved = scratch() / "saved.txt";
    zbtest::writeFile(file, data, size);
    zbfuzz::check(pc_input_load_key2_file(file.c_str()));
    const std::vector<int> loaded = bindings();
    for (int code : loaded) zbfuzz::check(code >= 0 && code <= PC_KEY_CODE_MAX);

    zbfuzz::check(pc_input_save_key2_file(saved.c_str()));
    zbfuzz::check(!fs::exists(scratch() / "saved.txt.tmp"));
    pc_input_reset_key_bindings();
    zbfuzz::check(pc_input_load_key2_file(saved.c_str()));
    zbfuzz::check(bindings() == loaded);

    pc_input_reset_key_bindings();
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(saved, ec);
    return 0;
}
