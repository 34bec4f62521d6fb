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
#include "pc_port/settings/menu/menu_values_local.h"

using namespace menu_values;

namespace menu_values {

// Built on first use, so it is ready whatever order the program's static objects start in.
ValuesState& values() {
    static ValuesState state;
    return state;
}

} // namespace menu_values

namespace {

// ---- display ----

constexpr std::int32_t kDisplayModes[] = {0, 1, 2};
// These values index kAspects in displayText, so a new mode needs a name there and a wider range
// check.
constexpr std::int32_t kAspectModes[] = {0, 1, 2, 3, 4};
constexpr std::int32_t kFpsModes[] = {0, 1, 2, 3};
// The first entry is the one displayText shows as "Auto (native)"; the others are shown as plain
// factors.
constexpr float kRenderScales[] = {0.6666667f, 0.5f, 1.0f, 1.5f, 2.0f};
// Zero stands for Auto; displayText shows it so.
constexpr double kRefreshRates[] = {0.0, 60.0, 120.0, 144.0, 165.0, 240.0};

// Fullscreen takes the entries not marked `scaled`, whatever the desktop's size. In a window the
// entry must fit the desktop, and while that size is unknown (zero) no entry is refused.
bool sizeAllowed(const ResolutionEntry& e, int desktopW, int desktopH) {
    if (copy().displayMode == 1) return !e.scaled;
    if (desktopW <= 0 || desktopH <= 0) return true;
    return e.width <= desktopW && e.height <= desktopH;
}

void stepResolution(bool forward) {
    // Borderless shows the desktop's size, so the stored window size is left alone.
    if (copy().displayMode == 2) return;
    const auto& list = f1menu_resolutions();
    const int n = int(list.size());
    if (n == 0) return;
    int dw = 0, dh = 0;
    f1menu_desktop_size(&dw, &dh);
    int at = f1menu_resolution_index();
    // At most one round of the list, so a list without an allowed size ends with nothing changed.
    for (int tries = 0; tries < n; ++tries) {
        // The second modulo wraps a step back: with n = 5, going back from 0 gives -1, then 4.
        at = ((at + (forward ? 1 : -1)) % n + n) % n;
        if (!sizeAllowed(list[std::size_t(at)], dw, dh)) continue;
        // The record and the list position change together; the next step starts from that
        // position.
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
        // Compared with a tolerance, because a stored scale need not equal the table's float
        // exactly.
        r.renderScale = cycle(
            kRenderScales, [&](float v) { return std::fabs(v - r.renderScale) <= 0.01f; }, forward);
        break;
    case 4:
        // Half a hertz of tolerance lets a stored 59.94 count as the 60 entry.
        r.refreshRate = cycle(
            kRefreshRates, [&](double v) { return std::fabs(v - r.refreshRate) <= 0.5; }, forward);
        break;
    case 5: r.vsync = !r.vsync; break;
    case 6:
        r.fpsMode = cycle(
            kFpsModes, [&](int v) { return v == r.fpsMode; }, forward);
        break;
    // Leaves before the live push below, so an unknown row neither applies the display nor starts
    // the question.
    default: return;
    }
    // Rows 0 to 5 alter the display itself, so the new state is applied first and the question
    // whether to keep it starts after that. The frame rate row (6) needs neither.
    if (id <= 5 && pushesLive()) {
        settings_apply_display();
        f1menu_start_keep_prompt(services().nowMs());
    }
}

std::string sizeText(int width, int height) {
    char aspect[16];
    f1menu_aspect_name(width, height, aspect);
    int dw = 0, dh = 0;
    // "(native)" needs a known desktop size and a match in both width and height.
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
        // The range check guards the array: a stored mode outside 0..4 reads as Auto.
        out.put("%s", r.aspectRatioMode >= 0 && r.aspectRatioMode <= 4 ? kAspects[r.aspectRatioMode] : "Auto");
        break;
    }
    case 3:
        // The same tolerance as in changeDisplay, so the scale that matches the first entry there
        // is also the one named Auto here.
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
        // Mode 0 and unknown modes share the default text.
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
    // One step is 0.1 and stops at the ends without wrapping: 1.0 goes to 1.1, while 5.0 stays at
    // 5.0.
    const auto tenth = [&](float& v) { v = std::clamp(v + (forward ? 0.1f : -0.1f), 0.1f, 5.0f); };
    switch (id) {
    case 0: tenth(r.mouseSensitivity); break;
    // Steps of 4 held to 0..127: from 124 a step up gives 127, and a step back from there gives
    // 123, not 124.
    case 1: r.stickDeadZone = std::clamp(r.stickDeadZone + (forward ? 4 : -4), 0, 127); break;
    // Flips both axis bits whichever way the row is stepped: 0 becomes 3, but a stored 1 (X alone)
    // becomes 2 (Y alone).
    case 2: r.stickInvert ^= 3; break;
    case 3: r.cStickInvert ^= 3; break;
    case 4: flipInt(r.gyroEnabled); break;
    case 5: tenth(r.gyroSensitivity); break;
    // The gyro row visits all four combinations and wraps both ways: a step back from 0 gives 3.
    case 6: r.gyroInvert = ((r.gyroInvert + (forward ? 1 : -1)) % 4 + 4) % 4; break;
    case 7:
        // Left and right do nothing here; calibration starts on a press.
        if (press) services().startGyroCalibration();
        break;
    default: break;
    }
}

