// Fuzz harness for the VR start's readings of outside text: the back-end
// choice over a ZIBBET_VR value, the test switches over a
// ZIBBET_VR_TEST_OPENVR value, and a "[VR] " message over a text of any
// length. The input's first byte picks how the rest is split.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr const char kTestSwitch[] = "ZIBBET_VR_TEST_OPENVR=";

// The test switch's value put in the environment through one buffer of the
// harness's own: setenv keeps a copy of every value it was ever given, so a
// long run would grow with each new input.
void setTestSwitch(const std::string& value) {
    static char entry[sizeof kTestSwitch + 4096];
    std::memcpy(entry, kTestSwitch, sizeof kTestSwitch - 1);
    std::memcpy(entry + sizeof kTestSwitch - 1, value.c_str(), value.size() + 1);
    putenv(entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string value = text.substr(0, text.find('\0')); // what an environment can hold
    pcvr::BackendChoiceInput input;
    input.vrEnv = value.c_str();
    input.settingsEnabled = data[0] & 1;
    input.testHidden = data[0] & 2;
    input.script = data[0] & 4;
    input.simulated = data[0] & 8;
    input.hiddenText = value.c_str();
    input.scriptText = value.c_str();
    std::string reason;
    const pcvr::BackendChoice choice = bw_vr_choose_backend(input, reason);
    if (reason.empty() || static_cast<int>(choice) < 0 || static_cast<int>(choice) > 2) __builtin_trap();
    setTestSwitch(value);
    const pcvr::VrTestSwitches switches = bw_vr_test_switches();
    if (!value.empty() && (!switches.active || switches.value != value)) __builtin_trap();
    if (!std::isfinite(switches.delaySeconds)) __builtin_trap();
    bw_vr_message("%s", value.c_str());
    return 0;
}
