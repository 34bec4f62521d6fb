// Fuzz harness for the texture-pack install: the input is the pack's zip,
// installed into a private folder that is emptied after each input. The
// install ends with a sentence, and every file it leaves lies under
// Load/Textures.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "pc_port/hdmodel/hdmodels.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

void hdPackCheck(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    static const zbfuzz::ScratchFolder scratch("hd-pack");
    const fs::path work = scratch.root() / "work";
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    {
        std::ofstream out(work / "pack.zip", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const fs::path back = fs::current_path(ec);
    fs::current_path(work, ec);
    char message[192] = "";
    const int files = hdmodels_install_texture_pack("pack.zip", message, sizeof message);
    fs::current_path(back, ec);
    hdPackCheck(files >= 0 && message[0] != '\0');
    for (fs::recursive_directory_iterator it(work, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(work);
        hdPackCheck(rel == "pack.zip" || rel == "Load" || rel.string().rfind("Load/Textures", 0) == 0);
    }
    return 0;
}
