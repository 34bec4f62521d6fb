/*
 * Builds the result screens' archives in memory and lists them, Yaz0-compressed, under their disc
 * paths. The layout builders each return one finished screen's bytes; the two archive builders put
 * those under "scrn" and flat pictures under "timg". A layout and its archive are tied only by
 * picture names such as "plate.bti", so a name changed in one must change in the other. For the
 * repayment notices a kind of 0, 1 or 2 picks the name, the plate's colour and any extras.
 */
#include "tests/support/sample_disc_result.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/glass_archives.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/sample_disc_final_result.h"
#include "tests/support/result_texture_archive.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace result_layout;

// A notice's kind is its index here. The name serves as the archive's root, its layout, both its
// animations and its file on the disc, and the order must match the plate colours in
// result_pay_dept_rarc.
constexpr const char* kPayDeptNames[] = {"hensai_demo_parsent", "hensai_demo_kanryo", "hensai_demo_zudarur"};

// A digit pane that waits for the notice to give it its picture, found by
// its message-id word.
void digitPane(ScrnWriter& w, const char* tag, const char* word, float x, uint16_t material) {
    Pic2Fields f;
    f.material = material;
    f.pane.tag = tag;
    f.pane.userInfo = user_info_word(word);
    f.pane.x = x, f.pane.y = kDigitY, f.pane.width = kDigitSize, f.pane.height = kDigitSize;
    w.block(write_pic2(f));
}

std::vector<uint8_t> payDeptLayout(int kind) {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writePane(w, plate("Pbas", "plate.bti", kPlateX, kPlateY, kPlateWidth, kPlateHeight));
    // Only kind 0 shows a share; the other two layouts are the plate alone and need no materials.
    if (kind == 0) {
        // Each digit's material takes the picture it is given.
        Mat1Writer materials;
        // The last argument of the digitPane calls below indexes these records: 0 is "ten", 1 is
        // "one". Each digit needs a record of its own, as a shared one would give both the same
        // picture.
        materials.records.resize(2);
        materials.names = {"ten", "one"};
        w.block(materials.build());
        digitPane(w, "Pten", "2keta", kTensX, 0);
        digitPane(w, "Pone", "1keta", kOnesX, 1);
    }
    w.mark("EXT1");
    return w.build();
}

// A row of two digit pictures the counters copy, the ones at x.
void kanteiDigits(ScrnWriter& w, const std::string& pattern, float x, float y) {
    for (int i = 0; i < 2; ++i) {
        Pic2Fields f;
        f.pane.tag = pattern + std::to_string(i + 1);
        // The digits run leftwards from the ones: with x at 440, "PSota1" lies at 440 and "PSota2"
        // at 424. The step of 16 is the digit's width of 14 and a gap of 2.
        f.pane.x = x - 16.0f * float(i), f.pane.y = y;
        f.pane.width = kKanteiDigitWidth, f.pane.height = kKanteiDigitHeight;
        w.block(write_pic2(f));
    }
}

std::vector<uint8_t> kanteiWindowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    kanteiDigits(w, "PSota", kValueX, kValueY);
    kanteiDigits(w, "PSsha", kTotalX, kTotalY);
    w.block(plain_text("Tzukan", 120.0f, 380.0f));
    w.block(plain_pane("NMzukan", 120.0f, 380.0f, 200.0f, 24.0f));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> kanteiBackdropLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    writePane(w, plate("Pbg", "kantei_bg.bti", kKanteiBgX, kKanteiBgY, kKanteiBgWidth, kKanteiBgHeight));
    // Both panes take the same square, 120 to a side, within the backdrop's plate.
    w.block(plain_pane("Notestp", kFrameX, kFrameY, kFrameSize, kFrameSize));
    w.block(plain_pane("item", kFrameX, kFrameY, kFrameSize, kFrameSize));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> kanteiNameLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(plain_text("ItemName", 300.0f, 120.0f));
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> kanteiButtonLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(plain_pane("Ncstick", 500.0f, 420.0f, 24.0f, 24.0f));
    w.mark("EXT1");
    return w.build();
}

} // namespace

std::vector<uint8_t> result_kantei_rarc() {
    RarcWriter w("res_kantei");
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    // Both windows get the same bytes; the two files differ in name only.
    scrn.file("ok_message_window.blo", kanteiWindowLayout());
    scrn.file("ok_message_window2.blo", kanteiWindowLayout());
    scrn.file("ok_bg_normal.blo", kanteiBackdropLayout());
    scrn.file("item_name.blo", kanteiNameLayout());
    scrn.file("zudarur_kantei_button.blo", kanteiButtonLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("kantei_bg.bti", solidPicture(sample_colours::kKanteiBackdrop));
    // Eleven pictures: "0_32.bti" to "9_32.bti", then "h_32.bti" at d = 10, which takes digit 0's
    // colour. Digit 9, for example, is {70, 200, 200}.
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, solidPicture(sample_colours::kanteiDigit(d < 10 ? d : 0)));
    }
    return w.build();
}

// `kind` indexes the name table and the plate colours unchecked, so it must be 0, 1 or 2.
std::vector<uint8_t> result_pay_dept_rarc(int kind) {
    const std::string name = kPayDeptNames[kind];
    RarcWriter w(name);
    w.root().dir("scrn", "SCRN").file(name + ".blo", payDeptLayout(kind));
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    anim.file(name + ".bck", still_transform_anm(kTransformFrames));
    anim.file(name + ".bpk", still_colours_anm(kColourFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    const sample_colours::Rgb plates[] = {sample_colours::kPayDeptPlate, sample_colours::kPayDeptDone,
                                          sample_colours::kPayDeptTreasure};
    timg.file("plate.bti", solidPicture(plates[kind]));
    // The layout names none of these ten pictures: its digit panes wait to be given one.
    if (kind == 0)
        for (int d = 0; d < 10; ++d)
            timg.file(std::to_string(d) + "_48.bti", solidPicture(sample_colours::payDeptDigit(d)));
    if (kind == 1)
        for (const auto& [pictureName, bytes] : glass::payDeptArchivePictures()) timg.file(pictureName, bytes);
    return w.build();
}

std::vector<SampleDiscFile> sample_result_files() {
    std::vector<SampleDiscFile> files;
    files.push_back({"user/Selwick/resulttex/us/arc.szs", yaz0_compress(sample_result_texture_rarc())});
    files.push_back({"new_screen/eng/res_kantei.szs", yaz0_compress(result_kantei_rarc())});
    files.push_back({"new_screen/eng/result_doukutu.szs", yaz0_compress(result_cave_rarc())});
    files.push_back({"new_screen/eng/result_final.szs", yaz0_compress(result_final_rarc())});
    files.push_back({"new_screen/cmn/result_final_image.szs", yaz0_compress(result_final_image_rarc())});
    files.push_back({"new_screen/eng/result_title_new.szs", yaz0_compress(result_title_rarc())});
    // The returned list lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (SampleDiscFile& f : sample_day_end_files()) files.push_back(std::move(f));
    for (int kind = 0; kind < 3; ++kind)
        files.push_back(
            {"new_screen/eng/" + std::string(kPayDeptNames[kind]) + ".szs", yaz0_compress(result_pay_dept_rarc(kind))});
    return files;
}

} // namespace zbtest
