// The scripted second player: the start-up hints that let SDL see only the
// test pad, the script reader, the pad and the frame step that plays the
// script in co-op play's own time.
#include "pc_port/coop/coop_script.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include <SDL.h>
#include "pc_port/coop/coop_log.h"

namespace {

constexpr unsigned kScriptVendor = 0x1209;
constexpr unsigned kScriptProduct = 0x9302;
constexpr const char* kScriptVariable = "BRIMWATER_COOP_P2_SCRIPT";
constexpr const char* kTestPadName = "Brimwater test pad (player 2)";
// Longer than kLongestStep on purpose of the playback: the clock gains at most 0.1 s a frame, so
// for times from 0 up a tap's press and its release 0.15 s later land in different frames. A
// shorter tap could be set and cleared before the pad is read.
constexpr double kTapSeconds = 0.15;
constexpr double kLongestStep = 0.1;
constexpr double kStatusEvery = 5.0;
// The longest capture name kept; the buffer has one more char for the terminator.
constexpr std::size_t kCaptureChars = 95;
constexpr int kPhysicalControllerStatus = 3;
// A trigger axis rests at its lowest value. 0 would be a trigger pulled half way.
constexpr Sint16 kReleasedTrigger = -32768;

struct ButtonName {
    const char* name;
    int button;
};
// Button 5 (guide) has no name: a script never presses it.
constexpr ButtonName kButtonNames[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"ls", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"rs", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

bool sdlJoysticksStarted() { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0; }
int sdlCount() { return SDL_NumJoysticks(); }
bool sdlIsVirtual(int index) { return SDL_JoystickIsVirtual(index) == SDL_TRUE; }
const char* sdlName(int index) { return SDL_JoystickNameForIndex(index); }
// The step asks SDL through this table, so a test can put in devices of its own without a real
// controller.
constexpr CoopScriptDevices kSdlDevices{sdlJoysticksStarted, sdlCount, sdlIsVirtual, sdlName};

// The harness's whole state, made once and shared by the start-up hints, the frame step and the
// test calls. The flags pathRead, parsed, padSetUp and rechecked each mark a step done once; off
// ends the harness until a test resets it.
struct CoopScript {
    std::string path;
    bool pathRead = false;
    bool parsed = false;
    bool off = false;
    bool padSetUp = false;
    bool rechecked = false;
    std::vector<CoopScriptEvent> events;
    std::size_t nextEvent = 0;
    SDL_Joystick* pad = nullptr;
    double clock = 0.0;
    // Negative until the first frame: there is no earlier reading to subtract yet.
    double lastClock = -1.0;
    bool clockStarted = false;
    double nextStatus = 0.0;
    char pendingCapture[kCaptureChars + 1] = {};
    CoopScriptDevices devices = kSdlDevices;
};

// The events are freed at exit, before the record itself goes (registered
// after it was made, so run before its destructor).
CoopScript& script() {
    static CoopScript s;
    [[maybe_unused]] static const bool freedAtExit = std::atexit(bw_coop_script_free) == 0;
    return s;
}

// ---- start-up ----

struct CoopScriptHints {
    // Runs while the program's globals are built, before SDL starts its joysticks, since these
    // hints choose what SDL opens. With the variable unset or empty SDL keeps its usual settings.
    CoopScriptHints() {
        const char* path = std::getenv(kScriptVariable);
        if (!path || !*path) return;
        char only[16];
        // Gives "0x1209/0x9302", 13 characters and the terminator, which fits the 16. The test pad
        // must carry the same pair or the filter would not name it.
        std::snprintf(only, sizeof only, "0x%04X/0x%04X", kScriptVendor, kScriptProduct);
        SDL_SetHintWithPriority("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", only, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", SDL_HINT_OVERRIDE);
        for (const char* hint : {"SDL_JOYSTICK_HIDAPI", "SDL_JOYSTICK_RAWINPUT", "SDL_JOYSTICK_WGI",
                                 "SDL_XINPUT_ENABLED", "SDL_DIRECTINPUT_ENABLED"})
            SDL_SetHintWithPriority(hint, "0", SDL_HINT_OVERRIDE);
        // Makes the record now, so its exit work is registered early and therefore runs late, exit
        // handlers running in reverse order.
        script();
    }
};
const CoopScriptHints g_coop_script_hints;

// ---- the script's lines ----

struct ScriptReader {
    std::vector<CoopScriptEvent> events;
    // The time set by the last "at" line. It is counted from the start of co-op play, not from the
    // line before, and holds for the following lines until another "at".
    double now = 0.0;
    int line = 0;

    void add(CoopScriptKind kind, float v1 = 0.0f, float v2 = 0.0f) {
        CoopScriptEvent e;
        e.time = now;
        e.kind = kind;
        e.value1 = v1;
        e.value2 = v2;
        events.push_back(std::move(e));
    }
    // Takes its own time instead of now, because a tap's release lies later than the line it comes
    // from.
    void addButton(double at, int button, bool pressed) {
        CoopScriptEvent e;
        e.time = at;
        e.kind = CoopScriptKind::button;
        e.button = button;
        e.pressed = pressed;
        events.push_back(std::move(e));
    }
    void addText(CoopScriptKind kind, std::string text) {
        // add() has just put the event at the end of the list, so back() is the one that gets the
        // text.
        add(kind);
        events.back().text = std::move(text);
    }
    int buttonOf(const std::string& name) const {
        for (const ButtonName& b : kButtonNames)
            if (name == b.name) return b.button;
        bw_coop_log("[VR coop] P2 script line %d: unknown button '%s'\n", line, name.c_str());
        return -1;
    }
    void readLine(std::string text);
};

// Missing numbers read as 0, and so do "nan" and "inf": a time that is not a
// number would leave the events without an order. What follows a command's
// own words is ignored.
double numberFrom(std::istringstream& words) {
    std::string word;
    if (!(words >> word)) return 0.0;
    // Text that is no number gives 0 as well, and trailing letters are dropped: "0.5x" reads as
    // 0.5.
    const double v = std::strtod(word.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

// The rest of the line after the command, its leading blank kept.
std::string restAfter(const std::string& text, const std::string& command) {
    // The search cannot fail and finds the command itself, as just blanks can stand before it.
    // "log hello" gives " hello"; the log line prints it straight after its colon, so the blank is
    // the separator.
    const std::size_t at = text.find(command);
    return text.substr(at + command.size());
}

void ScriptReader::readLine(std::string text) {
    // Counted before any return, so blank and comment lines keep the numbers in the log true to
    // the file.
    ++line;
    // A '#' cuts the line wherever it stands, in a log text too: "log wave #2" logs " wave ".
    if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    // The file is read in binary mode, so lines ending in CR LF still carry the CR here. Left in,
    // it would end up in a log text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    std::string command;
    if (!(words >> command)) return;
    if (command == "at") {
        // An earlier time than the last one is allowed; the sort after reading puts the events in
        // order.
        now = numberFrom(words);
    } else if (command == "stick" || command == "cstick" || command == "trigger") {
        // Two statements, not two arguments of add(): the order in which arguments are evaluated
        // is not fixed, and x and y could swap.
        const auto v1 = float(numberFrom(words));
        const auto v2 = float(numberFrom(words));
        add(command == "stick"    ? CoopScriptKind::leftStick
            : command == "cstick" ? CoopScriptKind::rightStick
                                  : CoopScriptKind::triggers,
            v1, v2);
    } else if (command == "press" || command == "release" || command == "tap") {
        std::string name;
        // One line may name several buttons. An unknown one is skipped and the rest still count.
        // "tap a b" at 2.0 makes four events: a at 2.0 and 2.15, b at 2.0 and 2.15.
        while (words >> name) {
            const int button = buttonOf(name);
            if (button < 0) continue;
            addButton(now, button, command != "release");
            if (command == "tap") addButton(now + kTapSeconds, button, false);
        }
    } else if (command == "log") {
        addText(CoopScriptKind::logLine, restAfter(text, command));
    } else if (command == "capture") {
        // The name ends at the first blank. Without a name the text stays empty, which
        // bw_coop_script_take_capture treats as nothing pending.
        std::string name;
        words >> name;
        addText(CoopScriptKind::capture, name);
    } else if (command == "unplug") {
        add(CoopScriptKind::unplug);
    } else if (command == "plugin") {
        add(CoopScriptKind::plugIn);
    } else {
        bw_coop_log("[VR coop] P2 script line %d: unknown command '%s'\n", line, command.c_str());
    }
}

// ---- the test pad ----

// A controller that is not one of SDL's virtual ones would take player 2's
// place: the scripted run stops before it can.
void stopOnPhysicalController(const CoopScriptDevices& devices) {
    const int count = devices.count();
    for (int i = 0; i < count; ++i) {
        if (devices.isVirtual(i)) continue;
        const char* name = devices.name(i);
        bw_coop_log(
            "[VR coop] P2 test pad: a physical controller is connected and not filtered (%s); this scripted run "
            "stops here so it never reaches it\n",
            name ? name : "?");
        // std::exit still runs the exit handlers, so the events are freed on this way out too.
        std::exit(kPhysicalControllerStatus);
    }
}

// Events that write to the pad or take it away need one. Log lines and captures play without it,
// and plugIn is what brings it back.
bool needsPad(CoopScriptKind kind) {
    return kind != CoopScriptKind::logLine && kind != CoopScriptKind::capture && kind != CoopScriptKind::plugIn;
}

void unplugPad(CoopScript& s) {
    // Read before the close, as the handle must not be used after it. The instance ID is the way
    // to find the device again: device indexes shift when joysticks come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(s.pad);
    SDL_JoystickClose(s.pad);
    s.pad = nullptr;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != id || !SDL_JoystickIsVirtual(i)) continue;
        SDL_JoystickDetachVirtual(i);
        // Detaching changes the device list, so the old count and indexes no longer hold.
        break;
    }
    bw_coop_log("[VR coop] P2 script: the pad unplugged (at %.1f s of co-op play)\n", s.clock);
}

void playEvent(CoopScript& s, const CoopScriptEvent& e) {
    // Dropped, not delayed: a button pressed while the pad is unplugged does not come up after the
    // next plugIn, and the event still counts as played.
    if (needsPad(e.kind) && !s.pad) return;
    switch (e.kind) {
    case CoopScriptKind::leftStick:
    case CoopScriptKind::rightStick: {
        // The left stick has axes 0 and 1, the right one 2 and 3, the triggers 4 and 5, in the
        // order of SDL's controller axes.
        const int axis = e.kind == CoopScriptKind::leftStick ? 0 : 2;
        SDL_JoystickSetVirtualAxis(s.pad, axis, Sint16(bw_coop_script_stick_axis(e.value1)));
        // SDL's stick y grows downwards. "stick 0 1" sends 0 to axis 0 and -32767 to axis 1.
        SDL_JoystickSetVirtualAxis(s.pad, axis + 1, Sint16(bw_coop_script_stick_axis(-e.value2)));
        break;
    }
    case CoopScriptKind::triggers:
        SDL_JoystickSetVirtualAxis(s.pad, 4, Sint16(bw_coop_script_trigger_axis(e.value1)));
        SDL_JoystickSetVirtualAxis(s.pad, 5, Sint16(bw_coop_script_trigger_axis(e.value2)));
        break;
    case CoopScriptKind::button: SDL_JoystickSetVirtualButton(s.pad, e.button, e.pressed ? 1 : 0); break;
    case CoopScriptKind::logLine:
        bw_coop_log("[VR coop] P2 script:%s (at %.1f s of co-op play)\n", e.text.c_str(), s.clock);
        break;
    case CoopScriptKind::capture:
        // One name waits at a time: a further capture before the window has taken this one
        // replaces it.
        std::snprintf(s.pendingCapture, sizeof s.pendingCapture, "%s", e.text.c_str());
        bw_coop_log("[VR coop] P2 script: capture %s\n", e.text.c_str());
        break;
    case CoopScriptKind::unplug: unplugPad(s); break;
    case CoopScriptKind::plugIn:
        // With a pad still attached the event keeps it, so the harness does not hold two.
        if (!s.pad) s.pad = bw_coop_attach_test_pad();
        bw_coop_log("[VR coop] P2 script: the pad plugged in again (at %.1f s of co-op play)\n", s.clock);
        break;
    }
}

// The pad as the game reads it, every five seconds once the script is done.
void logPadStatus(const CoopScript& s) {
    // This finds a controller that is already open and does not open one itself, so null means
    // that the game has not taken the pad.
    SDL_GameController* seen = s.pad ? SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(s.pad)) : nullptr;
    if (!seen) {
        // Values outside the range of an axis or a button, in the same line format as below, so
        // they cannot be mistaken for a reading.
        bw_coop_log("[VR coop] P2 pad at %.1f s: left stick %d %d, A %d (%s)\n", s.clock, -99999, -99999, -1,
                    "not opened");
        return;
    }
    bw_coop_log("[VR coop] P2 pad at %.1f s: left stick %d %d, A %d (%s)\n", s.clock,
                int(SDL_GameControllerGetAxis(seen, SDL_CONTROLLER_AXIS_LEFTX)),
                int(SDL_GameControllerGetAxis(seen, SDL_CONTROLLER_AXIS_LEFTY)),
                int(SDL_GameControllerGetButton(seen, SDL_CONTROLLER_BUTTON_A)), "opened by the game");
}

// ---- the frame step's parts ----

const std::string& scriptPath(CoopScript& s) {
    if (!s.pathRead) {
        // The environment is asked once. bw_coop_script_reset_for_test sets this flag as well, so
        // that the path it was given stands.
        s.pathRead = true;
        const char* path = std::getenv(kScriptVariable);
        s.path = path ? path : "";
    }
    return s.path;
}

// False until the pad is there (or the harness went off).
bool setUpPad(CoopScript& s) {
    if (s.padSetUp) return true;
    // Tried again next frame. The script's clock does not move meanwhile, so no event is lost to a
    // late start.
    if (!s.devices.joysticksStarted()) return false;
    // Set before the attempt: a pad that SDL refuses turns the harness off instead of being tried
    // again each frame.
    s.padSetUp = true;
    stopOnPhysicalController(s.devices);
    s.pad = bw_coop_attach_test_pad();
    if (!s.pad) s.off = true;
    return !s.off;
}

void stepClock(CoopScript& s, bool coopPlay, double clock) {
    // A step from 10.00 to 10.02 counts 0.02 s; a load from 10 to 12 counts 0.1 s, and a clock
    // that went back counts 0. A long stall thus cannot make many events due at once.
    const double dt = s.lastClock < 0.0 ? 0.0 : std::clamp(clock - s.lastClock, 0.0, kLongestStep);
    // Kept up outside co-op play too. Otherwise the first frame after a pause would count part of
    // the pause.
    s.lastClock = clock;
    if (!coopPlay) return;
    if (!s.clockStarted) {
        s.clockStarted = true;
        bw_coop_log("[VR coop] P2 script: co-op play begins: the script's clock starts\n");
    }
    s.clock += dt;
}

void playDueEvents(CoopScript& s) {
    if (!s.clockStarted) return;
    // Plays everything that has come due, in order, so events closer together than a frame are not
    // put off to later frames.
    while (s.nextEvent < s.events.size() && s.events[s.nextEvent].time <= s.clock) {
        playEvent(s, s.events[s.nextEvent]);
        ++s.nextEvent;
    }
    // The first status comes as soon as the last event has played, then each at least five seconds
    // of script time later: 12.3, then 17.3 or just after.
    if (s.nextEvent < s.events.size() || s.clock < s.nextStatus) return;
    s.nextStatus = s.clock + kStatusEvery;
    logPadStatus(s);
}

} // namespace

// Both ends are 32767 from the centre, so left and right are equal: 0.5 gives 16384 and -0.5 gives
// -16384. The range is cut before the rounding, so large script numbers cannot overflow the 16-bit
// axis.
int bw_coop_script_stick_axis(float v) {
    if (v >= 1.0f) return 32767;
    if (v <= -1.0f) return -32767;
    return int(std::lroundf(v * 32767.0f));
}

// Spreads 0 to 1 over the axis's full range, from released to fully pulled: 0.25 becomes 16384 -
// 32768 = -16384.
int bw_coop_script_trigger_axis(float v) {
    if (v >= 1.0f) return 32767;
    if (v <= 0.0f) return -32768;
    // Rounded before the offset: half way sends 0.
    return int(std::lroundf(v * 65535.0f)) - 32768;
}

std::vector<CoopScriptEvent> bw_coop_script_parse(std::string_view text) {
    ScriptReader reader;
    std::size_t from = 0;
    // With "<=" the text after a last newline is read as one empty line, which adds nothing. The
    // min below stands in for npos when the last line has no newline.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        reader.readLine(std::string(text.substr(from, end - from)));
        from = end + 1;
    }
    // Needed even when the "at" times only rise: a tap writes its release right after its press,
    // ahead of events that are due sooner. Being stable, it keeps a release and a press at the
    // same time in the order written.
    std::stable_sort(reader.events.begin(), reader.events.end(),
                     [](const CoopScriptEvent& a, const CoopScriptEvent& b) { return a.time < b.time; });
    // A member of a local is not moved by a plain return; without std::move the list would be
    // copied.
    return std::move(reader.events);
}

