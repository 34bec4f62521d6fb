// The two blend curves: even, and slow at first.
#include "SysShape/BlendFunc.h"

namespace SysShape {

float BlendLinearFun::getValue(float t) { return t; }
float BlendQuadraticFunc::getValue(float t) { return t * t; }

} // namespace SysShape
