#include "Screen/SceneBase.h"

#include <cstring>

namespace Screen {

SceneBase::SceneBase() {
    std::strcpy(name, "???");
    loadCommand.name = "no name";
}

// The load command's own end frees the resource group it loaded and takes
// it out of the manager's queue.
SceneBase::~SceneBase() {}

} // namespace Screen
