/*
 * Opens the scenario library beside the test program and binds its control functions by name. The
 * constructor either binds every function or leaves the object unloaded with the reason in error_,
 * so loaded() must be checked before the other calls, which go straight through the bound
 * pointers.
 */
#include "tests/support/vr_scenario/vr_scenario.h"

#include <dlfcn.h>
#include <filesystem>
#include <vector>

#include "pc_port/platform/platform.h"

namespace zbtest {

std::string VrScenarioLibrary::path() {
    return (pcplat::executable_path().parent_path() / "libopenvr_api.so").string();
}

VrScenarioLibrary::VrScenarioLibrary() {
    handle_ = dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : "dlopen failed";
        return;
    }
    auto find = [this](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle_, name));
        // Only the first missing name is kept; the later lookups still run.
        if (!slot && error_.empty()) error_ = std::string("missing ") + name;
    };
    find(scenario_, "zbvr_scenario");
    find(reset_, "zbvr_reset");
    find(pushEvent_, "zbvr_push_event");
    find(waitCodes_, "zbvr_script_wait_codes");
    find(submitCodes_, "zbvr_script_submit_codes");
    find(release_, "zbvr_release_shutdown");
    find(running_, "zbvr_shutdowns_running");
    find(count_, "zbvr_call_count");
    find(calls_, "zbvr_calls");
    find(action_, "zbvr_action");
    if (!error_.empty()) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

// Never closed: a worker the game abandoned may still run inside the library.
VrScenarioLibrary::~VrScenarioLibrary() = default;

std::string VrScenarioLibrary::calls() {
    // The first call only measures. The extra byte holds the terminator, and a record that grows
    // in between is cut to the buffer.
    const std::size_t size = calls_(nullptr, 0);
    std::vector<char> text(size + 1);
    calls_(text.data(), text.size());
    return std::string(text.data());
}

} // namespace zbtest
