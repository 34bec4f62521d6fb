#include "Game/MovieList.h"

namespace Game {

MovieList* movieList = nullptr;

} // namespace Game
