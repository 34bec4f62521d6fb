// The VR tests' fixture: environment variables set for one case and put
// back, the VR records back to their start values, the scenario library
// reset, and standard output captured around a call.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/vr_scenario/vr_scenario.h"

namespace zbtest {

// Variables changed through it return to their values before the first change.
class EnvSaver {
public:
    ~EnvSaver() { restore(); }
    void set(const char* name, const char* value) {
        remember(name);
        setenv(name, value, 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    void restore() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        saved_.clear();
    }

private:
    void remember(const char* name) {
        if (saved_.count(name)) return;
        const char* now = std::getenv(name);
        saved_[name] = now ? std::optional<std::string>(now) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

inline std::string captureStdout(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

class VrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.loaded()) << library_.error();
        library_.reset();
        bw_vr_state_reset_for_tests();
        fake::reset_all();
        // Variables the VR start reads; each case sets the ones it means.
        for (const char* name : {"ZIBBET_VR", "ZIBBET_VR_SCRIPT", "ZIBBET_VR_TEST_OPENVR", "ZIBBET_VR_TEST_ELEVATED",
                                 "ZIBBET_VR_TEST_DIALOG", "ZIBBET_VR_TEST_CLOSE_AFTER", "ZIBBET_VR_CAPTURE_DIR"})
            env_.unset(name);
        env_.set("ZIBBET_TEST_HIDDEN", "1");
    }
    void TearDown() override {
        env_.restore();
        bw_vr_openvr_unload();
        bw_vr_state_reset_for_tests();
    }
    zbvr::Scenario& scenario() { return library_.scenario(); }
    // bw_vr_start on fresh records; its output.
    std::string runStart() {
        bw_vr_openvr_unload();
        const bool enabled = bw_vr_settings()->enabled;
        bw_vr_state_reset_for_tests();
        bw_vr_settings()->enabled = enabled;
        return captureStdout([this] { started_ = bw_vr_start(); });
    }

    EnvSaver env_;
    VrScenarioLibrary library_;
    bool started_ = false;
};

} // namespace zbtest
