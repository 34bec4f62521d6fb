// The VR test script replays a recorded session on the emulated headset: key
// poses, button events and markers stamped with script time. Its waits hold
// the script clock instead of skipping script time, so a slow machine runs
// the same session later rather than differently.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "pc_port/texture/texture_filter.h"
#include "pc_port/vr/hooks/coop.h"
#include "pc_port/vr/hooks/settings.h"
#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/platform/text.h"
#include "pc_port/vr/vr_mode.h"

using pcvr::VrMode;

namespace {

// Seconds of frame time a "sync" may hold the script when its line gives no readable timeout.
// Running out ends the wait like a success does, so the script still goes on to its later steps.
constexpr double kSyncTimeout = 120.0;
// The word of a "sync" that waits for the world on show instead of a mode.
constexpr const char* kSyncWorld = "world";
// The words of a "sync" that waits for the friend link to draw the friend,
// and for it to draw the friend no more.
constexpr const char* kSyncFriend = "friend";
constexpr const char* kSyncNoFriend = "nofriend";

// Must agree with is_wait and run_marker: read_line reports a word missing here as unknown and
// drops its line, while a word listed here that neither of those handles would be marked done
// without doing a thing.
constexpr const char* kMarkerCommands[] = {"capture", "log",      "quit", "present", "drop",    "time",
                                           "skytime", "fogvisor", "sync", "frames",  "restore", "server"};

// Carries the parse position from line to line. `time` is the stamp set by the last "at" and
// applies to the lines after it until the next "at"; `line` counts blank and comment lines too, so
// that messages name the line as an editor shows it.
struct Reader {
    const char* path;
    double time = 0.0;
    int line = 0;
};

// Trims both ends, so a '\r' left by Windows line endings goes too. `from` must not be past the
// end of `text`, or substr throws. The casts are needed because isspace is undefined for negative
// char values.
std::string trimmed_front(const std::string& text, std::size_t from) {
    std::size_t start = from;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t end = text.size();
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

// A word as a number; `missing` when there is none, `notNumber` when it is no number.
double number_or(const std::vector<std::string>& words, std::size_t i, double missing, double notNumber) {
    // strtod takes the longest numeric start, so "12abc" reads as 12, and it also accepts "inf"
    // and "nan". Callers that cannot use those must check for them.
    if (i >= words.size()) return missing;
    char* end = nullptr;
    const double v = std::strtod(words[i].c_str(), &end);
    return end == words[i].c_str() ? notNumber : v;
}

// Reads six words from index `from`: x, y, z, then yaw, pitch and roll in degrees. Missing or
// unreadable words count as 0, so "head 0 1.6" is a full key at height 1.6 with no rotation.
void add_key(std::vector<pcvr::PoseKey>& keys, const std::vector<std::string>& w, std::size_t from, double time) {
    pcvr::PoseKey key;
    key.time = time;
    for (int i = 0; i < 3; ++i) key.position[i] = float(number_or(w, from + i, 0.0, 0.0));
    bw_vr_quat_euler(float(number_or(w, from + 3, 0.0, 0.0)), float(number_or(w, from + 4, 0.0, 0.0)),
                     float(number_or(w, from + 5, 0.0, 0.0)), key.orientation);
    keys.push_back(key);
}

// `hand` is 0 for left and 1 for right, and also picks the key list. "left pose ..." adds a pose
// key; a second word other than "pose" becomes an event with that field name, which is not checked
// here.
void hand_line(pcvr::EmuState& emu, int hand, const std::vector<std::string>& w, double time) {
    if (w.size() < 2) return;
    const std::string field = pcplat::ascii_lower(w[1]);
    if (field == "pose") {
        add_key(emu.keys[hand], w, 2, time);
        return;
    }
    pcvr::ScriptEvent e;
    e.time = time;
    e.hand = hand;
    e.field = field;
    // A missing value becomes 0 but a word that is no number becomes NaN, so whoever applies the
    // event can tell the two apart.
    e.value1 = float(number_or(w, 2, 0.0, NAN));
    e.value2 = float(number_or(w, 3, 0.0, NAN));
    emu.events.push_back(e);
}

void read_line(pcvr::EmuState& emu, Reader& r, std::string line) {
    ++r.line;
    // The comment is cut before the command is known, so a '#' cannot appear in a marker's
    // argument either: "log step #2" logs just "step".
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) return;
    const std::string command = pcplat::ascii_lower(words[0]);
    if (command == "at") {
        // "at" without a readable number keeps the current time. Times are absolute, not added up:
        // "at 5" followed by "at 3" stamps the next lines with 3.
        const double t = number_or(words, 1, r.time, r.time);
        // A time that cannot be ordered would leave the lists unsortable.
        if (std::isfinite(t)) r.time = t;
    } else if (command == "head") {
        add_key(emu.keys[pcvr::kEmuHead], words, 1, r.time);
    } else if (command == "left" || command == "right") {
        hand_line(emu, command == "left" ? 0 : 1, words, r.time);
    } else if (std::find_if(std::begin(kMarkerCommands), std::end(kMarkerCommands),
                            [&](const char* c) { return command == c; }) != std::end(kMarkerCommands)) {
        // The argument is cut from the raw line instead of being joined from the words, which
        // keeps its inner spaces and its case. The search uses words[0], not the lowercased
        // command, so that "LOG Hello" is found as well.
        const std::size_t at = line.find(words[0]) + words[0].size();
        emu.markers.push_back({r.time, command, trimmed_front(line, at), 0, 0, 0.0});
    } else {
        std::printf("[VR] script %s:%d: unknown command '%s'\n", r.path, r.line, command.c_str());
    }
}

template <class T>
void sort_by_time(std::vector<T>& list) {
    // Stable, so entries with the same stamp keep their file order and the later line still comes
    // second.
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.time < b.time; });
}

