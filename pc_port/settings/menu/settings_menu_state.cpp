// The menu's notice under its mutex (see settings_menu_state.h).
#include "pc_port/settings/menu/settings_menu_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_toolkit.h"

namespace {

struct ToastState {
    std::mutex lock;
    Toast toast;
};
// A function-local static is built once on first use, even when two threads arrive together.
ToastState& toast_state() {
    static ToastState s;
    return s;
}

} // namespace

std::uint64_t f1menu_clock_ms() { return pc_os_play_millis64(); }

void f1menu_show_toast(ToastKind kind, const char* text) {
    // Opened before the lock and the string work, so it closes after both.
    PcHostHeapScope heap;
    ToastState& s = toast_state();
    const std::lock_guard<std::mutex> hold(s.lock);
    // A null text becomes an empty one, which f1menu_toast_visible treats as no notice, so it
    // takes down the one showing.
    s.toast.text = std::string(text ? text : "").substr(0, kToastBytes);
    s.toast.kind = kind;
    s.toast.shownMs = f1menu_clock_ms();
}

Toast f1menu_toast() {
    PcHostHeapScope heap;
    ToastState& s = toast_state();
    const std::lock_guard<std::mutex> hold(s.lock);
    // The copy is made while the lock is still held; callers get their own text, never a reference
    // into the shared one.
    return s.toast;
}

PackState& f1menu_pack_state() {
    static PackState s;
    return s;
}

bool f1menu_toast_visible(std::uint64_t nowMs) {
    // One copy serves both tests, so text and time belong to the same notice. Shown at 1000, it is
    // visible up to 6999 and gone at 7000. `nowMs` must not lie before `shownMs`, as the unsigned
    // difference would wrap and read as expired.
    const Toast t = f1menu_toast();
    return !t.text.empty() && nowMs - t.shownMs <= kToastShownMs;
}

namespace {

constexpr std::uint64_t kLaserFreshMs = 120;
constexpr int kAwakeDistance = 9;

struct MenuState {
    bool open = false;
    LaserState laser;
    bool expeditionLostRequested = false;
    bool expeditionLostShown = false;
};
MenuState g_menu;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, where the cast alone would cut towards
// zero.
int rounded(float v) { return int(v < 0.0f ? v - 0.5f : v + 0.5f); }

} // namespace

LaserState& f1menu_laser() { return g_menu.laser; }
bool f1menu_is_open() { return g_menu.open; }
void f1menu_set_open(bool open) {
    g_menu.open = open;
    // Each opening demands a new hand movement; closing leaves the laser's fields as they are.
    if (open) {
        g_menu.laser.awake = false;
        g_menu.laser.checkStarted = false;
    }
}

void f1menu_laser_update(bool onPage, float x, float y, bool pulled, std::uint64_t nowMs) {
    LaserState& l = g_menu.laser;
    // Off the page the last position and time stay; the cleared flag alone stops the awake check.
    if (!onPage || !g_menu.open) {
        l.onPage = false;
        return;
    }
    // Runs before the canvas size is read below, since the shares are scaled by it: 0.5 of a 711
    // wide page is 355.5, rounded to 356.
    f1menu_update_layout();
    l.onPage = true;
    l.updatedMs = nowMs;
    l.x = float(glass_canvas().width) * x;
    l.y = float(glass_canvas().height) * y;
    l.px = rounded(l.x);
    l.py = rounded(l.y);
    // The pull is latched with its own position: later updates without a pull neither clear it nor
    // move it.
    if (pulled) {
        l.pullPending = true;
        l.pullX = l.px;
        l.pullY = l.py;
        std::printf("[PC Settings] laser pull at (%d, %d) on the page\n", l.px, l.py);
    }
}

void f1menu_laser_check_awake(std::uint64_t nowMs) {
    LaserState& l = g_menu.laser;
    // A position older than 120 ms counts as no laser, so it can neither start the check nor
    // finish it.
    if (l.awake || !l.onPage || nowMs - l.updatedMs > kLaserFreshMs) return;
    if (!l.checkStarted) {
        l.checkStarted = true;
        l.startX = l.px;
        l.startY = l.py;
        return;
    }
    // Horizontal and vertical movement add up: 5 and 4 make 9 and do not wake it, 5 and 5 do. The
    // start point stays fixed, so a slow drift counts as well.
    const int moved = std::abs(l.px - l.startX) + std::abs(l.py - l.startY);
    if (moved > kAwakeDistance) {
        l.awake = true;
        std::printf("[PC Settings] laser awake (the hand moved)\n");
    }
}

bool f1menu_laser_awake() { return g_menu.laser.awake; }

void overlay_expedition_lost_request() { g_menu.expeditionLostRequested = true; }
// Turns a request into the shown state and answers true once for it; several requests made before
// this call open one notice.
bool overlay_expedition_lost_open_pending() {
    if (!g_menu.expeditionLostRequested) return false;
    g_menu.expeditionLostRequested = false;
    g_menu.expeditionLostShown = true;
    return true;
}
bool overlay_expedition_lost_is_open() { return g_menu.expeditionLostShown; }
void overlay_expedition_lost_close() { g_menu.expeditionLostShown = false; }

std::string f1menu_url_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a negative char would give a negative index into kHex below. A space
        // becomes %20 and the byte 0xC3 becomes %C3.
        const unsigned char b = static_cast<unsigned char>(c);
        // Setting bit 32 folds upper case onto lower case, so one range test covers both.
        if ((b >= '0' && b <= '9') || ((b | 32) >= 'a' && (b | 32) <= 'z') || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at `p` (of at most `left`
// bytes), or 0 with `invalid` set to the bytes of its ill-formed start (the
// longest start any sequence could have, at least one byte).
std::size_t utf8_sequence(const unsigned char* p, std::size_t left, std::size_t& invalid) {
    const unsigned char b = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // Narrower second-byte ranges refuse overlong forms: E0 80 80 fails at its second byte.
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F; // nothing above U+10FFFF
    }
    invalid = 1;
    if (length == 0) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
        // The length test comes first, so no byte past `left` is read. For E2 82 41 the third byte
        // fails and `invalid` is 2, which leaves the 41 to be read as "A".
        if (i >= left || p[i] < lo || p[i] > hi) {
            invalid = i;
            return 0;
        }
    }
    return length;
}

} // namespace

std::string& f1menu_append_json_string(std::string& out, const char* text) {
    out += '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    std::size_t left = std::strlen(reinterpret_cast<const char*>(p));
    while (left > 0) {
        const unsigned char b = *p;
        std::size_t step = 1;
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b < 32) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
        } else if (b < 0x80) {
            out += char(b);
        } else {
            // A reader of the document takes UTF-8 only: an ill-formed
            // sequence (a pack's folder name may hold one) becomes U+FFFD.
            std::size_t invalid = 1;
            step = utf8_sequence(p, left, invalid);
            if (step > 0) {
                out.append(reinterpret_cast<const char*>(p), step);
            } else {
                out += "\xEF\xBF\xBD";
                // At least 1 and at most `left`, so the loop always advances and `left` cannot
                // wrap below zero.
                step = invalid;
            }
        }
        p += step;
        left -= step;
    }
    out += '"';
    return out;
}
