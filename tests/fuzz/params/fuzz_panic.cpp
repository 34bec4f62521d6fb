// The assertion sink and the debug report for the fuzz builds: a panic
// throws, so the harness can go on with the next input.
#include "src/sysCommonU/panic_shim.h"
#include "tests/fuzz/params/fuzz_panic.h"

namespace QUTException {
void panic(const char*, int, const char*, ...) { throw FuzzPanic{}; }
}

void pc_os_report(const char*, ...) {}
