#include "pc_port/vr_render/driver_time.h"

#include "pc_port/gx/gx_gl.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

// The driver's own functions behind the wrappers, slot for slot.
struct DriverTimeState {
    PcGlEntryPoints translator;
    VrGlEntryPoints renderer;
    double (*clock)() = bw_vr_now_ms;
};

DriverTimeState& driverTimeState() {
    static DriverTimeState s;
    return s;
}

// Each thread its own sum: a loader thread's calls are no part of a frame.
thread_local double t_insideMs = 0.0;
thread_local long long t_calls = 0;

// One call's time, from before it is made until it returned.
struct InsideDriver {
    double (*clock)() = driverTimeState().clock;
    double start = clock();
    ~InsideDriver() {
        t_insideMs += clock() - start;
        ++t_calls;
    }
};

#define DRIVER_TIME_TRANSLATOR(ret, name, params, args) \
    ret APIENTRY translator_##name params {             \
        const InsideDriver inside;                      \
        return driverTimeState().translator.name args;  \
    }
PC_GL_ENTRY_POINTS(DRIVER_TIME_TRANSLATOR)
#undef DRIVER_TIME_TRANSLATOR

#define DRIVER_TIME_RENDERER(ret, name, params, args, need) \
    ret APIENTRY renderer_##name params {                   \
        const InsideDriver inside;                          \
        return driverTimeState().renderer.name args;        \
    }
VR_GL_ENTRY_POINTS(DRIVER_TIME_RENDERER)
#undef DRIVER_TIME_RENDERER

// What every slot of both tables is to hold: the timing wrapper, or the
// function it wraps.
enum class SlotHolds { Wrapper, Own };

// A filled slot without its wrapper keeps what it held behind the wrapper;
// a wrapped slot gets that back.
template <class Fn>
void put(SlotHolds holds, Fn& slot, Fn& own, Fn wrapper) {
    if (holds == SlotHolds::Own) {
        if (slot == wrapper) slot = own;
        own = nullptr;
    } else if (slot && slot != wrapper) {
        own = slot;
        slot = wrapper;
    }
}

void put_all(SlotHolds holds) {
    DriverTimeState& s = driverTimeState();
#define DRIVER_PUT_TRANSLATOR(ret, name, params, args) put(holds, pc_gl.name, s.translator.name, translator_##name);
    PC_GL_ENTRY_POINTS(DRIVER_PUT_TRANSLATOR)
#undef DRIVER_PUT_TRANSLATOR
    VrGlEntryPoints& gl = bw_render_gl();
#define DRIVER_PUT_RENDERER(ret, name, params, args, need) put(holds, gl.name, s.renderer.name, renderer_##name);
    VR_GL_ENTRY_POINTS(DRIVER_PUT_RENDERER)
#undef DRIVER_PUT_RENDERER
}

} // namespace

void bw_render_time_driver_calls() { put_all(SlotHolds::Wrapper); }

double bw_render_driver_ms() { return t_insideMs; }

long long bw_render_driver_calls() { return t_calls; }

void bw_render_set_driver_clock(double (*now_ms)()) { driverTimeState().clock = now_ms ? now_ms : bw_vr_now_ms; }

void bw_render_driver_time_reset_for_tests() {
    put_all(SlotHolds::Own);
    driverTimeState().clock = bw_vr_now_ms;
    t_insideMs = 0.0;
    t_calls = 0;
}
