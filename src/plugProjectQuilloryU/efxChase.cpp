// The matrix-following effect. No particle library exists yet, so making one
// only checks that there is a matrix to follow.
#include "efx/TSync.h"

namespace efx {

bool TChaseMtx::create(Arg*) {
    created = mtx != nullptr;
    return created;
}

void TChaseMtx::forceKill() { created = false; }
void TChaseMtx::fade() { created = false; }

} // namespace efx