// Bit 0 inverts X and bit 1 inverts Y, so 2 reads "NorX / InvY".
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
    // The switch can be on without a sensor, and the text then says so.
    case 4: out.put("%s", !r.gyroEnabled ? "Off" : services().gyroPresent() ? "On" : "On (no sensor)"); break;
    case 5: out.put("%.2f", double(r.gyroSensitivity)); break;
    case 6: out.text(invertText(r.gyroInvert)); break;
    case 7: {
        float left = 0.0f;
        // `left` is used just when the call reports a running calibration; otherwise the row shows
        // how to start one, or that there is no sensor.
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
    // A stored level outside 0..3 falls back to the first name, which keeps the lookup inside both
    // four-entry tables.
    const auto level = [](int v, const char* const* names) { return names[v >= 0 && v <= 3 ? v : 0]; };
    // While grading is off, the gamma, brightness and saturation rows show "--"; their stored
    // values are not touched and show again once it is on.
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
        // The neutral mark needs an exact match: a gamma of 1.004 prints as 1.00 without it.
        if (!graded)
            out.put("--");
        else
            out.put(r.gamma == 1.0f ? "%.2f  (neutral)" : "%.2f", double(r.gamma));
        break;
    case 8:
        // The format prints the sign, so the neutral value reads "+0.00  (neutral)".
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
        // A pack's name shows when packs are on and one is chosen; otherwise the row counts the
        // installed ones.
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
    // In Hard mode several rows show the mode's fixed value in place of the player's. This changes
    // the text alone; the record keeps what was stored.
    const bool h = hard();
    switch (id) {
    case 0: out.put("%s", r.controlMode ? "Mouse Cursor" : "Classic (original)"); break;
    case 3: out.put("%s", r.mouseWheelAction ? "Camera Zoom" : "Zibbet Colour"); break;
    // Hard comes first, then the default of 100. Above 200 a warning is added, so 250 reads "250
    // (may cost performance)".
    case 4:
        if (h)
            out.put("%d (Hard)", 80);
        else if (r.zibbiLimit == 100)
            out.put("100  (default)");
        else
            out.put(r.zibbiLimit <= 200 ? "%d" : "%d  (may cost performance)", r.zibbiLimit);
        break;
    // The order decides: Hard beats Infinite, and Infinite beats the stored length, where 0 stands
    // for the default of 13 minutes. Row 13 shows the same `infiniteDay` field.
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
        // A negative percentage is a special value and must be tested before the number is
        // printed: it means Infinite on row 11 and Insta Kill on row 12.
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
    // Charge depends on lock-on: with lock-on off, the row names that need whatever the stored
    // switch says.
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
        // Percent shown as a factor with one decimal, cut and not rounded: 300 reads "3x", 250
        // reads "2.5x" and 225 reads "2.2x".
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
        // Plain switches need no case of their own; their field is looked up by id. An id without
        // a field leaves the text empty.
        const std::int32_t* field = f1menu_game_switch_field(r, id);
        if (field) out.put("%s", plainSwitch(*field));
        break;
    }
    }
}

