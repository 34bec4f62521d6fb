// The captains' two archives as the captain manager opens them:
// "user/Tervane/zibbi/texts.szs" (the collision template "naviColl.txt": a
// body on the root joint with a right hand on joint 9, and a body part of
// its own when a look gives one, and the motion list
// "animMgr.txt" of thirty-two motions unless a look asks for more, all
// "stand.bck", so that the stand motion, 31, is there, with the key events a
// look gives them) and
// "user/Tervane/zibbi/zibbis.szs" (every captain model, the cursor's models
// and colour animations, the motion, the Zibbis' leaf and bodies). Archives keep
// their names lower-cased. Written by the fixture writers from the formats'
// descriptions; by default every model is one triangle and the motion holds
// no transform; a look gives a body and a motion of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

struct CaptainLook {
    std::vector<uint8_t> body = buildModelFile(oneTriangleModel()).bytes;   // every captain model
    std::vector<uint8_t> motion = {'n', 'o', 'n', 'e'};                     // "stand.bck"
    std::vector<uint8_t> cursor = buildModelFile(oneTriangleModel()).bytes; // "cursor/cursor.bmd"
    int motionCount = 32;                                                   // entries of the motion list
    // A body part of his own beside the hand, on the root joint, for a model
    // that has no hand joint: the hand alone finds no joint there, and a
    // captain without a part on his body meets nothing he walks into.
    std::optional<CollPartRecord> bodyPart;
    // Key events of motions by motion number, as (frame, type) pairs, as the
    // states that wait for them need (a carrier's grip, a throw's release, a hit).
    std::map<int, std::vector<std::pair<int, int>>> motionKeys;
    // Further files of the models archive's folder "motion" (the Zibbis').
    std::vector<std::pair<std::string, std::vector<uint8_t>>> moreMotions;
    // The Zibbis' body models, by file name in the folder "zibbi_model": by
    // default a blue one, a unit box (the manager's pool of model heaps is
    // sized by the largest body).
    std::vector<std::pair<std::string, std::vector<uint8_t>>> zibbiBodies = {
        {"zibbi_z2_blue.bmd", buildModelFile(zibbiBoxModel({40, 80, 255, 255})).bytes}};
};

// The files by path below the disc root (no leading '/').
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> captainFiles(const CaptainLook& look = {}) {
    // The body on the model's root joint, so that it follows him (a part on
    // no joint keeps its place at the origin).
    CollPartRecord coll;
    coll.joint = 0;
    if (look.bodyPart) coll.add(*look.bodyPart);
    coll.add({}).tag = "rhnd";
    coll.children.back().joint = 9;
    RarcWriter texts("texts");
    std::vector<AnimListEntry> list(size_t(look.motionCount), AnimListEntry{"m", "stand.bck", {}});
    for (const auto& [motion, keys] : look.motionKeys) list.at(size_t(motion)).keys = keys;
    texts.root().file("navicoll.txt", collPartFile(coll)).file("animmgr.txt", animListText(list));
    const auto leaf = buildModelFile(oneTriangleModel()).bytes;
    RarcWriter models("zibbis");
    models.root().dir("happa_model", "HAPP").file("leaf.bmd", leaf);
    models.root()
        .dir("kesto_model", "KEST")
        .file("kesto1.bmd", look.body)
        .file("kesto3.bmd", look.body)
        .file("syatyou.bmd", look.body);
    const auto colours = tevColourAnimation(20);
    models.root()
        .dir("cursor", "CURS")
        .file("cursor.bmd", look.cursor)
        .file("marker.bmd", leaf)
        .file("wakka_kesto.brk", colours)
        .file("wakka_wemmu.brk", colours)
        .file("arrow_kesto.brk", colours)
        .file("arrow_wemmu.brk", colours);
    RarcWriter::Dir& bodies = models.root().dir("zibbi_model", "ZIBB");
    for (const auto& [name, bytes] : look.zibbiBodies) bodies.file(name, bytes);
    RarcWriter::Dir& motions = models.root().dir("motion", "MOTI");
    motions.file("stand.bck", look.motion);
    for (const auto& [name, bytes] : look.moreMotions) motions.file(name, bytes);
    return {{"user/Tervane/zibbi/texts.szs", yaz0_compress(texts.build())},
            {"user/Tervane/zibbi/zibbis.szs", yaz0_compress(models.build())}};
}

} // namespace zbtest