// Splits the markers between two consumers: bw_vr_script_wait finishes these, and
// bw_vr_script_markers skips them and runs the rest.
bool is_wait(const pcvr::ScriptMarker& m) { return m.command == "sync" || m.command == "frames"; }

// The earliest due wait not done yet, the first in file order on a tie.
pcvr::ScriptMarker* due_wait(double t) {
    pcvr::ScriptMarker* best = nullptr;
    // The markers stay in file order, so the whole list is searched. The strict "<" between times
    // is what lets the first of two equal waits win.
    for (pcvr::ScriptMarker& m : bw_vr_emu_state().markers)
        if (!m.done && is_wait(m) && m.time <= t && (!best || m.time < best->time)) best = &m;
    return best;
}

// True when the wait is over.
bool frames_done(pcvr::ScriptMarker& m) {
    const pcvr::FrameState& frame = *bw_vr_frame();
    // A negative or unreadable count becomes 0 and ends the wait on its first check. With "frames
    // 3" first checked at frame 100, the wait ends at frame 103.
    const double n = std::max(0.0, std::atof(m.argument.c_str()));
    if (!m.started) {
        m.started = 1;
        m.startValue = double(frame.frameNumber);
    }
    if (double(frame.frameNumber) - m.startValue < n) return false;
    std::printf("[VR script %.2fs] frames: %.0f frames passed\n", m.time, n);
    return true;
}

// Seconds of the frame state's time since the wait began.
double sync_elapsed(pcvr::ScriptMarker& m) {
    const pcvr::FrameState& frame = *bw_vr_frame();
    // The first call only records the start and returns 0. Frame time is used because script time
    // stands still during a wait, so a timeout measured in script time would never run out.
    if (!m.started) {
        m.started = 1;
        m.startValue = frame.time;
    }
    return frame.time - m.startValue;
}

// "sync world [S]": the mode word cannot tell a load from play while the
// game's own mode is not wired, but the renderer knows the first headset
// frame that shows the world in full, on whichever frame that comes.
bool sync_world_done(pcvr::ScriptMarker& m, std::istringstream& in) {
    double timeout = kSyncTimeout;
    // A failed read stores 0 in the variable, so the default has to be put back; otherwise a bare
    // "sync world" would time out almost at once.
    if (!(in >> timeout)) timeout = kSyncTimeout;
    // Must come before sync_elapsed, which sets `started`. In the other order the starting count
    // would never be taken. Frames of the world shown before the wait began do not count, only a
    // newer one ends it.
    if (!m.started) m.startWorldFrames = bw_render_world_frames_shown();
    const double e = sync_elapsed(m);
    if (bw_render_world_frames_shown() > m.startWorldFrames) {
        std::printf("[VR script %.2fs] sync: the world shown after %.1f s\n", m.time, e);
        return true;
    }
    if (e > timeout) {
        std::printf("[VR script %.2fs] sync: gave up waiting for the world after %.0f s\n", m.time, e);
        return true;
    }
    return false;
}

