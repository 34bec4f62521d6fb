// The game program zibbet2_pc: the host's entry with the system layer's
// entry points.
#include <new>

#include "gameFlow.h"
#include "pc_port/host/pc_entry.h"
#include "System.h"

namespace {

void* construct_system() { return new System(); }
int run_system(void* system) { return static_cast<System*>(system)->run(); }

} // namespace

int main(int argc, char** argv) {
    return pc_entry_main(argc, argv, {&System::initialize, &construct_system, &run_system});
}
