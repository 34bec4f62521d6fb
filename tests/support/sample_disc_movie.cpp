#include "tests/support/sample_disc_movie.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/effect_archives.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/stb_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using namespace sample_cutscene;

// The script's object codes: a target's operation 2 sets its values.
constexpr uint32_t kSetValues = 2;
constexpr uint32_t kCameraPosition = 24, kCameraTarget = 28;
constexpr uint32_t kMessageTarget = 66, kMessageOperation = 25;
// The sample message that waits for A at its end: group 1, index 3.
constexpr uint32_t kCutsceneMessage = 1u << 16 | 3u;
// A step every second script frame: a frame between two ticks that blends a
// step shows its own place, and each place holds for two ticks.
constexpr int kPanSteps = 45;
// A script actor's second id: a command to its creature (the Onions' 100
// supplies a seed while the colour has no Zibbi but the generators').
constexpr uint32_t kActorCommand = 58 * 32 + 0x19;
constexpr uint32_t kSupplySeed = 100;
// The game's command channel's ask for the appraisal screen.
constexpr uint32_t kAppraisalCommand = 201;
// A particle or sound object's codes: the resource or sound it plays (an
// object index), where it stands and how large, and its begin.
constexpr uint32_t kObjectIndex = 0x19, kOperationNone = 1;
constexpr uint32_t kEffectResource = 68 * 32 + kObjectIndex, kSoundId = 60 * 32 + kObjectIndex;
constexpr uint32_t kEffectTranslation = 12, kEffectScaling = 20;
constexpr uint32_t kBegin = 79 * 32 + kOperationNone;

StbParagraphs cameraTargetAt(float x) {
    StbParagraphs p;
    p.target(kCameraTarget, kSetValues, {x, kTargetY, kTargetZ});
    return p;
}

// The camera stands still and turns its target across the Onions in even
// steps over the script.
StbSequence cameraPan() {
    StbParagraphs start;
    start.target(kCameraPosition, kSetValues, {kCameraAt[0], kCameraAt[1], kCameraAt[2]});
    start.target(kCameraTarget, kSetValues, {kTargetFromX, kTargetY, kTargetZ});
    StbSequence s;
    s.paragraphs(start);
    const int stepFrames = kScriptFrames / kPanSteps;
    for (int i = 1; i <= kPanSteps; ++i) {
        s.wait(uint32_t(stepFrames));
        s.paragraphs(cameraTargetAt(kTargetFromX + (kTargetToX - kTargetFromX) * float(i) / float(kPanSteps)));
    }
    return s.end();
}

// The message a frame before the script holds for it.
StbSequence message() {
    BeWriter id;
    id.u32(kCutsceneMessage);
    StbParagraphs p;
    p.raw(kMessageTarget * 32 + kMessageOperation, id.data());
    return StbSequence().wait(kMessageFrame - 1).paragraphs(p).wait(kScriptFrames - kMessageFrame).end();
}

Pan2Fields pane(const std::string& tag, float x, float y, float w, float h) {
    Pan2Fields f;
    f.tag = tag;
    f.x = x, f.y = y, f.width = w, f.height = h;
    return f;
}

std::vector<uint8_t> plate(const std::string& tag, const std::string& image, float x, float y, float w, float h) {
    Pic1Fields f;
    f.pane.tag = tag;
    f.pane.x = int16_t(x), f.pane.y = int16_t(y), f.pane.width = int16_t(w), f.pane.height = int16_t(h);
    f.imageKind = 2, f.image = image;
    return write_pic1(f);
}

