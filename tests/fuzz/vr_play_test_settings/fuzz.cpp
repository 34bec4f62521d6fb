// Fuzz harness for BRIMWATER_TEST_VR: any "name=value;..." text into the VR
// settings record through the hand play's test settings.
#include <cstdint>
#include <string>

#include "pc_port/vr_controls/play_frame.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/vr_runtime_fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0')); // what an environment can hold
    zbtest::vrfake::reset();
    bw_play_apply_test_settings(text.c_str());
    const pcvr::VrSettings& s = *bw_vr_settings();
    if (s.leftHanded != 0 && s.leftHanded != 1) __builtin_trap();
    return 0;
}
