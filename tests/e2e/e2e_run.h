// The end-to-end runs' shared steps: the sample disc installed by the
// download's launcher, the installed game played for a number of frames
// with its frames dumped and its disc asks logged, and the dumped pictures
// read, measured and kept as PNG files in the build tree (e2e/).
#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/ppm.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/temp_dir.h"

namespace zbtest::e2e {

namespace fs = std::filesystem;

// The game the cases install and play: ./play's own (the Release tree's,
// when the tree was configured with it) for most, so that the runs play what
// a player plays and take about half the time; the sanitizer tree's own for
// the cases below, which keep the game's main road under the sanitizers.
inline const fs::path kOwnDownload = ZB_DOWNLOAD_FOLDER;
inline const fs::path kPlayDownload = ZB_PLAY_DOWNLOAD_FOLDER;
// The boot and title, a new file's first day, the day's end and the next
// morning, a cave floor; and the randomizer's run, whose pad script lands on
// other screens where the loader thread's jobs take fewer frames.
inline const std::vector<std::string> kSanitizedPlay = {
    "SampleDiscGame.BootAndTitleRunFromTheInstallation",
    "SampleDiscAutopilot.TheDayOneAutopilotPlaysANewFileFromTheTitle",
    "SampleDiscDayEnd.TheDaysEndShowsItsPagesSavesAndTheWorldMapLandsInTheNextDay",
    "SampleDiscGame.ARandomizedRunDrawsTheForcedKeyAndTheNextStartLoadsItsSavedSeed",
};
inline const fs::path& download_folder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return kPlayDownload;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (const std::string& sanitized : kSanitizedPlay)
        if (name == sanitized) return kOwnDownload;
    return kPlayDownload;
}
inline const fs::path kOutput = ZB_E2E_OUTPUT;

// Boot (warning, logo, sound mark: about 440 frames of game time) and the
// first frames of the title section.
constexpr int kFrames = 540;
constexpr int kDumpEvery = 10;
// A over the warning screen from the moment it may leave (1.5 s after its
// fade-in) until well after it did; the later presses land on screens that
// take no input.
constexpr const char* kPadScript = "100:A,130:A,160:A,190:A,220:A";

inline bool has_display() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// The pad letters held from `from` for `retraces` (an entry every six, as
// each holds for six): pad-script entries, without a leading comma.
inline std::string held_from(int from, int retraces, const std::string& letters) {
    std::string script;
    for (int frame = from; frame < from + retraces; frame += 6)
        script += (script.empty() ? "" : ",") + std::to_string(frame) + ":" + letters;
    return script;
}

// A held for a few pad-script entries from `from`, let go after it: a
// Zibbi taken in the captain's hand and thrown at the cursor (the entries
// begin with a comma, to follow a script).
inline std::string throw_at_cursor_from(int from) {
    std::string held;
    for (int at = from; at < from + 24; at += 6) held += "," + std::to_string(at) + ":A";
    return held;
}

inline std::string lines_with(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find(word) != std::string::npos) out += line + "\n";
    return out;
}

// The sound trace's starts (ZIBBET_SOUND_TRACE: each id's first start once):
// the seconds the game's clock showed and the id.
struct TracedStart {
    double seconds;
    unsigned id;
};

inline std::vector<TracedStart> traced_starts(const std::string& err) {
    std::vector<TracedStart> starts;
    std::istringstream lines(lines_with(err, "[sound] t="));
    std::string line;
    while (std::getline(lines, line)) {
        TracedStart t{};
        if (std::sscanf(line.c_str(), "[sound] t=%lfs id=%x", &t.seconds, &t.id) == 2) starts.push_back(t);
    }
    return starts;
}

// Whether a buzz of the right controller the emulated runtime logged spans
// the frequency.
inline bool right_hand_buzz_at(const std::string& out, float hertz) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        float low = 0, high = 0;
        if (std::sscanf(line.c_str(), "[VR emu] haptic: right hand at %*f s, %*f s long, %*d pulse%*[s,] %f-%f Hz",
                        &low, &high) == 2 &&
            low <= hertz && hertz <= high)
            return true;
    }
    return false;
}

