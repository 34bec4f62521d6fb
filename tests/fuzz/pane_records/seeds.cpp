// Writes the seed corpus of the pane record harness: a PAN1 chain, PAN2
// blocks, PIC1 records with references and colours, and cut copies.
#include <vector>

#include "tests/support/layout_record_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

// Builds each input as one form byte followed by blocks laid end to end. The harness picks a
// single reader from that byte for the whole run and hangs each block under the one before, so
// blocks of different kinds can't share a seed. The form passed must therefore match the writer
// used: 0 for PAN1, 1 for PAN2, 2 for PIC1 and 3 for PIC2.
std::vector<uint8_t> with_form(uint8_t form, std::vector<std::vector<uint8_t>> blocks) {
    std::vector<uint8_t> out = {form};
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

} // namespace

ZB_SEED_WRITER(pane_records, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::Pan1Fields a;
    a.tag = "root", a.width = 640, a.height = 480, a.base = 4;
    zbtest::Pan1Fields b;
    b.tag = "N_ab", b.x = 10, b.y = 20, b.width = 100, b.height = 40, b.angle = 45, b.count = 9;
    const auto pan1 = with_form(0, {zbtest::write_pan1(a), zbtest::write_pan1(b)});
    folder.put("pan1.bin", pan1);
    folder.put("pan1-short.bin", with_form(0, {zbtest::write_pan1(b, 16)}));
    auto cut = pan1;
    // The stream now ends five bytes before the second block does; the first block stays whole.
    cut.resize(cut.size() - 5);
    folder.put("pan1-cut.bin", cut);

    zbtest::Pan2Fields c;
    c.width = 300, c.height = 200, c.base = 8, c.rotZ = 30, c.scaleX = 2, c.x = 50;
    folder.put("pan2.bin", with_form(1, {zbtest::write_pan2(c), zbtest::write_pan2(c, 40)}));

    zbtest::Pic1Fields p;
    p.pane.tag = "pict", p.pane.width = 64, p.pane.height = 32;
    p.imageKind = 2, p.image = "a_btn.bti", p.paletteKind = 3, p.palette = "pal.tlut";
    p.mirror = 7, p.black = {1, 2, 3, 4};
    folder.put("pic1.bin", with_form(2, {zbtest::write_pic1(p), zbtest::write_pic1(p, 30)}));
    p.count = 2;
    folder.put("pic1-wrapped-count.bin", with_form(2, {zbtest::write_pic1(p)}));

    zbtest::Pic2Fields q;
    q.pane.width = 80, q.pane.height = 60, q.pane.base = 4;
    // Picks the second entry of the harness's table of two, whose block holds nothing although its
    // generators ask for three textures.
    q.material = 1;
    q.coords = {0, 0, 512, 0, 0, 512, 512, 512};
    folder.put("pic2.bin", with_form(3, {zbtest::write_pic2(q), zbtest::write_pic2(q, 60)}));
    // Lies past the harness's table, whose indices are 0 and 1.
    q.material = 7;
    folder.put("pic2-no-material.bin", with_form(3, {zbtest::write_pic2(q)}));
    return 0;
}
