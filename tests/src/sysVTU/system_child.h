// The system object in a forked child: the framework's start (heaps, video,
// halt screen), the system object, and a display with two frame buffers as a
// section makes one. The child checks with HCHECK and exits with the number
// of failed checks.
#pragma once

#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace systest {

inline System* startSystem(bool withDisplay = true) {
    System::initialize();
    System* s = new System();
    if (withDisplay)
        s->display = QFWDisplay::createManager(System::getRenderMode(), QKRHeap::getCurrentHeap(), 2, false);
    return s;
}

} // namespace systest
