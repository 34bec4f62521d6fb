// Fuzz harness for the tar listing: the input is the archive as downloaded
// (compressed or not). libarchive must end on any bytes with a listing or
// "an unreadable listing"; an unsafe name it reports must be one. Any breach
// aborts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/update/archive_summary.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    ArchiveSummary summary;
    std::string error;
    if (!listArchiveEntries(data, size, summary, error)) {
        if (error != "an unreadable listing") std::abort();
        return 0;
    }
    if (summary.hasUnsafeName && isSafeEntryName(summary.unsafeName)) std::abort();
    return 0;
}
