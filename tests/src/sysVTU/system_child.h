// The system object in a forked child: the framework's start (heaps, video,
// halt screen), the system object, and a display with two frame buffers as a
// section makes one. The child checks with HCHECK and exits with the number
// of failed checks.
#pragma once

#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/child_process.h"

namespace systest {

inline System* startSystem(bool withDisplay = true) {
    System::initialize();
    System* s = new System();
    if (withDisplay)
        s->display = QFWDisplay::createManager(System::getRenderMode(), QKRHeap::getCurrentHeap(), 2, false);
    return s;
}

// Runs one case of this program in a fresh process with the report switch
// on: the switch is read once per process, and other cases have read it.
inline zbtest::ChildResult runReporting(const char* testName) {
    zbtest::ChildOptions verbose;
    verbose.env["ZIBBET_VERBOSE"] = "1";
    return zbtest::run_self(testName, verbose);
}

} // namespace systest
