// Screen button chips. The registry is keyed by the texture header's
// address, which the 2D library reuses when it frees and loads pictures, so
// every entry keeps a digest of the texture it named: a header that now holds
// another texture draws unchanged.
#include "pc_port/watch/watch_chips.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "QSystem/Q2D/hooks/watch.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/coop_target.h"

namespace {

constexpr PcEnvValue kPictureLog("BRIMWATER_TEST_Q2D_LOG");
constexpr PcEnvSwitch kChipCapture("BRIMWATER_TEST_CHIP_CAPTURE", PcEnvRule::Present);

// The registry is emptied when a new name arrives while it holds more than this, so it peaks at
// 4096 entries. After that, a picture gets a chip again only once bw_watch_replace_button_picture
// has registered it anew.
constexpr size_t kRegistryLimit = 4095;
constexpr size_t kChipLimit = 128;
constexpr size_t kPaneLimit = 16;
constexpr int kUnnamedLogLimit = 40;
constexpr size_t kHashedBytesLimit = 8192;
constexpr int32_t kArtTrigger = 5;
constexpr int32_t kArtLabel = 1;
constexpr int32_t kArtGrip = 4;
// Added to an art kind to mark that the control is pressed, so one number carries both: a trigger
// press is 256 + 5 = 261. Art kinds must stay below 256 for the two parts to remain apart.
constexpr int32_t kPressMark = 256;
// A value of ButtonControlNames::artKind, not a chip kind; stick_kind turns it into chip kind 3.
constexpr int32_t kWandArt = 2;
// Indexed by the numeric value of a ChipType, as is ChipsState::captures, so the order of the
// letters has to follow the enum and both hold eleven entries.
constexpr char kCaptureLetters[] = "ablrsptcxyz";

// What is known of one texture header address. With the picture log on, pictures that are no
// buttons are kept too, with type None and hash 0, so that their names can be printed.
struct PictureEntry {
    std::string name;
    ChipType type = ChipType::None;
    uint32_t hash = 0;
    bool logged = false;
};

struct PaneRect {
    float x0, y0, x1, y1;
};

struct ChipCapture {
    int count = 0;
    double firstSeen = 0.0;
};

struct ChipsState {
    std::mutex lock; // the registry is filled on the loader thread too
    std::unordered_map<const void*, PictureEntry> registry;
    int unnamedLogged = 0;
    // Main thread only from here on.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> chipPixels;
    // Each entry's data points into a buffer owned by chipPixels, so the two lists are filled and
    // cleared together. Adding an entry can move the others, so a WatchChip pointer holds only
    // until the next chip is painted; the pixel data itself stays put.
    std::vector<WatchChip> chips;
    // All ones means that no frame has been seen yet, so the first real frame number differs and
    // starts a new pane list.
    uint64_t paneFrame = ~uint64_t{0};
    std::vector<PaneRect> panes;
    ChipCapture captures[11];
    uint64_t captureFrame = ~uint64_t{0};
    WatchChipCalls calls{};
};

bool noSecondPlayer() { return false; }

constexpr WatchChipCalls kDefaultCalls{bw_render_coop_target_bound, noSecondPlayer};

// The state is made on first use, inside a host heap scope, and is never deleted, so references to
// it stay good until the process ends.
ChipsState& chipsState() {
    static ChipsState* s = [] {
        const PcHostHeapScope host_heap;
        auto* made = new ChipsState;
        made->calls = kDefaultCalls;
        return made;
    }();
    return *s;
}

// The transparent texture that hides the line under an L or R chip.
alignas(32) const uint8_t kTransparent[64] = {};

struct PictureNames {
    const char* file;
    ChipType type;
};
constexpr PictureNames kButtonPictures[] = {
    {"ia4_abtn.bti", ChipType::A},
    {"a_btn.bti", ChipType::A},
    {"ia4_bbtn.bti", ChipType::B},
    {"b_btn.bti", ChipType::B},
    {"l_btn.bti", ChipType::L},
    {"r_btn.bti", ChipType::R},
    {"s_menu_3d_stick.bti", ChipType::Stick},
    {"3d_btn.bti", ChipType::Stick},
    {"st_btn.bti", ChipType::Start},
    {"t_btn.bti", ChipType::StickToo},
    {"s_menu_c_stick.bti", ChipType::CStick},
    {"c_btn.bti", ChipType::CStick},
    {"x_btn.bti", ChipType::X},
    {"y_btn.bti", ChipType::Y},
    {"z_btn.bti", ChipType::Z},
    {"line2.bti", ChipType::LineUnderLR},
};

// Cuts at the last slash of either kind: "menu/z_btn.bti" gives "z_btn.bti", and a path without a
// slash comes back whole. The result points into the caller's string.
const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

// Zero is silent, any other level prints a line for the pictures drawn, and a level above 1 also
// writes their pixels out through bw_watch_capture_picture.
long picture_log_level() { return kPictureLog.integer(0); }

// The console texture header: big-endian unless already turned to host order.
struct TextureInfo {
    uint32_t format = 0, width = 0, height = 0;
    const uint8_t* data = nullptr;
};

// Reads a field of up to four bytes. Big-endian bytes are shifted in one at a time, so 01 00 gives
// 256; host-order bytes are copied over the low end of a zeroed value, which relies on a
// little-endian host.
uint32_t read_field(const uint8_t* p, int bytes, bool host) {
    uint32_t v = 0;
    if (host) {
        std::memcpy(&v, p, static_cast<size_t>(bytes));
        return v;
    }
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

TextureInfo texture_info(const void* header) {
    const auto* h = static_cast<const uint8_t*>(header);
    // This byte tells whether the header's fields have already been turned to host order; reading
    // them the wrong way round would give false sizes and a false data offset.
    const bool host = h[0x19] == 0xA5;
    TextureInfo t;
    t.format = h[0];
    t.width = read_field(h + 2, 2, host);
    t.height = read_field(h + 4, 2, host);
    const uint32_t offset = read_field(h + 0x1C, 4, host);
    // The offset counts from the start of the header. Zero means that the texels follow directly
    // after the 32-byte header.
    t.data = h + (offset ? offset : 32);
    return t;
}

uint32_t header_hash(const void* header) {
    const TextureInfo t = texture_info(header);
    return bw_watch_texture_hash(t.width, t.height, t.format, t.data);
}

struct TileShape {
    uint32_t width, height, bytes;
};

// Gives a tile's size in texels and in bytes. For an unknown format it returns false and leaves
// `out` untouched, so the caller has to test the result before using the shape.
bool tile_shape(uint32_t format, TileShape* out) {
    switch (format) {
    case 0:
    case 8:
    case 14: *out = {8, 8, 32}; return true;
    case 1:
    case 2:
    case 9: *out = {8, 4, 32}; return true;
    case 3:
    case 4:
    case 5:
    case 10: *out = {4, 4, 32}; return true;
    case 6: *out = {4, 4, 64}; return true;
    default: return false;
    }
}

uint32_t fnv_step(uint32_t h, uint32_t value) { return (h ^ value) * 16777619u; }

// --- picture captures --------------------------------------------------

struct Texel {
    uint8_t grey = 0, r = 0, g = 0, b = 0, a = 255;
    bool coloured = false;
};

// The first byte of texel row (y) of texel (x)'s tile.
size_t tile_row_byte(uint32_t x, uint32_t y, uint32_t width, const TileShape& t, uint32_t bytesPerTexelRow) {
    const uint32_t tilesAcross = (width + t.width - 1) / t.width;
    const size_t tile = static_cast<size_t>(y / t.height) * tilesAcross + x / t.width;
    return tile * t.bytes + static_cast<size_t>(y % t.height) * bytesPerTexelRow;
}

uint8_t five_bits(uint32_t v) { return static_cast<uint8_t>(v * 255 / 31); }

// The top bit picks the layout: set, the texel is opaque with five bits a colour; clear, it has
// three bits of alpha and four bits a colour. 0x3F00 has the bit clear, so alpha is 3 * 255 / 7 =
// 109, red is 15 * 17 = 255, and green and blue are 0.
Texel rgb5a3_texel(uint32_t v) {
    Texel out;
    out.coloured = true;
    if (v & 0x8000) {
        out.r = five_bits((v >> 10) & 31), out.g = five_bits((v >> 5) & 31), out.b = five_bits(v & 31);
        return out;
    }
    out.a = static_cast<uint8_t>(((v >> 12) & 7) * 255 / 7);
    out.r = static_cast<uint8_t>(((v >> 8) & 15) * 17);
    out.g = static_cast<uint8_t>(((v >> 4) & 15) * 17);
    out.b = static_cast<uint8_t>((v & 15) * 17);
    return out;
}

// Decodes one texel for a capture. Formats without a case of their own fall through to the 16-bit
// colour layout, so the caller must first filter the format, as bw_watch_capture_picture does.
Texel read_texel(const uint8_t* d, uint32_t format, uint32_t x, uint32_t y, uint32_t width) {
    TileShape t{};
    tile_shape(format, &t);
    Texel out;
    switch (format) {
    case 0: {
        const uint8_t v = d[tile_row_byte(x, y, width, t, 4) + (x % 8) / 2];
        // Two texels share a byte, the even column in the high four bits. Multiplying by 17
        // spreads 0..15 evenly over 0..255.
        out.grey = static_cast<uint8_t>(((x % 2) ? v & 0xF : v >> 4) * 17);
        return out;
    }
    case 1: out.grey = d[tile_row_byte(x, y, width, t, 8) + x % 8]; return out;
    case 2: {
        const uint8_t v = d[tile_row_byte(x, y, width, t, 8) + x % 8];
        out.r = out.g = out.b = static_cast<uint8_t>((v & 0xF) * 17);
        out.a = static_cast<uint8_t>((v >> 4) * 17);
        out.coloured = true;
        return out;
    }
    case 3: {
        const size_t i = tile_row_byte(x, y, width, t, 8) + (x % 4) * 2;
        out.a = d[i];
        out.r = out.g = out.b = d[i + 1];
        out.coloured = true;
        return out;
    }
    default: {
        const size_t i = tile_row_byte(x, y, width, t, 8) + (x % 4) * 2;
        return rgb5a3_texel((uint32_t{d[i]} << 8) | d[i + 1]);
    }
    }
}

// Over a grey checkerboard of 4 x 4 squares, so that alpha shows.
uint8_t over_checkerboard(uint32_t x, uint32_t y, uint8_t colour, uint8_t alpha) {
    const uint32_t background = (x / 4 + y / 4) % 2 == 0 ? 150 : 90;
    // At alpha 0 only the square shows and at 255 only the colour. In between they mix: colour 255
    // at alpha 128 over the 150 square gives (150 * 127 + 255 * 128) / 255 = 202.
    return static_cast<uint8_t>((background * (255u - alpha) + uint32_t{colour} * alpha) / 255u);
}

// Slashes and colons become underscores, so a picture name cannot lead into another folder:
// "menu/a" becomes "q2d_menu_a.ppm".
std::string capture_file_name(const char* name) {
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == ':' || c == '\\') c = '_';
    return "q2d_" + safe + ".ppm";
}

// --- chips -------------------------------------------------------------

char hand_letter(int hand) { return hand ? 'R' : 'L'; }

int32_t named_kind(const ControlName& c) { return c.name == "Trigger" ? kArtTrigger : kArtLabel; }

ChipLabel named_control(const ControlName& c) { return {c, named_kind(c)}; }

// A lower face button without a name is the hand's trigger.
ChipLabel lower_face(const ButtonControlNames& n, int hand) {
    if (n.primary[hand].name.empty()) return {{"Trigger", hand_letter(hand)}, kArtTrigger};
    return named_control(n.primary[hand]);
}

int32_t stick_kind(const ButtonControlNames& n, int hand) { return n.artKind[hand] == kWandArt ? 3 : 2; }

// `w` is the walking hand and `a` the other one, 0 for left and 1 for right. The L, Z and stick
// chips follow the walking hand, while R, C-stick, X and Y follow the other, so swapping hands
// swaps the letters on the chips.
ChipLabel two_handed_label(ChipType type, const ButtonControlNames& n, int w, int a) {
    switch (type) {
    case ChipType::A: return lower_face(n, a);
    case ChipType::B: return lower_face(n, w);
    case ChipType::L: return {{"Grip", hand_letter(w)}, kArtGrip};
    case ChipType::R: return {{"Grip", hand_letter(a)}, kArtGrip};
    case ChipType::Stick:
    case ChipType::StickToo: return {{"", hand_letter(w)}, stick_kind(n, w)};
    case ChipType::Start: return named_control(n.startControl);
    case ChipType::CStick: return {{"press tilt", hand_letter(a)}, stick_kind(n, a)};
    case ChipType::X: return {{"press", hand_letter(a)}, stick_kind(n, a)};
    case ChipType::Y: return named_control(n.secondary[a]);
    case ChipType::Z: return {{"press", hand_letter(w)}, stick_kind(n, w)};
    default: return {};
    }
}

// The one controller's grip plays its own shoulder button; the other
// shoulder button is a press of its trigger.
ChipLabel one_handed_shoulder(int h, int side) {
    if (h == side) return {{"Grip", hand_letter(h)}, kArtGrip};
    return {{"Trigger", 0}, kPressMark + kArtTrigger};
}

// `h` is the hand that holds the one controller. Most labels carry no hand letter, as there is
// only one controller to mean. The press mark keeps chips apart that share a control: Y is the
// same button as B, but with kPressMark added.
ChipLabel one_handed_label(ChipType type, const ButtonControlNames& n, int h) {
    const bool wand = n.artKind[h] == kWandArt;
    switch (type) {
    case ChipType::A: return lower_face(n, h);
    case ChipType::B: return named_control(n.secondary[h]);
    case ChipType::L: return one_handed_shoulder(h, 0);
    case ChipType::R: return one_handed_shoulder(h, 1);
    case ChipType::Stick:
    case ChipType::StickToo: return {{"", 0}, stick_kind(n, h)};
    case ChipType::Start: return named_control(n.startControl);
    case ChipType::CStick: return {{"", 0}, kPressMark + stick_kind(n, h)};
    case ChipType::X:
        if (wand) return {{"press", 0}, kPressMark + 3};
        return {n.primary[h], kPressMark + kArtLabel};
    case ChipType::Y: return {n.secondary[h], kPressMark + kArtLabel};
    case ChipType::Z:
        if (wand) return {{"press tilt", 0}, kPressMark + 3};
        return {{"press", 0}, kPressMark + 2};
    default: return {};
    }
}

// Everything that changes the painted chip goes into the key: kind, name, hand and size. A missing
// hand is written as '-', because a zero character would end the string early for c_str(). A label
// that gains another visible property needs it here too, or a stale chip would be reused.
std::string chip_key(const ChipLabel& label, int32_t width, int32_t height) {
    char key[160];
    std::snprintf(key, sizeof key, "%d|%s|%c|%dx%d", label.kind, label.control.name.c_str(),
                  label.control.hand ? label.control.hand : '-', width, height);
    return key;
}

const WatchChip* find_chip(const std::string& key) {
    for (const WatchChip& c : chipsState().chips)
        if (c.key == key) return &c;
    return nullptr;
}

const WatchChip* paint_chip(const std::string& key, const ChipLabel& label, int32_t width, int32_t height) {
    ChipsState& s = chipsState();
    bw_comfort_load_card_font(bw_comfort_read_font_file().c_str());
    CardImage canvas;
    bw_comfort_paint_chip(canvas, label.control, label.kind, width, height);
    // Rounds up to whole 4 x 4 tiles, so 66 becomes 68, because the conversion below counts tiles
    // as width / 4.
    const int32_t tw = (canvas.width + 3) / 4 * 4, th = (canvas.height + 3) / 4 * 4;
    auto pixels = std::make_unique<std::vector<uint8_t>>(static_cast<size_t>(tw) * th * 4, 0);
    // The texture is padded to whole tiles: the canvas goes into its top left.
    std::vector<uint8_t> padded(static_cast<size_t>(tw) * th * 4, 0);
    // Canvas rows run from the bottom up, since the conversion reads the last row first. Shifting
    // the rows by th - canvas.height therefore puts the padding below the picture rather than
    // above it.
    for (int32_t r = 0; r < canvas.height; ++r)
        std::memcpy(&padded[(static_cast<size_t>(th - canvas.height + r) * tw) * 4],
                    &canvas.rgba[static_cast<size_t>(r) * canvas.width * 4], static_cast<size_t>(canvas.width) * 4);
    bw_watch_canvas_to_chip_texture(padded.data(), tw, th, pixels->data());
    s.chips.push_back({key, pixels->data(), tw, th});
    s.chipPixels.push_back(std::move(pixels));
    std::printf("[VR] screen button: a chip %s, %dx%d\n", key.c_str(), tw, th);
    std::fflush(stdout);
    return &s.chips.back();
}

// --- the draw-time decision --------------------------------------------

void log_picture(const void* header, PictureEntry* entry, float width, float height) {
    ChipsState& s = chipsState();
    const TextureInfo t = texture_info(header);
    // A named picture is printed once for each registration, since registering it again clears the
    // flag. Headers without an entry have nowhere to keep a flag, so they share one counter and
    // stop after 40 lines, repeats included.
    if (entry) {
        if (entry->logged) return;
        entry->logged = true;
        std::printf("[Q2D] picture \"%s\": texture %ux%u format %u, pane %.0fx%.0f (mode %d)\n", entry->name.c_str(),
                    t.width, t.height, t.format, static_cast<double>(width), static_cast<double>(height), bw_vr_mode());
        if (picture_log_level() > 1) bw_watch_capture_picture(entry->name.c_str(), t.width, t.height, t.format, t.data);
    } else {
        if (s.unnamedLogged >= kUnnamedLogLimit) return;
        ++s.unnamedLogged;
        std::printf("[Q2D] picture (no name, %p): texture %ux%u format %u, pane %.0fx%.0f\n", header, t.width, t.height,
                    t.format, static_cast<double>(width), static_cast<double>(height));
        if (picture_log_level() > 1) {
            char unnamed[40];
            std::snprintf(unnamed, sizeof unnamed, "unnamed_%p", header);
            bw_watch_capture_picture(unnamed, t.width, t.height, t.format, t.data);
        }
    }
    std::fflush(stdout);
}

// Player 2's own views keep the console pictures: he holds the gamepad.
bool player_two_draws() {
    const WatchChipCalls& c = chipsState().calls;
    // Both calls are used without a null test; bw_watch_set_chip_calls keeps the defaults wherever
    // it is given null.
    if (c.drawingMonitorView()) return true;
    return c.twoPlayers() && rules_coop_two_captains() && rules_coop_acting_player() == 1 &&
           bw_vr_mode() == pcvr::VrMode::HeldStage;
}

// The chip type the header stands for now, under the lock; None for no chip.
ChipType registered_type(const void* header, float width, float height) {
    ChipsState& s = chipsState();
    const std::lock_guard<std::mutex> hold(s.lock);
    auto it = s.registry.find(header);
    PictureEntry* entry = it == s.registry.end() ? nullptr : &it->second;
    // Logged before the type is tested, so that pictures without a chip show up as well. The lock
    // is held here because the log changes the entry and the unnamed counter; nothing called from
    // it may take the same lock.
    if (picture_log_level() != 0) log_picture(header, entry, width, height);
    if (!entry || entry->type == ChipType::None) return ChipType::None;
    // The texture is hashed again at each draw. If the address now holds other texels, the digest
    // differs and the picture is left alone instead of getting a button's chip.
    if (header_hash(header) != entry->hash) return ChipType::None;
    return entry->type;
}

// Drops the panes of an earlier frame. Calling it again within the same frame keeps the list.
void start_pane_frame(uint64_t frame) {
    ChipsState& s = chipsState();
    if (s.paneFrame == frame) return;
    s.paneFrame = frame;
    s.panes.clear();
}

// Notes where an L or R chip was drawn, so that under_a_shoulder_chip can recognise the line
// beneath it. That works only when the button is drawn before its line in the same frame. Beyond
// 16 panes a frame, further ones are not noted and their lines stay visible.
void remember_shoulder_pane(float x, float y, float width, float height) {
    ChipsState& s = chipsState();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    const bool fresh = s.paneFrame != frame;
    start_pane_frame(frame);
    if (fresh || s.panes.size() < kPaneLimit) s.panes.push_back({x, y, x + width, y + height});
}

bool under_a_shoulder_chip(float x, float y, float width, float height) {
    ChipsState& s = chipsState();
    const uint64_t frame = bw_vr_frame()->frameNumber;
    if (s.paneFrame != frame) {
        start_pane_frame(frame);
        return false;
    }
    // The middle of the line decides, not an overlap, and the edges count as inside. A line at x =
    // 12 with width 20 has its middle at 22, which lies within a pane from 10 to 34.
    const float cx = x + width / 2, cy = y + height / 2;
    for (const PaneRect& r : s.panes)
        if (cx >= r.x0 && cx <= r.x1 && cy >= r.y0 && cy <= r.y1) return true;
    return false;
}

void capture_chip(ChipType type) {
    if (!kChipCapture.on()) return;
    ChipsState& s = chipsState();
    const pcvr::FrameState* f = bw_vr_frame();
    ChipCapture& c = s.captures[static_cast<int>(type)];
    // At most two captures for a type and one a frame for all types together, so that each request
    // has a frame to itself. A type turned away here does not start its clock until a later frame.
    if (c.count >= 2 || s.captureFrame == f->frameNumber) return;
    if (c.firstSeen == 0.0) c.firstSeen = f->time;
    // Both waits count from the first sighting: a chip first seen at 10.0 s is captured from about
    // 10.05 s and again from about 11.5 s, if it is still being drawn then.
    const double wait = c.count == 0 ? 0.05 : 1.5;
    if (f->time - c.firstSeen < wait) return;
    ++c.count;
    char name[24];
    std::snprintf(name, sizeof name, "chip_%c%d", kCaptureLetters[static_cast<int>(type)], c.count);
    bw_render_request_capture(name);
    s.captureFrame = f->frameNumber;
}

} // namespace