// "sync friend [S [M]]" (drawn at least M metres away) and "sync nofriend
// [S]": a second copy of the game runs at its own pace, so a step that needs
// the friend in view waits for it.
enum class FriendWanted { drawn, gone };
bool sync_friend_done(pcvr::ScriptMarker& m, std::istringstream& in, FriendWanted wanted) {
    double timeout = kSyncTimeout, metres = 0.0;
    if (!(in >> timeout)) timeout = kSyncTimeout;
    // Metres can only follow a timeout: once the timeout fails to read, the stream stays failed
    // and this read fails too. "sync friend 30 5" waits up to 30 s for a friend at least 5 m away.
    if (!(in >> metres)) metres = 0.0;
    const double e = sync_elapsed(m);
    const char* what = wanted == FriendWanted::drawn ? "the friend drawn" : "the friend gone";
    const float distance = bw_coop_net_friend_distance();
    // A negative distance means that no friend is drawn, and 0 still counts as drawn.
    const bool drawn = distance >= 0.0f;
    if (wanted == FriendWanted::drawn ? drawn && distance >= metres : !drawn) {
        std::printf("[VR script %.2fs] sync: %s after %.1f s\n", m.time, what, e);
        return true;
    }
    if (e > timeout) {
        std::printf("[VR script %.2fs] sync: gave up waiting for %s after %.0f s\n", m.time, what, e);
        return true;
    }
    return false;
}

// Called again on each check until it returns true, parsing the argument afresh every time; what
// must last between checks is kept in the marker. A first word that is none of the three names is
// read as a mode number.
bool sync_done(pcvr::ScriptMarker& m) {
    std::istringstream in(m.argument);
    std::string word;
    if (in >> word) {
        word = pcplat::ascii_lower(word);
        if (word == kSyncWorld) return sync_world_done(m, in);
        if (word == kSyncFriend) return sync_friend_done(m, in, FriendWanted::drawn);
        if (word == kSyncNoFriend) return sync_friend_done(m, in, FriendWanted::gone);
    }
    // Reading the word may have left the stream at its end or failed, and str() does not reset
    // those flags. Without clear() the mode read below would fail.
    in.clear();
    in.str(m.argument);
    double mode = -1.0, timeout = kSyncTimeout;
    const bool given = bool(in >> mode);
    if (!(in >> timeout)) timeout = kSyncTimeout;
    const double e = sync_elapsed(m);
    // A mode word no int holds is one the game never reaches.
    const int wanted = given && mode >= 0.0 ? int(std::min(mode, 2147483647.0)) : -1;
    if (wanted >= 0 && bw_vr_mode() == wanted) {
        std::printf("[VR script %.2fs] sync: mode %d after %.1f s\n", m.time, wanted, e);
        return true;
    }
    // A missing, unreadable or negative mode gives -1, which cannot be reached, so the wait ends
    // on its first check instead of holding the script for the full timeout.
    if (e > timeout || wanted < 0) {
        std::printf("[VR script %.2fs] sync: gave up waiting for mode %d after %.0f s (mode %d)\n", m.time, wanted, e,
                    int(bw_vr_mode()));
        return true;
    }
    return false;
}

// -1 stands for "no fixed hour"; run_marker treats a clock hour of 0 or more as held. Only the
// exact lowercase "off" releases it, and other text that is no number reads as hour 0.
float hour_of(const std::string& argument) { return argument == "off" ? -1.0f : float(std::atof(argument.c_str())); }

