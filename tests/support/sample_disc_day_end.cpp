/*
 * Builds the day-end archives in memory as bytes. Each page function hands a fresh RarcWriter and
 * its own layout to one shared helper, which adds the strip, constellation, animations and flat
 * pictures, and then returns the built archive. Plates find their pictures by file name, so a name
 * used in a layout must also be among the pictures put in the same archive. The last function
 * compresses all five archives and pairs each with its disc path.
 */
#include "tests/support/sample_disc_day_end.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/mail_table_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace day_end_layout;

// The mail page's two day digits are placed by hand at this same step: 120 - 106 = 14.
constexpr float kDigitStep = 14.0f;

// The default rectangle is the whole 640 by 480 screen, so children of such a group can be placed
// in screen coordinates.
LayoutPane group(const std::string& tag, std::vector<LayoutPane> children, float x = 0, float y = 0, float width = 640,
                 float height = 480) {
    return groupPane(tag, std::move(children), x, y, width, height);
}

LayoutPane at(LayoutPane p, float x, float y, float width, float height) { return laidAt(p, x, y, width, height); }

// Appends to the list and leaves what it holds, so several reels can go into one group.
void digits(std::vector<LayoutPane>& into, const std::string& stem, int count, float x, float y) {
    digitRow(into, stem, count, x, y, kDigitStep, 12, 18);
}

std::vector<uint8_t> titleStrip() {
    return layout({plate("Pstrip", "de_strip.bti", 0, 0, 640, 40), at(plain("Nbtn1"), 500, 440, 40, 20),
                   plate("Nbtn2", "de_star.bti", 560, 440, 40, 20)});
}

std::vector<uint8_t> constellation() {
    return layout({group("Nall", {plate("Pstar", "de_star.bti", 600, 10, 16, 16)})});
}

// What every page archive holds besides its layout: the strip, the
// constellation, the animations of the stems and the pictures.
void pageFiles(RarcWriter& w, const std::string& stem, const std::string& constellationStem,
               const sample_colours::Rgb& backdrop, std::vector<uint8_t> pageLayout) {
    // This reference is used again at the end, after two more folders have been added to the root,
    // so adding a folder must not move the earlier ones.
    RarcWriter::Dir& scrn = w.root().dir("scrn", "SCRN");
    scrn.file(stem + ".blo", std::move(pageLayout));
    scrn.file("result_title.blo", titleStrip());
    scrn.file(constellationStem + ".blo", constellation());
    RarcWriter::Dir& anim = w.root().dir("anim", "ANIM");
    // Animations carry the stem of the layout they belong to. The page's own run for kPageFrames,
    // the strip's and the constellation's for 30.
    anim.file(stem + ".bck", still_transform_anm(kPageFrames));
    anim.file(stem + ".btk", loopingTexMtxAnimation());
    anim.file(stem + ".brk", tevColourAnimation(int16_t(kPageFrames)));
    anim.file("result_title.bck", still_transform_anm(30));
    anim.file("result_title.bpk", still_colours_anm(30));
    anim.file(constellationStem + ".bpk", still_colours_anm(30));
    if (stem == "result_mail") anim.file("result_maile_big_icon.bck", still_transform_anm(kPageFrames));
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    // The name is the same in all three archives and only the colour differs, which lets one
    // backdrop() serve every page.
    timg.file("de_page.bti", solidPicture(backdrop));
    timg.file("de_row.bti", solidPicture(sample_colours::kDayEndRow));
    timg.file("de_strip.bti", solidPicture(sample_colours::kDayEndStrip));
    timg.file("de_star.bti", solidPicture(sample_colours::kDayEndStar));
    timg.file("de_paper.bti", solidPicture(sample_colours::kDayEndMailPaper));
    timg.file("de_envelope.bti", solidPicture(sample_colours::kDayEndEnvelope));
    // Ten digits and one extra: d = 10 becomes "h_32.bti" and takes digit 0's colour. Digit 3, for
    // example, is {90, 240, 180}.
    for (int d = 0; d <= 10; ++d) {
        const std::string name = d < 10 ? std::to_string(d) + "_32.bti" : "h_32.bti";
        timg.file(name, solidPicture(sample_colours::dayEndDigit(d < 10 ? d : 0)));
    }
    // Only the mail page has this second layout; its envelope spans 260 to 380 across and 200 to
    // 280 down, inside the paper.
    if (stem == "result_mail")
        scrn.file("result_maile_big_icon.blo",
                  layout({plate("NitemW", "de_envelope.bti", kPaperX + 100, kPaperY + 60, 120, 80)}));
}

LayoutPane backdrop() { return plate("Pbg", "de_page.bti", kBackdropX, kBackdropY, kBackdropWidth, kBackdropHeight); }

