// The automatic music's conductor heap, process-wide.
#include "ZSAutoBgm/ConductorHeap.h"

namespace ZSAutoBgm {
namespace {
QKRHeap* sConductorHeap = nullptr;
} // namespace

QKRHeap* getConductorHeap() { return sConductorHeap; }
void setConductorHeap(QKRHeap* heap) { sConductorHeap = heap; }

} // namespace ZSAutoBgm
