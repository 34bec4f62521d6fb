// Writes the seed corpus of the text box and window harness: TBX1 and TBX2
// records with text, colours and material indices, WIN1 records with
// references and WIN2 records naming materials, and cut copies.
#include <vector>

#include "tests/support/layout_record_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

// Builds each seed as one form byte followed by the records written back to back, with no count or
// separator between them. The form goes with the record kind: 0 for TBX1, 1 to 3 for TBX2, 4 for
// WIN1, 5 and 6 for WIN2. Field sets are filled once and then altered in place, so a later seed
// keeps every value not set again, and the order of the statements matters.
std::vector<uint8_t> with_form(uint8_t form, std::vector<std::vector<uint8_t>> blocks) {
    std::vector<uint8_t> out = {form};
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The seed is taken by value, so shortening it leaves the caller's bytes alone. The cut drops the
// last 7 bytes, which fall in the last record; a seed of 7 bytes or fewer becomes one byte, so the
// form byte stays.
void putWithCut(zbtest::SeedFolder& folder, const char* name, const char* cutName, std::vector<uint8_t> seed) {
    folder.put(name, seed);
    seed.resize(seed.size() > 7 ? seed.size() - 7 : 1);
    folder.put(cutName, seed);
}

} // namespace

ZB_SEED_WRITER(text_window_records, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;

    zbtest::Tbx1Fields t1;
    t1.pane.width = 200, t1.pane.height = 40;
    t1.fontKind = 2, t1.font = "font.bfn", t1.text = "score 100%";
    putWithCut(folder, "tbx1.bin", "tbx1-cut.bin", with_form(0, {zbtest::write_tbx1(t1), zbtest::write_tbx1(t1)}));
    // The text keeps its 10 characters, so only the stated length disagrees with it.
    t1.length = -3;
    folder.put("tbx1-negative.bin", with_form(0, {zbtest::write_tbx1(t1)}));

    zbtest::Tbx2Fields t2;
    t2.pane.width = 150, t2.pane.height = 30;
    t2.material = 2, t2.bufferSize = 8, t2.text = "a longer line";
    for (uint8_t form : {1, 2, 3}) {
        const std::string name = "tbx2-" + std::to_string(form) + ".bin";
        const std::string cut = "tbx2-" + std::to_string(form) + "-cut.bin";
        putWithCut(folder, name.c_str(), cut.c_str(),
                   with_form(form, {zbtest::write_tbx2(t2), zbtest::write_tbx2(t2)}));
    }
    t2.material = 9;
    folder.put("tbx2-past-table.bin", with_form(3, {zbtest::write_tbx2(t2)}));

    zbtest::Win1Fields w1;
    w1.pane.width = 100, w1.pane.height = 80;
    // 84 is 100 - 2 * 8 and 64 is 80 - 2 * 8, matching the pane's size.
    w1.contents[0] = 8, w1.contents[1] = 8, w1.contents[2] = 84, w1.contents[3] = 64;
    w1.corners = {"tl.bti", "tr.bti", "bl.bti", "br.bti"};
    w1.palette = "pal.tlut", w1.contentsImage = "in.bti", w1.mirror = 0x30;
    putWithCut(folder, "win1.bin", "win1-cut.bin", with_form(4, {zbtest::write_win1(w1)}));

    zbtest::Win2Fields w2;
    w2.pane.width = 100, w2.pane.height = 80;
    w2.frame = {2, 2, 1, 2};
    w2.contentsMaterial = 2;
    for (uint8_t form : {5, 6}) {
        const std::string name = "win2-" + std::to_string(form) + ".bin";
        const std::string cut = "win2-" + std::to_string(form) + "-cut.bin";
        putWithCut(folder, name.c_str(), cut.c_str(), with_form(form, {zbtest::write_win2(w2)}));
    }
    // The contents material stays 2, so only the frame's entries change.
    w2.frame = {7, 0xFFFF, 3, 2};
    folder.put("win2-past-table.bin", with_form(6, {zbtest::write_win2(w2)}));
    return 0;
}