// The row's children are placed from the row's own corner, so both rows share the same numbers and
// only the group moves: parity 0 stands at y 100, parity 1 at 136.
LayoutPane itemRow(int parity) {
    const std::string n = "0" + std::to_string(parity);
    std::vector<LayoutPane> children;
    // Two units are left free above and below, so neighbouring rows show a gap of four between
    // their plates.
    children.push_back(plate("Prow" + n, "de_row.bti", 0, 2, kWindowWidth, kRowPitch - 4));
    children.push_back(at(picture("iPicon" + n), 8, 4, 28, 28));
    children.push_back(at(plain("Piname" + n), 50, 8, 200, 20));
    digits(children, "Pmad" + n + "_", 9, 500, 8);
    return group("Nsetp" + n, std::move(children), kWindowX, kWindowY + kRowPitch * float(parity), kWindowWidth,
                 kRowPitch);
}

std::vector<uint8_t> itemLayout() {
    std::vector<LayoutPane> all;
    all.push_back(backdrop());
    // The mask covers six rows, y 100 to 316, though only two rows have contents.
    all.push_back(at(plain("Nmask"), kWindowX, kWindowY, kWindowWidth, 6 * kRowPitch));
    digits(all, "Ptokyop", 9, 560, 340);
    // Both reels stand at the same place in separate groups, so they overlap if both groups are
    // shown.
    std::vector<LayoutPane> owed, paid;
    digits(owed, "Pfin0", 9, 560, 370);
    digits(paid, "Pcomp0", 9, 560, 370);
    all.push_back(group("Nfin_men", owed));
    all.push_back(group("Nco_menu", paid));
    all.push_back(at(plain("Nyame_u"), 590, kWindowY - 20, 16, 16));
    all.push_back(at(plain("Nyame_l"), 590, kWindowY + 6 * kRowPitch, 16, 16));
    std::vector<LayoutPane> panes;
    panes.push_back(group("NitemW", {group("NALL2", std::move(all)), plain("Ntitle")}));
    panes.push_back(group("N_3d", {at(picture("P3d"), 20, 20, 32, 32)}));
    panes.push_back(itemRow(0));
    panes.push_back(itemRow(1));
    // Rows 2 to 5 are empty panes that complete the names Nsetp00 to Nsetp05.
    for (int i = 2; i <= 5; ++i) panes.push_back(plain("Nsetp0" + std::to_string(i)));
    return layout(panes);
}

std::vector<uint8_t> creatureLayout() {
    // The stems are written out because no single rule gives them: the last one ends in "mad"
    // where the others end in "made".
    static const char* const kSlotStems[5][2] = {{"Prpkyo", "Prpmade"},
                                                 {"Pypkyo", "Pypmade"},
                                                 {"Pbpkyo", "Pbpmade"},
                                                 {"Pwpkyo", "Pwpmade"},
                                                 {"Pblpkyo", "Pblpmad"}};
    std::vector<LayoutPane> population;
    for (int slot = 0; slot < 5; ++slot) {
        const std::string k = "0" + std::to_string(slot + 1);
        const float y = 100.0f + 40.0f * float(slot);
        population.push_back(plate("Nfigre" + k, "de_row.bti", 80, y, 60, 30));
        population.push_back(at(plain("Nzibbi" + k), 150, y, 30, 30));
        population.push_back(at(plain("Ntopi" + k), 190, y, 30, 30));
        // Six units down centres an 18-high digit in the 30-high row.
        digits(population, kSlotStems[slot][0], 5, 320, y + 6);
        digits(population, kSlotStems[slot][1], 8, 520, y + 6);
        population.push_back(at(plain("Nyaji" + k), 360, y, 20, 20));
    }
    digits(population, "Ptokypo", 5, 320, 320);
    digits(population, "Ptomdpo", 8, 520, 320);
    // The total's pane continues the numbering of the five slots above it.
    population.push_back(at(plain("Nyaji06"), 360, 320, 20, 20));
    static const char* const kCauseStems[8][2] = {
        {"Ptakyo", "Ptamade"},  {"Pnikyo", "Pnimade"},  {"Phokyo", "Phomade"},  {"Psukyo", "Psumade"},
        {"Pdepkyo", "Pdepmad"}, {"Pbapkyo", "Pbapmad"}, {"Pdopkyo", "Pdopmad"}, {"Pdtokyp", "Pdtomdp"}};
    std::vector<LayoutPane> deaths;
    // The eight rows run from y 90 to 300 in the same columns as the population's reels, so the
    // two groups lie over each other.
    for (int cause = 0; cause < 8; ++cause) {
        const float y = 90.0f + 30.0f * float(cause);
        digits(deaths, kCauseStems[cause][0], 4, 320, y);
        digits(deaths, kCauseStems[cause][1], 8, 520, y);
    }
    std::vector<LayoutPane> panes;
    panes.push_back(group("NitemW", {backdrop(), plain("Ntitle"), group("NitemW1", std::move(population)),
                                     group("Ndead", std::move(deaths), 0, 0, 640, 480)}));
    for (int i = 0; i <= 5; ++i) panes.push_back(plain("Nsetp0" + std::to_string(i)));
    return layout(panes);
}