ChipType bw_watch_chip_type_of(const char* path) {
    if (!path) return ChipType::None;
    const char* base = base_name(path);
    for (const PictureNames& p : kButtonPictures)
        if (std::strcmp(base, p.file) == 0) return p.type;
    return ChipType::None;
}

// Size and format are mixed in first, each as a whole 32-bit value, then the texel bytes. Without
// data, or with a format of unknown tile shape, the digest covers size and format alone, so
// textures that agree in those look the same.
uint32_t bw_watch_texture_hash(uint32_t width, uint32_t height, uint32_t format, const void* data) {
    uint32_t h = 0x811C9DC5u;
    h = fnv_step(h, width);
    h = fnv_step(h, height);
    h = fnv_step(h, format);
    TileShape tile;
    if (!data || !tile_shape(format, &tile)) return h;
    const size_t tiles =
        static_cast<size_t>((width + tile.width - 1) / tile.width) * ((height + tile.height - 1) / tile.height);
    // The cap bounds the cost of hashing at every draw. A 128 x 128 picture in 8 x 4 tiles has 16
    // * 32 tiles of 32 bytes, 16384 in all, so only its first half counts; two pictures that
    // differ only later get the same digest.
    const size_t bytes = std::min(tiles * tile.bytes, kHashedBytesLimit);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) h = fnv_step(h, p[i]);
    return h;
}