// How many times `word` stands in `text`.
inline size_t count_of(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// Whether the lines holding `words` come in this order in `text` (others
// between them).
inline testing::AssertionResult in_order(const std::string& text, const std::vector<std::string>& words) {
    size_t at = 0;
    for (const std::string& word : words) {
        const size_t found = text.find(word, at);
        if (found == std::string::npos) return testing::AssertionFailure() << "no \"" << word << "\" in its place";
        at = found + word.size();
    }
    return testing::AssertionSuccess();
}

// The sample disc's image, installed by the download's launcher into `inst`.
inline ChildResult install_with_launcher(const TempDir& tmp, const fs::path& inst) {
    const fs::path copy = tmp / "discs/Sample Disc.iso";
    writeFile(copy, sample_disc_image());
    ChildOptions o;
    o.unset_env = {"SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH"};
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"},
             {"SAPPHEL_OFFLINE", "1"},
             {"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()},
             {"HOME", (tmp / "home").string()}};
    o.cwd = tmp.path().string();
    o.timeout_ms = 300000;
    return run_program({(download_folder() / "ProjectBrimwater2").string(), "--game", copy.string(), "--install-dir",
                        inst.string(), "--extract-only"},
                       o);
}

// ---- One installation for every run of a build ----
// The launcher's installation is the same for every case of a build, and in
// the sanitizer tree it costs seconds; the cases run side by side, each in
// a process of its own. So the first case to need it installs it into the
// build tree under a lock, named by what it is made of (the program that
// makes the disc image and the download's files), and every case plays a
// copy of its own whose files are hard links to it: the game's own writes
// (its log, the crash report, the settings) make new files in the case's
// folder and leave the shared ones alone. The shared files are made
// read-only, so a write into one of them fails in the case that tries it
// instead of changing the others'.

// The achievements file of a player who has all seventeen: a run that reads
// the top of the screen writes it, so that no pop-up stands there.
inline std::string every_achievement_unlocked() {
    std::string text;
    for (int id = 0; id < 17; ++id) text += std::to_string(id) + "\n";
    return text;
}

// FNV-1a, 64 bits: a name for the installation's contents.
inline uint64_t fnv1a(uint64_t h, std::string_view bytes) {
    for (const char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    return h;
}

// A file's name (against `root`), size and time: a line of a key.
inline std::string file_stamp(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).string() + " " + std::to_string(fs::file_size(file)) + " " +
           std::to_string(fs::last_write_time(file).time_since_epoch().count());
}

// The test program itself stands for the disc image: the image is made by
// its own code from nothing else, so a program of the same size and time
// makes the same image. Making the image only to hash it cost every case
// about two processor-seconds under the sanitizers, though only the first
// case of a build installs. With it, for every file of the download, its
// path, size and time: a rebuilt launcher or game gets an installation of
// its own.
inline std::string installation_key(const fs::path& download) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    uint64_t h = fnv1a(0xcbf29ce484222325ull, file_stamp(program, program.parent_path()) + "\n");
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(download))
        if (e.is_regular_file()) files.push_back(file_stamp(e.path(), download));
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) h = fnv1a(h, f + "\n");
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return name;
}

