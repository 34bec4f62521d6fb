// The captain-at-play fixture with the pad layer's reads fed from its
// `pads`, through the automation fake's pad filler, and every fake back to
// its start around each test.
#pragma once

#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace naviplay {

class FedNaviPlay : public NaviPlay {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        NaviPlay::SetUp();
        zbtest::fake::host::automation().autopilot_fill_pad = [this](pc_pad_status* status) {
            for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = pads[i];
        };
    }
    void TearDown() override {
        NaviPlay::TearDown();
        zbtest::fake::reset_all();
    }
};

} // namespace naviplay
