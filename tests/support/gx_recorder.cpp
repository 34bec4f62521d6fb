// The recording fake of the graphics API: one record per call, and the
// queries answered the way the translator answers them on this host.
#include "tests/support/gx_recorder.h"

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/present/probes.h"

namespace gxrec {
namespace {

// Everything the fake remembers between calls. The lock guards the call list, the scissor and the
// trace flag; the FIFO object is only handed out by address.
struct Recorder {
    std::mutex lock; // texture objects may be described from the loader thread
    std::vector<Call> calls;
    uint32_t scissor[4] = {0, 0, 640, 480};
    GXFifoObj fifo = {};
    bool q3dTraceFrame = false;

    // Touches only the values that queries answer with, not the calls or the FIFO object. The
    // caller holds the lock.
    void reset_answers() {
        q3dTraceFrame = false;
        scissor[0] = 0;
        scissor[1] = 0;
        scissor[2] = 640;
        scissor[3] = 480;
    }
};

// Made on first use with the host heap in force and never deleted, so it outlives a game heap that
// a test tears down, and calls made while the program is exiting still find it.
Recorder& recorder() {
    static Recorder* r = [] {
        PcHostHeapScope host_heap;
        return new Recorder();
    }();
    return *r;
}

// Apart from the recorder and read by every call without its lock, so that
// a run keeping nothing pays for no more than the call itself.
std::atomic<Keeping> g_keeping{Keeping::Calls};

// Relaxed order is enough because the flag publishes no other data: a call sees either the old or
// the new setting, and the list itself is guarded by the lock.
bool discarding() { return g_keeping.load(std::memory_order_relaxed) == Keeping::Nothing; }

// Out of line, so that every entry point keeps its own check inline; the
// heap is switched only when the record must grow.
[[gnu::noinline]] void keep_call(const Call& c) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    // Growing by hand keeps push_back from allocating outside the host heap scope. The capacity
    // goes 0, 1024, 2048, 4096 and so on, so the heap is switched rarely even in long runs.
    if (r.calls.size() == r.calls.capacity()) {
        PcHostHeapScope host_heap; // the calls outlive any game heap of the test
        r.calls.reserve(r.calls.capacity() < 1024 ? 1024 : 2 * r.calls.capacity());
    }
    r.calls.push_back(c);
}

// Builds one record from the arguments, integers and floats each in their own order, and hands it
// to keep_call. The pointer is kept as an address and never read through, so it may be null or
// point to something since freed.
void record(Fn fn, std::initializer_list<int64_t> ints = {}, std::initializer_list<float> floats = {},
            const void* ptr = nullptr) {
    if (discarding()) return;
    Call c;
    c.fn = fn;
    // Arguments past the end of the fixed array are dropped without a word. An entry point with
    // more integers than Call::i holds would lose its last ones, so the array must fit the longest
    // list passed in below.
    for (int64_t v : ints)
        if (c.ni < sizeof c.i / sizeof c.i[0]) c.i[c.ni++] = v;
    for (float v : floats)
        if (c.nf < sizeof c.f / sizeof c.f[0]) c.f[c.nf++] = v;
    c.p = ptr;
    keep_call(c);
}

// Appends the rows x cols floats of a matrix (row by row) to the last call.
void append_matrix(const float* m, int count) {
    // Must make the same check as record(): with nothing kept the list may be empty, and back() on
    // an empty vector is undefined.
    if (discarding()) return;
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    // Extends whatever call is last, so this has to follow directly on the record() of the same
    // entry point.
    Call& c = r.calls.back();
    // A null matrix is written as zeros, so the number of floats is the same either way; the
    // record's null pointer tells the two cases apart.
    for (int k = 0; k < count && c.nf < sizeof c.f / sizeof c.f[0]; ++k) c.f[c.nf++] = m ? m[k] : 0.0f;
}

} // namespace

const char* name(Fn fn) {
    // Made from the same list of entry points that the macro names, with the enum's value as the
    // index. The two must keep the same order, or a failing test would print the wrong name.
    static const char* const names[] = {
#define GXREC_NAME(n) #n,
        GXREC_ENTRY_POINTS(GXREC_NAME)
#undef GXREC_NAME
    };
    size_t k = static_cast<size_t>(fn);
    // A value beyond the table gives "?" instead of reading past it.
    return k < sizeof names / sizeof names[0] ? names[k] : "?";
}

