// The pellet config list read from a config text.
#include "Game/PelletConfig.h"

#include <string_view>

#include "Stream.h"

namespace Game {

PelletConfigList::~PelletConfigList() { delete[] configs; }

void PelletConfigList::read(Stream& stream) {
    delete[] configs;
    configs = nullptr;
    count = 0;
    const int declared = stream.readInt();
    if (declared <= 0) return;
    // Each config takes at least two tokens of two bytes: a count beyond that
    // cannot be in the text, and would only make a huge array.
    const int64_t left = streamBytesLeft(stream);
    const int64_t fits = left < 0 ? declared : left / 4;
    const int wanted = int(declared < fits ? declared : fits);
    configs = new PelletConfig[size_t(wanted)];
    for (int i = 0; i < wanted; ++i) {
        configs[i].name = stream.getNextToken();
        configs[i].dictionaryNo = stream.readInt();
        configs[i].index = int16_t(i);
        count = i + 1;
    }
    if (wanted < declared) stream.getNextToken(); // a cut list ends like any cut text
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
