// The pellet config list read from a config text.
#include "Game/PelletConfig.h"

#include <string_view>

#include "Stream.h"

namespace Game {

void PelletConfigList::read(Stream& stream) {
    configs.clear();
    count = 0;
    // Grown as the configs are read, so that a count larger than the text
    // ends at the text's end ("Reached EOF") rather than in a huge array.
    const int declared = stream.readInt();
    for (int i = 0; i < declared; ++i) {
        PelletConfig config;
        config.name = stream.getNextToken();
        config.dictionaryNo = stream.readInt();
        config.index = int16_t(i);
        configs.push_back(config);
        count = i + 1;
    }
}

PelletConfig* PelletConfigList::getPelletConfig(const char* name) {
    for (int i = 0; i < count; ++i)
        if (configs[i].name == std::string_view(name)) return &configs[i];
    return nullptr;
}

PelletConfig* PelletConfigList::getPelletConfigByDictNo(int n) {
    for (int i = 0; i < count; ++i)
        if (configs[i].dictionaryNo == n + 1) return &configs[i];
    return nullptr;
}

} // namespace Game