// An exclusive lock on a file, held for the object's life.
class FileLock {
public:
    explicit FileLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// The build's shared installation, made now unless an earlier case made it.
// Older ones (of an earlier build) are removed; a case still playing one has
// its own links to its files.
inline ChildResult shared_installation(const TempDir& tmp, fs::path& shared) {
    const fs::path root = kOutput / "installations";
    fs::create_directories(root);
    const std::string key = installation_key(download_folder());
    shared = root / key;
    const fs::path made = root / (key + ".made");
    const FileLock lock(root / ".lock");
    ChildResult result;
    if (!lock.held()) {
        result.err = "cannot lock " + (root / ".lock").string();
        return result;
    }
    if (fs::exists(made)) {
        result.started = result.exited = true;
        result.status = 0;
        return result;
    }
    // This build's other installation (of the other download) stays: cases
    // playing it run beside this one.
    const bool twoDownloads = kOwnDownload != kPlayDownload;
    const std::string other =
        twoDownloads ? installation_key(kOwnDownload == download_folder() ? kPlayDownload : kOwnDownload) : "";
    for (const auto& e : fs::directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        const bool kept = twoDownloads && (name == other || name == other + ".made");
        if (name != ".lock" && !kept) fs::remove_all(e.path());
    }
    result = install_with_launcher(tmp, shared);
    if (!result.exited_with(0)) return result;
    for (const auto& e : fs::recursive_directory_iterator(shared))
        if (e.is_regular_file())
            fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    writeFile(made, key);
    return result;
}

// The sample disc installed by the download's launcher, as a case's own
// installation at `inst` (see above).
inline ChildResult install_sample_disc(const TempDir& tmp, const fs::path& inst) {
    fs::path shared;
    ChildResult result = shared_installation(tmp, shared);
    if (!result.exited_with(0)) return result;
    fs::create_directories(inst.parent_path());
    std::error_code linked;
    fs::copy(shared, inst, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
    if (!linked) return result;
    // The temporary folder is on another file system: the case copies the
    // files, its own to write.
    fs::remove_all(inst);
    fs::copy(shared, inst, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(inst))
        if (e.is_regular_file()) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    return result;
}

struct GameRun {
    ChildResult result;
    std::string disc_log; // the disc layer's report of every ask
    fs::path dumps;       // frame_NNNNN.ppm every kDumpEvery frames
};

// The size of the scene the game draws. The software rasteriser's work
// grows with its pixels and is most of a run's processor time: a run whose
// checks read no picture, or only shares of one and colours at fractions of
// its size, draws half the player's scene across and down (a quarter of its
// pixels: about half the run's processor time). The boot and title run and
// the play run keep the player's size.
enum class SceneSize { Player, Small };
// Against the window; the player's default is two thirds.
inline constexpr const char* kSmallSceneScale = "0.3333";

// The window a run opens. Each frame the rasteriser scales the scene into
// the window, and at the player's 1280 x 720 that copy drew more pixels than
// a small scene itself: a third of a small scene's run. A small-scene run
// whose checks read the scene's own pictures (the frame dumps) and nothing
// of the window opens a quarter of it, 640 x 360, at twice the scene scale,
// so that its scene and every dumped picture are the same to the byte. A run
// keeps the player's window where the window is part of what it checks or
// sets: its installation holds a settings file of its own, or it dumps the
// window, sets the scene's scale itself, scripts the F1 menu or plays in the
// headset. The player's scene keeps the player's window too.
inline constexpr const char* kSettingsFile = "zibbet_settings.conf";
inline constexpr const char* kSmallWindowSettings = "windowWidth = 640\nwindowHeight = 360\n";
// The small scene's scale against the small window: the same 427 x 240.
inline constexpr const char* kSmallSceneScaleInSmallWindow = "0.6667";
inline constexpr const char* kWindowSwitches[] = {"ZIBBET_FRAME_DUMP_WINDOW", "ZIBBET_RENDER_SCALE", "ZIBBET_F1_TEST",
                                                  "ZIBBET_VR"};

// Whether a run dumps its frames (every kDumpEvery, from
// ZIBBET_FRAME_DUMP_FROM where given): a run whose checks read no picture
// writes none, and draws none (draws_no_frame, below).
enum class FrameDumps { Kept, None };

// The frames the software rasteriser draws, most of a run's processor time.
// By default only the frames near what the checks read: a monitor run's
// checks read its dumped pictures, so the driver draws each dumped frame
// alone (kDrawnBeforeDumps: the copies the game takes of its picture are
// drawn in the frame that takes them, and the kept pictures are the same to
// the byte with the frame before each dump drawn or not); a scripted headset run's read its script's captures, and the driver draws
// the frames near them (draws_near_captures_only). The rest are sent to the
// driver as in play and left unrasterised: the game and its translator do
// the same work. That holds because nothing in an unpaced run goes by the
// machine's pace: the play clock, the sound (ZIBBET_AUDIO_FRAME_CLOCK,
// below), the disc's loads and the memory card's worker all go by the
// frames. A run whose checks read something only a drawn frame makes (a key
// held for a second of the clock, a picture copied once and kept) asks for
// Every; a run whose recorded sound keeps the device's pace (SoundClock::
// Device, below) draws every frame either way.
enum class FrameDraws { NearChecks, Every };

// What a run's sound goes by. By default the frames, as the play clock does
// (ZIBBET_AUDIO_FRAME_CLOCK): a run that records its sound through the disk
// driver then holds the same sound however fast or slow its frames come, the
// device taking only whole buffers the frames made and waiting for the next
// one, so a sound's place in the recording follows the frame it started on
// and a steady stretch (a tone's pitch over a tenth of a second) reads as in
// play. Device keeps the device's own pace, as a player hears it, and the
// frames then take as long as in play, every one drawn.
enum class SoundClock { Frames, Device };
inline constexpr const char* kDrawnBeforeDumps = "0";
// A scripted headset run's checks read the pictures its script captures: the
// driver draws each capture's frame and the frames up to one of the script
// clock's longest steps before it (ZIBBET_VR_CAPTURE_DRAWN_BEFORE; the game
// draws every frame where its script clock has no bound or something else
// reads pixels).
inline constexpr const char* kDrawnBeforeCaptures = "1";

// A pad script holding `key` from frame `from` on for `count` entries, one
// every `every` frames (an entry holds for six frames: every six holds it
// throughout).
inline std::string held_key_script(char key, int from, int count, int every = 6) {
    std::string script;
    for (int i = 0; i < count; ++i) script += (i ? "," : "") + std::to_string(from + i * every) + ":" + key;
    return script;
}

// The run's clock of a run that boots into play (ZIBBET_RUN_FROM_PLAY):
// from `playFrame` it stands still through the cutscenes that hold play up,
// the course-in first, and their fades, while the pad presses A (a
// cutscene's any-button skip, and the answer to its message window once
// that is up), and the first frame of play takes the number
// `playFrame`. The pad script, the frame dumps and the run's frames go by
// that clock, so a case's steps count from play however long the scenes
// before it take. An area boot's play begins at kAreaPlayFrame when its
// course-in ends at once; a case written against that keeps its numbers.
inline constexpr int kAreaPlayFrame = 590;
// A cave floor's boot (BRIMWATER_BOOT=10 and up) plays its first floor at
// this frame when the floor's course-in ends at once.
inline constexpr int kCavePlayFrame = 527;
inline constexpr const char* kSkipWhileWaiting = "A";
// The test boot's switch that holds the creatures still until the first
// frame of play: the world runs on under the course-in scene and its fade,
// and a run whose steps hang on where a creature stands as play begins sets
// it.
inline constexpr const char* kCreaturesAtPlay = "BRIMWATER_BOOT_CREATURES_AT_PLAY";

// What a run plays: its length, its pad script (none when empty), the size
// of its scene, its frame dumps and the switches it adds.
struct PlayOptions {
    int frames = kFrames;
    // The run's frame the first frame of play takes; none (the retraces)
    // when negative.
    int playFrame = -1;
    // The frames that the first frames of play after later loads take (a
    // landing's course-in), in rising order, after playFrame.
    std::vector<int> laterPlayFrames;
    std::string padScript = kPadScript;
    SceneSize scene = SceneSize::Player;
    FrameDumps dumps = FrameDumps::Kept;
    FrameDraws draws = FrameDraws::NearChecks;
    SoundClock sound = SoundClock::Frames;
    std::map<std::string, std::string> env;
};

// Whether the run records its sound (through the disk driver) at the
// device's pace, which the frames must then keep as in play.
inline bool sound_keeps_device_pace(const PlayOptions& options) {
    if (options.sound != SoundClock::Device) return false;
    const auto audio = options.env.find("SDL_AUDIODRIVER");
    return audio != options.env.end() && audio->second != "dummy";
}
// A headset run's captures follow its own script, and it draws near them
// (below) instead.
inline bool draws_near_dumps_only(const PlayOptions& options) {
    if (options.draws == FrameDraws::Every) return false;
    return !options.env.contains("ZIBBET_VR") && !sound_keeps_device_pace(options);
}
// A headset run that reads only its script's captures draws the frames near
// them, on the same terms.
inline bool draws_near_captures_only(const PlayOptions& options) {
    if (options.draws == FrameDraws::Every) return false;
    return options.env.contains("ZIBBET_VR_SCRIPT") && !sound_keeps_device_pace(options);
}

// A monitor run that dumps no frame and reads no pixel through a probe
// reads no picture at all: its checks read the log. It has the driver
// rasterise none of its frames, by a dump rule whose range is empty (from
// frame 1 up to frame 0: no frame dumped, so none near a dump drawn); the
// game, its translator and every call to the driver are those of play, as
// on the frames between another run's dumps.
inline constexpr const char* kNoDumpFrom = "1";
inline constexpr const char* kNoDumpTo = "0";
inline constexpr const char* kNothingDrawnBefore = "0";
inline bool draws_no_frame(const PlayOptions& options) {
    if (options.dumps != FrameDumps::None || !draws_near_dumps_only(options)) return false;
    return std::none_of(options.env.begin(), options.env.end(), [](const auto& entry) {
        return entry.first.starts_with("ZIBBET_FRAME_DUMP") || entry.first.starts_with("ZIBBET_PROBE");
    });
}

// Whether the run plays in the small window (above): the harness
// wrote its settings file on an earlier run of the installation, or this run
// may and there is none yet, which is then written.
inline bool small_window_for(const fs::path& inst, const PlayOptions& options) {
    const fs::path settings = inst / kSettingsFile;
    if (fs::exists(settings)) return TempDir::read(settings).find(kSmallWindowSettings) != std::string::npos;
    if (options.scene == SceneSize::Player) return false;
    for (const char* name : kWindowSwitches)
        if (options.env.contains(name)) return false;
    writeFile(settings, kSmallWindowSettings);
    return true;
}

// A run's text kept in the e2e output folder as <name>.txt (written to a
// temporary name first, so a half-written file never stands as the run's).
inline void keep_text(const std::string& text, const std::string& name) {
    fs::create_directories(kOutput);
    const fs::path file = kOutput / (name + ".txt");
    const fs::path temp = kOutput / (name + ".txt.partial");
    {
        std::ofstream o(temp, std::ios::binary);
        o << text;
    }
    fs::rename(temp, file);
}

// The software rasteriser's driver keeps the shaders it compiled on disk,
// under the home folder unless told a folder, and every run has a home of
// its own: each run compiled every shader again, a tenth of a headset run's
// processor time. The runs of a build share one folder for them in the
// build tree instead, so only the first run of a fresh tree compiles. The
// driver writes it safely from runs side by side and finds a shader it
// lacks by compiling it, so a run passes the same with it empty; the game's
// own program cache stays in each run's save folder.
inline const fs::path kDriverShaderCache = kOutput / "driver-shader-cache";
inline constexpr const char* kDriverShaderCacheSwitch = "MESA_SHADER_CACHE_DIR";

// A run goes by its frames, not the clock, so a starved machine only makes
// it longer: the longest headset runs draw some 1,800 frames, which at a
// frame a second under the sanitizers is half an hour. The limit is for a
// run that hangs (CTest's own, tests/e2e/CMakeLists.txt, is above it).
inline constexpr int kPlayTimeoutMs = 1800000;

// The list beside an installation of the files its case took out of it.
inline fs::path taken_out_list(const fs::path& inst) { return inst.string() + ".taken-out"; }

// The disc log's asks for the files a case took out of its own
// installation (listed beside it, above), told as "taken out <path>" in
// place of "missing <path>": the case's own doing, not a file the disc
// lacks.
inline std::string taken_out_by_the_case(const std::string& disc_log, const fs::path& inst) {
    std::vector<std::string> taken;
    std::istringstream listed(TempDir::read(taken_out_list(inst)));
    for (std::string path; std::getline(listed, path);)
        if (!path.empty()) taken.push_back(path);
    if (taken.empty()) return disc_log;
    std::istringstream asked(disc_log);
    std::string told;
    for (std::string line; std::getline(asked, line);) {
        const std::string_view rest = std::string_view(line).substr(line.starts_with("missing ") ? 8 : line.size());
        const bool mine = std::any_of(taken.begin(), taken.end(), [&](const std::string& path) {
            return rest == path || (rest.starts_with('/') && rest.substr(1) == path);
        });
        told += (mine ? "taken out " + std::string(rest) : line) + "\n";
    }
    return told;
}

// The installation's launcher plays the game; the game quits after the
// run's frames.
inline GameRun play(const TempDir& tmp, const fs::path& inst, const std::string& name,
                    const PlayOptions& options = {}) {
    GameRun run;
    run.dumps = tmp / (name + "-frames");
    fs::create_directories(run.dumps);
    const fs::path log = tmp / (name + "-disc.log");
    // Made before the run, so that the driver never finds it missing.
    fs::create_directories(kDriverShaderCache);
    ChildOptions o;
    o.unset_env = {"SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH"};
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"SAPPHEL_OFFLINE", "1"},
             {"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()},
             {"SAPPHEL_SAVE_DIR", (tmp / (name + "-save")).string()},
             {"HOME", (tmp / "home").string()},
             {kDriverShaderCacheSwitch, kDriverShaderCache.string()},
             {"ZIBBET_FPS", "0"}, // unpaced: game time goes by frames, not by the clock
             // The same random draws in every run, not the start-up's tick:
             // how long the start took on a busy machine changes nothing.
             {"ZIBBET_TEST_SEED", "1"},
             {"ZIBBET_TEST_FRAMES", std::to_string(options.frames)},
             {"ZIBBET_TEST_DISC_LOG", log.string()},
             // The title's 3D scene in summer (its clear colour black), not
             // the season of the machine's month.
             {"BRIMWATER_TEST_TITLE_SEASON", "1"}};
    if (!sound_keeps_device_pace(options)) o.env["ZIBBET_AUDIO_FRAME_CLOCK"] = "1";
    if (options.dumps == FrameDumps::Kept) {
        o.env["ZIBBET_FRAME_DUMP"] = run.dumps.string();
        o.env["ZIBBET_FRAME_DUMP_EVERY"] = std::to_string(kDumpEvery);
        if (draws_near_dumps_only(options)) o.env["ZIBBET_FRAME_DUMP_DRAWN_BEFORE"] = kDrawnBeforeDumps;
    } else if (draws_no_frame(options)) {
        o.env["ZIBBET_FRAME_DUMP"] = run.dumps.string();
        o.env["ZIBBET_FRAME_DUMP_FROM"] = kNoDumpFrom;
        o.env["ZIBBET_FRAME_DUMP_TO"] = kNoDumpTo;
        o.env["ZIBBET_FRAME_DUMP_DRAWN_BEFORE"] = kNothingDrawnBefore;
    }
    if (draws_near_captures_only(options)) o.env["ZIBBET_VR_CAPTURE_DRAWN_BEFORE"] = kDrawnBeforeCaptures;
    if (!options.padScript.empty()) o.env["ZIBBET_INPUT_SCRIPT"] = options.padScript;
    if (options.playFrame >= 0) {
        std::string frames = std::to_string(options.playFrame);
        for (int later : options.laterPlayFrames) frames += "," + std::to_string(later);
        o.env["ZIBBET_RUN_FROM_PLAY"] = frames + ":" + kSkipWhileWaiting;
    }
    const bool smallWindow = small_window_for(inst, options);
    if (options.scene == SceneSize::Small)
        o.env["ZIBBET_RENDER_SCALE"] = smallWindow ? kSmallSceneScaleInSmallWindow : kSmallSceneScale;
    for (const auto& [key, value] : options.env) o.env[key] = value;
    o.cwd = tmp.path().string();
    o.timeout_ms = kPlayTimeoutMs;
    run.result = run_program({(inst / "ProjectBrimwater2").string(), "--play"}, o);
    run.disc_log = taken_out_by_the_case(TempDir::read(log), inst);
    // The run's own lines stay beside its kept pictures: a run that failed
    // on a busy machine can be read line by line afterwards.
    keep_text(run.result.out, name + "-out");
    // Every run leaves its log beside the game, headed by the banner.
    const std::string gameLog = TempDir::read(inst / "game-log.txt");
    EXPECT_NE(gameLog.find("[game-log] Project Brimwater 2 "), std::string::npos) << name << ": " << gameLog;
    return run;
}

// The presses that take a run from the title to a new story file on an
// empty card folder: Start through the title, A on the Captains screen, Yes
// to making the save file, A through its messages and onto file 1, then Up
// to the New Game screen's Start and A (the frames each screen opens at are
// told beside the story's menu run).
namespace new_game_menu {
inline constexpr int kCaptainsStart = 960;
inline constexpr int kYesFrame = 1122;
inline constexpr int kNewGameUp = 1730, kNewGameStart = 1760;

inline std::string script() {
    std::string s = kPadScript;
    for (int frame = 560; frame <= 1160; frame += 40) s += "," + std::to_string(frame) + ":S";
    s += "," + std::to_string(kCaptainsStart) + ":A";
    for (int frame = kYesFrame - 32; frame < kYesFrame - 2; frame += 6) s += "," + std::to_string(frame) + ":<";
    for (int frame = kYesFrame; frame <= kYesFrame + 480; frame += 30) s += "," + std::to_string(frame) + ":A";
    s += "," + std::to_string(kNewGameUp) + ":U," + std::to_string(kNewGameStart) + ":A";
    return s;
}

// The presses that load file 1 of a card holding a saved game: Start
// through the title, A on the Captains screen and A on file 1 (no question
// comes before the plates).
inline std::string load_script() {
    std::string s = kPadScript;
    for (int frame = 560; frame <= 1160; frame += 40) s += "," + std::to_string(frame) + ":S";
    return s + "," + std::to_string(kCaptainsStart) + ":A," + held_key_script('A', 1200, 13, 30);
}
} // namespace new_game_menu

// How a run that should have quit by itself ended instead, with its output.
inline std::string exit_report(const ChildResult& r) {
    return "signal " + std::to_string(r.signal) + (r.timed_out ? " (timed out)" : "") +
           (r.exited ? ", exit status " + std::to_string(r.status) : "") + "\n" + r.out + r.err;
}

// The area boot in the emulated headset (BRIMWATER_BOOT=0) with a headset
// script and its capture folder, no pad script and no frame dumps; the
// script quits the run, `frames` only bounds it.
inline PlayOptions headset_area_boot(const fs::path& script, const fs::path& captures, int frames) {
    PlayOptions options;
    options.frames = frames;
    options.padScript = "";
    options.dumps = FrameDumps::None;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"ZIBBET_VR", "emulate"},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"BRIMWATER_DEBUG_CAMERA", "1"}};
    return options;
}