// ---- bindings and the sub-pages ----

const std::int32_t* shownPadTable() { return values().gamepadPlayer == 1 ? copy().gp2 : copy().gp; }

// A negative code has no control, so the name is not asked for; a null or empty name also reads
// "None".
std::string padName(int code) {
    const char* name = code >= 0 ? services().padControlName(code) : nullptr;
    return name && name[0] ? name : "None";
}

void bindingText(int tab, int row, ValueText& out) {
    const BindingWait& w = values().wait;
    // Page and row must both match, so the prompt shows on the one row that is being bound.
    const bool waitingHere = w.waiting && w.page == tab && w.row == row;
    if (tab == kPageKeyboard) {
        if (waitingHere) {
            // `second` tells which of the row's two keys is being captured.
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
    // A negative code means the row has no binding of its own, so the control it falls back to is
    // shown, or "None" without one.
    const int code = shownPadTable()[row];
    if (code >= 0) {
        out.text(padName(code));
        return;
    }
    const char* byDefault = services().defaultPadControlName(row);
    out.put("%s", byDefault && byDefault[0] ? byDefault : "None");
}

void startWait(int page, int row, bool second) {
    // The wait and `captureRunning` are set together, and f1menu_binding_wait_end clears them
    // together. Changing one alone would leave the flow and the rows disagreeing about a running
    // capture.
    values().wait = {true, page, row, second};
    f1menu_flow_state().captureRunning = true;
}

void changeBinding(int tab, int row, int step, bool press) {
    if (tab == kPageKeyboard) {
        // On a keyboard row a press captures the first key, a step right captures the second, and
        // a step left puts both defaults back.
        if (press || step > 0) {
            startWait(tab, row, !press);
        } else if (step < 0) {
            copy().key[row] = services().defaultKey(row);
            copy().key2[row] = services().defaultSecondKey(row);
        }
        return;
    }
    // The same choice of table as shownPadTable, so the edit lands on the bindings being shown. A
    // press captures a control, and a step either way clears the binding.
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
        // The row is not checked here; f1menu_row_value_text has already held it below the page's
        // row count.
        const ResolutionEntry& e = f1menu_resolutions()[std::size_t(row)];
        char aspect[16];
        f1menu_aspect_name(e.width, e.height, aspect);
        // Compares sizes and not list positions, so the mark follows the record however the size
        // was chosen.
        const bool current = e.width == copy().windowWidth && e.height == copy().windowHeight;
        out.put("%s%s%s", aspect, e.desktop ? "  (native)" : e.scaled ? "  (window)" : "", current ? "  <" : "");
        break;
    }
    case kPageTexturePacks:
        // Row 0 is the entry that picks a zip, so row 1 is pack 0 of the installed list.
        if (row == 0) {
            out.put("%s", f1menu_pack_state().installing ? "Installing..." : "A: choose zip");
        } else {
            // The list comes back by value, so the name has to be copied: a reference into it
            // would dangle after this line.
            const std::string name = s.installedPacks()[std::size_t(row - 1)];
            out.put("%s", copy().texturePackEnabled && name == copy().texturePack ? "Active" : "");
        }
        break;
    case kPageHdModels:
        // One install can run while many rows show, so the row's number is compared too.
        if (s.installRunning() && f1menu_hd_model_install_row() == row)
            out.put("Installing...");
        else
            out.put("%s", s.hdModelRowInstalled(row) ? "Installed" : "Not installed");
        break;
    default: bindingText(tab, row, out); break;
    }
}

// The first three pages act on a press and ignore left and right; the binding pages handle both
// themselves.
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