// Hands out the live list without taking the lock, so read it when no other thread is recording. A
// later call may move the elements as the list grows, which also ends the life of pointers from
// find() and last().
const std::vector<Call>& calls() { return recorder().calls; }

void clear() {
    Recorder& r = recorder();
    PcHostHeapScope host_heap;
    std::lock_guard<std::mutex> guard(r.lock);
    // Keeps the vector's capacity, so the next case records without growing the list again.
    r.calls.clear();
}

void reset() {
    // clear() takes the lock itself and std::mutex cannot be taken twice by one thread, so the
    // lock is taken here only afterwards.
    clear();
    // A case that switched recording off would otherwise leave the next one with an empty list.
    keep(Keeping::Calls);
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    r.reset_answers();
}

// Affects later calls only; records already in the list stay there.
void keep(Keeping what) { g_keeping.store(what, std::memory_order_relaxed); }

void setQ3dTraceFrame(bool on) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    r.q3dTraceFrame = on;
}

size_t count(Fn fn) {
    size_t n = 0;
    // Adds the comparison as 0 or 1. With Keeping::Nothing in force new calls are not counted, as
    // they never reach the list.
    for (const Call& c : calls()) n += c.fn == fn;
    return n;
}

// The count goes down only at calls that match, since && stops at the first false part. With nth =
// 1 the first match compares 1 and leaves 0, and the second compares 0 and is returned. Null when
// there are too few matches.
const Call* find(Fn fn, size_t nth) {
    for (const Call& c : calls())
        if (c.fn == fn && nth-- == 0) return &c;
    return nullptr;
}

const Call* last(Fn fn) {
    const std::vector<Call>& all = calls();
    // The test comes before the decrement, so k starts at the last index and the loop ends after
    // index 0; an empty list is never indexed.
    for (size_t k = all.size(); k-- > 0;)
        if (all[k].fn == fn) return &all[k];
    return nullptr;
}

// The order of calls without their arguments, for comparing a whole run at once. It is a copy, so
// later calls do not change it.
std::vector<Fn> sequence() {
    PcHostHeapScope host_heap;
    std::vector<Fn> out;
    for (const Call& c : calls()) out.push_back(c.fn);
    return out;
}

} // namespace gxrec

using gxrec::Fn;
using gxrec::record;

namespace {
// Texture buffer geometry by format: block width, height and bytes.
struct TexBlock {
    // The smallest unit a texture is stored in. 8 x 8 in 32 bytes is 4 bits a texel, 8 x 4 in 32
    // is 8 bits, 4 x 4 in 32 is 16 bits and 4 x 4 in 64 is 32 bits.
    uint32_t w, h, bytes;
};

TexBlock texture_block(uint32_t format) {
    switch (format) {
    case 0:
    case 8:
    case 14:
    case 32:
    case 48: return {8, 8, 32};
    case 1:
    case 2:
    case 9:
    case 17:
    case 34:
    case 38:
    case 39:
    case 40:
    case 41:
    case 57:
    case 58: return {8, 4, 32};
    case 3:
    case 4:
    case 5:
    case 10:
    case 19:
    case 35:
    case 42:
    case 43:
    case 60: return {4, 4, 32};
    // Any format not listed above gets the largest block, so an unknown number yields a size and
    // not an error.
    default: return {4, 4, 64};
    }
}

// Rounds both sides up to whole blocks. A 10 x 5 picture in 8 x 4 blocks of 32 bytes takes 2 x 2
// blocks, 128 bytes; a 1 x 1 level still takes one full block.
uint32_t texture_level_size(uint32_t w, uint32_t h, TexBlock b) {
    return ((w + b.w - 1) / b.w) * ((h + b.h - 1) / b.h) * b.bytes;
}
} // namespace

// ---- Start-up, FIFO, synchronisation ----

