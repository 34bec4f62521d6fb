// The emulated headset's start: its options once from the environment, the
// test script, and one of three headset profiles, so that the whole VR layer
// can run (and be tested) on a desktop without a headset.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_folder.h"
#include "pc_port/vr/vr_optics.h"

namespace {

constexpr float kDefaultHz = 90.0f;
// The largest jitter bw_vr_emu_parse_jitter lets through, in milliseconds either way.
constexpr double kMaxJitterMs = 2.5;

const char* env(const char* name) { return std::getenv(name); }
bool set_and_not_empty(const char* text) { return text && text[0] != '\0'; }

// Copies size, eye distance and lens tangents into the shared frame state. The refresh rate is no
// part of a profile and stays as it is.
void apply_profile(const pcvr::EmuProfile& profile) {
    pcvr::FrameState& frame = *bw_vr_frame();
    frame.eyeWidth = profile.width;
    frame.eyeHeight = profile.height;
    for (int eye = 0; eye < 2; ++eye) {
        pcvr::EyeInfo& info = frame.eyes[eye];
        // Starting from the identity keeps the eyes parallel; only the sideways offset differs
        // between them.
        info.eyeToHead = pcvr::kIdentity34;
        info.eyeToHead.m[0][3] = profile.eyeX[eye];
        // The tangents are stored as left, right, top, bottom, the order the optics file and
        // read_loop use too.
        info.tanLeft = profile.tangents[eye][0];
        info.tanRight = profile.tangents[eye][1];
        info.tanTop = profile.tangents[eye][2];
        info.tanBottom = profile.tangents[eye][3];
    }
}

// A number word of the optics file; false for one that is none.
bool number(std::istream& in, double& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be a number, so "1.5x" is refused. Words such as "nan" and "inf" do pass
    // strtod, so callers test for finite values themselves. A refused word has still been taken
    // from the stream.
    return end != word.c_str() && *end == '\0';
}

bool integer(std::istream& in, long long& value) {
    double d = 0.0;
    // Reading by way of a double accepts "2.0" and "1e3" but not "2.5". Below 9.0e15 a double
    // holds every whole number exactly, and the cast to long long cannot overflow.
    if (!number(in, d) || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return false;
    value = static_cast<long long>(d);
    return true;
}

// Lens tangents that make no field of view are refused: the profile keeps its own.
bool usable_eye(const double n[5]) {
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(float(n[i]))) return false; // also what no float can hold
    // Top must be the smaller number, as in the built-in profiles, where up is negative. Equal
    // edges are refused too.
    return n[0] < n[1] && n[2] < n[3];
}

// Prints only the first refusal of a file, since capped then stays set. The flag stands for any
// refused part, not just for an outline that is too long.
void refuse(pcvr::OpticsFileResult& result, const char* what, long long eye) {
    if (!result.capped)
        std::printf("[VR optics] vr_optics.txt: %s of eye %lld not used; the profile keeps its numbers\n", what, eye);
    result.capped = true;
}

// False when reading stops.
bool read_eye(std::istream& in, pcvr::EmuProfile& profile, pcvr::OpticsFileResult& result) {
    long long eye = 0;
    std::string word;
    double n[5];
    if (!integer(in, eye) || !(in >> word)) return false;
    for (int i = 0; i < 4; ++i)
        if (!number(in, n[i])) return false;
    // The words between the numbers are labels: one must be there, but its text is not checked.
    if (!(in >> word) || !number(in, n[4])) return false;
    // An eye other than 0 or 1 is passed over only now, after all its words are read, so the next
    // word is again the start of a record.
    if (eye != 0 && eye != 1) return true;
    if (!usable_eye(n)) {
        refuse(result, "the tangents", eye);
        return true;
    }
    // Nothing is written until the whole record has been read and tested, so a broken one cannot
    // leave an eye half changed.
    for (int i = 0; i < 4; ++i) profile.tangents[eye][i] = float(n[i]);
    profile.eyeX[eye] = float(n[4]);
    return true;
}

// The points are read one pair at a time and never reserved up front: the
// count is the file's word, and the file is anyone's to edit.
bool read_loop(std::istream& in, pcvr::EmuProfile& profile, pcvr::OpticsFileResult& result) {
    long long eye = 0, count = 0;
    if (!integer(in, eye) || !integer(in, count)) return false;
    std::vector<float> points;
    bool finite = true;
    for (long long i = 0; i < count; ++i) {
        double u = 0.0, v = 0.0;
        if (!number(in, u) || !number(in, v)) return false;
        finite = finite && std::isfinite(float(u)) && std::isfinite(float(v));
        // Pairs beyond the limit are still read, to keep the stream in step, but not stored.
        // Memory thus stays bounded whatever count the file claims.
        if (points.size() < 2u * kMaxOpticsPoints) {
            points.push_back(float(u));
            points.push_back(float(v));
        }
    }
    if ((eye != 0 && eye != 1) || count <= 2) return true;
    // One coordinate that is not finite rejects the whole outline, even if it lies beyond the
    // points that were stored.
    if (!finite) {
        refuse(result, "the outline", eye);
        return true;
    }
    // Only the surplus is dropped: the stored points go on to be used below.
    if (count > static_cast<long long>(kMaxOpticsPoints)) refuse(result, "the outline beyond 4096 points", eye);
    // The outline is tested against the tangents the profile has at this moment, so an eye record
    // takes effect here only if it came earlier in the file.
    pcvr::EyeInfo info;
    info.tanLeft = profile.tangents[eye][0];
    info.tanRight = profile.tangents[eye][1];
    info.tanTop = profile.tangents[eye][2];
    info.tanBottom = profile.tangents[eye][3];
    // Only whether any outline results is kept, not the points. One usable eye is enough, and a
    // later bad loop does not take the answer back.
    if (!bw_vr_outline_to_tangents(info, points.data(), points.size() / 2).empty()) result.usableOutline = true;
    return true;
}

bool read_size(std::istream& in, pcvr::EmuProfile& profile) {
    long long w = 0, h = 0;
    if (!integer(in, w) || !integer(in, h)) return false;
    // A size no eye image can have is left to the profile.
    if (w > 0 && h > 0 && w <= 16384 && h <= 16384) {
        profile.width = std::uint32_t(w);
        profile.height = std::uint32_t(h);
    }
    return true;
}

void print_start_options(const pcvr::EmuPacing& p) {
    char misses[64] = "";
    if (p.missEvery > 0) std::snprintf(misses, sizeof misses, ", a missed vsync every %d frames", int(p.missEvery));
    std::printf("[VR] emulator: uneven compositor, frame starts +-%.1f ms%s\n", p.jitterMs, misses);
}

void load_script(pcvr::EmuState& emu, const char* script) {
    // Without a script, or when loading fails, the emulator stays unscripted and the pace variable
    // is not looked at.
    if (!set_and_not_empty(script) || !bw_vr_script_load(script)) return;
    emu.scripted = true;
    if (const char* pace = env("ZIBBET_VR_SCRIPT_PACE")) {
        const double value = std::atof(pace);
        // Zero means no pacing, and it is also what atof gives for text that is no number.
        emu.clock.pace = value > 0.0 ? value : 0.0;
        if (emu.clock.pace > 0.0)
            std::printf("[VR] emulator script: frame-paced, at most 1/%.0f s a frame\n", emu.clock.pace);
    }
}

void choose_profile() {
    pcvr::FrameState& frame = *bw_vr_frame();
    // Applied first, so an unknown ZIBBET_VR_EMU_HMD still leaves a complete profile in the frame
    // state.
    apply_profile(bw_vr_emu_default_profile());
    frame.refreshHz = kDefaultHz;
    if (const char* hz = env("ZIBBET_VR_EMU_HZ")) {
        const double value = std::atof(hz);
        // A rate outside 60 to 240, or text that atof reads as 0, leaves the 90 Hz set above.
        if (value >= 60.0 && value <= 240.0) {
            frame.refreshHz = float(value);
            std::printf("[VR] emulator: a %.0f Hz display\n", double(frame.refreshHz));
        }
    }
    const char* hmd = env("ZIBBET_VR_EMU_HMD");
    if (hmd && std::strcmp(hmd, "frame") == 0) {
        apply_profile(bw_vr_emu_frame_profile());
        std::printf("[VR] emulator: Steam Frame sized profile, %ux%u per eye at %.0f Hz\n", 2160u, 2160u,
                    double(frame.refreshHz));
    } else if (hmd && std::strcmp(hmd, "vive") == 0) {
        pcvr::EmuProfile vive = bw_vr_emu_vive_profile();
        // The answer is about the outline alone. Size and tangents that the file did give are in
        // the profile either way, which is why it is read before the profile is applied.
        const bool fromFile = bw_vr_emu_read_optics(vive);
        apply_profile(vive);
        std::printf("[VR] emulator: original HTC Vive profile, %ux%u per eye, visible area %s\n", vive.width,
                    vive.height, fromFile ? "from vr_optics.txt (a real session)" : "approximated (52 deg round)");
    }
}

} // namespace