void bw_watch_capture_picture(const char* name, uint32_t width, uint32_t height, uint32_t format, const void* data) {
    const char* folder = std::getenv("ZIBBET_VR_CAPTURE_DIR");
    if (!folder || !*folder || !name || !data || width < 1 || height < 1 || width > 1024 || height > 1024) return;
    // Only formats that read_texel can decode get through; tile_shape knows more of them, but
    // merely to hash their bytes.
    if (format != 0 && format != 1 && format != 2 && format != 3 && format != 5) return;
    const PcHostHeapScope host_heap;
    const auto* d = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Texel t = read_texel(d, format, x, y, width);
            uint8_t* o = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            if (!t.coloured) {
                o[0] = o[1] = o[2] = t.grey;
                continue;
            }
            o[0] = over_checkerboard(x, y, t.r, t.a);
            o[1] = over_checkerboard(x, y, t.g, t.a);
            o[2] = over_checkerboard(x, y, t.b, t.a);
        }
    bw_render_write_ppm(std::string(folder) + "/" + capture_file_name(name), int32_t(width), int32_t(height),
                        rgb.data());
}

// Turns the bottom-up, premultiplied canvas into a top-down, tiled texture with straight alpha.
// Width and height must be multiples of 4, `texture` must hold width x height x 4 bytes, and the
// two buffers must not overlap.
void bw_watch_canvas_to_chip_texture(const uint8_t* canvas, int32_t width, int32_t height, uint8_t* texture) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* c = canvas + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
            const uint32_t a = c[3];
            uint8_t rgb[3];
            // Divides the alpha back out: 64 at alpha 128 becomes 127. Zero alpha gives black and
            // avoids a division by zero; the limit of 255 catches a colour larger than its alpha.
            for (int k = 0; k < 3; ++k) rgb[k] = a ? static_cast<uint8_t>(std::min<uint32_t>(255, c[k] * 255u / a)) : 0;
            // 4 x 4 tiles of 64 bytes: 16 alpha-red pairs, then 16 green-blue.
            const size_t tile = static_cast<size_t>(y / 4) * (width / 4) + x / 4;
            // In a texture 8 wide, texel (5, 2) is in tile 1 at 64 + (2 * 4 + 1) * 2 = 82: alpha
            // at 82, red at 83, green at 114 and blue at 115.
            const size_t at = tile * 64 + static_cast<size_t>((y % 4) * 4 + x % 4) * 2;
            texture[at] = static_cast<uint8_t>(a);
            texture[at + 1] = rgb[0];
            texture[at + 32] = rgb[1];
            texture[at + 33] = rgb[2];
        }
}