// Files a run lays over its installation's assets, each written beside its
// place and moved over it (the installation's files may be links to the
// shared one's): what only that run's story should see.
inline void lay_over_assets(const fs::path& inst, const std::vector<SampleDiscFile>& files) {
    const fs::path assets = inst / "assets";
    for (const SampleDiscFile& f : files) {
        const fs::path file = assets / f.path, temp = assets / (f.path + ".partial");
        fs::create_directories(file.parent_path());
        {
            std::ofstream o(temp, std::ios::binary);
            o.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        }
        fs::rename(temp, file);
    }
}

// The area's course-in scene taken out of a run's own installation: the
// scene ends at once, as it does on a disc without its script, and play
// starts as the area's load ends. A run that counts from play (playFrame)
// plays the scene instead; the world runs on under the scene and its fade,
// three seconds of it, so a run whose checks hang on where things stand at
// the first frame of play (a creature not yet woken, a pellet not yet
// taken, the test squad not yet come) takes the scene out; the run's disc
// log then tells it as taken out by the case, not missing
// (taken_out_by_the_case).
inline void without_course_in_scene(const fs::path& inst) {
    fs::remove(inst / "assets" / sample_course_in::kDiscPath);
    std::ofstream(taken_out_list(inst), std::ios::app) << sample_course_in::kDiscPath << "\n";
}

