// The rows' value texts and their changes (the action rows are in
// menu_actions.cpp, behind the same two operations).
#include "pc_port/settings/menu/menu_values.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_packs.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

struct ValuesState {
    bool costlyStep = false;
    BindingWait wait;
    int gamepadPlayer = 0;
};
ValuesState& values() {
    static ValuesState state;
    return state;
}

SettingsRecord& copy() { return settings_menu_copy; }
MenuServices& services() { return f1menu_services(); }
bool pushesLive() { return !settings_quiet_apply && !settings_tool_mode; }

// One text into the caller's buffer, cut to its size.
class ValueText {
public:
    ValueText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
    void put(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer_, size_, format, args);
        va_end(args);
    }
    void text(const std::string& value) { put("%s", value.c_str()); }

private:
    char* buffer_;
    std::size_t size_;
};

int percentOf(float value) { return int(std::lround(double(value) * 100.0)); }
const char* onOff(bool on) { return on ? "On" : "Off"; }
const char* plainSwitch(bool on) { return on ? "On" : "Off (original)"; }
void flipInt(std::int32_t& value) { value = value == 1 ? 0 : 1; }
void flipBool(bool& value) { value = !value; }

// ---- step lists ----

template <typename T, std::size_t N, typename Match>
int indexWhere(const T (&list)[N], Match match) {
    for (std::size_t i = 0; i < N; ++i)
        if (match(list[i])) return int(i);
    return -1;
}
// Cycle: the next (forward) or previous entry, wrapping; a value not in the
// list counts as the first entry.
template <typename T, std::size_t N, typename Match>
T cycle(const T (&list)[N], Match match, bool forward) {
    const int n = int(N);
    const int at = std::max(0, indexWhere(list, match));
    return list[(at + (forward ? 1 : n - 1)) % n];
}
// Nearest clamp: the nearest entry (the earlier on a tie), then one step.
int nearestIndex(const float* list, int n, float value) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(list[i] - value) < std::fabs(list[best] - value)) best = i;
    return best;
}
template <std::size_t N>
float nearestStep(const float (&list)[N], float value, bool forward) {
    return f1menu_step_in_list(value, list, int(N), !forward, forward);
}
float tenthsStep(float value, bool forward, float lowest) {
    float list[11];
    int n = 0;
    for (int i = 0; i <= 10; ++i)
        if (float(i) / 10.0f >= lowest - 0.0001f) list[n++] = float(i) / 10.0f;
    return f1menu_step_in_list(value, list, n, !forward, forward);
}
// Height Offset: 5 cm a step, on the 5 cm grid, within -0.5..1.0 m.
float heightStep(float value, bool forward) {
    const float moved = value + (forward ? 0.05f : -0.05f);
    return std::clamp(std::round(moved / 0.05f) * 0.05f, -0.5f, 1.0f);
}
float roundedStep(float value, float unit, bool forward, float lowest, float highest) {
    const float snapped = std::round(value / unit) * unit;
    return std::clamp(snapped + (forward ? unit : -unit), lowest, highest);
}

// ---- display ----

constexpr std::int32_t kDisplayModes[] = {0, 1, 2};
constexpr std::int32_t kAspectModes[] = {0, 1, 2, 3, 4};
constexpr std::int32_t kFpsModes[] = {0, 1, 2, 3};
constexpr float kRenderScales[] = {0.6666667f, 0.5f, 1.0f, 1.5f, 2.0f};
constexpr double kRefreshRates[] = {0.0, 60.0, 120.0, 144.0, 165.0, 240.0};

bool sizeAllowed(const ResolutionEntry& e, int desktopW, int desktopH) {
    if (copy().displayMode == 1) return !e.scaled;
    if (desktopW <= 0 || desktopH <= 0) return true;
    return e.width <= desktopW && e.height <= desktopH;
}

void stepResolution(bool forward) {
    if (copy().displayMode == 2) return;
    const auto& list = f1menu_resolutions();
    const int n = int(list.size());
    if (n == 0) return;
    int dw = 0, dh = 0;
    f1menu_desktop_size(&dw, &dh);
    int at = f1menu_resolution_index();
    for (int tries = 0; tries < n; ++tries) {
        at = ((at + (forward ? 1 : -1)) % n + n) % n;
        if (!sizeAllowed(list[std::size_t(at)], dw, dh)) continue;
        copy().windowWidth = list[std::size_t(at)].width;
        copy().windowHeight = list[std::size_t(at)].height;
        f1menu_set_resolution_index(at);
        return;
    }
}