bool bw_coop_script_load(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        bw_coop_log("[VR coop] P2 script %s: cannot open\n", path);
        return false;
    }
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CoopScript& s = script();
    s.events = bw_coop_script_parse(text);
    // Starts the new list from its first event. The clock is left as it is.
    s.nextEvent = 0;
    bw_coop_log("[VR coop] P2 script %s: %zu events\n", path, s.events.size());
    return true;
}

void bw_coop_script_frame(bool coopPlay, double clock) {
    CoopScript& s = script();
    if (s.off || scriptPath(s).empty()) return;
    if (!s.parsed) {
        // Set before loading, so a file that cannot be opened is logged once and not in every
        // frame.
        s.parsed = true;
        if (!bw_coop_script_load(s.path.c_str())) {
            s.off = true;
            return;
        }
    }
    if (!setUpPad(s)) return;
    // A second look, once, after the test pad is attached. The pad itself is virtual and passes.
    if (!s.rechecked) {
        s.rechecked = true;
        stopOnPhysicalController(s.devices);
    }
    // The clock goes first, so events that come due with this frame's step play in this frame.
    stepClock(s, coopPlay, clock);
    playDueEvents(s);
}

bool bw_coop_script_take_capture(char* buffer, std::size_t size) {
    CoopScript& s = script();
    // A null or empty buffer leaves the name pending for a later call.
    if (!s.pendingCapture[0] || !buffer || size == 0) return false;
    std::snprintf(buffer, size, "%s", s.pendingCapture);
    s.pendingCapture[0] = '\0';
    return true;
}