// The window pane holds the plate, the text box, the A arrow (a plate and
// an arrow mark with its inner part) and a picture the arrow fades with.
std::vector<uint8_t> windowLayout() {
    ScrnWriter w;
    w.inf1(640, 480, {0, 0, 0, 0});
    w.block(write_pan2(pane("mgnull00", kWindowX, kWindowY, kWindowWidth, kWindowHeight)));
    w.mark("BGN1");
    w.block(plate("mg_plate", "mg_window.bti", 0, 0, kWindowWidth, kWindowHeight));
    Tbx2Fields text;
    text.pane = pane("mg_demo_", kTextX, kTextY, kTextWidth, kTextHeight);
    text.text = "";
    w.block(write_tbx2(text));
    w.block(plate("mg_abtn_", "mg_arrow.bti", kWindowWidth - 36, kWindowHeight - 30, 16, 16));
    w.block(write_pan2(pane("mg_yaji", kWindowWidth - 60, kWindowHeight - 30, 16, 16)));
    w.mark("BGN1");
    w.block(plate("mg_yaji1", "mg_arrow.bti", 0, 0, 16, 16));
    w.mark("END1");
    w.block(plate("PICT_001", "mg_arrow.bti", kWindowWidth - 84, kWindowHeight - 30, 16, 16));
    w.mark("END1");
    w.mark("EXT1");
    return w.build();
}

std::vector<uint8_t> windowArchive() {
    RarcWriter w("message_window");
    w.root().dir("scrn", "SCRN").file("mg_window.blo", windowLayout());
    RarcWriter::Dir& timg = w.root().dir("timg", "TIMG");
    timg.file("mg_window.bti", screen_layout::solidPicture(sample_colours::kMessageWindow));
    timg.file("mg_arrow.bti", screen_layout::solidPicture(sample_colours::kMessageArrow));
    return yaz0_compress(w.build());
}

// Still animations of the pod's three kinds, naming no material.
std::vector<uint8_t> stillPattern() {
    TptBlock b;
    b.frames = 30;
    return anmFile("btp1", {b.bytes()});
}
std::vector<uint8_t> stillTransform() {
    AnkBlock b;
    b.frames = 30;
    b.scales = {1};
    b.rotations = {0};
    b.translations = {0};
    b.table.assign(9, {1, 0, 0});
    return anmFile("bck1", {b.bytes()});
}
std::vector<uint8_t> stillColours() {
    PaBlock b;
    b.key = true;
    b.frames = 30;
    return anmFile("bpk1", {b.bytes()});
}

std::vector<uint8_t> podArchive() {
    RarcWriter w("pod_for_message_window");
    // The screen is drawn shifted by the pod's flight (its resting place 265
    // units left of and 25 above the layout's): the pod rests right of the
    // window.
    w.root()
        .dir("scrn", "SCRN")
        .file("pod.blo", screen_layout::layout({screen_layout::plate("Ppod", "pod.bti", 790, 300, 30, 30)}));
    w.root().dir("timg", "TIMG").file("pod.bti", screen_layout::solidPicture(sample_colours::kMessagePod));
    w.root()
        .dir("anim", "ANIM")
        .file("pod.btp", stillPattern())
        .file("pod.bck", stillTransform())
        .file("pod.bpk", stillColours());
    return yaz0_compress(w.build());
}

} // namespace

MovieRecord sample_cutscene_record() {
    MovieRecord r;
    r.folder = kFolder;
    r.originMode = 2; // placed by the record, at the world's origin
    r.skipFlags = 0;  // only Start skips: A answers the window
    r.mapName = "sample";
    return r;
}

std::vector<uint8_t> sample_cutscene_script() {
    return StbWriter()
        .control(StbSequence().wait(kMessageFrame).suspend(1).wait(kScriptFrames - kMessageFrame).end())
        .object("QCMR", "MyCamera", cameraPan())
        .object("QMSG", "message", message())
        .build();
}

MovieRecord sample_supply_record() {
    MovieRecord r;
    r.folder = sample_supply::kFolder;
    r.fadeFlags = 0; // played straight on from the course-in, without a fade
    r.mapName = "sample";
    return r;
}

std::vector<uint8_t> sample_supply_script() {
    const int frames = sample_supply::kScriptFrames;
    return StbWriter()
        .control(StbSequence().wait(uint32_t(frames)).end())
        .object("QACT", sample_supply::kOnion,
                StbSequence().paragraphs(StbParagraphs().u32s(kActorCommand, {kSupplySeed})).wait(frames).end())
        .build();
}