GXFifoObj* GXInit(void* base, uint32_t size) {
    // The buffer is only noted, never written. The result is the same FIFO object at every call,
    // so a caller can keep it and pass it to the FIFO functions below.
    record(Fn::GXInit, {size}, {}, base);
    return &gxrec::recorder().fifo;
}
void GXInitFifoBase(GXFifoObj* fifo, void* base, uint32_t size) {
    // The object a call is about goes in the record's pointer; further pointers are kept as
    // addresses among the integers, here the base in i[0] and the size in i[1].
    record(Fn::GXInitFifoBase, {reinterpret_cast<int64_t>(base), size}, {}, fifo);
}
void GXInitFifoPointers(GXFifoObj* fifo, void* read_ptr, void* write_ptr) {
    record(Fn::GXInitFifoPointers, {reinterpret_cast<int64_t>(read_ptr), reinterpret_cast<int64_t>(write_ptr)}, {},
           fifo);
}
void GXSetCpuFifo(GXFifoObj* fifo) { record(Fn::GXSetCpuFifo, {}, {}, fifo); }
void GXSetGpuFifo(GXFifoObj* fifo) { record(Fn::GXSetGpuFifo, {}, {}, fifo); }
void GXSaveCpuFifo(GXFifoObj* fifo) { record(Fn::GXSaveCpuFifo, {}, {}, fifo); }
void GXFlush() { record(Fn::GXFlush); }
void GXWaitDrawDone() { record(Fn::GXWaitDrawDone); }
void GXSetDrawDone() { record(Fn::GXSetDrawDone); }
void GXPixelModeSync() { record(Fn::GXPixelModeSync); }
void GXAbortFrame() { record(Fn::GXAbortFrame); }
void GXSetDrawSync(uint16_t token) { record(Fn::GXSetDrawSync, {token}); }
// The callback is noted but never run, so a test that needs it must call it itself. The answer is
// null even when one was set before, so a caller that chains to the previous callback finds none.
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback) {
    record(Fn::GXSetDrawSyncCallback, {}, {}, reinterpret_cast<const void*>(callback));
    return nullptr;
}
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback) {
    record(Fn::GXSetDrawDoneCallback, {}, {}, reinterpret_cast<const void*>(callback));
    return nullptr;
}
void GXGetGpuStatus(uint8_t* over_high, uint8_t* under_low, uint8_t* read_idle, uint8_t* command_idle,
                    uint8_t* breakpoint) {
    record(Fn::GXGetGpuStatus, {}, {}, over_high);
    // Reports a GPU that has read and run everything, so code that waits for idle goes on at once.
    // Each output may be null.
    if (over_high) *over_high = 0;
    if (under_low) *under_low = 0;
    if (read_idle) *read_idle = 1;
    if (command_idle) *command_idle = 1;
    if (breakpoint) *breakpoint = 0;
}
void GXReadPipeCounters(uint32_t* counter0, uint32_t* counter1, uint32_t* counter2, uint32_t* counter3) {
    record(Fn::GXReadPipeCounters, {}, {}, counter0);
    // The counters stay at zero, so a difference between two readings is zero as well.
    for (uint32_t* c : {counter0, counter1, counter2, counter3})
        if (c) *c = 0;
}
void GXWriteFifoU8(uint8_t value) { record(Fn::GXWriteFifoU8, {value}); }
void GXWriteFifoS8(int8_t value) { record(Fn::GXWriteFifoS8, {value}); }
void GXWriteFifoU16(uint16_t value) { record(Fn::GXWriteFifoU16, {value}); }
void GXWriteFifoS16(int16_t value) { record(Fn::GXWriteFifoS16, {value}); }
// Unsigned values are widened without a sign: 0xFFFFFFFF is recorded as 4294967295, while the
// signed writer below records -1 as -1. Expected values in tests must follow the parameter's type.
void GXWriteFifoU32(uint32_t value) { record(Fn::GXWriteFifoU32, {value}); }
void GXWriteFifoS32(int32_t value) { record(Fn::GXWriteFifoS32, {value}); }
// Only the address and size are kept; the commands inside the list are not run and so leave no
// records of their own.
void GXCallDisplayList(const void* list, uint32_t size) { record(Fn::GXCallDisplayList, {size}, {}, list); }
void pc_gx_mesh_cache_forget(const void* list) { record(Fn::pc_gx_mesh_cache_forget, {}, {}, list); }
// A section's heap going takes its display lists along.
void pc_gx_mesh_cache_forget_all() { record(Fn::pc_gx_mesh_cache_forget_all); }

// ---- Vertex layout and immediate primitives ----