void changeDisplay(int id, bool forward) {
    SettingsRecord& r = copy();
    switch (id) {
    case 0:
        r.displayMode = cycle(
            kDisplayModes, [&](int v) { return v == r.displayMode; }, forward);
        break;
    case 1: stepResolution(forward); break;
    case 2:
        r.aspectRatioMode = cycle(
            kAspectModes, [&](int v) { return v == r.aspectRatioMode; }, forward);
        break;
    case 3:
        r.renderScale = cycle(
            kRenderScales, [&](float v) { return std::fabs(v - r.renderScale) <= 0.01f; }, forward);
        break;
    case 4:
        r.refreshRate = cycle(
            kRefreshRates, [&](double v) { return std::fabs(v - r.refreshRate) <= 0.5; }, forward);
        break;
    case 5: r.vsync = !r.vsync; break;
    case 6:
        r.fpsMode = cycle(
            kFpsModes, [&](int v) { return v == r.fpsMode; }, forward);
        break;
    default: return;
    }
    if (id <= 5 && pushesLive()) {
        settings_apply_display();
        f1menu_start_keep_prompt(services().nowMs());
    }
}

std::string sizeText(int width, int height) {
    char aspect[16];
    f1menu_aspect_name(width, height, aspect);
    int dw = 0, dh = 0;
    const bool native = f1menu_desktop_size(&dw, &dh) && dw == width && dh == height;
    char text[kValueTextBytes];
    std::snprintf(text, sizeof text, "%dx%d  %s%s", width, height, aspect, native ? "  (native)" : "");
    return text;
}

void displayText(int id, ValueText& out) {
    const SettingsRecord& r = copy();
    switch (id) {
    case 0: out.put("%s", r.displayMode == 1 ? "Fullscreen" : r.displayMode == 2 ? "Borderless" : "Windowed"); break;
    case 1: {
        int dw = 0, dh = 0;
        if (r.displayMode != 2)
            out.text(sizeText(r.windowWidth, r.windowHeight));
        else if (f1menu_desktop_size(&dw, &dh))
            out.put("Desktop (%dx%d)", dw, dh);
        else
            out.put("Desktop");
        break;
    }
    case 2: {
        static constexpr const char* kAspects[] = {"Auto", "4:3", "16:10", "16:9", "21:9"};
        out.put("%s", r.aspectRatioMode >= 0 && r.aspectRatioMode <= 4 ? kAspects[r.aspectRatioMode] : "Auto");
        break;
    }
    case 3:
        if (std::fabs(r.renderScale - 0.6666667f) <= 0.01f)
            out.put("Auto (native)");
        else
            out.put("%.2fx", double(r.renderScale));
        break;
    case 4:
        if (r.refreshRate <= 0.0)
            out.put("Auto");
        else
            out.put("%.0f Hz", r.refreshRate);
        break;
    case 5: out.put("%s", onOff(r.vsync)); break;
    case 6:
        switch (r.fpsMode) {
        case 1: out.put("60 FPS (experimental)"); break;
        case 2: out.put("120 FPS (experimental)"); break;
        case 3: out.put("Monitor (%.0f Hz)", services().monitorRefreshHz()); break;
        default: out.put("30 FPS (original)"); break;
        }
        break;
    default: break;
    }
}

// ---- input ----

void changeInput(int id, bool forward, bool press) {
    SettingsRecord& r = copy();
    const auto tenth = [&](float& v) { v = std::clamp(v + (forward ? 0.1f : -0.1f), 0.1f, 5.0f); };
    switch (id) {
    case 0: tenth(r.mouseSensitivity); break;
    case 1: r.stickDeadZone = std::clamp(r.stickDeadZone + (forward ? 4 : -4), 0, 127); break;
    case 2: r.stickInvert ^= 3; break;
    case 3: r.cStickInvert ^= 3; break;
    case 4: flipInt(r.gyroEnabled); break;
    case 5: tenth(r.gyroSensitivity); break;
    case 6: r.gyroInvert = ((r.gyroInvert + (forward ? 1 : -1)) % 4 + 4) % 4; break;
    case 7:
        if (press) services().startGyroCalibration();
        break;
    default: break;
    }
}

std::string invertText(int bits) {
    return std::string(bits & 1 ? "InvX" : "NorX") + " / " + (bits & 2 ? "InvY" : "NorY");
}

void inputText(int id, ValueText& out) {
    const SettingsRecord& r = copy();
    switch (id) {
    case 0: out.put("%.2f", double(r.mouseSensitivity)); break;
    case 1: out.put("%d", r.stickDeadZone); break;
    case 2: out.text(invertText(r.stickInvert)); break;
    case 3: out.text(invertText(r.cStickInvert)); break;
    case 4: out.put("%s", !r.gyroEnabled ? "Off" : services().gyroPresent() ? "On" : "On (no sensor)"); break;
    case 5: out.put("%.2f", double(r.gyroSensitivity)); break;
    case 6: out.text(invertText(r.gyroInvert)); break;
    case 7: {
        float left = 0.0f;
        if (services().gyroCalibrating(&left))
            out.put("Hold still... %.1f", double(left));
        else
            out.put("%s", services().gyroPresent() ? "Press A (keep still)" : "No sensor");
        break;
    }
    default: break;
    }
}

