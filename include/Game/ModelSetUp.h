// The set-up of a model whose materials never change after it is made
// (an item's, an enemy's body, a boss's): calculated once, every material's
// display list written into its packet and locked, so that the model's
// material pass no longer rewrites it.
#pragma once

namespace SysShape {
class Model;
}

namespace Game {

// The model itself, for use in a return.
SysShape::Model* calcAndLockModel(SysShape::Model* model);

} // namespace Game