MovieRecord sample_course_in_record() {
    MovieRecord r;
    r.folder = sample_course_in::kFolder;
    r.fadeFlags = 0; // the area's load has its own black: play is not held up
    r.skipFlags = 1; // any button skips it, as Start does
    r.mapName = "sample";
    return r;
}

MovieRecord sample_treasure_cutscene_record() {
    MovieRecord r;
    r.folder = sample_treasure_cutscene::kFolder;
    r.originMode = 4; // at the ship, where the game asks for it
    r.skipFlags = 0;  // A answers the appraisal
    r.mapName = "sample";
    return r;
}

std::vector<uint8_t> sample_treasure_cutscene_script() {
    namespace tc = sample_treasure_cutscene;
    const auto rest = uint32_t(tc::kScriptFrames - tc::kAppraisalFrame);
    return StbWriter()
        .control(StbSequence().wait(tc::kAppraisalFrame).suspend(1).wait(rest).end())
        .object("QACT", tc::kCommandActor,
                StbSequence()
                    .wait(tc::kAppraisalFrame - 1)
                    .paragraphs(StbParagraphs().u32s(kActorCommand, {kAppraisalCommand}))
                    .wait(rest + 1)
                    .end())
        .build();
}

MovieRecord sample_day_results_record() {
    MovieRecord r;
    r.folder = sample_day_results::kFolder;
    r.originMode = 2; // placed by the record, at the world's origin
    r.mapName = "sample";
    return r;
}

std::vector<uint8_t> sample_day_results_script() {
    return StbWriter()
        .control(StbSequence().wait(uint32_t(sample_day_results::kScriptFrames)).end())
        .object("QCMR", "MyCamera", cameraPan())
        .build();
}

namespace {

// The course-in's spark, emitting for as long as the scene keeps it.
std::vector<uint8_t> courseInEffects() {
    namespace ci = sample_course_in;
    qpc::Resource spark =
        effects::flatBillboard({ci::kSparkId, 0, ci::kSparkColour[0], ci::kSparkColour[1], ci::kSparkColour[2]});
    spark.blocks[0].s16(qpc::kMaxFrame, 0);
    return qpc::write({spark}, {qpc::Texture{"flat"}});
}

StbSequence courseInSpark() {
    namespace ci = sample_course_in;
    StbParagraphs start;
    start.u32s(kEffectResource, {ci::kSparkResource})
        .target(kEffectTranslation, kSetValues, {ci::kSparkAt[0], ci::kSparkAt[1], ci::kSparkAt[2]})
        .target(kEffectScaling, kSetValues, {ci::kSparkScale, ci::kSparkScale, ci::kSparkScale})
        .raw(kBegin, {});
    return StbSequence().wait(ci::kEffectsFrame).paragraphs(start).wait(kScriptFrames - ci::kEffectsFrame).end();
}

StbSequence courseInSound() {
    namespace ci = sample_course_in;
    StbParagraphs start;
    start.u32s(kSoundId, {ci::kSound}).raw(kBegin, {});
    return StbSequence().wait(ci::kEffectsFrame).paragraphs(start).wait(kScriptFrames - ci::kEffectsFrame).end();
}

} // namespace

std::vector<uint8_t> sample_course_in_script() {
    return StbWriter()
        .control(StbSequence().wait(kMessageFrame).suspend(1).wait(kScriptFrames - kMessageFrame).end())
        .object("QCMR", "MyCamera", cameraPan())
        .object("QMSG", "message", message())
        .object("QPTC", "spark", courseInSpark())
        .object("QSND", sample_course_in::kSoundObject, courseInSound())
        .build();
}

SampleDiscFile sample_short_course_in_file() {
    RarcWriter courseIn("demo");
    courseIn.root().file(
        "demo.stb",
        StbWriter().control(StbSequence().wait(uint32_t(sample_course_in::kShortScriptFrames)).end()).build());
    return {sample_course_in::kDiscPath, yaz0_compress(courseIn.build())};
}