// "drop submit 5" sets mode 1 with code 5, and "drop wait" sets mode 0 with code 1, the default.
// "drop quit" leaves the drop mode alone and ends the session through its end reason; an earlier
// reason is kept, but quitSeen is set either way. Other words do nothing.
void drop(pcvr::EmuState& emu, const std::string& argument) {
    std::istringstream in(argument);
    std::string word;
    in >> word;
    int code = 1;
    if (!(in >> code)) code = 1;
    if (word == "quit") {
        bw_vr_offer_end_reason("SteamVR closed the VR session");
        bw_vr_session_end()->quitSeen = true;
    } else if (word == "wait" || word == "submit") {
        emu.dropMode = word == "wait" ? 0 : 1;
        emu.dropCode = code;
    }
}

void server(pcvr::EmuState& emu, double t, const std::string& argument) {
    if (argument == "off")
        emu.serverPid = 0;
    else
        emu.serverPid = emu.nextServerPid++;
    std::printf("[VR script %.2fs] the emulated SteamVR server %s (%lu)\n", t,
                argument == "off" || emu.serverPid == 0 ? "exits" : "starts",
                static_cast<unsigned long>(emu.serverPid));
}

// `t` is the time the marker runs, which can be later than its own stamp. Waits never reach this
// function.
void run_marker(pcvr::EmuState& emu, const pcvr::ScriptMarker& m, double t) {
    const std::string& a = m.argument;
    if (m.command == "log") {
        std::printf("[VR script %.2fs] %s\n", t, a.c_str());
    } else if (m.command == "capture") {
        bw_render_request_capture(a.empty() ? "capture" : a.c_str());
        emu.frameChoice.capturedThisFrame = true;
    } else if (m.command == "quit") {
        std::printf("[VR script %.2fs] quit\n", t);
        bw_vr_set_quit_flag();
    } else if (m.command == "present") {
        bw_vr_frame()->onHead = std::atoi(a.c_str()) != 0;
        std::printf("[VR script %.2fs] headset %s\n", t, bw_vr_frame()->onHead ? "on" : "off");
    } else if (m.command == "fogvisor") {
        std::printf("[VR script %.2fs] fog on the visor %s\n", t, a.c_str());
        bw_render_fog_visor(float(std::atof(a.c_str())));
    } else if (m.command == "skytime") {
        emu.skyHour = hour_of(a);
        std::printf("[VR script %.2fs] sky at %s\n", t, a.c_str());
    } else if (m.command == "time") {
        emu.clockHour = hour_of(a);
        if (emu.clockHour >= 0.0f)
            std::printf("[VR script %.2fs] clock held at %.2f h\n", t, double(emu.clockHour));
        else
            std::printf("[VR script %.2fs] clock runs\n", t);
    } else if (m.command == "drop") {
        std::printf("[VR script %.2fs] drop %s\n", t, a.c_str());
        drop(emu, a);
    } else if (m.command == "restore") {
        std::printf("[VR script %.2fs] restore (SteamVR runs again)\n", t);
        emu.runsAgain = true;
    } else if (m.command == "server") {
        server(emu, t, a);
    }
}

// The settings the test switch may set, by their names without "vr_".
enum class Kind { Integer, Boolean, Float, View };
// `field` is untyped, so `kind` must match the member it points to: set_value casts by kind alone,
// and a wrong pair would write the wrong type into the settings.
struct Setting {
    const char* name;
    Kind kind;
    void* field;
};

void set_value(const Setting& s, double v) {
    switch (s.kind) {
    // Converting a double that an int cannot hold is undefined, hence the clamp to plus or minus
    // 2.0e9. NaN passes through clamp unchanged, so the v == v test, false only for NaN, turns it
    // into 0 first.
    case Kind::Integer: // what no int holds is cut to what one does
        *static_cast<std::int32_t*>(s.field) = v == v ? std::int32_t(std::clamp(v, -2.0e9, 2.0e9)) : 0;
        break;
    case Kind::Boolean: *static_cast<bool*>(s.field) = v != 0.0; break;
    case Kind::View: *static_cast<std::int32_t*>(s.field) = v != 0.0 ? 1 : 0; break;
    case Kind::Float: *static_cast<float*>(s.field) = float(v); break;
    }
}

