// The game's message manager: the message font, the button pictures, the
// message and colour tables and the reference every message control takes
// them from. One manager exists once start-up has loaded the messages;
// `Z2QME::mgr` names it and is null until then.
#pragma once

#include <cstdint>

class QUTFont;

namespace Z2QME {

class TReference;

class Mgr {
public:
    QUTFont* font = nullptr;
    QUTFont* rubyFont = nullptr;
    // Bound to the loaded message resources; null until they are loaded.
    TReference* reference = nullptr;
    uint8_t ready = 0;
};

extern Mgr* mgr;

} // namespace Z2QME
