// The number pellets' glitter, kept by each pellet and following it. Apart
// from the pellets' one-shots (efx/TPellet.h) so that the pellet kinds'
// header brings no effect argument of its own.
#pragma once

#include "efx/Arg.h"
#include "efx/TSync.h"

namespace efx {

// A number pellet's kept glitter: built with emitter 690, started with the
// emitter of the argument's pellet type (0-3); another type keeps the id.
class TPelkira_ver01 : public TChasePos {
public:
    static constexpr std::uint16_t kEmitter = 690;
    static constexpr std::uint16_t kTypeEmitters[4] = {322, 325, 323, 324};
    TPelkira_ver01() : TChasePos(nullptr, kEmitter) {}
    bool create(Arg* arg) override;
};

} // namespace efx
