// Fake of pc_port/host/hooks/present.h.
#pragma once

namespace zbtest::fake::host {

struct Present {
    int presents = 0;
    int logical_width = 0, logical_height = 0; // the last logical size set
};
Present& present();

} // namespace zbtest::fake::host