// Whether a case's run plays the area's course-in (its steps counted from
// play, the creatures held still until then) or takes it out of its own
// installation (without_course_in_scene).
enum class CourseIn { Played, TakenOut };

// The files the story section asks for in the first area and the disc does
// not hold, each with the reason the game goes on without it: none.
inline const std::map<std::string, std::string> kFirstAreaLacks = {};

// What a new file's first day in the first area asks for beyond that: its
// cutscenes and the next morning's in-and-out scenes are on the disc.
inline std::map<std::string, std::string> first_day_lacks() { return kFirstAreaLacks; }

// What the second area asks for and the disc does not hold: what the first
// lacks (its light, first visit and days are on the disc, as the first's).
inline std::map<std::string, std::string> second_area_lacks() { return kFirstAreaLacks; }

// What a landing on the third or fourth area (the course folder `course`,
// "yakushima" or "last") asks for beyond the first area's set-up: the day's
// own file, which a landing reads only when it exists.
inline std::map<std::string, std::string> later_area_lacks(const std::string& course) {
    std::map<std::string, std::string> lacks = kFirstAreaLacks;
    for (int day = 0; day < 3; ++day)
        lacks["user/Yovan/map/" + course + "/day/" + std::to_string(day) + ".txt"] =
            "\"%s/day/%d.txt\" is loaded with d mod 30 when it exists";
    return lacks;
}