std::optional<Setting> find_setting(pcvr::VrSettings& r, const std::string& name) {
    // Built on each call because the entries point into the settings object passed in; the
    // returned entry is valid only as long as that object. Names must match exactly, including
    // case.
    const Setting table[] = {
        {"locomotion", Kind::Integer, &r.locomotion},
        {"instantStop", Kind::Boolean, &r.instantStop},
        {"turnMode", Kind::Integer, &r.turnMode},
        {"snapAngleDeg", Kind::Float, &r.snapAngleDeg},
        {"smoothTurnDegPerSec", Kind::Float, &r.smoothTurnDegPerSec},
        {"vignette", Kind::Boolean, &r.vignette},
        {"streamView", Kind::Integer, &r.streamView},
        {"hideHud", Kind::Boolean, &r.hideHud},
        {"colourMarkers", Kind::Integer, &r.colourMarkers},
        {"leftHanded", Kind::Boolean, &r.leftHanded},
        {"oneHanded", Kind::Integer, &r.oneHanded},
        {"seated", Kind::Boolean, &r.seated},
        {"heightOffset", Kind::Float, &r.heightOffset},
        {"handCamera", Kind::Boolean, &r.handCamera},
        {"playerShadow", Kind::Boolean, &r.playerShadow},
        {"viewMode", Kind::View, &r.viewMode},
        {"tabletopScale", Kind::Float, &r.tabletopScale},
        {"tabletopTilt", Kind::Float, &r.tabletopTilt},
        {"throwMode", Kind::Integer, &r.throwMode},
        {"throwAssist", Kind::Float, &r.throwAssist},
        {"throwStrength", Kind::Float, &r.throwStrength},
        {"reachScale", Kind::Float, &r.reachScale},
        {"punchSensitivity", Kind::Float, &r.punchSensitivity},
        {"quickPluck", Kind::Boolean, &r.quickPluck},
        {"petUpClose", Kind::Boolean, &r.petUpClose},
        {"zibbetQuirks", Kind::Boolean, &r.zibbetQuirks},
        {"zibbetNotice", Kind::Boolean, &r.zibbetNotice},
        {"walkSpeed", Kind::Float, &r.walkSpeed},
        {"worldScale", Kind::Float, &r.worldScale},
    };
    for (const Setting& s : table)
        if (name == s.name) return s;
    return std::nullopt;
}

} // namespace

