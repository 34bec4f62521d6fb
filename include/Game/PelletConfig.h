// The description of one kind of carried object and the list of them that a
// config text holds. Only what the pellet lists ask of them is here so far:
// a name, an encyclopedia number and the config's index in its list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Stream;

namespace Game {

struct PelletConfig {
    std::string name;
    int dictionaryNo = 0; // 1-based encyclopedia number
    int16_t index = 0;    // position in its list
};

struct PelletConfigList {
    // Text: the config count, then per config its name and dictionary number.
    void read(Stream& stream);
    PelletConfig* getPelletConfig(const char* name);
    // The config whose dictionary number is n + 1.
    PelletConfig* getPelletConfigByDictNo(int n);

    int count = 0;
    std::vector<PelletConfig> configs;
};

} // namespace Game