pcvr::EmuProfile bw_vr_emu_default_profile() { return pcvr::EmuProfile{}; }

pcvr::EmuProfile bw_vr_emu_frame_profile() {
    pcvr::EmuProfile p;
    p.width = p.height = 2160;
    p.eyeX[0] = -0.032f;
    p.eyeX[1] = 0.032f;
    // The eyes mirror each other: each sees further outward (1.43, about 55 degrees) than toward
    // the nose (1.28).
    const float t[2][4] = {{-1.43f, 1.28f, -1.43f, 1.43f}, {-1.28f, 1.43f, -1.43f, 1.43f}};
    std::memcpy(p.tangents, t, sizeof t);
    return p;
}

pcvr::EmuProfile bw_vr_emu_vive_profile() {
    pcvr::EmuProfile p;
    p.width = 1852;
    p.height = 2056;
    p.eyeX[0] = -0.0341f;
    p.eyeX[1] = 0.0341f;
    const float t[2][4] = {{-1.3968f, 1.2427f, -1.473f, 1.473f}, {-1.2427f, 1.3968f, -1.473f, 1.473f}};
    std::memcpy(p.tangents, t, sizeof t);
    return p;
}

// Goes by words, not lines, so a record may run over several lines. An unknown first word skips
// the rest of its line. A record that cannot be read ends the parsing, and what earlier records
// changed in the profile stays.
pcvr::OpticsFileResult bw_vr_emu_parse_optics(const std::string& text, pcvr::EmuProfile& profile) {
    pcvr::OpticsFileResult result;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        bool goOn = true;
        if (word == "size")
            goOn = read_size(in, profile);
        else if (word == "eye")
            goOn = read_eye(in, profile, result);
        else if (word == "loop")
            goOn = read_loop(in, profile, result);
        else
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (!goOn) break;
    }
    std::fflush(stdout);
    return result;
}