// The files a cave's floor asks for and the disc does not hold, each with
// the reason the game goes on without it: none.
inline const std::map<std::string, std::string> kCaveFloorLacks = {};

// The hands where the emulated headset runtime idles them, given from a
// headset script's start.
inline constexpr const char* kHandsIdle = "left pose -0.22 1.05 -0.28 0 -30 0\nright pose 0.22 1.05 -0.28 0 -30 0\n";

// The cave files' list under its older name.
inline const std::map<std::string, std::string>& kCaveLacks = kCaveFloorLacks;

// The files the disc log reports missing that `lacks` does not name, in the
// order asked.
inline std::vector<std::string> missing_beyond(const std::string& disc_log,
                                               const std::map<std::string, std::string>& lacks) {
    std::vector<std::string> beyond;
    std::istringstream asked(disc_log);
    for (std::string line; std::getline(asked, line);) {
        if (!line.starts_with("missing ")) continue;
        std::string path = line.substr(8);
        if (!lacks.contains(path)) beyond.push_back(std::move(path));
    }
    return beyond;
}

// ---- Pictures ----

struct Shot {
    int frame = -1;
    Picture picture;
};

// The last frame after `after` and before `before` in which the test holds,
// or null.
template <class Test>
const Shot* last_shot_between(const std::vector<Shot>& shots, int after, int before, Test test) {
    const Shot* found = nullptr;
    for (const Shot& s : shots)
        if (s.frame > after && s.frame < before && test(s.picture)) found = &s;
    return found;
}

