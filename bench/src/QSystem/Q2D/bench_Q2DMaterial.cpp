// Loading a four-stage material (two textures, two generators with texture
// matrices, two indirect stages) into the recording fake, against replaying
// the calls that load made from an array: the load should cost little more
// than the calls themselves, its unpacking of the packed stages included.
#include <benchmark/benchmark.h>

#include <vector>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/timg_writer.h"

namespace {

using gxrec::Fn;

// Built on the first call and kept for the rest of the run, so the header pointer that material()
// takes from it stays valid. The pixel data is 16 * 16 * 4 = 1024 bytes, each 0x80.
const std::vector<uint8_t>& image() {
    static const std::vector<uint8_t> bytes = [] {
        zbtest::TimgFields f;
        f.width = 16, f.height = 16;
        return zbtest::write_timg(f, std::vector<uint8_t>(16 * 16 * 4, 0x80));
    }();
    return bytes;
}

// One instance serves both benchmarks, so the load and its replay work from the same state. It is
// allocated once and not deleted, which keeps the pointers found in recorded calls usable until
// the program ends.
Q2DMaterial& material() {
    static Q2DMaterial* const m = [] {
        auto* mat = new Q2DMaterial(0x1040000);
        const auto* header = reinterpret_cast<const QUTImageHeader*>(image().data());
        Q2DTevBlock* b = mat->getTevBlock();
        b->insertTexture(0, header);
        b->insertTexture(1, header);
        b->setTevStageCount(4);
        for (uint32_t s = 0; s < 4; ++s) {
            // The first two stages carry their own number in the two low bytes, so stage 1 packs
            // to 0xFF0101. Stages 2 and 3 share the word 0x04FFFF.
            b->setTevOrder(s, s < 2 ? (s | s << 8 | 0xFF0000u) : 0x04FFFFu);
            // Gives each stage a different selector: 0x1F, 0x1B, 0x17 and 0x13.
            b->setTevKonstColorSel(s, uint8_t(0x1F - 4 * s));
            // Only stages 0 and 1 get a non-zero indirect word, in step with the indirect stage
            // count of 2 set below.
            b->setIndTevStage(s, s < 2 ? 0x10011u : 0u);
        }
        Q2DTexGenBlock* g = mat->getTexGenBlock();
        g->setTexGenNum(2);
        Q2DTexMtxInfo info;
        info.rotation = 30;
        g->setTexMtx(0, info);
        g->setTexMtx(1, info);
        mat->getIndBlock()->setIndStageCount(2);
        return mat;
    }();
    return *m;
}

// Counts the recorded calls as it goes, so that the check after the loop can tell a real load from
// one that did next to nothing.
void BM_MaterialLoad(benchmark::State& state) {
    Q2DMaterial& m = material();
    double sent = 0;
    for (auto _ : state) {
        m.load();
        sent += double(gxrec::calls().size());
        // Emptied on every pass, or the next size() would count earlier loads again and the record
        // would keep growing. The replay clears inside its timed loop too, so both sides carry
        // this cost.
        gxrec::clear();
    }
    // The material's blocks set their GX state: two stages, two texture
    // matrices and the indirect stages make some tens of calls a load.
    zbbench::require_work(state, "gx_calls_a_load", sent / double(state.iterations()), 10.0);
}
BENCHMARK(BM_MaterialLoad)->Repetitions(zbbench::repetitions(9));

// The same calls with their recorded arguments, one switch per call.
void replay(const gxrec::Call& c) {
    const auto u = [&c](int k) { return uint32_t(c.i[k]); };
    // Reads four consecutive integers starting at k. Callers pass 1 because slot 0 holds the
    // channel or register argument.
    const auto color = [&c](int k) {
        return GXColor{uint8_t(c.i[k]), uint8_t(c.i[k + 1]), uint8_t(c.i[k + 2]), uint8_t(c.i[k + 3])};
    };
    switch (c.fn) {
    case Fn::GXSetChannelMaterialColor: GXSetChannelMaterialColor(u(0), color(1)); break;
    case Fn::GXSetColorChannelCount: GXSetColorChannelCount(uint8_t(u(0))); break;
    case Fn::GXSetChannelControl: GXSetChannelControl(u(0), uint8_t(u(1)), u(2), u(3), u(4), u(5), u(6)); break;
    case Fn::GXSetCullMode: GXSetCullMode(u(0)); break;
    case Fn::GXSetTexCoordGenCount: GXSetTexCoordGenCount(uint8_t(u(0))); break;
    case Fn::GXSetTexCoordGen: GXSetTexCoordGen(u(0), u(1), u(2), u(3), uint8_t(u(4)), u(5)); break;
    case Fn::GXLoadTexMatrix: {
        float m[3][4];
        // The twelve floats are stored row by row: k = 7 lands in m[1][3].
        for (int k = 0; k < 12; ++k) m[k / 4][k % 4] = c.f[k];
        GXLoadTexMatrix(m, u(0), u(1));
        break;
    }
    // The recorded pointer is passed on as it stands, so the object behind it must still be alive
    // during the replay.
    case Fn::GXLoadTexObj: GXLoadTexObj(static_cast<GXTexObj*>(const_cast<void*>(c.p)), u(0)); break;
    case Fn::GXLoadTlut: GXLoadTlut(static_cast<GXTlutObj*>(const_cast<void*>(c.p)), u(0)); break;
    case Fn::GXSetTevOrder: GXSetTevOrder(u(0), u(1), u(2), u(3)); break;
    case Fn::GXSetTevColorSigned:
        // Components go through int16_t, which keeps negative values that the 8-bit color() helper
        // would lose.
        GXSetTevColorSigned(u(0), GXColorS10{int16_t(c.i[1]), int16_t(c.i[2]), int16_t(c.i[3]), int16_t(c.i[4])});
        break;
    case Fn::GXSetTevStageCount: GXSetTevStageCount(uint8_t(u(0))); break;
    case Fn::GXSetTevColorInputs: GXSetTevColorInputs(u(0), u(1), u(2), u(3), u(4)); break;
    case Fn::GXSetTevAlphaInputs: GXSetTevAlphaInputs(u(0), u(1), u(2), u(3), u(4)); break;
    case Fn::GXSetTevColorOp: GXSetTevColorOp(u(0), u(1), u(2), u(3), uint8_t(u(4)), u(5)); break;
    case Fn::GXSetTevAlphaOp: GXSetTevAlphaOp(u(0), u(1), u(2), u(3), uint8_t(u(4)), u(5)); break;
    case Fn::GXSetTevKonstColorSel: GXSetTevKonstColorSel(u(0), u(1)); break;
    case Fn::GXSetTevKonstAlphaSel: GXSetTevKonstAlphaSel(u(0), u(1)); break;
    case Fn::GXSetTevKonstColor: GXSetTevKonstColor(u(0), color(1)); break;
    case Fn::GXSetTevSwapMode: GXSetTevSwapMode(u(0), u(1), u(2)); break;
    case Fn::GXSetTevSwapTable: GXSetTevSwapTable(u(0), u(1), u(2), u(3), u(4)); break;
    case Fn::GXSetTevIndirect:
        GXSetTevIndirect(u(0), u(1), u(2), u(3), u(4), u(5), u(6), uint8_t(u(7)), uint8_t(u(8)), u(9));
        break;
    case Fn::GXSetIndStageCount: GXSetIndStageCount(uint8_t(u(0))); break;
    case Fn::GXSetIndTexMatrix: {
        float m[2][3];
        for (int k = 0; k < 6; ++k) m[k / 3][k % 3] = c.f[k];
        // Slot 1 is narrowed to a signed byte so that a negative exponent survives.
        GXSetIndTexMatrix(u(0), m, int8_t(c.i[1]));
        break;
    }
    case Fn::GXSetIndTexCoordScale: GXSetIndTexCoordScale(u(0), u(1), u(2)); break;
    case Fn::GXSetIndTexOrder: GXSetIndTexOrder(u(0), u(1), u(2)); break;
    case Fn::GXSetAlphaCompare: GXSetAlphaCompare(u(0), uint8_t(u(1)), u(2), u(3), uint8_t(u(4))); break;
    case Fn::GXSetBlendMode: GXSetBlendMode(u(0), u(1), u(2), u(3)); break;
    case Fn::GXSetDither: GXSetDither(uint8_t(u(0))); break;
    // A function without a case is dropped silently. If the load starts making a new kind of call,
    // add it above, or the replay does less work than the load it is compared with.
    default: break;
    }
}

void BM_ReplayRecordedCalls(benchmark::State& state) {
    gxrec::clear();
    material().load();
    // This must be a copy: replaying goes through the same recording functions, which would add to
    // the list being walked, and clear() would empty it.
    const std::vector<gxrec::Call> recorded = gxrec::calls();
    gxrec::clear();
    for (auto _ : state) {
        for (const gxrec::Call& c : recorded) replay(c);
        gxrec::clear();
    }
    state.counters["calls"] = double(recorded.size());
}
BENCHMARK(BM_ReplayRecordedCalls)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    // The two benchmark names must match the registered functions, since the ratio refers to them
    // by string. The load is held to at most twice the replay.
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"four-stage material load", "BM_MaterialLoad", "BM_ReplayRecordedCalls", 2.0},
        };
    });
}