// ---- graphics ----

void graphicsText(int id, ValueText& out) {
    const SettingsRecord& r = copy();
    static constexpr const char* kLevels[] = {"Off", "Subtle", "Normal", "Strong"};
    static constexpr const char* kShadowLevels[] = {"Off (original)", "Soft", "Normal", "Strong"};
    const auto level = [](int v, const char* const* names) { return names[v >= 0 && v <= 3 ? v : 0]; };
    const bool graded = r.colourGrading != 0;
    switch (id) {
    case 0: out.put("%s", onOff(r.antialiasing)); break;
    case 1: out.put("%s", r.fog ? "On  (original)" : "Off"); break;
    case 2: out.put("%s", level(r.bloom, kLevels)); break;
    case 3: out.put("%s", level(r.ssao, kLevels)); break;
    case 4: out.put("%s", level(r.dof, kLevels)); break;
    case 5:
        if (r.anisotropy <= 1)
            out.put("Standard");
        else
            out.put("Sharp %dx", r.anisotropy);
        break;
    case 6: out.put("%s", onOff(r.colourGrading)); break;
    case 7:
        if (!graded)
            out.put("--");
        else
            out.put(r.gamma == 1.0f ? "%.2f  (neutral)" : "%.2f", double(r.gamma));
        break;
    case 8:
        if (!graded)
            out.put("--");
        else
            out.put(r.brightness == 0.0f ? "%+.2f  (neutral)" : "%+.2f", double(r.brightness));
        break;
    case 9:
        if (!graded)
            out.put("--");
        else
            out.put(r.saturation == 1.0f ? "%.2f  (neutral)" : "%.2f", double(r.saturation));
        break;
    case 10:
        if (r.texturePackEnabled && r.texturePack[0])
            out.put("%s  >", r.texturePack);
        else
            out.put("%d installed  >", int(services().installedPacks().size()));
        break;
    case 11: out.put("%d / %d files  >", services().hdModelFilesPresent(), 11); break;
    case 12: out.put("%s", r.perPixelLighting ? "Smooth" : "Original"); break;
    case 13: out.put("%s", level(r.shadows, kShadowLevels)); break;
    default: break;
    }
}

// ---- game ----

bool hard() { return services().hardActive(); }

void gameText(int id, ValueText& out) {
    const SettingsRecord& r = copy();
    const bool h = hard();
    switch (id) {
    case 0: out.put("%s", r.controlMode ? "Mouse Cursor" : "Classic (original)"); break;
    case 3: out.put("%s", r.mouseWheelAction ? "Camera Zoom" : "Zibbet Colour"); break;
    case 4:
        if (h)
            out.put("%d (Hard)", 80);
        else if (r.zibbiLimit == 100)
            out.put("100  (default)");
        else
            out.put(r.zibbiLimit <= 200 ? "%d" : "%d  (may cost performance)", r.zibbiLimit);
        break;
    case 5:
        if (h)
            out.put("%d min (Hard)", 8);
        else if (r.infiniteDay)
            out.put("Infinite");
        else if (r.dayLength == 0)
            out.put("13 min  (default)");
        else
            out.put("%d min", r.dayLength);
        break;
    case 6: out.put("%s", r.coopSplit ? "Horizontal (top/bottom)" : "Vertical (left/right)"); break;
    case 7: out.put("%s", r.coopMergeCamera ? "On (dynamic)" : "Off (static split)"); break;
    case 11:
    case 12: {
        const int pct = id == 11 ? r.naviHealthPct : r.tekiHealthPct;
        if (h)
            out.put("100%% (Hard)");
        else if (pct < 0)
            out.put("%s", id == 11 ? "Infinite" : "Insta Kill");
        else
            out.put(pct == 100 ? "100%%  (default)" : "%d%%", pct);
        break;
    }
    case 13: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.infiniteDay)); break;
    case 15: out.put("%s", r.lockOn == 2 ? "Automatic" : r.lockOn == 1 ? "Manual" : "Off (original)"); break;
    case 16: out.put("%s", r.lockOn == 0 ? "Needs Lock-On" : plainSwitch(r.charge)); break;
    case 19: out.put("%s", onOff(r.debugKeys)); break;
    case 20:
    case 21:
    case 38: {
        const int pct = id == 20 ? r.whistleRadiusPct : id == 21 ? r.throwSpeedPct : r.freeCamPadPct;
        out.put(pct == 100 ? "%d%%  (default)" : "%d%%", pct);
        break;
    }
    case 26: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.zibbiInvincible)); break;
    case 27: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.allFlowers)); break;
    case 30: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.unlockZones)); break;
    case 31: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.noDayAdvance)); break;
    case 32: out.put("%s", h ? "Off (Hard)" : plainSwitch(r.allOnions)); break;
    case 28:
    case 29: {
        const int v = id == 28 ? r.carrySpeedPct : r.naviSpeedPct;
        if (h)
            out.put("1x (Hard)");
        else if (v == 100)
            out.put("1x  (default)");
        else if (v % 100 == 0)
            out.put("%dx", v / 100);
        else
            out.put("%d.%dx", v / 100, (v % 100) / 10);
        break;
    }
    case 42: out.put("%s", r.carryCounterOrder ? "Carriers on top" : "Needed on top (original)"); break;
    case 43: out.put("%s", onOff(r.skipAllCutscenes)); break;
    default: {
        const std::int32_t* field = f1menu_game_switch_field(r, id);
        if (field) out.put("%s", plainSwitch(*field));
        break;
    }
    }
}

