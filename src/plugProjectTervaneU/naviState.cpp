#include "Game/NaviState.h"

namespace Game {

constinit NaviStateStatics naviStateStatics;

} // namespace Game
