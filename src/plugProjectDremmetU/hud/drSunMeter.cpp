/*
 * Moves the sun icon along the day meter and swaps its pictures for a moon during an eternal
 * night. SunMeter hangs a CallBack_SunMeter on the icon pane and lends it the address of its
 * ratio; each update then chimes, places the icon, turns the rays and puts the moon on or off, in
 * that order. The moon's two pictures are computed pixel by pixel into textures kept in memory.
 * What they replaced is remembered in g_moon, a single record shared by the whole program.
 */
#include "dr/SunMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/ScreenSound.h"
#include "hooks/game.h"
#include "sysMath.h"

namespace dr::Screen {

namespace {

constexpr float kPopAmplitude = 0.3f;
constexpr float kPopSpeed = 30.0f;
constexpr float kPopDuration = 0.7f;
// The rays' alpha: 191 +- 64 over a 180-frame (6 s) cycle.
constexpr float kRayAlphaMid = 191.0f;
constexpr float kRayAlphaSwing = 64.0f;
// Under the moon the halo turns slower and the crescent rocks.
constexpr float kHaloTurn = 0.35f;
constexpr float kMoonRock = 12.0f;
constexpr float kMoonRockRate = 1.5f;

constexpr int kMoonSide = 64;
constexpr std::uint8_t kFormatRgba8 = 6;
constexpr std::size_t kMoonBytes = sizeof(QUTImageHeader) + std::size_t(kMoonSide) * kMoonSide * 4;

// What the meters remember across screens: the disc the moon went on and
// the pictures it replaced there and on the rays.
struct MoonMemory {
    // Used for comparison and not dereferenced; like the two headers below, it is borrowed and not
    // freed here.
    const Q2DPane* disc = nullptr;
    bool shown = false;
    const QUTImageHeader* discOriginal = nullptr;
    const QUTImageHeader* raysOriginal = nullptr;
};
MoonMemory g_moon;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// The header the layout library reads, already in host order.
void writeMoonHeader(std::vector<std::uint8_t>& bytes) {
    QUTImageHeader h{};
    h.format = kFormatRgba8;
    h.width = kMoonSide;
    h.height = kMoonSide;
    h.wrapS = 1;
    h.wrapT = 1;
    h.minFilter = 1;
    h.magFilter = 1;
    h.imageCount = 1;
    h.mark = QUTImageHeader::kConverted;
    h.imageOffset = sizeof(QUTImageHeader);
    std::memcpy(bytes.data(), &h, sizeof h);
}

// 4 x 4 blocks in rows; per block sixteen (alpha, red) pairs, then sixteen
// (green, blue) pairs.
std::size_t blockOffset(int x, int y) {
    const int blocksPerRow = kMoonSide / 4;
    // For x = 5, y = 2 the block is 1 and the place in it 9, so alpha lies 64 + 18 = 82 bytes past
    // the header, red at 83, green at 114 and blue at 115.
    const int block = (y / 4) * blocksPerRow + (x / 4);
    const int inBlock = (y % 4) * 4 + (x % 4);
    return sizeof(QUTImageHeader) + std::size_t(block) * 64 + std::size_t(inBlock) * 2;
}

template <class Pixel>
std::vector<std::uint8_t> makeMoonTexture(Pixel pixel) {
    std::vector<std::uint8_t> bytes(kMoonBytes, 0);
    writeMoonHeader(bytes);
    for (int y = 0; y < kMoonSide; ++y)
        for (int x = 0; x < kMoonSide; ++x) {
            const MoonPixel p = pixel(x, y);
            const std::size_t at = blockOffset(x, y);
            bytes[at] = p.a;
            bytes[at + 1] = p.r;
            bytes[at + 32] = p.g;
            bytes[at + 33] = p.b;
        }
    return bytes;
}

struct Sparkle {
    int angleRow;
    float ring;
    float size;
    float core;
};
// The angle counts 2048 steps to a turn, and the ring is the distance from the centre in pixels.
// Rings of 23 to 27 put the sparkles' centres outside the crescent's radius of 21.
constexpr Sparkle kSparkles[] = {
    {97, 25.0f, 9.2f, 4.6f},   {505, 27.0f, 6.8f, 3.4f},  {847, 23.0f, 8.0f, 4.0f},
    {1271, 26.0f, 6.4f, 3.2f}, {1662, 24.0f, 8.4f, 4.2f},
};

float tableAngle(int row) { return float(row) * 2.0f * 3.14159265f / 2048.0f; }

float sparkleValue(const Sparkle& s, float px, float py) {
    const float cx = tableCos(tableAngle(s.angleRow)) * s.ring;
    const float cy = tableSin(tableAngle(s.angleRow)) * s.ring;
    const float dx = std::fabs(px - cx), dy = std::fabs(py - cy);
    // Two crossed bars, each reaching size pixels along its own axis and a quarter of that across
    // it. For the first sparkle, a point 4.6 pixels to the side gets 1 - 4.6 / 9.2 = 0.5 from one
    // bar and 0 from the other; the round core has just faded out there.
    const float bars =
        std::max(1.0f - (dx + 4.0f * dy) / s.size, 0.0f) + std::max(1.0f - (4.0f * dx + dy) / s.size, 0.0f);
    const float core = std::min(1.0f - std::sqrt(dx * dx + dy * dy) / s.core, 1.0f);
    return std::min(bars + std::max(core, 0.0f), 1.0f);
}

bool isPicture(const Q2DPane* pane) { return pane && pane->getTypeID() == Q2DPane::TypePicture; }

const QUTImageHeader* firstTexture(Q2DPane* pane) {
    QUTTexture* texture = static_cast<Q2DPicture*>(pane)->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

void rotateAboutCentre(Q2DPane* pane, float degrees) {
    pane->rotate(pane->getWidth() * 0.5f, pane->getHeight() * 0.5f, 'z', degrees);
}

} // namespace

// ---- the moon's pictures ----

MoonPixel moonCrescentPixel(int x, int y) {
    const float px = float(x) + 0.5f - 32.0f, py = float(y) + 0.5f - 32.0f;
    const float d1 = std::sqrt(px * px + py * py);
    // The crescent is a disc of radius 21 with a bite of radius 18.5 taken out around (10, -6).
    // The half pixel added to each distance softens both rims over one pixel.
    const float d2 = std::sqrt((px - 10.0f) * (px - 10.0f) + (py + 6.0f) * (py + 6.0f));
    const float coverage = clamp01(21.0f - d1 + 0.5f) * clamp01(d2 - 18.5f + 0.5f);
    const float s = std::min(((32.0f - (float(x) + 0.5f)) / 21.0f) * 0.5f + 0.5f, 1.0f);
    float r = 238.0f, g = 205.0f, b = 110.0f;
    if (s >= 0.0f) {
        r += 17.0f * s;
        g += 40.0f * s;
        b += 80.0f * s;
    }
    const float edge = std::min(21.0f - d1, d2 - 18.5f);
    // Within 2.5 pixels of either rim the colour blends towards a darker tone: halfway at 1.25
    // pixels, fully at the rim.
    if (edge < 2.5f) {
        const float t = 1.0f - std::max(edge / 2.5f, 0.0f);
        r += (200.0f - r) * t;
        g += (145.0f - g) * t;
        b += (40.0f - b) * t;
    }
    return {toByte(r), toByte(g), toByte(b), toByte(coverage * 255.0f)};
}

MoonPixel moonHaloPixel(int x, int y) {
    const float px = float(x) + 0.5f - 32.0f, py = float(y) + 0.5f - 32.0f;
    const float d1 = std::sqrt(px * px + py * py);
    const float fall = 1.0f - d1 / 32.0f;
    const float g = std::min(fall, 1.0f);
    // The glow fades with the square of the distance left to 32 pixels: at 16 pixels from the
    // centre it is 0.45 * 0.25, or about 0.11.
    const float glow = fall < 0.0f ? 0.0f : 0.45f * g * g;
    float v = 0.0f;
    for (const Sparkle& s : kSparkles) v += sparkleValue(s, px, py);
    v = std::min(v, 1.0f);
    return {toByte(200.0f + 55.0f * v), toByte(220.0f + 35.0f * v), 255, toByte(std::min(glow + v, 1.0f) * 255.0f)};
}

MoonPixel readBlockRgba8(const QUTImageHeader* texture, int x, int y) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture);
    // blockOffset assumes a picture 64 pixels wide whose data follows the header directly, so
    // other textures cannot be read this way.
    const std::size_t at = blockOffset(x, y);
    return {bytes[at + 1], bytes[at + 32], bytes[at + 33], bytes[at]};
}

