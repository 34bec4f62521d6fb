// What an effect is made with: a position, and the name of its kind, which a
// create that needs a particular kind compares before it reads the fields
// that kind adds.
#pragma once

#include "Vector3.h"

namespace efx {

struct Arg {
    Arg() = default;
    explicit Arg(const Vector3f& position_) : position(position_) {}
    virtual ~Arg() = default;
    virtual const char* getName() const { return "Arg"; }

    Vector3f position;
};

} // namespace efx