// Relies on the page numbers running without a gap from the resolution page to the gamepad page,
// with no ordinary tab between them.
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
        // The temporary string from padName lives until the whole call has returned, so its
        // pointer is good for the formatting.
        out.put("%s  >", code >= 0 ? padName(code).c_str() : "None");
        break;
    }
    case RowKind::Achievement:
        // Outside the headset the row has no value text.
        if (services().headsetActive()) out.put("%s", services().achievementUnlocked(row.id) ? "Unlocked" : "Not yet");
        break;
    case RowKind::Vr: vrText(row.id, out); break;
    }
}

void changeRow(int tab, const MenuRow& row, int step, bool press) {
    // A press counts as a step forward, so Accept moves through a list as Right does. Display rows
    // read everything else as a step back, so call this with a nonzero step or a press.
    const bool forward = step > 0 || press;
    switch (row.kind) {
    case RowKind::Display: changeDisplay(row.id, forward); break;
    case RowKind::Input: changeInput(row.id, forward, press); break;
    case RowKind::Graphics:
        // Rows 10 and 11 are left out: they lead to the texture packs and the HD models and have
        // no value to step. On the others a press wins over the step.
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
    // Binding, recenter and achievement rows hold no value that could be changed here.
    default: break;
    }
    (void)tab;
}

} // namespace

// Moves from the entry that nearestIndex picks and stops at the ends: in a list of four, Right
// from index 3 stays at 3. Left wins when both are set, and with neither the value becomes the
// picked entry. A missing or empty list returns `current` unchanged.
float f1menu_step_in_list(float current, const float* list, int count, bool left, bool right) {
    if (!list || count <= 0) return current;
    const int at = nearestIndex(list, count, current);
    if (left) return list[std::max(0, at - 1)];
    if (right) return list[std::min(count - 1, at + 1)];
    return list[at];
}

// Replaces the whole block, so changes made to it before the call are lost.
void vr_page_default_settings(pcvr::VrSettings& block) { block = settings_vr_load_defaults(); }

bool f1menu_costly_step() { return values().costlyStep; }
void f1menu_set_costly_step(bool on) { values().costlyStep = on; }
const BindingWait& f1menu_binding_wait() { return values().wait; }
void f1menu_binding_wait_end() {
    // The counterpart of startWait; a fresh BindingWait also drops the page and row, so no row
    // shows the prompt.
    values().wait = BindingWait{};
    f1menu_flow_state().captureRunning = false;
}
// Anything but 1 selects the first player's table.
void f1menu_set_gamepad_player(int player) { values().gamepadPlayer = player == 1 ? 1 : 0; }

void f1menu_row_value_text(int tab, int index, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    // Ended before the row is looked up, so a bad index or a row without text gives an empty
    // string and not old bytes.
    buffer[0] = 0;
    ValueText out(buffer, size);
    if (isPage(tab)) {
        // This check is what lets pageText index its lists directly.
        if (index >= 0 && index < f1menu_row_count(tab)) pageText(tab, index, out);
        return;
    }
    if (const MenuRow* row = f1menu_row_at(tab, index)) rowText(*row, out);
}

// Goes through the buffer form, so both callers see the same text.
std::string f1menu_row_value(int tab, int index) {
    char text[kValueTextBytes];
    f1menu_row_value_text(tab, index, text, sizeof text);
    return text;
}

void f1menu_row_change(int tab, int index, int step, RowPress press) {
    // Stays first, so that it covers everything the change builds below.
    PcHostHeapScope heap; // the change's strings stay off the game's heaps
    const bool pressed = press == RowPress::Yes;
    if (isPage(tab)) {
        // Rows of the sub-pages have no MenuRow, so the lock check below does not apply to them.
        if (index >= 0 && index < f1menu_row_count(tab)) changePage(tab, index, step, pressed);
        return;
    }
    const MenuRow* row = f1menu_row_at(tab, index);
    // A row with a lock message ignores the change, though its value text can still be read.
    if (!row || f1menu_row_lock_message(*row)) return;
    changeRow(tab, *row, step, pressed);
}
