// The system's heap switch, apart from the rest of System: the model pools
// and other small users of the switch link it without the system's start,
// its sections and the host they bring.
#include "System.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"

namespace {
constexpr const char* kSystemHeapSource = "src/sysVTU/system";
} // namespace

void System::pushCurrentHeap(QKRHeap* heap) {
    pc_os_lock_mutex(&mutex);
    if (savedHeap) QUTException::panic(kSystemHeapSource, __LINE__, "pushCurrentHeap: a heap is already saved\n");
    savedHeap = QKRHeap::getCurrentHeap();
    heap->becomeCurrentHeap();
}

void System::popCurrentHeap() {
    if (!savedHeap) QUTException::panic(kSystemHeapSource, __LINE__, "popCurrentHeap: no heap saved\n");
    savedHeap->becomeCurrentHeap();
    savedHeap = nullptr;
    pc_os_unlock_mutex(&mutex);
}