// ---- VR ----

constexpr float kSnapAngles[] = {15.0f, 22.5f, 30.0f, 45.0f, 60.0f, 90.0f};
constexpr float kSmoothTurns[] = {45.0f, 60.0f, 90.0f, 120.0f, 150.0f, 180.0f, 240.0f};
constexpr float kVignettes[] = {0.2f, 0.3f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};
constexpr float kWalkSpeeds[] = {0.3f, 0.4f, 0.5f, 0.55f, 0.65f, 0.8f, 1.0f};
constexpr float kWorldScales[] = {0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 2.0f};
constexpr float kThrowStrengths[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
constexpr float kThrowAssists[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kReaches[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
constexpr float kPunches[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
constexpr float kRenderResolutions[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f};
constexpr float kTabletopScales[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f};
constexpr float kTabletopTilts[] = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f};

pcvr::VrSettings defaults() {
    pcvr::VrSettings block;
    vr_page_default_settings(block);
    return block;
}

void stepRenderResolution(bool forward, bool up) {
    pcvr::VrSettings& v = copy().vr;
    const float old = v.supersample;
    v.supersample = nearestStep(kRenderResolutions, v.supersample, forward);
    f1menu_render_resolution_limit(old, up);
}

// Steps a VR setting row; false for an id without a setting.
bool changeVrSetting(int id, bool forward) {
    pcvr::VrSettings& v = copy().vr;
    switch (id) {
    case 0: flipInt(v.turnMode); break;
    case 1: v.snapAngleDeg = nearestStep(kSnapAngles, v.snapAngleDeg, forward); break;
    case 2: v.smoothTurnDegPerSec = nearestStep(kSmoothTurns, v.smoothTurnDegPerSec, forward); break;
    case 3: flipBool(v.vignette); break;
    case 4: v.vignetteStrength = nearestStep(kVignettes, v.vignetteStrength, forward); break;
    case 5: v.nearFade = std::clamp(v.nearFade + (forward ? 1 : -1), 0, 3); break;
    case 6: v.walkSpeed = nearestStep(kWalkSpeeds, v.walkSpeed, forward); break;
    case 7: flipInt(v.moveDirection); break;
    case 8: flipBool(v.seated); break;
    case 9: v.heightOffset = heightStep(v.heightOffset, forward); break;
    case 10: v.worldScale = nearestStep(kWorldScales, v.worldScale, forward); break;
    case 12: flipBool(v.leftHanded); break;
    case 13: flipInt(v.watchSide); break;
    case 14: v.hapticStrength = tenthsStep(v.hapticStrength, forward, 0.0f); break;
    case 15: flipBool(v.controlsCard); break;
    case 17: flipBool(v.instantStop); break;
    case 18: flipInt(v.locomotion); break;
    case 19: v.throwStrength = nearestStep(kThrowStrengths, v.throwStrength, forward); break;
    case 20: v.throwAssist = nearestStep(kThrowAssists, v.throwAssist, forward); break;
    case 21: v.reachScale = nearestStep(kReaches, v.reachScale, forward); break;
    case 22: v.punchSensitivity = nearestStep(kPunches, v.punchSensitivity, forward); break;
    case 23: flipBool(v.quickPluck); break;
    case 24: flipBool(v.zibbetNotice); break;
    case 25: flipBool(v.waveRecruit); break;
    case 26: flipBool(v.zibbetQuirks); break;
    case 28: flipBool(v.hideHud); break;
    case 29: flipBool(v.sunsetHaptics); break;
    case 30: v.streamView = ((std::clamp(v.streamView, 0, 2) + (forward ? 1 : 2)) % 3); break;
    case 31:
        for (bool* extra :
             {&v.zibbetNotice, &v.waveRecruit, &v.petUpClose, &v.zibbetQuirks, &v.sunsetHaptics, &v.easterEggs})
            *extra = forward;
        break;
    case 33: flipBool(v.enabled); break;
    case 36: v.oneHanded = std::clamp(v.oneHanded + (forward ? 1 : -1), 0, 2); break;
    case 41: flipInt(v.throwMode); break;
    case 42: flipInt(v.grabButtons); break;
    case 43: flipInt(v.handStyle); break;
    case 44: flipBool(v.showHands); break;
    case 47: v.gloveRollDeg = roundedStep(v.gloveRollDeg, 1.0f, forward, -45.0f, 45.0f); break;
    case 48: v.glovePitchDeg = roundedStep(v.glovePitchDeg, 1.0f, forward, -45.0f, 45.0f); break;
    case 49: v.gloveForwardCm = roundedStep(v.gloveForwardCm, 0.5f, forward, -5.0f, 5.0f); break;
    case 50: v.gloveUpCm = roundedStep(v.gloveUpCm, 0.5f, forward, -5.0f, 5.0f); break;
    case 51: v.quality = std::clamp((v.quality > 3 ? 1 : v.quality) + (forward ? 1 : -1), 0, 3); break;
    case 52: flipBool(v.wristRadar); break;
    case 53: flipInt(v.cutsceneMode); break;
    case 54: flipBool(v.petUpClose); break;
    case 55: flipBool(v.easterEggs); break;
    case 56: flipBool(v.helmet); break;
    case 57: v.helmetOpacity = tenthsStep(std::clamp(v.helmetOpacity, 0.1f, 1.0f), forward, 0.1f); break;
    case 58: flipBool(v.tips); break;
    case 59: flipBool(v.coop); break;
    case 60: flipBool(v.coopDesktopView); break;
    case 61: flipBool(v.spatialAudio); break;
    case 65: flipBool(v.micWhistle); break;
    case 66: v.micSensitivity = tenthsStep(v.micSensitivity, forward, 0.0f); break;
    case 67: flipBool(v.zibbetHearYou); break;
    case 68: flipBool(v.zibbetParrot); break;
    case 69: flipBool(v.handCamera); break;
    case 70: v.detailTextures = tenthsStep(std::clamp(v.detailTextures, 0.0f, 1.0f), forward, 0.0f); break;
    case 71: flipBool(v.playerShadow); break;
    case 72: flipInt(v.viewMode); break;
    case 73: v.tabletopScale = nearestStep(kTabletopScales, std::clamp(v.tabletopScale, 0.5f, 3.0f), forward); break;
    case 74: v.tabletopTilt = nearestStep(kTabletopTilts, std::clamp(v.tabletopTilt, 0.0f, 20.0f), forward); break;
    case 75: flipInt(v.skipHold); break;
    case 76: flipInt(v.radarTreasures); break;
    case 77: flipBool(v.caveLook); break;
    default: return false;
    }
    return true;
}

void percentWithDefault(ValueText& out, float value, float byDefault) {
    out.put(std::fabs(value - byDefault) < 0.001f ? "%d%%  (default)" : "%d%%", percentOf(value));
}

void micFeatureText(ValueText& out, bool on, MicFeature feature) {
    if (!on) {
        out.put("Off");
        return;
    }
    const bool offNow = !settings_tool_mode && !services().micFeatureStatus(feature).empty();
    out.put("%s", offNow ? "On (off now)" : "On");
}

void gloveAngleText(ValueText& out, float v) {
    if (std::fabs(v) < 0.001f)
        out.put("0 deg  (built-in)");
    else
        out.put("%+.0f deg", double(v));
}
void gloveCmText(ValueText& out, float v) {
    if (std::fabs(v) < 0.001f)
        out.put("0.0 cm  (built-in)");
    else
        out.put("%+.1f cm", double(v));
}

void experienceText(ValueText& out, const pcvr::VrSettings& v) {
    const bool others[] = {v.zibbetNotice, v.waveRecruit, v.petUpClose, v.zibbetQuirks, v.sunsetHaptics};
    const bool allOn = std::all_of(std::begin(others), std::end(others), [](bool b) { return b; });
    const bool allOff = std::none_of(std::begin(others), std::end(others), [](bool b) { return b; });
    if (v.easterEggs)
        out.put("%s", allOn ? "Expanded" : "Custom");
    else
        out.put("%s", allOff ? "Classic" : "Custom");
}

void vrText(int id, ValueText& out) {
    const pcvr::VrSettings& v = copy().vr;
    const pcvr::VrSettings d = defaults();
    switch (id) {
    case 0: out.put("%s", v.turnMode == 1 ? "Smooth" : "Snap"); break;
    case 1: out.put(v.snapAngleDeg == d.snapAngleDeg ? "%g deg  (default)" : "%g deg", double(v.snapAngleDeg)); break;
    case 2:
        out.put(v.smoothTurnDegPerSec == d.smoothTurnDegPerSec ? "%g deg/s  (default)" : "%g deg/s",
                double(v.smoothTurnDegPerSec));
        break;
    case 3: out.put("%s", onOff(v.vignette)); break;
    case 4: out.put("%d%%", percentOf(v.vignetteStrength)); break;
    case 5: {
        static constexpr const char* kFades[] = {"Off", "Light", "Normal", "Strong"};
        out.put("%s", v.nearFade >= 0 && v.nearFade <= 3 ? kFades[v.nearFade] : "Normal");
        break;
    }
    case 6: percentWithDefault(out, v.walkSpeed, d.walkSpeed); break;
    case 7: out.put("%s", v.moveDirection == 1 ? "Where the hand points" : "Where you look"); break;
    case 8: out.put("%s", v.seated ? "On" : "Off (standing)"); break;
    case 9: out.put("%+.2f m", double(v.heightOffset)); break;
    case 10: out.put(v.worldScale == 1.0f ? "%.2fx  (the captain)" : "%.2fx", double(v.worldScale)); break;
    case 12: out.put("%s", onOff(v.leftHanded)); break;
    case 13: out.put("%s", v.watchSide == 1 ? "Inside of the wrist" : "Back of the wrist"); break;
    case 14: out.put("%d%%", percentOf(v.hapticStrength)); break;
    case 15: out.put("%s", onOff(v.controlsCard)); break;
    case 17: out.put("%s", v.instantStop ? "Instant" : "Gliding (the game's)"); break;
    case 18: out.put("%s", v.locomotion == 1 ? "Teleport" : "Walk"); break;
    case 19: percentWithDefault(out, v.throwStrength, 1.0f); break;
    case 20:
        if (v.throwAssist < 0.001f)
            out.put("Off");
        else
            percentWithDefault(out, v.throwAssist, 0.5f);
        break;
    case 21: percentWithDefault(out, v.reachScale, 1.0f); break;
    case 22: percentWithDefault(out, v.punchSensitivity, 1.0f); break;
    case 23: out.put("%s", v.quickPluck ? "On" : "Off (reach down)"); break;
    case 24: out.put("%s", onOff(v.zibbetNotice)); break;
    case 25: out.put("%s", onOff(v.waveRecruit)); break;
    case 26: out.put("%s", onOff(v.zibbetQuirks)); break;
    case 29: out.put("%s", onOff(v.sunsetHaptics)); break;
    case 54: out.put("%s", onOff(v.petUpClose)); break;
    case 55: out.put("%s", onOff(v.easterEggs)); break;
    case 28: out.put("%s", v.hideHud ? "On (for footage)" : "Off"); break;
    case 30: {
        static constexpr const char* kViews[] = {"Headset Mirror", "Steady View", "Over the Shoulder"};
        out.put("%s", v.streamView >= 0 && v.streamView <= 2 ? kViews[v.streamView] : "Headset Mirror");
        break;
    }
    case 31: experienceText(out, v); break;
    case 33: out.put("%s", v.enabled ? "On" : "Off (from the next start)"); break;
    case 36:
        out.put("%s", v.oneHanded == 1 ? "Left controller" : v.oneHanded == 2 ? "Right controller" : "Off (both)");
        break;
    case 37:
        out.put(std::fabs(v.supersample - 1.0f) < 0.001f ? "%d%%  (recommended)" : "%d%%", percentOf(v.supersample));
        break;
    case 41: out.put("%s", v.throwMode == 1 ? "Quick Throw" : "Swing"); break;
    case 42: out.put("%s", v.grabButtons == 1 ? "Grips" : "Triggers"); break;
    case 43: out.put("%s", v.handStyle == 1 ? "Controllers" : "Kestor's Gloves"); break;
    case 44: out.put("%s", onOff(v.showHands)); break;
    case 47: gloveAngleText(out, v.gloveRollDeg); break;
    case 48: gloveAngleText(out, v.glovePitchDeg); break;
    case 49: gloveCmText(out, v.gloveForwardCm); break;
    case 50: gloveCmText(out, v.gloveUpCm); break;
    case 51: {
        static constexpr const char* kQualities[] = {"Auto", "High  (default)", "Medium", "Low"};
        out.put("%s", kQualities[v.quality >= 0 && v.quality <= 3 ? v.quality : 1]);
        break;
    }
    case 52: out.put("%s", onOff(v.wristRadar)); break;
    case 56: out.put("%s", onOff(v.helmet)); break;
    case 58: out.put("%s", onOff(v.tips)); break;
    case 59: out.put("%s", onOff(v.coop)); break;
    case 61: out.put("%s", onOff(v.spatialAudio)); break;
    case 69: out.put("%s", onOff(v.handCamera)); break;
    case 53: out.put("%s", v.cutsceneMode == 1 ? "Immersive" : "Theater Screen"); break;
    case 57: out.put("%d%%", percentOf(std::clamp(v.helmetOpacity, 0.1f, 1.0f))); break;
    case 60: out.put("%s", v.coopDesktopView ? "Your Friend's View" : "Mirror the Headset"); break;
    case 65: micFeatureText(out, v.micWhistle, MicFeature::Whistle); break;
    case 67: micFeatureText(out, v.zibbetHearYou, MicFeature::HearYou); break;
    case 68: micFeatureText(out, v.zibbetParrot, MicFeature::Parrot); break;
    case 66: out.put(v.micSensitivity == 0.5f ? "%d%%  (default)" : "%d%%", percentOf(v.micSensitivity)); break;
    case 70:
        if (v.detailTextures <= 0.0f)
            out.put("Off (original)");
        else
            percentWithDefault(out, v.detailTextures, 1.0f);
        break;
    case 71: out.put("%s", v.playerShadow ? "On" : "Off (the round shadow)"); break;
    case 72: out.put("%s", v.viewMode == 1 ? "Tabletop" : "First Person"); break;
    case 73: out.put("%.2gx", double(std::clamp(v.tabletopScale, 0.5f, 3.0f))); break;
    case 74: {
        const float tilt = std::clamp(v.tabletopTilt, 0.0f, 20.0f);
        if (tilt < 0.5f)
            out.put("Flat");
        else
            out.put("%.0f degrees", double(tilt));
        break;
    }
    case 75: {
        const std::string button = settings_tool_mode ? "" : services().skipButtonName();
        if (!button.empty())
            out.put(v.skipHold == 1 ? "Hold %s for 1 s" : "Tap %s", button.c_str());
        else
            out.put("%s", v.skipHold == 1 ? "Hold for 1 s" : "Tap");
        break;
    }
    case 76: out.put("%s", v.radarTreasures == 1 ? "With the Detector" : "Always"); break;
    case 77: out.put("%s", v.caveLook ? "On" : "Off (press A)"); break;
    default: out.text(f1menu_vr_action_text(id)); break;
    }
}

void changeVr(int id, int step, bool press) {
    const bool forward = step > 0 || press;
    if (f1menu_vr_action(id, step, press)) return;
    if (id == kVrRenderResolution) {
        stepRenderResolution(forward, forward);
    } else if (!changeVrSetting(id, forward)) {
        return;
    }
    if (!values().costlyStep) f1menu_apply_pending_vr();
}

// ---- bindings and the sub-pages ----

const std::int32_t* shownPadTable() { return values().gamepadPlayer == 1 ? copy().gp2 : copy().gp; }

std::string padName(int code) {
    const char* name = code >= 0 ? services().padControlName(code) : nullptr;
    return name && name[0] ? name : "None";
}

void bindingText(int tab, int row, ValueText& out) {
    const BindingWait& w = values().wait;
    const bool waitingHere = w.waiting && w.page == tab && w.row == row;
    if (tab == kPageKeyboard) {
        if (waitingHere) {
            out.put("%s", w.second ? "[2nd: press a key / Del: none]" : "[Press a key / Del: none]");
        } else if (copy().key2[row] != 0) {
            out.put("%s / %s", services().keyName(copy().key[row]), services().keyName(copy().key2[row]));
        } else {
            out.put("%s", services().keyName(copy().key[row]));
        }
        return;
    }
    if (waitingHere) {
        out.put("[Press a button...]");
        return;
    }
    const int code = shownPadTable()[row];
    if (code >= 0) {
        out.text(padName(code));
        return;
    }
    const char* byDefault = services().defaultPadControlName(row);
    out.put("%s", byDefault && byDefault[0] ? byDefault : "None");
}

void startWait(int page, int row, bool second) {
    values().wait = {true, page, row, second};
    f1menu_flow_state().captureRunning = true;
}

void changeBinding(int tab, int row, int step, bool press) {
    if (tab == kPageKeyboard) {
        if (press || step > 0) {
            startWait(tab, row, !press);
        } else if (step < 0) {
            copy().key[row] = services().defaultKey(row);
            copy().key2[row] = services().defaultSecondKey(row);
        }
        return;
    }
    std::int32_t* table = values().gamepadPlayer == 1 ? copy().gp2 : copy().gp;
    if (press)
        startWait(tab, row, false);
    else if (step != 0)
        table[row] = kPadNone;
}

void pageText(int tab, int row, ValueText& out) {
    MenuServices& s = services();
    switch (tab) {
    case kPageResolution: {
        const ResolutionEntry& e = f1menu_resolutions()[std::size_t(row)];
        char aspect[16];
        f1menu_aspect_name(e.width, e.height, aspect);
        const bool current = e.width == copy().windowWidth && e.height == copy().windowHeight;
        out.put("%s%s%s", aspect, e.desktop ? "  (native)" : e.scaled ? "  (window)" : "", current ? "  <" : "");
        break;
    }
    case kPageTexturePacks:
        if (row == 0) {
            out.put("%s", f1menu_pack_state().installing ? "Installing..." : "A: choose zip");
        } else {
            const std::string name = s.installedPacks()[std::size_t(row - 1)];
            out.put("%s", copy().texturePackEnabled && name == copy().texturePack ? "Active" : "");
        }
        break;
    case kPageHdModels:
        if (s.installRunning() && f1menu_hd_model_install_row() == row)
            out.put("Installing...");
        else
            out.put("%s", s.hdModelRowInstalled(row) ? "Installed" : "Not installed");
        break;
    default: bindingText(tab, row, out); break;
    }
}

void changePage(int tab, int row, int step, bool press) {
    switch (tab) {
    case kPageResolution:
        if (press) f1menu_pick_resolution(row);
        break;
    case kPageTexturePacks:
        if (press) settings_texture_pack_action(row, services().installedPacks());
        break;
    case kPageHdModels:
        if (press) f1menu_pick_hd_model(row);
        break;
    default: changeBinding(tab, row, step, press); break;
    }
}

bool isPage(int tab) { return tab >= kPageResolution && tab <= kPageGamepad; }

void rowText(const MenuRow& row, ValueText& out) {
    switch (row.kind) {
    case RowKind::Display: displayText(row.id, out); break;
    case RowKind::Input: inputText(row.id, out); break;
    case RowKind::Graphics: graphicsText(row.id, out); break;
    case RowKind::Game: gameText(row.id, out); break;
    case RowKind::Data: out.put("%s", f1menu_data_action_text(row.id)); break;
    case RowKind::KeyboardBindings:
    case RowKind::ControllerBindings: out.put("Open  >"); break;
    case RowKind::RecenterButton: {
        const int code = shownPadTable()[23];
        out.put("%s  >", code >= 0 ? padName(code).c_str() : "None");
        break;
    }
    case RowKind::Achievement:
        if (services().headsetActive()) out.put("%s", services().achievementUnlocked(row.id) ? "Unlocked" : "Not yet");
        break;
    case RowKind::Vr: vrText(row.id, out); break;
    }
}

void changeRow(int tab, const MenuRow& row, int step, bool press) {
    const bool forward = step > 0 || press;
    switch (row.kind) {
    case RowKind::Display: changeDisplay(row.id, forward); break;
    case RowKind::Input: changeInput(row.id, forward, press); break;
    case RowKind::Graphics:
        if (row.id != 10 && row.id != 11)
            f1menu_step_graphics_row(row.id, press ? RowStep::Accept : step < 0 ? RowStep::Left : RowStep::Right);
        break;
    case RowKind::Game:
        if (step != 0 || press) f1menu_step_option_row(row.id, step < 0, forward);
        break;
    case RowKind::Data:
        if (press) f1menu_data_action(row.id);
        break;
    case RowKind::Vr: changeVr(row.id, step, press); break;
    default: break;
    }
    (void)tab;
}

} // namespace

float f1menu_step_in_list(float current, const float* list, int count, bool left, bool right) {
    if (!list || count <= 0) return current;
    const int at = nearestIndex(list, count, current);
    if (left) return list[std::max(0, at - 1)];
    if (right) return list[std::min(count - 1, at + 1)];
    return list[at];
}

void vr_page_default_settings(pcvr::VrSettings& block) { block = settings_vr_load_defaults(); }

bool f1menu_costly_step() { return values().costlyStep; }
void f1menu_set_costly_step(bool on) { values().costlyStep = on; }
const BindingWait& f1menu_binding_wait() { return values().wait; }
void f1menu_binding_wait_end() {
    values().wait = BindingWait{};
    f1menu_flow_state().captureRunning = false;
}
void f1menu_set_gamepad_player(int player) { values().gamepadPlayer = player == 1 ? 1 : 0; }

void f1menu_row_value_text(int tab, int index, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    ValueText out(buffer, size);
    if (isPage(tab)) {
        if (index >= 0 && index < f1menu_row_count(tab)) pageText(tab, index, out);
        return;
    }
    if (const MenuRow* row = f1menu_row_at(tab, index)) rowText(*row, out);
}

std::string f1menu_row_value(int tab, int index) {
    char text[kValueTextBytes];
    f1menu_row_value_text(tab, index, text, sizeof text);
    return text;
}

void f1menu_row_change(int tab, int index, int step, RowPress press) {
    PcHostHeapScope heap; // the change's strings stay off the game's heaps
    const bool pressed = press == RowPress::Yes;
    if (isPage(tab)) {
        if (index >= 0 && index < f1menu_row_count(tab)) changePage(tab, index, step, pressed);
        return;
    }
    const MenuRow* row = f1menu_row_at(tab, index);
    if (!row || f1menu_row_lock_message(*row)) return;
    changeRow(tab, *row, step, pressed);
}
