// The headset quirks' skip list as a person writes it into
// ZIBBET_VR_QUIRKS_SKIP: items joined by commas, nothing trimmed.
#pragma once

#include <string>
#include <vector>

namespace zbtest {

inline std::string skipList(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out;
}

} // namespace zbtest
