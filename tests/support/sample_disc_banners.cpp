/*
 * Builds four compressed archives of banners, each banner a plate of one flat colour in the same
 * band of the screen. An archive function creates the writer, opens its folders through BannerDirs
 * and calls addBanner once per banner; name, frame count and colour are all that vary between
 * banners. The animations hold still, so a banner looks the same at whichever frame it is caught.
 */
#include "tests/support/sample_disc_banners.h"

#include <string>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace screen_layout;
using namespace banner_layout;

// Sizes the group to the full 640 x 480 screen and takes over the children, which are nested in
// it.
LayoutPane groupOf(const std::string& tag, std::vector<LayoutPane> children) {
    LayoutPane p = plain(tag);
    p.width = 640.0f, p.height = 480.0f;
    p.children = std::move(children);
    return p;
}

// "ROOT" over "NALL" over the band's plate of the picture.
std::vector<uint8_t> bannerLayout(const std::string& image) {
    return layout(
        {groupOf("ROOT", {groupOf("NALL", {plate("Pban", image, kBandX, kBandY, kBandWidth, kBandHeight)})})});
}

// An archive's three folders.
struct BannerDirs {
    // Members are initialised in the order they are declared, so the folders are made as scrn,
    // anim, timg.
    explicit BannerDirs(RarcWriter& w)
        : scrn(w.root().dir("scrn", "SCRN")), anim(w.root().dir("anim", "ANIM")), timg(w.root().dir("timg", "TIMG")) {}
    // References into the writer's tree: the writer must outlive this struct, so the functions
    // below declare it first.
    RarcWriter::Dir& scrn;
    RarcWriter::Dir& anim;
    RarcWriter::Dir& timg;
};

// The layout, its two animations of the frames and its picture.
void addBanner(BannerDirs& dirs, const std::string& name, int frames, sample_colours::Rgb colour) {
    // One name ties the four files together: "win" gives win.blo, win.bck, win.bpk and win.bti,
    // and the layout's plate names that same win.bti. Names must therefore differ within an
    // archive.
    const std::string image = name + ".bti";
    dirs.scrn.file(name + ".blo", bannerLayout(image));
    dirs.anim.file(name + ".bck", still_transform_anm(frames));
    dirs.anim.file(name + ".bpk", still_colours_anm(frames));
    dirs.timg.file(image, solidPicture(colour));
}

} // namespace

std::vector<uint8_t> banner_ready_go_rarc() {
    RarcWriter w("ready_go");
    BannerDirs dirs(w);
    addBanner(dirs, "ready_go", kReadyGoFrames, sample_colours::kReadyGo);
    addBanner(dirs, "ready_go_reverse", kReadyGoFrames, sample_colours::kReadyGoReverse);
    return w.build();
}

std::vector<uint8_t> banner_final_floor_rarc() {
    RarcWriter w("final_floor");
    BannerDirs dirs(w);
    addBanner(dirs, "final_floor", kFinalFloorFrames, sample_colours::kFinalFloor);
    return w.build();
}

std::vector<uint8_t> banner_win_lose_rarc() {
    RarcWriter w("win_lose");
    BannerDirs dirs(w);
    addBanner(dirs, "win", kWinLoseFrames, sample_colours::kWin);
    addBanner(dirs, "lose", kWinLoseFrames, sample_colours::kLose);
    addBanner(dirs, "time_up", kWinLoseFrames, sample_colours::kTimeUp);
    // The waiting banners are separate layouts with their own colours and run for kWaitFrames, so
    // a picture tells them from the banners they follow by name.
    addBanner(dirs, "win_wait", kWaitFrames, sample_colours::kWinWait);
    addBanner(dirs, "lose_wait", kWaitFrames, sample_colours::kLoseWait);
    addBanner(dirs, "time_up_wait", kWaitFrames, sample_colours::kTimeUpWait);
    // The draw has no separate waiting banner here and takes the waiting length itself.
    addBanner(dirs, "draw", kWaitFrames, sample_colours::kDraw);
    return w.build();
}

std::vector<uint8_t> banner_win_lose_reason_rarc() {
    RarcWriter w("win_lose_reason");
    BannerDirs dirs(w);
    addBanner(dirs, "zudarur_get", kWaitFrames, sample_colours::kTreasureTaken);
    return w.build();
}

std::vector<SampleDiscFile> sample_banner_files() {
    return {
        {"new_screen/eng/ready_go.szs", yaz0_compress(banner_ready_go_rarc())},
        {"new_screen/eng/final_floor.szs", yaz0_compress(banner_final_floor_rarc())},
        {"new_screen/eng/win_lose.szs", yaz0_compress(banner_win_lose_rarc())},
        {"new_screen/eng/win_lose_reason.szs", yaz0_compress(banner_win_lose_reason_rarc())},
    };
}

} // namespace zbtest