SDL_Joystick* bw_coop_attach_test_pad() {
    SDL_VirtualJoystickDesc desc;
    // Zeroes the fields not set below, the optional callbacks among them.
    SDL_memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.nhats = 0;
    desc.vendor_id = kScriptVendor;
    desc.product_id = kScriptProduct;
    // One bit for each of the 15 buttons, 0 to 14, and below one for each of the 6 axes. The
    // counts and masks must change together.
    desc.button_mask = 0x7fff;
    desc.axis_mask = 0x3f;
    desc.name = kTestPadName;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        bw_coop_log("[VR coop] P2 test pad: SDL_JoystickAttachVirtualEx failed: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    if (!pad) {
        bw_coop_log("[VR coop] P2 test pad: cannot open the virtual joystick: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_JoystickSetVirtualAxis(pad, 4, kReleasedTrigger);
    SDL_JoystickSetVirtualAxis(pad, 5, kReleasedTrigger);
    bw_coop_log("[VR coop] P2 test pad: attached (device %d, game controller %s)\n", index,
                SDL_IsGameController(index) ? "yes" : "NO");
    return pad;
}

void bw_coop_script_free() {
    CoopScript& s = script();
    s.events.clear();
    // clear() alone would keep the storage.
    s.events.shrink_to_fit();
    s.nextEvent = 0;
}

void bw_coop_script_set_devices(const CoopScriptDevices& devices) { script().devices = devices; }

void bw_coop_script_reset_for_test(const char* scriptPath) {
    CoopScript& s = script();
    // Closed before the record is overwritten, or the handle would be lost.
    if (s.pad) SDL_JoystickClose(s.pad);
    // The device calls outlast the reset, so a test may set them before or after it.
    const CoopScriptDevices devices = s.devices;
    s = CoopScript{};
    s.devices = devices;
    s.pathRead = true;
    s.path = scriptPath ? scriptPath : "";
}

double bw_coop_script_clock() { return script().clock; }
// The index of the next event is also the number gone through, with those dropped for want of a
// pad included.
std::size_t bw_coop_script_played() { return script().nextEvent; }
SDL_Joystick* bw_coop_script_pad() { return script().pad; }
