// The 3D Sound self-tests' settings: a developer names a test and its keys
// in ZIBBET_VR_AUDIO_TEST ("orbit:turn=8:r=1.5" or "distance:steps=2,5");
// keys are whole and case-sensitive, unknown ones and items without "=" are
// passed over, and each value is held to its limits.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "pc_port/vr_audio/vr_audio.h"

namespace {

// List entries past these two limits are dropped without a message.
constexpr size_t kMostSteps = 16;
constexpr size_t kMostSounds = 4;
constexpr float kLeastStep = 0.5f;
// Seconds left between the end of settling and the end of a step; bw_audio_parse_distance_test
// applies it.
constexpr float kSettleBeforeStepEnd = 0.5f;

using ItemFn = std::function<void(const std::string& key, const std::string& value)>;

// Splits the text after `name` at ':' into key=value items.
bool forEachItem(const std::string& text, const char* name, const ItemFn& item) {
    const std::string prefix(name);
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    size_t start = prefix.size();
    while (start <= text.size()) {
        const size_t end = std::min(text.find(':', start), text.size());
        const std::string it = text.substr(start, end - start);
        const size_t eq = it.find('=');
        if (eq != std::string::npos) item(it.substr(0, eq), it.substr(eq + 1));
        start = end + 1;
    }
    return true;
}

// A value below its least, or not a number at all ("nan"), is the least.
float heldAtLeast(float value, float least) { return value >= least ? value : least; }
float atLeast(const std::string& v, float least) { return heldAtLeast(float(std::atof(v.c_str())), least); }

// Numbers separated by spaces or commas, read like strtod / strtoul.
template <class T, class ReadFn>
std::vector<T> readList(const std::string& v, size_t most, ReadFn read) {
    std::vector<T> out;
    const char* p = v.c_str();
    while (*p && out.size() < most) {
        while (*p == ' ' || *p == ',') ++p;
        if (!*p) break;
        char* end = nullptr;
        const T value = read(p, &end);
        // Nothing was consumed, so going on would read the same place forever.
        if (end == p) break;
        out.push_back(value);
        p = end;
    }
    return out;
}

} // namespace

// Items are applied in the order written, so a repeated key takes its last value.
BwOrbitTest bw_audio_parse_orbit_test(const std::string& text) {
    BwOrbitTest t;
    t.on = forEachItem(text, "orbit", [&t](const std::string& k, const std::string& v) {
        if (k == "turn") t.turnSeconds = atLeast(v, 1.0f);
        if (k == "r") t.radius = atLeast(v, 0.1f);
        if (k == "h") t.height = float(std::atof(v.c_str()));
        // Base 0 lets the prefix decide: 0x1F is read as hexadecimal, a leading 0 means octal and
        // anything else is decimal.
        if (k == "sound") t.sound = uint32_t(std::strtoul(v.c_str(), nullptr, 0));
        if (k == "turns") t.turns = std::max(std::atoi(v.c_str()), 1);
        if (k == "delay") t.delay = atLeast(v, 0.0f);
        if (k == "repeat") t.repeat = atLeast(v, 0.0f);
    });
    return t;
}

BwDistanceTest bw_audio_parse_distance_test(const std::string& text) {
    BwDistanceTest t;
    t.on = forEachItem(text, "distance", [&t](const std::string& k, const std::string& v) {
        if (k == "steps") {
            std::vector<float> steps =
                readList<float>(v, kMostSteps, [](const char* p, char** end) { return float(std::strtod(p, end)); });
            for (float& s : steps) s = heldAtLeast(s, kLeastStep);
            // An empty or unreadable list leaves the default steps in place instead of clearing
            // them, since the test line reads the first and last step.
            if (!steps.empty()) t.steps = steps;
        }
        if (k == "sounds") {
            std::vector<uint32_t> sounds = readList<uint32_t>(
                v, kMostSounds, [](const char* p, char** end) { return uint32_t(std::strtoul(p, end, 0)); });
            if (!sounds.empty()) t.sounds = sounds;
        }
        if (k == "hold") t.hold = atLeast(v, 1.0f);
        if (k == "settle") t.settle = atLeast(v, 0.0f);
        if (k == "delay") t.delay = atLeast(v, 0.0f);
        if (k == "az") t.azimuth = float(std::atof(v.c_str()));
        if (k == "h") t.height = float(std::atof(v.c_str()));
        if (k == "fade") t.fade = std::max(std::atoi(v.c_str()), 0);
    });
    // Done after all items are read, because settle and hold may come in either order. With hold=3
    // and settle=5 the settling is cut to 2.5 seconds.
    t.settle = std::min(t.settle, t.hold - kSettleBeforeStepEnd);
    return t;
}

std::string bw_audio_orbit_test_line(const BwOrbitTest& t) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "[VR audio] test: orbit, sound 0x%X, r %.2f m, h %+.2f m, %.1f s per turn, %d turn(s)\n", t.sound,
                  double(t.radius), double(t.height), double(t.turnSeconds), t.turns);
    return line;
}

// The steps must not be empty, as front() and back() are read without a check. The fixed part is
// cut off at the buffer's size if it is too long, while the sound ids are appended to a string and
// so are not limited by it.
std::string bw_audio_distance_test_line(const BwDistanceTest& t) {
    char head[200];
    std::snprintf(head, sizeof head,
                  "[VR audio] test: distance, %d steps from %.0f to %.0f m at %.0f deg (h %+.2f m), %.1f s each (%.1f "
                  "s settling), sounds",
                  int(t.steps.size()), double(t.steps.front()), double(t.steps.back()), double(t.azimuth),
                  double(t.height), double(t.hold), double(t.settle));
    std::string line = head;
    for (uint32_t s : t.sounds) {
        char id[16];
        std::snprintf(id, sizeof id, " 0x%X", s);
        line += id;
    }
    // Either branch ends the line with its newline, so the caller need not add one.
    if (t.fade != 0) {
        char fade[48];
        std::snprintf(fade, sizeof fade, ", each with a %u-frame fade-in\n", unsigned(t.fade));
        line += fade;
    } else {
        line += "\n";
    }
    return line;
}