// A missing file gives false and leaves the profile untouched.
bool bw_vr_emu_read_optics(pcvr::EmuProfile& profile) {
    std::ifstream file(bw_vr_program_folder() + "vr_optics.txt", std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    return bw_vr_emu_parse_optics(text.str(), profile).usableOutline;
}

// Takes "<ms>[:<n>]": "1.5:45" means 1.5 ms and a miss every 45 frames, "4" is cut to 2.5 ms
// without misses, and a negative amplitude becomes 0. The text must not be null.
void bw_vr_emu_parse_jitter(const char* text, double& amplitudeMs, std::int32_t& missEvery) {
    const double a = std::atof(text);
    amplitudeMs = a < 0.0 ? 0.0 : a > kMaxJitterMs ? kMaxJitterMs : a;
    const char* colon = std::strchr(text, ':');
    const int n = colon ? std::atoi(colon + 1) : 0;
    missEvery = n > 0 ? n : 0;
}

bool bw_vr_emulated_start() {
    const char* script = env("ZIBBET_VR_SCRIPT");
    pcvr::EmuState& emu = bw_vr_emu_state();
    const std::uint32_t jitterState = emu.jitterState;
    const bool uncapped = emu.pacing.uncapped;
    const pcvr::HapticLog haptics[2] = {emu.haptics[0], emu.haptics[1]};
    // Wipes what an earlier start left behind, such as its script and clock. The jitter's state,
    // the uncapped switch and both haptic logs were copied out above and are put back below, so
    // they outlive a restart.
    emu = pcvr::EmuState{};
    emu.jitterState = jitterState;
    emu.pacing.uncapped = uncapped;
    emu.haptics[0] = haptics[0];
    emu.haptics[1] = haptics[1];
    // Only a variable that is set changes the carried-over switch; a value such as "0" turns it
    // off.
    if (const char* u = env("ZIBBET_VR_EMU_UNCAPPED")) emu.pacing.uncapped = u[0] == '1';
    if (const char* c = env("ZIBBET_VR_EMU_FRAME_CLOCK"); c && c[0] == '1') {
        emu.pacing.frameClock = true;
        std::printf("[VR] emulator: the headset's clock goes by frames, each the last one's step later\n");
    }
    if (const char* jitter = env("ZIBBET_VR_EMU_JITTER")) {
        bw_vr_emu_parse_jitter(jitter, emu.pacing.jitterMs, emu.pacing.missEvery);
        print_start_options(emu.pacing);
    }
    load_script(emu, script);
    // Must follow both the frame clock option and load_script, because the rule is read from those
    // two settings.
    if (emu.scripted) emu.frameChoice.rule = bw_vr_frame_choice_read({emu.pacing.frameClock, emu.clock.pace});
    bw_vr_emu_idle_keys();
    choose_profile();
    if (const std::int32_t profile = bw_vr_emu_controller(); profile != 0)
        std::printf("[VR] emulator: %s (thumbsticks), render models %s / %s\n", bw_vr_emu_family_name(profile),
                    bw_vr_emu_render_model(profile, 0), bw_vr_emu_render_model(profile, 1));
    const char* driver = env("ZIBBET_VR_EMU_DRIVER");
    bw_vr_note_headset_driver(set_and_not_empty(driver) ? driver : "emulator");
    bw_vr_message("emulated headset (%s)", emu.scripted ? "scripted" : "idle pose");
    // The frame statistics check for this back end at their first picture and keep the answer, so
    // it has to be set before any picture is shown.
    bw_vr_set_backend(pcvr::Backend::Emulated);
    return true;
}
