// Which back end the game plays on, decided once at start from ZIBBET_VR, the
// settings' VR switch and the test switches, and the simulated-SteamVR test
// switches themselves.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "pc_port/vr/pcvr.h"

namespace {

using pcvr::BackendChoice;

// Shared by the two places in chooseNamed and the one in bw_vr_choose_backend that pick SteamVr
// because the simulation is on, so the reported reason is the same whichever rule got there.
constexpr const char* kSimulatedReason =
    "ZIBBET_VR_TEST_OPENVR: the simulated SteamVR (openvr_api.dll is never loaded)";

// Gives the text without surrounding white space and in lower case, so " OpenVR " compares equal
// to "openvr". Null and an all-blank text both come out empty, which bw_vr_choose_backend treats
// as not set.
std::string trimmedLower(const char* text) {
    std::string_view view = text ? text : "";
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back()))) view.remove_suffix(1);
    std::string value(view);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

bool isOneOf(const std::string& value, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (value == word) return true;
    return false;
}

// Sets the reason and hands the choice back in one expression, so that no return path of the two
// choosing functions can leave the caller with an old reason.
BackendChoice answer(BackendChoice choice, std::string& reason, std::string text) {
    reason = std::move(text);
    return choice;
}

// The choice for a ZIBBET_VR that names a back end; the empty value falls
// through to the test runs' rules.
BackendChoice chooseNamed(const std::string& value, bool simulated, std::string& reason) {
    // The value is already trimmed and in lower case here, so the reason shows that form and not
    // what was typed.
    const std::string named = "ZIBBET_VR=" + value;
    // Tested before the simulation is looked at: "off" stays flat even with the simulated SteamVR
    // switched on. The two later rules for "emulate" and "openvr" do give way to it, in the choice
    // or in the reason.
    if (isOneOf(value, {"off", "0", "flat"})) return answer(BackendChoice::Flat, reason, named);
    if (isOneOf(value, {"emulate", "emu", "emulator"}))
        return simulated ? answer(BackendChoice::SteamVr, reason, kSimulatedReason)
                         : answer(BackendChoice::Emulated, reason, named);
    if (value == "openxr")
        return answer(BackendChoice::Flat, reason,
                      "ZIBBET_VR=openxr needs a Linux build with the OpenXR backend and XR_RUNTIME_JSON naming the "
                      "runtime");
    if (isOneOf(value, {"openvr", "steamvr", "on", "1"}))
        return answer(BackendChoice::SteamVr, reason, simulated ? kSimulatedReason : named);
    // A word that matches nothing means flat, not the default: a typing error such as "opnvr" must
    // not open SteamVR.
    return answer(BackendChoice::Flat, reason,
                  "ZIBBET_VR=\"" + value + "\" was not understood (openvr, emulate or off)");
}

// Parses "init:<code>[...:<delay>]" into the record.
void readInitValue(const std::string& value, pcvr::VrTestSwitches& switches) {
    // Skips the five characters of "init:", which the caller has already matched. For
    // "init:108:2.5" the number read is 108; strtol stops at the next colon.
    const char* digits = value.c_str() + 5;
    switches.initError = static_cast<std::int32_t>(std::strtol(digits, nullptr, 10));
    // The search starts behind the prefix, or it would find the colon of "init:" itself. Without a
    // second colon, as in "init:108", the delay keeps the value it had.
    const std::size_t colon = value.find(':', 5);
    if (colon == std::string::npos) return;
    const double delay = std::strtod(value.c_str() + colon + 1, nullptr);
    // A delay the clock cannot wait (not a number, endless) counts as none.
    switches.delaySeconds = std::isfinite(delay) ? delay : 0.0;
}

} // namespace

// The rules run from strongest to weakest: the settings switch, a named ZIBBET_VR, the simulation,
// a test run, the default. Turning VR off in the settings therefore beats even ZIBBET_VR=openvr.
BackendChoice bw_vr_choose_backend(const pcvr::BackendChoiceInput& input, std::string& reason) {
    if (!input.settingsEnabled) return answer(BackendChoice::Flat, reason, "VR is off in the settings");
    const std::string value = trimmedLower(input.vrEnv);
    if (!value.empty()) return chooseNamed(value, input.simulated, reason);
    if (input.simulated) return answer(BackendChoice::SteamVr, reason, kSimulatedReason);
    // Null texts become empty ones because building a std::string from a null pointer is
    // undefined.
    const char* hidden = input.hiddenText ? input.hiddenText : "";
    const char* script = input.scriptText ? input.scriptText : "";
    // A script wins over a hidden test run: with both set this test fails and the next one picks
    // the emulator.
    if (input.testHidden && !input.script)
        return answer(BackendChoice::Flat, reason,
                      std::string("a test run (") + hidden + ") never opens SteamVR without ZIBBET_VR=openvr: flat");
    if (input.script)
        return answer(
            BackendChoice::Emulated, reason,
            std::string("a test run (") + script + ") never opens SteamVR without ZIBBET_VR=openvr: the emulator");
    return answer(BackendChoice::SteamVr, reason, "the default");
}

pcvr::VrTestSwitches bw_vr_test_switches() {
    pcvr::VrTestSwitches switches;
    const char* elevated = std::getenv("ZIBBET_VR_TEST_ELEVATED");
    switches.elevated = elevated && elevated[0] == '1';
    const char* openvr = std::getenv("ZIBBET_VR_TEST_OPENVR");
    if (openvr && *openvr)
        switches.value = openvr;
    else if (switches.elevated)
        switches.value = "elevated";
    else
        return switches;
    // Set for every non-empty value, also one that matches none of the words below; then only the
    // value itself tells what was asked. The words are compared exactly, without the trimming that
    // ZIBBET_VR gets.
    switches.active = true;
    if (switches.value == "noruntime")
        switches.noRuntime = true;
    else if (switches.value == "nohmd")
        switches.noHeadset = true;
    else if (switches.value.starts_with("init:"))
        readInitValue(switches.value, switches);
    return switches;
}
