// The weight curves of animation blending: how much of the target a blend
// has reached at fraction t (0..1) of its time.
#pragma once

namespace SysShape {

class BlendFunction {
public:
    virtual ~BlendFunction() = default;
    virtual float getValue(float t) = 0;
};

class BlendLinearFun : public BlendFunction {
public:
    float getValue(float t) override;
};

class BlendQuadraticFunc : public BlendFunction {
public:
    float getValue(float t) override;
};

} // namespace SysShape
