// Fuzz target: arbitrary output through both copies of the log scrubber (the
// game log's and the crash handler's allocation-free one), which must agree
// byte for byte and never read past the text. The first byte says how many
// of the following bytes are the user's name, so the list changes too.
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/crash/gamelog_scrub.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr size_t kMaxName = 15;
// The longest replacement over the shortest text it stands for, and then some.
constexpr size_t kGrowth = 5;

pcplat::PersonalNames names_from(const uint8_t*& data, size_t& size) {
    pcplat::PersonalNames names{"/home/bob", "bob", "rig.lan"};
    if (size == 0) return names;
    size_t n = std::min<size_t>(data[0] % (kMaxName + 1), size - 1);
    std::string user(reinterpret_cast<const char*>(data + 1), n);
    data += 1 + n;
    size -= 1 + n;
    names.user = user.c_str(); // up to its first NUL, as from the environment
    names.home = "/home/" + names.user;
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    gamelog_scrub_reset_for_test();
    gamelog_scrub_build(names_from(data, size));
    // An exact-size copy, so that a read past the end is caught.
    std::vector<char> text(data, data + size);
    std::string heap;
    gamelog_scrub_append(text.data(), text.size(), heap);
    std::vector<char> fixed(text.size() * kGrowth + 16);
    size_t n = gamelog_scrub_fixed(text.data(), text.size(), fixed.data(), fixed.size());
    if (std::string(fixed.data(), n) != heap) std::abort();
    // Stopping early takes a prefix of the same walk.
    std::string part;
    size_t stop = text.size() / 2;
    size_t reached = gamelog_scrub_append_until(text.data(), text.size(), stop, part);
    if (reached < stop && reached != text.size()) std::abort();
    if (heap.compare(0, part.size(), part) != 0) std::abort();
    return 0;
}
