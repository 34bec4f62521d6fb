// The set-up of a model whose materials never change after it is made
// (an item's, an enemy's body, a boss's): calculated once, every material's
// display list written into its packet and locked, so that the model's
// material pass no longer rewrites it.
#pragma once

#include <cstdint>

namespace SysShape {
class Model;
}

namespace Game {

// The model itself, for use in a return.
SysShape::Model* calcAndLockModel(SysShape::Model* model);

// Every material of the model's data named `material` has the first shape
// packet of its draw packet make display lists of its own, with `flags`, so
// that each model can rewrite that material's list alone. Before the model's
// lists are made; a model without the material is left as it is.
void createOwnMaterialLists(SysShape::Model& model, const char* material, uint32_t flags);

} // namespace Game