// The first frame after `after` and before `before` in which the test
// holds, or null.
template <class Test>
const Shot* first_shot_between(const std::vector<Shot>& shots, int after, int before, Test test) {
    for (const Shot& s : shots)
        if (s.frame > after && s.frame < before && test(s.picture)) return &s;
    return nullptr;
}

using Px = std::array<int, 3>;

// Every pixel of the box from (left, top) to (right, bottom), both
// included and inside the picture, given to `visit` with its column and
// row. The test program runs unoptimised under the sanitizers, where a
// pixel read through Picture::at (a call for it and one for each channel)
// made most of the program's tenth of a headset run's processor time: the
// walk reads the rows' bytes itself.
template <class Visit>
inline void each_pixel_in(const Picture& p, int left, int top, int right, int bottom, Visit visit) {
    const uint8_t* const rows = p.rgb.data();
    const size_t stride = size_t(p.width) * 3;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* px = rows + size_t(y) * stride + size_t(left) * 3;
        for (int x = left; x <= right; ++x, px += 3) visit(x, y, Px{px[0], px[1], px[2]});
    }
}

// How many pixels of the box (as above) `test` accepts.
template <class Test>
inline size_t hits_in(const Picture& p, int left, int top, int right, int bottom, Test test) {
    size_t hits = 0;
    each_pixel_in(p, left, top, right, bottom, [&](int, int, const Px& c) { hits += test(c) ? 1 : 0; });
    return hits;
}

// The share of the picture's pixels that `test` accepts.
template <class Test>
inline double share(const Picture& p, Test test) {
    const size_t hits = hits_in(p, 0, 0, p.width - 1, p.height - 1, test);
    return double(hits) / double(size_t(p.width) * size_t(p.height));
}

// The share of the pixels of the box from (left, top) to (right, bottom),
// both included and held to the picture, that `test` accepts; 0 for an
// empty box.
template <class Test>
inline double share_in(const Picture& p, int left, int top, int right, int bottom, Test test) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, p.width - 1);
    bottom = std::min(bottom, p.height - 1);
    if (right < left || bottom < top) return 0.0;
    const size_t hits = hits_in(p, left, top, right, bottom, test);
    return double(hits) / double(size_t(right - left + 1) * size_t(bottom - top + 1));
}

// Every channel within `tolerance` of the colour (read through the arrays'
// data, not a call a channel: see each_pixel_in).
inline bool near(const Px& c, const sample_colours::Rgb& want, int tolerance) {
    const int* const have = c.data();
    const uint8_t* const wanted = want.data();
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(have[i] - int(wanted[i])) > tolerance) return false;
    return true;
}

inline bool captain_orange(const Px& c) { return near(c, sample_colours::kCaptain, 8); }

// The share of the pixels in the middle of the picture (a third of it each
// way) that `test` accepts.
template <class Test>
double middle_share(const Picture& p, Test test) {
    return share_in(p, p.width / 3, p.height / 3, 2 * p.width / 3 - 1, 2 * p.height / 3 - 1, test);
}

// The mean column and row of the pixels `test` accepts, and how many.
struct Blot {
    double x = 0.0, y = 0.0;
    size_t count = 0;
};
template <class Test>
Blot blotOf(const Picture& p, Test test) {
    Blot b;
    each_pixel_in(p, 0, 0, p.width - 1, p.height - 1, [&](int x, int y, const Px& c) {
        if (test(c)) b.x += x, b.y += y, ++b.count;
    });
    if (b.count) b.x /= double(b.count), b.y /= double(b.count);
    return b;
}

// Every dumped frame of a run of `frames`, in order (from frame `from` on).
inline std::vector<Shot> read_shots(const fs::path& dumps, int frames = kFrames, int from = kDumpEvery) {
    std::vector<Shot> shots;
    for (int frame = (std::max(from, kDumpEvery) + kDumpEvery - 1) / kDumpEvery * kDumpEvery; frame <= frames;
         frame += kDumpEvery) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.ppm", frame);
        Shot s;
        s.frame = frame;
        if (readPpm(dumps / name, s.picture)) shots.push_back(std::move(s));
    }
    return shots;
}

// The frame (after `after`) in which the test holds for the largest share of
// the pixels, when that share passes `least`.
template <class Test>
inline const Shot* best_shot(const std::vector<Shot>& shots, int after, Test test, double least) {
    const Shot* best = nullptr;
    double best_share = least;
    for (const Shot& s : shots) {
        if (s.frame <= after) continue;
        const double v = share(s.picture, test);
        if (v > best_share) {
            best_share = v;
            best = &s;
        }
    }
    return best;
}