const QUTImageHeader* moonCrescentTexture() {
    // Built on the first call and kept until the program ends, so the pointer handed to a picture
    // stays valid.
    static const std::vector<std::uint8_t> bytes = makeMoonTexture(moonCrescentPixel);
    return reinterpret_cast<const QUTImageHeader*>(bytes.data());
}

const QUTImageHeader* moonHaloTexture() {
    static const std::vector<std::uint8_t> bytes = makeMoonTexture(moonHaloPixel);
    return reinterpret_cast<const QUTImageHeader*>(bytes.data());
}

bool sunMeterShowsMoon() { return g_moon.shown; }
void resetSunMeterMoon() { g_moon = MoonMemory{}; }

// ---- the callback ----

CallBack_SunMeter::CallBack_SunMeter() { resetSunMeterMoon(); }
// Forgets the panes and textures of the closing screen. The constructor clears the same record, so
// it serves one meter at a time.
CallBack_SunMeter::~CallBack_SunMeter() { resetSunMeterMoon(); }

void CallBack_SunMeter::init(Q2DPane* screen, const float* ratio_) {
    ratio = ratio_;
    start = searchPane(screen, ::Screen::tag("stat"));
    goal = searchPane(screen, ::Screen::tag("goal"));
    icon = searchPane(screen, ::Screen::tag("suni"));
    rays = searchPane(screen, ::Screen::tag("sun1"));
    disc = searchPane(screen, ::Screen::tag("sun2"));
    icon->setBasePosition(4);
    chimedNoon = chimedMorning = chimedAfternoon = false;
}

