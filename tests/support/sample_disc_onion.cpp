#include "tests/support/sample_disc_onion.h"

#include <cmath>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace sample_onion_legs {
std::vector<float> foot_at(int leg) {
    const float turn = 2.0943951f * float(leg);
    return {kFootReach * std::sin(turn), kFootReach * std::cos(turn)};
}
} // namespace sample_onion_legs

namespace {

using namespace sample_onion_legs;

// A part on the model's root joint at (x, y, z) of the Onion's frame.
CollPartRecord part(const std::string& tag, float radius, float x, float y, float z) {
    CollPartRecord r;
    r.tag = tag;
    r.radius = radius;
    r.offset[0] = x;
    r.offset[1] = y;
    r.offset[2] = z;
    r.joint = 0;
    return r;
}

// The key events the Onion's motions carry: the numbered keys, which are
// also a loop's start and end (the spit turns back from 1 to 0 until no
// seed waits), and the end.
constexpr int kKeyLoopStart = 0, kKeyLaunch = 1, kKeyEnd = 1000;

// The motions by their list number.
enum class OnionMotion { Empty, Spit, Breathing, TakeIn, Boot };

struct MotionFile {
    OnionMotion motion;
    const char* file;
};
constexpr MotionFile kMotionFiles[] = {{OnionMotion::Empty, "wait.bck"},
                                       {OnionMotion::Spit, "spit.bck"},
                                       {OnionMotion::Breathing, "breath.bck"},
                                       {OnionMotion::TakeIn, "suck.bck"},
                                       {OnionMotion::Boot, "boot.bck"}};

// The root joint for `frames` frames, every track one value (scale 1,
// rotation and translation 0) but the height scale, which runs through
// `heights` (frame, scale) with flat tangents.
std::vector<uint8_t> root_motion(int frames, const std::vector<std::pair<float, float>>& heights) {
    constexpr int kScaleY = 3; // the tracks run sx rx tx sy ry ty sz rz tz
    AnkBlock block;
    block.frames = int16_t(frames);
    block.scales = {1.0f};
    block.rotations = {0};
    block.translations = {0.0f};
    block.table.assign(9, {1, 0, 0});
    if (!heights.empty()) {
        block.table[kScaleY] = {uint16_t(heights.size()), uint16_t(block.scales.size()), 0};
        for (const auto& [frame, scale] : heights) block.scales.insert(block.scales.end(), {frame, scale, 0.0f});
    }
    return anmFile("bck1", {block.bytes()});
}

// Up to the stretch at the middle and back to the body's own height.
std::vector<uint8_t> stretch_motion(int frames) {
    const float last = float(frames - 1);
    return root_motion(frames, {{0.0f, 1.0f}, {last / 2.0f, sample_onion_motions::kStretch}, {last, 1.0f}});
}

std::vector<uint8_t> motion_bytes(OnionMotion motion) {
    using namespace sample_onion_motions;
    switch (motion) {
    case OnionMotion::Spit: return stretch_motion(kSpitFrames);
    case OnionMotion::TakeIn: return stretch_motion(kTakeInFrames);
    case OnionMotion::Empty:
    case OnionMotion::Breathing:
    case OnionMotion::Boot: return root_motion(kIdleFrames, {});
    }
    return {};
}

// Each motion's keys: the spit launches at its stretch's top and turns back
// to its start while seeds wait; every motion ends (an idle's end starts
// the idle again).
std::vector<std::pair<int, int>> motion_keys(OnionMotion motion) {
    using namespace sample_onion_motions;
    switch (motion) {
    case OnionMotion::Spit: return {{0, kKeyLoopStart}, {kSpitKeyFrame, kKeyLaunch}, {kSpitFrames - 1, kKeyEnd}};
    case OnionMotion::TakeIn: return {{kTakeInFrames - 1, kKeyEnd}};
    case OnionMotion::Empty:
    case OnionMotion::Breathing:
    case OnionMotion::Boot: return {{kIdleFrames - 1, kKeyEnd}};
    }
    return {};
}

} // namespace

std::string onion_collision() {
    CollPartRecord body = part("root", kBodyRadius, 0.0f, kTopHeight, 0.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::vector<float> foot = foot_at(i);
        CollPartRecord& leg = body.add(part("leg" + number, kLegRadius, 0.0f, kTopHeight, 0.0f));
        leg.add(part("end" + number, kLegRadius, foot[0], 0.0f, foot[1]));
        body.add(part("fot" + number, kFootRadius, foot[0], 0.0f, foot[1]));
    }
    return collPartFile(body);
}

std::string onion_motion_list() {
    std::vector<AnimListEntry> list;
    for (const MotionFile& m : kMotionFiles) list.push_back({"anim", m.file, motion_keys(m.motion)});
    return animListText(list);
}

std::vector<uint8_t> onion_texts_archive() {
    RarcWriter w("texts");
    w.root().file("onyoncoll.txt", onion_collision());
    w.root().file("onyonanimmgr.txt", onion_motion_list());
    return compressed_archive(w);
}

std::vector<uint8_t> onion_archive() {
    RarcWriter w("arc");
    w.root().file("goal.bmd", box_model(sample_colours::kOnion, 20.0f, 40.0f));
    for (const char* look : {"kidou_blue.brk", "kidou_red.brk", "kidou_yellow.brk"}) w.root().file(look, still_look());
    for (const MotionFile& m : kMotionFiles) w.root().file(m.file, motion_bytes(m.motion));
    return compressed_archive(w);
}

std::vector<SampleDiscFile> sample_onion_files() {
    return {{"user/Tervane/onyon/arc.szs", onion_archive()}, {"user/Tervane/onyon/texts.szs", onion_texts_archive()}};
}

} // namespace zbtest