namespace {

MovieRecord floorSceneRecord(const char* folder) {
    MovieRecord r = sample_unscripted_record(folder);
    r.skipFlags = 1; // any button skips it, as Start does
    return r;
}

SampleDiscFile sceneFileOf(const char* folder, uint32_t frames) {
    RarcWriter scene("demo");
    scene.root().file("demo.stb", StbWriter().control(StbSequence().wait(frames).end()).build());
    return {std::string("user/Dorrit/movie/") + folder + "/demo.szs", yaz0_compress(scene.build())};
}

SampleDiscFile floorSceneFile(const char* folder) {
    return sceneFileOf(folder, uint32_t(sample_floor_scenes::kScriptFrames));
}

// The start movies listed without content of their own.
constexpr const char* kContentlessStartMovies[] = {"g09_first_sunset", "s0C_cv_escape", "s0E_return_cave",
                                                   "g08_first_return"};

} // namespace

SampleDiscFile sample_contentless_scene_file(const char* folder) { return sceneFileOf(folder, 1); }

std::vector<SampleDiscFile> sample_cutscene_files() {
    RarcWriter demo("demo");
    demo.root().file("demo.stb", sample_cutscene_script());
    RarcWriter supply("demo");
    supply.root().file("demo.stb", sample_supply_script());
    RarcWriter treasure("demo");
    treasure.root().file("demo.stb", sample_treasure_cutscene_script());
    RarcWriter results("demo");
    results.root().file("demo.stb", sample_day_results_script());
    RarcWriter courseIn("demo");
    courseIn.root().file("demo.stb", sample_course_in_script()).file("efx.jpc", courseInEffects());
    const std::vector<uint8_t> pod = podArchive();
    const std::vector<uint8_t> opening = yaz0_compress(demo.build());
    std::vector<SampleDiscFile> files = {
        {"new_screen/cmn/gold_pod_for_message_window.szs", pod},
        {"new_screen/cmn/message_window.szs", windowArchive()},
        {"new_screen/cmn/pod_for_message_window.szs", pod},
        {std::string("user/Dorrit/movie/") + kFolder + "/demo.szs", opening},
        {sample_course_in::kDiscPath, yaz0_compress(courseIn.build())},
        {std::string("user/Dorrit/movie/") + sample_supply::kFolder + "/demo.szs", yaz0_compress(supply.build())},
        {std::string("user/Dorrit/movie/") + sample_treasure_cutscene::kFolder + "/demo.szs",
         yaz0_compress(treasure.build())},
        {std::string("user/Dorrit/movie/") + sample_day_results::kFolder + "/demo.szs", yaz0_compress(results.build())},
        floorSceneFile(sample_floor_scenes::kCourseIn),
        floorSceneFile(sample_floor_scenes::kChallengeStart),
    };
    for (const char* folder : kContentlessStartMovies) files.push_back(sample_contentless_scene_file(folder));
    return files;
}

MovieRecord sample_unscripted_record(const char* folder) {
    MovieRecord r;
    r.folder = folder;
    r.fadeFlags = 0;
    r.mapName = "sample";
    return r;
}

// The cutscenes the test boots' area day and cave floor start with, on the
// sample course: the area's and the floor's course-in, the challenge's
// first-floor scene (and the new game's opening cutscene and the Zibbi
// supply that follows the area's course-in, above), and the first sunset the HUD's warning asks for
// as it ends, and the floor's escape by its geyser, which the game waits
// for before the cave result, and the return to the surface after it with
// the first return's scene that follows (the surface stays black under its
// course name until the return's cutscene fades it in). These do not fade
// out before their load, so play is not held up by them.
std::vector<MovieRecord> sample_start_movies() {
    std::vector<MovieRecord> records = {sample_course_in_record(), floorSceneRecord(sample_floor_scenes::kCourseIn),
                                        floorSceneRecord(sample_floor_scenes::kChallengeStart)};
    for (const char* folder : kContentlessStartMovies) records.push_back(sample_unscripted_record(folder));
    records.push_back(sample_cutscene_record());
    records.push_back(sample_supply_record());
    records.push_back(sample_treasure_cutscene_record());
    records.push_back(sample_day_results_record());
    return records;
}

} // namespace zbtest