void GXClearVertexDesc() { record(Fn::GXClearVertexDesc); }
void GXSetVertexDesc(uint32_t attribute, int32_t mode) { record(Fn::GXSetVertexDesc, {attribute, mode}); }
void GXSetVertexAttrFormat(uint32_t format, uint32_t attribute, int32_t count, int32_t type, uint8_t frac) {
    record(Fn::GXSetVertexAttrFormat, {format, attribute, count, type, frac});
}
void GXSetVertexArray(uint32_t attribute, const void* base, uint8_t stride) {
    record(Fn::GXSetVertexArray, {attribute, stride}, {}, base);
}
void GXInvalidateVertexCache() { record(Fn::GXInvalidateVertexCache); }
// The count is recorded as given and not compared with the vertices that follow before GXEnd.
void GXBegin(uint32_t primitive, uint32_t format, uint16_t count) { record(Fn::GXBegin, {primitive, format, count}); }
void GXPosition3f(float x, float y, float z) { record(Fn::GXPosition3f, {}, {x, y, z}); }
void GXNormal3f(float x, float y, float z) { record(Fn::GXNormal3f, {}, {x, y, z}); }
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { record(Fn::GXColor4u8, {r, g, b, a}); }
void GXTexCoord2f(float s, float t) { record(Fn::GXTexCoord2f, {}, {s, t}); }
// Integer coordinates go among the integers, unlike those of GXTexCoord2f, so a test tells the two
// forms apart by the entry point and by where the values are.
void GXTexCoord2Int(int32_t s, int32_t t) { record(Fn::GXTexCoord2Int, {s, t}); }
void GXEnd() { record(Fn::GXEnd); }

// ---- Matrices, viewport, scissor ----

void GXSetProjection(const float matrix[4][4], uint32_t type) {
    // The pointer alone would not do, since the caller's matrix is often a local that is gone when
    // the test looks. The sixteen values are therefore copied after it, row by row: matrix[1][2]
    // is f[6].
    record(Fn::GXSetProjection, {type}, {}, matrix);
    gxrec::append_matrix(matrix ? &matrix[0][0] : nullptr, 16);
}
void GXLoadPositionMatrix(const float matrix[3][4], uint32_t id) {
    // Twelve floats, three rows of four, so the translation column is f[3], f[7] and f[11].
    record(Fn::GXLoadPositionMatrix, {id}, {}, matrix);
    gxrec::append_matrix(matrix ? &matrix[0][0] : nullptr, 12);
}
void GXLoadNormalMatrix(const float matrix[3][4], uint32_t id) {
    record(Fn::GXLoadNormalMatrix, {id}, {}, matrix);
    gxrec::append_matrix(matrix ? &matrix[0][0] : nullptr, 12);
}
void GXSetCurrentMatrix(uint32_t id) { record(Fn::GXSetCurrentMatrix, {id}); }
void GXLoadTexMatrix(const float matrix[3][4], uint32_t id, uint32_t type) {
    record(Fn::GXLoadTexMatrix, {id, type}, {}, matrix);
    // A 2x4 matrix has two rows only.
    gxrec::append_matrix(matrix ? &matrix[0][0] : nullptr, type == GX_MTX_2x4 ? 8 : 12);
}
void GXSetViewport(float x, float y, float width, float height, float near_z, float far_z) {
    record(Fn::GXSetViewport, {}, {x, y, width, height, near_z, far_z});
}
// Besides the record it keeps the rectangle for GXGetScissor. That happens even with
// Keeping::Nothing, so code that saves and restores the scissor behaves the same when calls are
// not kept.
void GXSetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    // Comes before the lock is taken below, because record() takes the same lock and would
    // otherwise wait for itself.
    record(Fn::GXSetScissor, {x, y, width, height});
    gxrec::Recorder& r = gxrec::recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    r.scissor[0] = x;
    r.scissor[1] = y;
    r.scissor[2] = width;
    r.scissor[3] = height;
}
void GXGetScissor(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) {
    record(Fn::GXGetScissor, {}, {}, x);
    gxrec::Recorder& r = gxrec::recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    // Gives back the last rectangle set, or 0, 0, 640, 480 after a reset. An output the caller
    // does not want may be null.
    if (x) *x = r.scissor[0];
    if (y) *y = r.scissor[1];
    if (width) *width = r.scissor[2];
    if (height) *height = r.scissor[3];
}

// ---- Texture environment ----