// Each dumped frame's number and the digest of its pixels, a line each: two
// runs of one script whose outputs differ here drew different pictures.
inline std::string frame_digests(const std::vector<Shot>& shots) {
    std::string lines;
    for (const Shot& s : shots) {
        const std::vector<uint8_t>& rgb = s.picture.rgb;
        const uint64_t h =
            fnv1a(0xcbf29ce484222325ull, std::string_view(reinterpret_cast<const char*>(rgb.data()), rgb.size()));
        char line[48];
        std::snprintf(line, sizeof line, "frame %05d %016llx\n", s.frame, static_cast<unsigned long long>(h));
        lines += line;
    }
    return lines;
}

inline void keep_png(const Shot& shot, const std::string& name) {
    fs::create_directories(kOutput);
    const fs::path file = kOutput / (name + ".png");
    const fs::path temp = kOutput / (name + ".png.partial");
    const Picture& p = shot.picture;
    ASSERT_NE(stbi_write_png(temp.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3), 0) << file;
    fs::rename(temp, file);
    std::printf("kept frame %d as %s\n", shot.frame, file.c_str());
}

// The share of the pixels `test` accepts in the box (x0, y0)-(x1, y1) of the
// 640 x 480 2D space, which fills the picture's height, centred across its
// width.
template <class Test>
double share_in_2d_box(const Picture& p, double x0, double y0, double x1, double y1, Test test) {
    const double scale = p.height / 480.0;
    const double left = (p.width - 640.0 * scale) / 2.0;
    return share_in(p, int(left + x0 * scale), int(y0 * scale), int(left + x1 * scale), int(y1 * scale), test);
}

// The share of the box (x, y, width, height) of the 640 x 480 2D space in
// a sample colour, within the tolerance.
inline double colour_share_in_2d_box(const Picture& p, double x, double y, double w, double h,
                                     const sample_colours::Rgb& colour, int tolerance = 12) {
    return share_in_2d_box(p, x, y, x + w, y + h, [&](const Px& c) { return near(c, colour, tolerance); });
}

// The HUD of the sample disc (tests/support/sample_disc_hud.h) in a frame:
// the life pie, green at full life, in its box beside the captain's face;
// the creature counter's rows; the sun meter on its bar; the cave counter's
// underground mark. Each part is looked for a little beyond its laid-out
// box, as the HUD is drawn slightly shrunk about the frame's centre.
namespace hud {
inline constexpr double kMargin = 12.0;
inline bool pie_green(const Px& c) { return near(c, {0, 255, 0}, 30); }
inline double pie_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kGaugeX - kMargin, kGaugeY - kMargin, kGaugeX + kGaugeSize + kMargin,
                           kGaugeY + kGaugeSize + kMargin, pie_green);
}
inline double face_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kGaugeX - 40.0 - kMargin, kGaugeY - kMargin, kGaugeX - 8.0 + kMargin,
                           kGaugeY + 32.0 + kMargin, [](const Px& c) { return near(c, sample_colours::kHudFace, 12); });
}
inline double cave_mark_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kCaveMarkX - kMargin, kDayY - kMargin, kCaveMarkX + 24.0 + kMargin,
                           kDayY + 20.0 + kMargin,
                           [](const Px& c) { return near(c, sample_colours::kHudCaveMark, 12); });
}
// The share of a counter row's box showing digit d's colour.
inline double digit_share(const Picture& p, float rowY, int d) {
    using namespace hud_layout;
    return share_in_2d_box(p, kDigitX - 48.0 - kMargin, rowY - kMargin / 2, kDigitX + kDigitWidth + kMargin,
                           rowY + kDigitHeight + kMargin / 2,
                           [d](const Px& c) { return near(c, sample_colours::hudDigit(d), 12); });
}
// The digits a counter row shows, by colour: the set of d whose colour
// covers a part of it.
inline std::string digits_in_row(const Picture& p, float rowY) {
    std::string shown;
    for (int d = 0; d < 10; ++d)
        if (digit_share(p, rowY, d) > 0.01) shown += char('0' + d);
    return shown;
}
inline double sun_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kSunStartX - kMargin, kSunBarY - kMargin, kSunGoalX + kSunSize + kMargin,
                           kSunBarY + kSunSize + kMargin,
                           [](const Px& c) { return near(c, sample_colours::kHudSunDisc, 12); });
}
// The sun's share of the box of the meter's start mark.
inline double sun_at_start_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kSunStartX - kMargin / 2, kSunBarY - kMargin / 2, kSunStartX + kSunSize + kMargin / 2,
                           kSunBarY + kSunSize + kMargin / 2,
                           [](const Px& c) { return near(c, sample_colours::kHudSunDisc, 12); });
}
// The area's name banner: the share of its title picture's box in the
// title's colour, and of the whole frame in black.
inline double title_share(const Picture& p) {
    using namespace hud_layout;
    return share_in_2d_box(p, kTitleX + kMargin, kTitleY + kMargin, kTitleX + kTitleWidth - kMargin,
                           kTitleY + kTitleHeight - kMargin,
                           [](const Px& c) { return near(c, sample_colours::kBannerTitle, 12); });
}
} // namespace hud

// A pixel at (fx, fy) of the picture's size, as fractions.
inline Px at(const Picture& p, double fx, double fy) { return p.at(int(fx * p.width), int(fy * p.height)); }

} // namespace zbtest::e2e
