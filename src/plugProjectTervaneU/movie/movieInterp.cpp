#include "Game/movieInterp.h"
#include "SysShape/hooks/plugProjectTervaneU.h"

#include "pc_port/bramlow_stubs/host_heap_flag.h"

void movieinterp_frame_reset() {
    PcHostHeapScope hostHeap;
    // Nothing is recorded yet: the interpolation itself comes with the
    // cutscene player.
}
