// Fuzz target of the headset quirks' skip list (ZIBBET_VR_QUIRKS_SKIP): the
// first byte gives the length of the quirk name asked (up to 15 bytes taken
// from the input after it), the rest is the list. The reader must answer as
// a plain split at the commas does, read nothing past the list's end and
// never match a name that is only part of an item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Game/Zibbi/ZibbiVr.h"
#include "tests/support/fuzz_quiet.h"

namespace {

bool splitHas(const std::string& list, const std::string& name) {
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item == name) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > 4096) return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 16, size - 1);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    std::string list(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);
    // The environment holds no NUL: the list ends at the first.
    list = list.substr(0, list.find('\0'));
    if (name.find('\0') != std::string::npos) return 0;
    // An exact-size copy, so that a read past the terminator is seen.
    char* text = static_cast<char*>(std::malloc(list.size() + 1));
    std::memcpy(text, list.c_str(), list.size() + 1);
    const bool got = bw_quirks_list_has(text, name.c_str());
    if (got != splitHas(list, name)) std::abort();
    std::free(text);
    // One environment entry whose text is rewritten in place: setenv would
    // keep every value it replaces.
    static char entry[8192] = "ZIBBET_VR_QUIRKS_SKIP=";
    static const bool put = ::putenv(entry) == 0;
    constexpr size_t kPrefix = sizeof("ZIBBET_VR_QUIRKS_SKIP=") - 1;
    std::memcpy(entry + kPrefix, list.c_str(), list.size() + 1);
    if (put && bw_quirks_is_skipped(name.c_str()) != got) std::abort();
    return 0;
}