void CallBack_SunMeter::startPop() { pop.setParam(kPopAmplitude, kPopSpeed, kPopDuration, 0.0f); }

void CallBack_SunMeter::chime() {
    const float r = *ratio;
    // Both ends are excluded. With a mark of 0.5 and a window of 0.01, say, 0.495 chimes while 0.5
    // does not, so a meter opened after a mark stays silent about it. The flags keep a chime from
    // repeating while the ratio is inside the window.
    auto inWindow = [r](float mark) { return mark - kChimeWindow < r && r < mark; };
    if (!chimedMorning && inWindow(kMorning)) {
        chimedMorning = true;
        se6165();
        startPop();
    }
    if (!chimedNoon && inWindow(kNoon)) {
        chimedNoon = true;
        se6166();
        startPop();
    }
    if (!chimedAfternoon && inWindow(kAfternoon)) {
        chimedAfternoon = true;
        se6165();
        startPop();
    }
}

void CallBack_SunMeter::placeIcon() {
    const float startX = start->getTranslateX(), goalX = goal->getTranslateX();
    // With start at 100, goal at 500 and a ratio of 0.25 the icon stands at 200; its height is
    // kept.
    icon->setTranslation(startX + (goalX - startX) * *ratio, icon->getTranslateY());
}

void CallBack_SunMeter::turnRays() {
    rotateAboutCentre(rays, -frames);
    const float alpha = tableSin(-frames * 2.0f * 3.14159265f / 180.0f) * kRayAlphaSwing + kRayAlphaMid;
    // The value stays within 127 to 255 and so fits a byte: frames = 45 gives the low end, frames
    // = 135 the high end.
    rays->setAlpha(static_cast<std::uint8_t>(std::lround(alpha)));
}

void CallBack_SunMeter::updateMoon() {
    // A different disc means a new screen, so the pictures remembered from the old one must not be
    // put back.
    if (g_moon.disc != disc) {
        g_moon = MoonMemory{};
        g_moon.disc = disc;
    }
    if (!isPicture(disc) || !isPicture(rays)) return;
    GameDayClock clock;
    const bool night = game_day_clock(&clock) && clock.eternalNight;
    auto* discPicture = static_cast<Q2DPicture*>(disc);
    auto* raysPicture = static_cast<Q2DPicture*>(rays);
    if (!night && g_moon.shown) {
        if (g_moon.discOriginal) discPicture->replaceTexture(g_moon.discOriginal, 0);
        if (g_moon.raysOriginal) raysPicture->replaceTexture(g_moon.raysOriginal, 0);
        // Undoes the rocking. The rays need no such reset, as turnRays sets their angle on each
        // update.
        rotateAboutCentre(disc, 0.0f);
        g_moon.shown = false;
    } else if (night && !g_moon.shown) {
        // The originals have to be fetched before the swap; afterwards the panes would return the
        // moon's own pictures.
        g_moon.discOriginal = firstTexture(disc);
        g_moon.raysOriginal = firstTexture(rays);
        discPicture->replaceTexture(moonCrescentTexture(), 0);
        raysPicture->replaceTexture(moonHaloTexture(), 0);
        g_moon.shown = true;
    }
    if (!g_moon.shown) return;
    // Replaces the angle turnRays has just set, which is why the moon comes after it. The crescent
    // rocks 12 degrees either way, one full swing taking about 754 frames.
    rotateAboutCentre(rays, -kHaloTurn * frames);
    rotateAboutCentre(disc, kMoonRock * tableSin(frames * kMoonRockRate / 180.0f));
}

void CallBack_SunMeter::update() {
    // Runs before pop.calc(), so a pop started by a chime already counts in this frame.
    chime();
    frames += frameClock().factor;
    placeIcon();
    turnRays();
    const float scale = pop.calc();
    icon->setScale(scale, scale);
    icon->calcMtx();
    updateMoon();
}

// ---- the screen ----

void SunMeter::setCallBack() {
    setInfluencedAlphaAll(this);
    callback = new CallBack_SunMeter();
    // The callback reads the ratio through this pointer on each update, so the screen has to
    // outlive it.
    callback->init(this, &ratio);
    addCallBack(::Screen::tag("suni"), callback);
}

} // namespace dr::Screen