void GXSetTevStageCount(uint8_t count) { record(Fn::GXSetTevStageCount, {count}); }
void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t channel) {
    record(Fn::GXSetTevOrder, {stage, coord, map, channel});
}
void GXSetTevColorInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    record(Fn::GXSetTevColorInputs, {stage, a, b, c, d});
}
void GXSetTevAlphaInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    record(Fn::GXSetTevAlphaInputs, {stage, a, b, c, d});
}
void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg) {
    record(Fn::GXSetTevColorOp, {stage, op, bias, scale, clamp, out_reg});
}
void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg) {
    record(Fn::GXSetTevAlphaOp, {stage, op, bias, scale, clamp, out_reg});
}
void GXSetTevColor(uint32_t reg, GXColor color) {
    record(Fn::GXSetTevColor, {reg, color.r, color.g, color.b, color.a});
}
void GXSetTevColorSigned(uint32_t reg, GXColorS10 color) {
    // The components are signed here, so a negative one is recorded as negative, not wrapped to a
    // large positive number.
    record(Fn::GXSetTevColorSigned, {reg, color.r, color.g, color.b, color.a});
}
void GXSetTevKonstColor(uint32_t id, GXColor color) {
    record(Fn::GXSetTevKonstColor, {id, color.r, color.g, color.b, color.a});
}
void GXSetTevKonstColorSel(uint32_t stage, uint32_t selector) { record(Fn::GXSetTevKonstColorSel, {stage, selector}); }
void GXSetTevKonstAlphaSel(uint32_t stage, uint32_t selector) { record(Fn::GXSetTevKonstAlphaSel, {stage, selector}); }
void GXSetTevSwapMode(uint32_t stage, uint32_t ras_table, uint32_t tex_table) {
    record(Fn::GXSetTevSwapMode, {stage, ras_table, tex_table});
}
void GXSetTevSwapTable(uint32_t table, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    record(Fn::GXSetTevSwapTable, {table, red, green, blue, alpha});
}
void GXSetTevDirect(uint32_t stage) { record(Fn::GXSetTevDirect, {stage}); }
void GXSetTevPresetOp(uint32_t stage, uint32_t mode) { record(Fn::GXSetTevPresetOp, {stage, mode}); }
void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1, uint8_t ref1) {
    record(Fn::GXSetAlphaCompare, {comp0, ref0, op, comp1, ref1});
}

// ---- Indirect texturing ----

void GXSetTevIndirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias, uint32_t matrix,
                      uint32_t wrap_s, uint32_t wrap_t, uint8_t add_prev, uint8_t lod_source, uint32_t alpha_select) {
    // Ten integers, the longest list in these entry points, so Call::i needs at least ten places
    // for alpha_select to be kept.
    record(Fn::GXSetTevIndirect,
           {stage, ind_stage, format, bias, matrix, wrap_s, wrap_t, add_prev, lod_source, alpha_select});
}
void GXSetTevIndirectWarp(uint32_t stage, uint32_t ind_stage, uint8_t signed_offsets, uint8_t replace,
                          uint32_t matrix) {
    record(Fn::GXSetTevIndirectWarp, {stage, ind_stage, signed_offsets, replace, matrix});
}
void GXSetIndTexOrder(uint32_t ind_stage, uint32_t coord, uint32_t map) {
    record(Fn::GXSetIndTexOrder, {ind_stage, coord, map});
}
void GXSetIndStageCount(uint8_t count) { record(Fn::GXSetIndStageCount, {count}); }
void GXSetIndTexCoordScale(uint32_t ind_stage, uint32_t scale_s, uint32_t scale_t) {
    record(Fn::GXSetIndTexCoordScale, {ind_stage, scale_s, scale_t});
}
void GXSetIndTexMatrix(uint32_t id, const float matrix[2][3], int8_t scale_exp) {
    // The exponent is kept beside the six matrix values and not multiplied into them, so a test
    // checks both as the caller passed them.
    record(Fn::GXSetIndTexMatrix, {id, scale_exp}, {}, matrix);
    gxrec::append_matrix(matrix ? &matrix[0][0] : nullptr, 6);
}
void GXSetIndirectMask(uint32_t mask) { record(Fn::GXSetIndirectMask, {mask}); }

// ---- Textures and palettes ----

void GXInitTexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                  uint32_t wrap_t, uint8_t mipmap) {
    // The object itself is not filled in: its address is the record's pointer and the image's
    // address is i[0]. To learn which image a later GXLoadTexObj uses, look for the earlier record
    // with the same object address.
    record(Fn::GXInitTexObj, {reinterpret_cast<int64_t>(image), width, height, format, wrap_s, wrap_t, mipmap}, {},
           obj);
}
void GXInitTexObjCI(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, uint8_t mipmap, uint32_t palette) {
    // The same order as GXInitTexObj with the palette added last, in i[7].
    record(Fn::GXInitTexObjCI,
           {reinterpret_cast<int64_t>(image), width, height, format, wrap_s, wrap_t, mipmap, palette}, {}, obj);
}
void GXInitTexObjFilter(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter, float min_lod, float max_lod,
                        float lod_bias, uint8_t bias_clamp, uint8_t edge_lod, uint32_t max_aniso) {
    // Integers and floats are split, so positions differ from the parameter list: bias_clamp, the
    // seventh parameter, is i[2], and the three level-of-detail values are f[0] to f[2].
    record(Fn::GXInitTexObjFilter, {min_filter, mag_filter, bias_clamp, edge_lod, max_aniso},
           {min_lod, max_lod, lod_bias}, obj);
}
void GXLoadTexObj(GXTexObj* obj, uint32_t map) { record(Fn::GXLoadTexObj, {map}, {}, obj); }
void GXInitTlutObj(GXTlutObj* obj, void* data, uint32_t format, uint16_t count) {
    record(Fn::GXInitTlutObj, {reinterpret_cast<int64_t>(data), format, count}, {}, obj);
}
void GXLoadTlut(GXTlutObj* obj, uint32_t palette) { record(Fn::GXLoadTlut, {palette}, {}, obj); }
void GXInvalidateAllTextures() { record(Fn::GXInvalidateAllTextures); }
void GXInitTextureCacheRegion(GXTexRegion* region, uint8_t is_32bit_mip, uint32_t even_addr, uint32_t even_size,
                              uint32_t odd_addr, uint32_t odd_size) {
    record(Fn::GXInitTextureCacheRegion, {is_32bit_mip, even_addr, even_size, odd_addr, odd_size}, {}, region);
}
// Callers allocate by this answer, so it is worked out from the format's blocks and not made up.
// Width and height are widened to 32 bits before the arithmetic.
uint32_t GXGetTextureBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap, uint8_t levels) {
    record(Fn::GXGetTextureBufferSize, {width, height, format, mipmap, levels});
    TexBlock b = texture_block(format);
    uint32_t w = width, h = height;
    // Without mipmaps the level count is ignored and only the full-size picture counts.
    if (!mipmap) return texture_level_size(w, h, b);
    uint32_t total = 0;
    // For 16 x 8 in 8 x 4 blocks of 32 bytes and three levels: 128 for 16 x 8, then 32 each for 8
    // x 4 and 4 x 2, which makes 192. Zero levels give 0.
    for (uint32_t level = 0; level < levels; ++level) {
        total += texture_level_size(w, h, b);
        // Nothing is smaller than 1 x 1, so a level count that is too high adds no more: 4 x 4
        // with ten levels stops after 4 x 4, 2 x 2 and 1 x 1.
        if (w == 1 && h == 1) break;
        // A side that has reached 1 stays there while the other goes on halving, as in 4 x 1, 2 x
        // 1, 1 x 1; plain halving would make it 0 and the level would take no bytes.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

// ---- Texture-coordinate generation ----

void GXSetTexCoordGen(uint32_t texgen, uint32_t func, uint32_t src, uint32_t matrix, uint8_t normalize,
                      uint32_t post_matrix) {
    record(Fn::GXSetTexCoordGen, {texgen, func, src, matrix, normalize, post_matrix});
}
void GXSetTexCoordGenCount(uint8_t count) { record(Fn::GXSetTexCoordGenCount, {count}); }
void GXSetTexCoordModes(uint32_t coord, uint8_t s_flag, uint8_t t_flag) {
    record(Fn::GXSetTexCoordModes, {coord, s_flag, t_flag});
}

// ---- Colour channels and lights ----

void GXSetColorChannelCount(uint8_t count) { record(Fn::GXSetColorChannelCount, {count}); }
void GXSetChannelControl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src, uint32_t light_mask,
                         uint32_t diff_fn, uint32_t attn_fn) {
    record(Fn::GXSetChannelControl, {channel, enable, amb_src, mat_src, light_mask, diff_fn, attn_fn});
}
void GXSetChannelAmbientColor(uint32_t channel, GXColor color) {
    record(Fn::GXSetChannelAmbientColor, {channel, color.r, color.g, color.b, color.a});
}
void GXSetChannelMaterialColor(uint32_t channel, GXColor color) {
    record(Fn::GXSetChannelMaterialColor, {channel, color.r, color.g, color.b, color.a});
}
// Like the texture objects, a light object is not written. Its address in the record's pointer
// ties these calls to the GXLoadLightObjImm that loads it.
void GXInitLightPos(GXLightObj* light, float x, float y, float z) { record(Fn::GXInitLightPos, {}, {x, y, z}, light); }
void GXInitLightDir(GXLightObj* light, float x, float y, float z) { record(Fn::GXInitLightDir, {}, {x, y, z}, light); }
void GXInitLightColor(GXLightObj* light, GXColor color) {
    record(Fn::GXInitLightColor, {color.r, color.g, color.b, color.a}, {}, light);
}
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2) {
    // All six coefficients in one record, with k0 from f[3]; the two shorter forms below each put
    // their three from f[0].
    record(Fn::GXInitLightAttn, {}, {a0, a1, a2, k0, k1, k2}, light);
}
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2) {
    record(Fn::GXInitLightAttnA, {}, {a0, a1, a2}, light);
}
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2) {
    record(Fn::GXInitLightAttnK, {}, {k0, k1, k2}, light);
}
void GXInitLightSpot(GXLightObj* light, float cutoff_deg, uint32_t spot_fn) {
    // The angle is kept in degrees as passed and no attenuation coefficients are derived from it,
    // so a test checks the request and not the resulting light curve.
    record(Fn::GXInitLightSpot, {spot_fn}, {cutoff_deg}, light);
}
void GXInitLightDistAttn(GXLightObj* light, float ref_distance, float ref_brightness, uint32_t dist_fn) {
    record(Fn::GXInitLightDistAttn, {dist_fn}, {ref_distance, ref_brightness}, light);
}
void GXInitSpecularDir(GXLightObj* light, float x, float y, float z) {
    record(Fn::GXInitSpecularDir, {}, {x, y, z}, light);
}
void GXLoadLightObjImm(const GXLightObj* light, uint32_t light_bit) {
    record(Fn::GXLoadLightObjImm, {light_bit}, {}, light);
}

