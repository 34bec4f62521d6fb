// Fake of pc_port/coop/net/hooks/settings.h.
#pragma once

#include <string>

namespace zbtest::fake::coopnet {

// The settings' room key as a test sets it.
struct NetSettings {
    std::string roomKey;
};
NetSettings& netSettings();

} // namespace zbtest::fake::coopnet