void bw_vr_quat_euler(float yawDeg, float pitchDeg, float rollDeg, float out[4]) {
    // Dividing by 360 instead of 180 gives the half angles a quaternion needs. A yaw of 90 gives y
    // = pi/4 and the result (0, 0.7071, 0, 0.7071), in the order x, y, z, w.
    const float y = yawDeg * pcvr::kPi / 360.0f, p = pitchDeg * pcvr::kPi / 360.0f, r = rollDeg * pcvr::kPi / 360.0f;
    const float qy[4] = {0.0f, std::sin(y), 0.0f, std::cos(y)};
    const float qx[4] = {std::sin(p), 0.0f, 0.0f, std::cos(p)};
    const float qz[4] = {0.0f, 0.0f, std::sin(r), std::cos(r)};
    auto mul = [](const float a[4], const float b[4], float o[4]) {
        o[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
        o[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
        o[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
        o[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    };
    // The product is yaw * pitch * roll, so roll acts first and yaw last. The order matters, and
    // swapping factors would turn every recorded pose that mixes angles. mul writes its output
    // while still reading its inputs, so the first product needs its own array.
    float yx[4];
    mul(qy, qx, yx);
    mul(yx, qz, out);
}

// Adds to the lists already in the emulator state without clearing them. Keys and events are
// sorted because "at" may go back in time; markers are left in file order, which due_wait and
// bw_vr_script_markers both allow for.
void bw_vr_script_parse(const std::string& text, const char* path) {
    pcvr::EmuState& emu = bw_vr_emu_state();
    Reader reader{path};
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) read_line(emu, reader, line);
    for (std::vector<pcvr::PoseKey>& keys : emu.keys) sort_by_time(keys);
    sort_by_time(emu.events);
    std::printf("[VR] emulator script %s: %zu head, %zu left, %zu right keys, %zu button events, %zu markers\n", path,
                emu.keys[pcvr::kEmuHead].size(), emu.keys[pcvr::kEmuLeft].size(), emu.keys[pcvr::kEmuRight].size(),
                emu.events.size(), emu.markers.size());
}

bool bw_vr_script_load(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::printf("[VR] emulator script %s not found\n", path);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    bw_vr_script_parse(text.str(), path);
    return true;
}

// Returns the script time to use: `t` itself, or the stamp of the wait that holds it. With a wait
// at 10 and t = 10.02, it returns 10 and adds 0.02 to clock.paused. A finished wait leads straight
// to the next due one, so several can end in one call.
double bw_vr_script_wait(double t) {
    while (pcvr::ScriptMarker* m = due_wait(t)) {
        if (m->command == "frames" ? frames_done(*m) : sync_done(*m)) {
            m->done = 1;
            continue;
        }
        bw_vr_emu_state().clock.paused += t - m->time;
        return m->time;
    }
    return t;
}

void bw_vr_script_markers(double t) {
    pcvr::EmuState& emu = bw_vr_emu_state();
    for (std::size_t i = 0; i < emu.markers.size(); ++i) {
        pcvr::ScriptMarker& m = emu.markers[i];
        // Skips rather than stops at a marker that is not due, since a later line may carry an
        // earlier time. Due markers run in file order, and one stamped exactly `t` runs now, even
        // when `t` is a time held by a wait.
        if (m.done || is_wait(m) || m.time > t) continue;
        // Set before the action runs, so a marker runs at most once.
        m.done = 1;
        const pcvr::ScriptMarker copy = m; // a marker's action may not move the list, but keep it safe
        run_marker(emu, copy, t);
    }
}

void bw_vr_apply_test_settings(const char* text) {
    pcvr::VrSettings& settings = *bw_vr_settings();
    std::string items = text;
    std::size_t start = 0;
    // Items are "name=value" separated by ';'. For "turnMode=1;seated=1" the first item ends at 10
    // and the next starts at 11; the last one sets `start` past the size, which ends the loop.
    // Spaces are not trimmed, so one after a ';' becomes part of the name and makes it unknown.
    while (start <= items.size()) {
        std::size_t end = items.find(';', start);
        if (end == std::string::npos) end = items.size();
        const std::string item = items.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = item.substr(0, eq);
        const double value = std::atof(item.c_str() + eq + 1);
        const std::optional<Setting> s = find_setting(settings, name);
        if (s) {
            set_value(*s, value);
            settings_note_vr_test_setting(name.c_str(), value);
        }
        std::printf("[VR] test settings: %s = %g%s\n", name.c_str(), value, s ? "" : " (unknown, ignored)");
    }
    std::fflush(stdout);
}

void bw_vr_test_settings() {
    pcvr::EmuState& emu = bw_vr_emu_state();
    // Waits for the first call in Play mode, then runs once. The flag is set before the variable
    // is read, so an unset variable is not looked up again.
    if (emu.testSettingsDone || bw_vr_mode() != VrMode::Play) return;
    emu.testSettingsDone = true;
    const char* text = std::getenv("ZIBBET_VR_TEST_SETTINGS");
    if (text && text[0] != '\0') bw_vr_apply_test_settings(text);
}

void bw_vr_test_aniso(double t) {
    pcvr::EmuState& emu = bw_vr_emu_state();
    if (emu.anisoDone || bw_vr_mode() != VrMode::Play) return;
    const char* text = std::getenv("ZIBBET_VR_TEST_ANISO");
    if (!text || text[0] == '\0') {
        emu.anisoDone = true;
        return;
    }
    // The text is "seconds:level", and atof stops at the colon: "12.5:8" sets level 8 on the first
    // call in Play mode with t at 12.5 or later. Without a colon the level is 16. Until then the
    // done flag stays clear, so each call checks again.
    if (t < std::atof(text)) return;
    const char* colon = std::strchr(text, ':');
    const int level = colon ? std::atoi(colon + 1) : 16;
    const double start = bw_vr_now_ms();
    pc_gx_set_texture_anisotropy(level);
    std::printf("[VR] test: Texture Filtering %dx at %.2f s: %.1f ms on the CPU\n", level, t, bw_vr_now_ms() - start);
    std::fflush(stdout);
    emu.anisoDone = true;
}
