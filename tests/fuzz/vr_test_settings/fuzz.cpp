// Fuzz harness for ZIBBET_VR_TEST_SETTINGS: any "name=value;..." text into
// the VR settings record.
#include <cstdint>
#include <string>

#include "pc_port/vr/vr_emulated.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0')); // what an environment can hold
    bw_vr_state_reset_for_tests();
    bw_vr_apply_test_settings(text.c_str());
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.viewMode != 0 && s.viewMode != 1) __builtin_trap();
    return 0;
}
