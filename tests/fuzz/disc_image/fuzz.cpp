// Fuzz harness for the disc-image readers (plain and CISO), the copy
// inspection and the file-table extraction. Each input is written as an image
// file, inspected, opened and extracted (with read-back verification) into a
// scratch folder, which is removed again. Files may not grow past 1 MiB in
// this process, so that tables naming huge files fail quickly at the write.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "launcher/disc/disc_check.h"
#include "launcher/disc/disc_extract.h"
#include "launcher/disc/disc_image.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

// Extraction writes what the image's table says: a file-size limit keeps a
// table that names huge files from filling the disk.
bool limitFileSizes() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1 << 20, 1 << 20};
    return setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

const fs::path& scratch() {
    static const bool limited = limitFileSizes();
    static const zbfuzz::ScratchFolder folder("disc");
    (void)limited;
    return folder.root();
}

void extractInto(std::istream& in, uint64_t discSize, const fs::path& out) {
    std::string error;
    // The progress never runs backwards and never passes its total, whatever
    // the table claims.
    uint64_t last = 0, total = 0;
    bool first = true;
    extractDiscFiles(
        in, discSize, out, error,
        [&](uint64_t done, uint64_t all, const std::string&) {
            if (done > all || (!first && (done < last || all != total))) __builtin_trap();
            first = false;
            last = done;
            total = all;
        },
        true);
    std::error_code ec;
    fs::remove_all(out, ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const fs::path image = scratch() / "image";
    const fs::path out = scratch() / "out";
    {
        std::ofstream f(image, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string error;

    DiscImageInfo info;
    if (inspectDiscImage(image, info, error)) {
        (void)describeDiscImage(info);
        (void)paddingFreeCopyNotice(info);
    }
    DiscHeader header;
    if (readDiscHeader(image, header, error)) {
        std::string why;
        (void)checkGameId(header, why);
        (void)findKnownDisc(header);
    }

    uint64_t discSize = 0;
    if (auto in = openDiscImage(image, discSize, error)) {
        // Reads and seeks at places taken from the input's last bytes.
        if (size >= 16) {
            uint64_t at = 0, len = 0;
            for (int i = 0; i < 8; ++i) at = at << 8 | data[size - 16 + i];
            for (int i = 0; i < 8; ++i) len = len << 8 | data[size - 8 + i];
            std::string buf(size_t(len % 200000), '\0');
            in->clear();
            in->seekg(std::streamoff(discSize ? at % (discSize + 2) : 0));
            in->read(buf.data(), std::streamsize(buf.size()));
            in->clear();
            in->seekg(-std::streamoff(len % 70000), std::ios::cur);
            (void)in->get();
        }
        extractInto(*in, discSize, out);
    }

    // The same bytes as a plain image held in memory.
    std::istringstream plain(std::string(reinterpret_cast<const char*>(data), size));
    extractInto(plain, size, out);
    return 0;
}