std::vector<uint8_t> mailLayout() {
    std::vector<LayoutPane> paper;
    paper.push_back(plate("Pmail", "de_paper.bti", kPaperX, kPaperY, kPaperWidth, kPaperHeight));
    paper.push_back(at(picture("Pset_p"), kPaperX + 20, kPaperY + 20, 64, 64));
    // Reaches four units beyond the picture on every side: 16 to 88 against 20 to 84.
    paper.push_back(at(plain("Picon_b"), kPaperX + 16, kPaperY + 16, 72, 72));
    paper.push_back(textBox("Ttext", kPaperX + 100, kPaperY + 20, 200, 120));
    std::vector<LayoutPane> page;
    page.push_back(backdrop());
    page.push_back(plain("Ntitle"));
    page.push_back(plain("Nicon"));
    page.push_back(group("NitemW1", {group("NitemW0", std::move(paper))}));
    // Pday2_1 is the right-hand digit of the pair; the single digit at 113 stands midway between
    // the two.
    page.push_back(at(picture("Pday2_1"), 120, 80, 12, 18));
    page.push_back(at(picture("Pday2_2"), 106, 80, 12, 18));
    page.push_back(at(picture("Pday1"), 113, 80, 12, 18));
    // The plates flank the paper, centred on its middle height: 230 + 10 = 140 + 100.
    page.push_back(plate("Nyaji_l", "de_star.bti", 100, 230, 20, 20));
    page.push_back(plate("Nyaji_r", "de_star.bti", 520, 230, 20, 20));
    std::vector<LayoutPane> panes;
    panes.push_back(group("NitemW", std::move(page)));
    for (int i = 0; i <= 5; ++i) panes.push_back(plain("Nsetp0" + std::to_string(i)));
    return layout(panes);
}

} // namespace

std::vector<uint8_t> result_item_rarc() {
    RarcWriter w("result_item");
    pageFiles(w, "result_item", "result_item_constellation", sample_colours::kDayEndItemPage, itemLayout());
    return w.build();
}

// The constellation's name is shortened to "result_fueta" here, which is why pageFiles takes it
// separately instead of deriving it from the stem.
std::vector<uint8_t> result_fuetaheta_rarc() {
    RarcWriter w("result_fuetaheta");
    pageFiles(w, "result_fuetaheta", "result_fueta_constellation", sample_colours::kDayEndCreaturePage,
              creatureLayout());
    return w.build();
}

std::vector<uint8_t> result_mail_rarc() {
    RarcWriter w("result_mail");
    pageFiles(w, "result_mail", "result_mail_constellation", sample_colours::kDayEndMailPage, mailLayout());
    return w.build();
}

std::vector<uint8_t> mail_table_rarc() {
    RarcWriter w("mail_table");
    w.root().file("mail_table.bin", mail_table_bin(sample_disc_mails()));
    return w.build();
}

std::vector<uint8_t> mail_icon_rarc() {
    RarcWriter w("mail_icon");
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    // The colour depends on n alone, so every mail's first icon is {240, 40, 40} and its second
    // {240, 70, 40}; the file name tells the mails apart.
    for (const MailRecord& mail : mail_per_category())
        for (int n = 0; n < kIconsPerMail; ++n) {
            char number[8];
            // Pads to three digits, so the icons of a mail end in "000.bti" and "001.bti".
            std::snprintf(number, sizeof number, "%03d", n);
            timg.file(mail.icon + number + ".bti", solidPicture(sample_colours::dayEndMailIcon(n)));
        }
    return w.build();
}

// Every call builds and compresses the archives anew; nothing is cached.
std::vector<SampleDiscFile> sample_day_end_files() {
    return {{"new_screen/eng/result_item.szs", yaz0_compress(result_item_rarc())},
            {"new_screen/eng/result_fuetaheta.szs", yaz0_compress(result_fuetaheta_rarc())},
            {"new_screen/eng/result_mail.szs", yaz0_compress(result_mail_rarc())},
            {"user/Quessel/mail_table.szs", yaz0_compress(mail_table_rarc())},
            {"user/Quessel/mail_icon.szs", yaz0_compress(mail_icon_rarc())}};
}

} // namespace zbtest
