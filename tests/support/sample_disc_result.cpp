#include "tests/support/sample_disc_result.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace result_layout;

constexpr const char* kPayDeptNames[] = {"hensai_demo_parsent", "hensai_demo_kanryo", "hensai_demo_zudarur"};

// A digit pane that waits for the notice to give it its picture, found by
// its message-id word.
void digitPane(ScrnWriter& w, const char* tag, const char* word, float x, uint16_t material) {
    Pic2Fields f;
    f.material = material;
    f.pane.tag = tag;
    f.pane.userInfo = 0;
    for (const char* c = word; *c; ++c) f.pane.userInfo = (f.pane.userInfo << 8) | uint8_t(*c);
    f.pane.x = x, f.pane.y = kDigitY, f.pane.width = kDigitSize, f.pane.height = kDigitSize;
    w.block(write_pic2(f));
}

std::vector<uint8_t> payDeptLayout(int kind) {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writePane(w, plate("Pbas", "plate.bti", kPlateX, kPlateY, kPlateWidth, kPlateHeight));
    if (kind == 0) {
        // Each digit's material takes the picture it is given.
        Mat1Writer materials;
        materials.records.resize(2);
        materials.names = {"ten", "one"};
        w.block(materials.build());
        digitPane(w, "Pten", "2keta", kTensX, 0);
        digitPane(w, "Pone", "1keta", kOnesX, 1);
    }
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> stillTransform(int frames) {
    AnkBlock block;
    block.frames = int16_t(frames);
    block.scales = {1};
    block.rotations = {0};
    block.translations = {0};
    block.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {block.bytes()});
}

std::vector<uint8_t> stillColours(int frames) {
    PaBlock block;
    block.key = true;
    block.frames = int16_t(frames);
    return anmFile("bpk1", {block.bytes()});
}

} // namespace

std::vector<uint8_t> result_pay_dept_rarc(int kind) {
    const std::string name = kPayDeptNames[kind];
    RarcWriter w(name);
    w.root().dir("scrn", "SCRN").file(name + ".blo", payDeptLayout(kind));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file(name + ".bck", stillTransform(kTransformFrames));
    anim.file(name + ".bpk", stillColours(kColourFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    const sample_colours::Rgb plates[] = {sample_colours::kPayDeptPlate, sample_colours::kPayDeptDone,
                                          sample_colours::kPayDeptTreasure};
    timg.file("plate.bti", solidPicture(plates[kind]));
    if (kind == 0)
        for (int d = 0; d < 10; ++d)
            timg.file(std::to_string(d) + "_48.bti", solidPicture(sample_colours::payDeptDigit(d)));
    return w.build();
}

std::vector<SampleDiscFile> sample_result_files() {
    std::vector<SampleDiscFile> files;
    for (int kind = 0; kind < 3; ++kind)
        files.push_back(
            {"new_screen/eng/" + std::string(kPayDeptNames[kind]) + ".szs", yaz0_compress(result_pay_dept_rarc(kind))});
    return files;
}

} // namespace zbtest