// ---- Pixel pipeline ----

void GXSetBlendMode(uint32_t type, uint32_t src_factor, uint32_t dst_factor, uint32_t logic_op) {
    record(Fn::GXSetBlendMode, {type, src_factor, dst_factor, logic_op});
}
void GXSetColorUpdate(uint8_t enable) { record(Fn::GXSetColorUpdate, {enable}); }
void GXSetAlphaUpdate(uint8_t enable) { record(Fn::GXSetAlphaUpdate, {enable}); }
void GXSetZMode(uint8_t enable, uint32_t func, uint8_t update) { record(Fn::GXSetZMode, {enable, func, update}); }
void GXSetZCompareLocation(uint8_t before_tex) { record(Fn::GXSetZCompareLocation, {before_tex}); }
void GXSetDstAlpha(uint8_t enable, uint8_t alpha) { record(Fn::GXSetDstAlpha, {enable, alpha}); }
void GXSetPixelFormat(uint32_t pixel_format, uint32_t z_format) {
    record(Fn::GXSetPixelFormat, {pixel_format, z_format});
}
void GXSetCullMode(uint32_t mode) { record(Fn::GXSetCullMode, {mode}); }
void GXSetClipMode(uint32_t mode) { record(Fn::GXSetClipMode, {mode}); }
void GXSetCoplanar(uint8_t enable) { record(Fn::GXSetCoplanar, {enable}); }
void GXSetDither(uint8_t enable) { record(Fn::GXSetDither, {enable}); }
void GXSetLineWidth(uint8_t width, uint32_t tex_offsets) { record(Fn::GXSetLineWidth, {width, tex_offsets}); }
void GXSetPointSize(uint8_t size, uint32_t tex_offsets) { record(Fn::GXSetPointSize, {size, tex_offsets}); }
void GXSetDepthTexture(uint32_t op, uint32_t format, uint32_t bias) {
    record(Fn::GXSetDepthTexture, {op, format, bias});
}
void GXSetMiscellaneous(uint32_t token, uint32_t value) { record(Fn::GXSetMiscellaneous, {token, value}); }
void GXSetPixelOption(uint8_t flag) { record(Fn::GXSetPixelOption, {flag}); }
void GXSetFog(uint32_t type, float start, float end, float near_z, float far_z, GXColor color) {
    // The colour follows the type in i[1] to i[4]; the four distances keep their order in f[0] to
    // f[3].
    record(Fn::GXSetFog, {type, color.r, color.g, color.b, color.a}, {start, end, near_z, far_z});
}
void GXSetFogRangeAdjust(uint8_t enable, uint16_t center, const void* table) {
    record(Fn::GXSetFogRangeAdjust, {enable, center}, {}, table);
}
void GXInitFogAdjTable(void* table, uint16_t width, const float projection[4][4]) {
    // The table is not filled in, so whatever it held stays; the projection's values are copied
    // because the matrix may be gone later.
    record(Fn::GXInitFogAdjTable, {width}, {}, table);
    gxrec::append_matrix(projection ? &projection[0][0] : nullptr, 16);
}
void GXSetOutTint(float r, float g, float b) { record(Fn::GXSetOutTint, {}, {r, g, b}); }
void GXResetOutTint() { record(Fn::GXResetOutTint); }

