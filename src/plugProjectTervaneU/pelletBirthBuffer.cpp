/*
 * Reserves the static table of buffered pellet births, initially with none counted.
 */
#include "Game/PelletInitArg.h"

namespace Game {

constinit int PelletBirthBuffer::count = 0;
constinit PelletInitArg PelletBirthBuffer::args[kGroups][kPerGroup];

} // namespace Game
