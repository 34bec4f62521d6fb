#include "Game/movieInterp.h"

#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "pc_port/bramlow_stubs/host_heap_flag.h"

void movieinterp_frame_reset() {
    PcHostHeapScope hostHeap;
    // Nothing is recorded yet: the interpolation itself comes with the
    // cutscene player.
}

// The recording switch is never on until the cutscene player comes, so no
// model is recorded.
void movieinterp_register_model(Q3DModel* model) { (void)model; }
