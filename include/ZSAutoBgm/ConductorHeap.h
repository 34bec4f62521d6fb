// The heap on which the automatic music makes its conductors and modules:
// the game's scene manager points it at the current heap whenever it makes
// a scene's music, so that they go with the scene's heap.
#pragma once

class QKRHeap;

namespace ZSAutoBgm {

QKRHeap* getConductorHeap();
void setConductorHeap(QKRHeap* heap);

} // namespace ZSAutoBgm