// Three times the pane's side, rounded up to a multiple of 4 and held within 32..192: 22 gives 66,
// then 68; 5 gives 16, raised to 32; 100 gives 300, cut to 192.
int32_t bw_watch_chip_side(float paneSide) {
    const int32_t side = (static_cast<int32_t>(3.0f * paneSide) + 3) / 4 * 4;
    return std::min(192, std::max(32, side));
}

ChipLabel bw_watch_chip_label(ChipType type, const ButtonControlNames& names) {
    // Zero means two controllers; otherwise it is the holding hand plus one, so 1 is the left hand
    // and 2 the right.
    const int one = bw_play_one_handed();
    if (one) return one_handed_label(type, names, one - 1);
    const int walk = bw_vr_settings()->leftHanded ? 1 : 0;
    return two_handed_label(type, names, walk, 1 - walk);
}

// The label is worked out afresh at each call, so a change of hand or controller leads to another
// key and another chip. Old chips are kept. Once 128 exist, known ones are still found but a new
// one gives null, and the caller then leaves the picture as it is.
const WatchChip* bw_watch_make_chip(ChipType type, float paneWidth, float paneHeight) {
    const PcHostHeapScope host_heap;
    const ChipLabel label = bw_watch_chip_label(type, bw_play_describe_controls());
    const int32_t w = bw_watch_chip_side(paneWidth), h = bw_watch_chip_side(paneHeight);
    const std::string key = chip_key(label, w, h);
    if (const WatchChip* known = find_chip(key)) return known;
    if (chipsState().chips.size() >= kChipLimit) return nullptr;
    return paint_chip(key, label, w, h);
}

