#include "tests/support/present_2d_recorder.h"

#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/present/present_2d.h"

namespace present2drec {
namespace {
Record& state() {
    static Record* r = [] {
        PcHostHeapScope host; // the record outlives any game heap of the test
        return new Record();
    }();
    return *r;
}
} // namespace

Record& record() { return state(); }

void reset() {
    PcHostHeapScope host;
    state() = Record{};
}

} // namespace present2drec

float pc_gx_get_aspect() { return present2drec::record().aspect; }

int pc_gx_hold_full_scissor(bool enter) {
    PcHostHeapScope host;
    present2drec::record().fullScissorHolds.push_back(enter);
    return 0;
}

int pc_gx_hold_unmapped_ortho(bool enter) {
    PcHostHeapScope host;
    present2drec::record().unmappedOrthoHolds.push_back(enter);
    return 0;
}

void pc_gx_post_on_2d_begin() { ++present2drec::record().postStarts; }

void pc_gx_set_persp2d_factor(float factor) {
    PcHostHeapScope host;
    present2drec::record().persp2dFactors.push_back(factor);
}
