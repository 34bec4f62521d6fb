/*
 * Defines the one movieStatePair object, initialised at compile time by constinit.
 */
#include "Game/SingleGameMovieState.h"

namespace Game::SingleGame {

constinit MovieStatePair movieStatePair;

} // namespace Game::SingleGame