void bw_watch_replace_button_picture(const void* image, const char* name) {
    if (!image || !name) return;
    const PcHostHeapScope host_heap;
    const ChipType type = bw_watch_chip_type_of(name);
    const bool named = type != ChipType::None || picture_log_level() != 0;
    // Hashed before the lock is taken, so the drawing thread does not wait for it.
    const uint32_t hash = type != ChipType::None ? header_hash(image) : 0;
    ChipsState& s = chipsState();
    const std::lock_guard<std::mutex> hold(s.lock);
    if (!named) {
        // The address may have belonged to a button before, so its old entry has to go.
        s.registry.erase(image);
        return;
    }
    if (s.registry.size() > kRegistryLimit) s.registry.clear();
    PictureEntry& e = s.registry[image];
    e.name = std::string(base_name(name)).substr(0, 47);
    e.type = type;
    e.hash = hash;
    e.logged = false;
}

// True means that the caller draws the texture now in the three outputs; on false they are left
// unwritten. The pixels stay owned here and remain valid until bw_watch_chips_reset_for_tests.
bool bw_watch_picture_chip(const void* image, float x, float y, float width, float height, const void** rgba,
                           int32_t* outWidth, int32_t* outHeight) {
    if (!image) return false;
    // With the log on, the function goes on outside VR as far as registered_type, which does the
    // logging, and then returns false.
    if (!bw_vr_active() && picture_log_level() == 0) return false;
    // The pane list, the chips and the capture request live on the host's heap.
    const PcHostHeapScope host_heap;
    const ChipType type = registered_type(image, width, height);
    if (type == ChipType::None || !bw_vr_active() || !rgba || !outWidth || !outHeight) return false;
    if (player_two_draws()) return false;
    // The line is hidden only under a chip drawn this frame, so it stays visible where the
    // console's own L or R picture was kept. A 4 x 4 texture is the smallest whole tile and takes
    // just the 64 bytes of kTransparent.
    if (type == ChipType::LineUnderLR) {
        if (!under_a_shoulder_chip(x, y, width, height)) return false;
        *rgba = kTransparent;
        *outWidth = 4;
        *outHeight = 4;
        return true;
    }
    const WatchChip* chip = bw_watch_make_chip(type, width, height);
    if (!chip) return false;
    if (type == ChipType::L || type == ChipType::R) remember_shoulder_pane(x, y, width, height);
    capture_chip(type);
    *rgba = chip->data;
    *outWidth = chip->width;
    *outHeight = chip->height;
    return true;
}

const WatchChipCalls& bw_watch_chip_calls() { return chipsState().calls; }

void bw_watch_set_chip_calls(const WatchChipCalls* calls) {
    WatchChipCalls& c = chipsState().calls;
    // Starting from the defaults means that a call missing from `calls` falls back to its default,
    // not to the one set earlier; passing null restores both.
    c = kDefaultCalls;
    if (!calls) return;
    if (calls->drawingMonitorView) c.drawingMonitorView = calls->drawingMonitorView;
    if (calls->twoPlayers) c.twoPlayers = calls->twoPlayers;
}

// Frees the chip pixels, so texture pointers handed out before are dead afterwards. Only the
// registry part is locked; the rest belongs to the main thread, which has to be the caller.
void bw_watch_chips_reset_for_tests() {
    ChipsState& s = chipsState();
    const PcHostHeapScope host_heap;
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        s.registry.clear();
        s.unnamedLogged = 0;
    }
    s.chips.clear();
    s.chipPixels.clear();
    s.paneFrame = ~uint64_t{0};
    s.panes.clear();
    for (ChipCapture& c : s.captures) c = ChipCapture{};
    s.captureFrame = ~uint64_t{0};
    s.calls = kDefaultCalls;
}
