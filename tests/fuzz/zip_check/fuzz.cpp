// Fuzz harness for the ZIP pre-check: the input is the whole package file.
// The reader must end on any bytes with a result or a reason, count no more
// entries than a directory of that size can hold, and read the same input
// the same way twice. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "launcher/update/archive_summary.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ArchiveSummary first, second;
    std::string reason, again;
    std::istringstream in(bytes), in2(bytes);
    const bool ok = readZipDirectory(in, size, first, reason);
    check(ok == readZipDirectory(in2, size, second, again));
    if (!ok) {
        check(!reason.empty() && reason == again);
        return 0;
    }
    // Every counted entry had a 46-byte header inside the file.
    check(first.entries * 46 <= size);
    check(first.entries == second.entries && first.totalBytes == second.totalBytes && first.hasLink == second.hasLink &&
          first.unsafeName == second.unsafeName);
    check(first.totalBytes <= first.entries * 0xFFFFFFFEull);
    if (first.hasUnsafeName) check(!isSafeEntryName(first.unsafeName));
    return 0;
}
