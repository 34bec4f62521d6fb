// Writes the seed corpus of the cutscene-script harness: a script with a
// block of every kind and function values of every kind, the same cut short
// and with damaged bytes, and small scripts of loops and jumps.
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;

namespace {

// Builds cutscene scripts in memory and writes them as seeds: one large script, a shortened and a
// damaged copy of it, and two tiny scripts that jump. Most paragraph codes come from seedCode,
// which puts the target above a five-bit operation: target 48 with operation 0x18 gives 48 * 32 +
// 24 = 1560. An operation of 32 or more would spill into the target.
constexpr uint32_t seedCode(uint32_t target, uint32_t operation) { return target * 32 + operation; }

// Works in three stages: the function values, then the paragraphs of each object, then the writer
// that joins them with waits, flags and jumps. Paragraphs refer to function values by name, so
// renaming a value means changing its users too.
std::vector<uint8_t> everyKind() {
    FvbWriter values;
    values.value(FvbWriter::Hermite, "h",
                 FvbParagraphs().hermite(3, {0, 0, 1, 10, 10, 1, 20, 0, -1}).range(0, 20).outside(1, 2));
    values.value(FvbWriter::List, "l", FvbParagraphs().list(1, {0, 1, 0, 1}).range(0, 4).interpolate(3));
    values.value(FvbWriter::ListParameter, "p",
                 FvbParagraphs().pairs({{0, 0}, {1, 2}, {3, 1}, {4, 4}}).range(0, 4).interpolate(3).progress(4));
    values.value(FvbWriter::Transition, "t", FvbParagraphs().transition(0, 255).range(0, 30).adjust(4).interpolate(2));
    values.value(FvbWriter::Constant, "c", FvbParagraphs().constant(0.75f));
    // The names l, c and t must match values added above.
    values.value(FvbWriter::Composite, "m",
                 FvbParagraphs().composite(2, 2).referNames({"l", "c", "t"}).referIndices({0, 1}));
    StbParagraphs actor;
    // The harness registers an object called parent with a node called node, so both names can be
    // found there.
    actor.name(seedCode(48, 0x18), "parent").name(seedCode(49, 0x18), "node").u32s(seedCode(50, 0x12), {5});
    actor.name(seedCode(12, 0x10), "h").u32s(seedCode(16, 0x12), {0, 1, 2}).f32s(seedCode(59, 3), {30});
    actor.u32s(seedCode(67, 2), {2}).u32s(seedCode(57, 0x19), {7}).raw(0x80, {1, 2, 3});
    StbParagraphs camera;
    camera.f32s(seedCode(24, 2), {0, 100, 300}).name(seedCode(28, 0x10), "p").f32s(seedCode(39, 2), {40});
    StbParagraphs light;
    light.u32s(seedCode(55, 2), {770}).u32s(seedCode(54, 0x12), {4}).f32s(seedCode(37, 2), {45, 10});
    StbParagraphs particle;
    particle.u32s(seedCode(68, 0x19), {0x07000001}).f32s(seedCode(46, 2), {10}).u32s(seedCode(34, 0x12), {3, 3, 3, 3});
    StbParagraphs particleEnd;
    particleEnd.f32s(seedCode(47, 2), {5});
    StbParagraphs sound;
    // 0x1001 is among the sound ids the harness's audio fake knows.
    sound.u32s(seedCode(60, 0x19), {0x1001}).raw(seedCode(79, 1), {}).f32s(seedCode(61, 2), {0.5f});
    StbParagraphs message;
    message.raw(seedCode(66, 0x19), {0, 0x12, 0, 0x34});
    StbWriter w;
    w.functionValues(values);
    w.control(StbSequence().wait(5).suspend(1).wait(2).suspend(-1).wait(200).end());
    // The ids actor, camera and light match objects the harness registers; under another name the
    // script would not meet those recording fakes.
    w.object("QACT", "actor",
             StbSequence().paragraphs(actor).wait(20).flag(1, 0x8000).wait(2).flag(2, 0x7FFF).wait(40).end());
    w.object("QCMR", "camera", StbSequence().paragraphs(camera).wait(60).jump(-4).end());
    w.object("QLIT", "light", StbSequence().paragraphs(light).wait(10).end());
    // The harness lists fog as a kind its stage does not supply, so this block covers an object
    // that cannot be had.
    w.object("QFOG", "fog", StbSequence().wait(10).end());
    w.object("QPTC", "fx", StbSequence().paragraphs(particle).wait(20).paragraphs(particleEnd).wait(30).end());
    w.object("QSND", "se", StbSequence().paragraphs(sound).wait(15).end());
    w.object("QMSG", "msg", StbSequence().paragraphs(message).end());
    return w.build();
}

} // namespace

ZB_SEED_WRITER(cutscene_script, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> whole = everyKind();
    folder.put("every-kind.stb", whole);
    // Keeps the first two thirds, rounded down: 1000 bytes would leave 666. The cut ignores block
    // borders.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
    folder.put("every-kind-cut.stb", cut);
    // Starts from the whole script again, so the length stays right and only two bytes differ. XOR
    // with a nonzero value changes a byte whatever it held.
    std::vector<uint8_t> bad = whole;
    bad[40 + 20] ^= 0x5A; // inside the function values
    bad[bad.size() / 2] ^= 0xC3;
    folder.put("every-kind-bad.stb", bad);
    // Neither this script nor the next holds a wait, so nothing in their sequences gives the frame
    // back between jumps.
    folder.put("self-jump.stb", StbWriter().object("QACT", "actor", StbSequence().jump(0).end()).build());
    folder.put("loop.stb", StbWriter().object("QCMR", "camera", StbSequence().flag(3, 1).jump(-4).end()).build());
    return 0;
}
