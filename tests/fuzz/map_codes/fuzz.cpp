// Fuzz target: the map code reader ("mapcode.bin") and the copy onto a
// triangle table.
#include "MapCode/MapCode.h"
#include "tests/support/collision_fuzz.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    collfuzz::Input in(data, size);
    MapCode::Mgr::CodeArray codes;
    codes.read(in.stream);
    Sys::TriangleTable table;
    table.alloc(16);
    table.num = 16;
    codes.applyTo(table);
    for (int i = 0; i < codes.num; i++) {
        codes.objects[i].getAttribute();
        codes.objects[i].getSlipCode();
        codes.objects[i].isUnburiable();
    }
    Sys::releaseArray(codes);
    Sys::releaseArray(table);
    return 0;
}