// ---- Copies and display-copy queries ----

void GXCopyDisplay(void* dest, uint8_t clear) { record(Fn::GXCopyDisplay, {clear}, {}, dest); }
void GXCopyTex(void* dest, uint8_t clear) { record(Fn::GXCopyTex, {clear}, {}, dest); }
void GXSetCopyClear(GXColor color, uint32_t depth) {
    // The depth comes after the four colour bytes, in i[4], at its full 32-bit width.
    record(Fn::GXSetCopyClear, {color.r, color.g, color.b, color.a, depth});
}
void GXSetTexCopySrc(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    record(Fn::GXSetTexCopySrc, {x, y, width, height});
}
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap) {
    record(Fn::GXSetTexCopyDst, {width, height, format, mipmap});
}
void GXSetCopyFilter(uint8_t antialias, const uint8_t sample_pattern[12][2], uint8_t vertical_filter_on,
                     const uint8_t vertical_filter[7]) {
    // Both tables are kept as addresses only, the sample pattern in the record's pointer and the
    // vertical filter in i[2]; their contents must be checked while they still exist.
    record(Fn::GXSetCopyFilter, {antialias, vertical_filter_on, reinterpret_cast<int64_t>(vertical_filter)}, {},
           sample_pattern);
}
void GXSetDisplayCopySource(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    record(Fn::GXSetDisplayCopySource, {x, y, width, height});
}
void GXSetDisplayCopyDestination(uint16_t width, uint16_t lines) {
    record(Fn::GXSetDisplayCopyDestination, {width, lines});
}
uint32_t GXSetDisplayCopyYScale(float scale) {
    record(Fn::GXSetDisplayCopyYScale, {}, {scale});
    // The answer is 0 whatever the scale; a line count comes from GXGetNumXfbLines.
    return 0;
}
void GXSetDisplayCopyFieldMode(uint8_t mode) { record(Fn::GXSetDisplayCopyFieldMode, {mode}); }
void GXSetDisplayCopyGamma(uint32_t gamma) { record(Fn::GXSetDisplayCopyGamma, {gamma}); }
float GXGetYScaleFactor(uint16_t frame_height, uint16_t display_height) {
    record(Fn::GXGetYScaleFactor, {frame_height, display_height});
    // Avoids a division by zero and answers with no scaling. Otherwise 240 lines shown on 480 give
    // 2.0.
    if (frame_height == 0) return 1.0f;
    return static_cast<float>(display_height) / static_cast<float>(frame_height);
}
uint32_t GXGetNumXfbLines(uint16_t frame_height, float scale) {
    record(Fn::GXGetNumXfbLines, {frame_height}, {scale});
    // Part of a line counts as a whole one: 241 lines at 1.5 are 361.5 and become 362.
    float lines = std::ceil(static_cast<float>(frame_height) * scale);
    // Written as "not less than" so that a NaN scale, which fails every comparison, also ends at
    // 1024 and never reaches the cast below.
    if (!(lines < 1024.0f)) return 1024;
    // A zero or negative product gives 0, as converting a negative float to an unsigned integer is
    // undefined from -1 down.
    return lines > 0.0f ? static_cast<uint32_t>(lines) : 0;
}

// Answers with what setQ3dTraceFrame() stored, false after a reset. The question is not recorded,
// so it does not show up in sequence() or the counts.
bool pc_gx_q3d_trace_frame() {
    gxrec::Recorder& r = gxrec::recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.q3dTraceFrame;
}
