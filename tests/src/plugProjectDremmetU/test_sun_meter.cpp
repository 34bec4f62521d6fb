// The sun meter on a small layout in a forked child, at 30 and 60 frames a
// second on the stand-in system's clock: where the icon stands, which chimes
// play, how the rays turn and pulse, and the eternal night's moon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/SunMeter.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::Screen::SunMeter;

constexpr float kSunRates[] = {30.0f, 60.0f};
constexpr float kStartX = 40.0f;
constexpr float kGoalX = 440.0f;

// A 4 x 4 picture already in host order, for the layout's own textures.
const QUTImageHeader* sunTestTexture(std::uint8_t grey) {
    auto* bytes = new std::uint8_t[sizeof(QUTImageHeader) + 64]();
    QUTImageHeader h{};
    h.format = 6;
    h.width = 4;
    h.height = 4;
    h.imageCount = 1;
    h.mark = QUTImageHeader::kConverted;
    h.imageOffset = sizeof h;
    std::memcpy(bytes, &h, sizeof h);
    std::memset(bytes + sizeof h, grey, 64);
    return reinterpret_cast<const QUTImageHeader*>(bytes);
}

Q2DPicture* sunPicture(SunMeter& screen, const char* name, float x, const QUTImageHeader* texture) {
    auto* picture = new Q2DPicture(::Screen::tag(name), Q2DBox{0.0f, 0.0f, 32.0f, 32.0f});
    picture->appendTexture(texture, 1.0f);
    picture->setTranslation(x, 20.0f);
    screen.appendChild(picture);
    return picture;
}

// The marks, the icon and its rays and disc; `without` leaves one out.
struct SunLayout {
    explicit SunLayout(const char* without = "") {
        for (const auto& [name, x] : {std::pair{"stat", kStartX}, std::pair{"goal", kGoalX}, std::pair{"suni", 0.0f}})
            if (std::strcmp(name, without) != 0) sunPicture(screen, name, x, sunTestTexture(10));
        if (std::strcmp("sun1", without) != 0) rays = sunPicture(screen, "sun1", 0.0f, raysTexture);
        if (std::strcmp("sun2", without) != 0) disc = sunPicture(screen, "sun2", 0.0f, discTexture);
    }
    SunMeter screen;
    const QUTImageHeader* raysTexture = sunTestTexture(100);
    const QUTImageHeader* discTexture = sunTestTexture(200);
    Q2DPicture* rays = nullptr;
    Q2DPicture* disc = nullptr;
};

template <class Body>
zbtest::ChildResult withSunMeter(float rate, Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / rate);
        auto* layout = new SunLayout();
        layout->screen.setCallBack();
        body(*layout);
    });
}

int heard(const char* line) { return zbtest::fake::sysVTU::sound().log.count(line); }
constexpr const char* kMorningChime = "se 0x1815"; // 6165
constexpr const char* kNoonChime = "se 0x1816";    // 6166

const QUTImageHeader* shownTexture(const Q2DPicture* picture) { return picture->getTexture(0)->getHeader(); }

} // namespace

// Ratio 0 puts the icon on the start mark, 1 on the goal, and others in
// proportion, past the marks too.
TEST(SunMeter, TheIconStandsWhereTheRatioPutsIt) {
    const float rows[][2] = {{0.0f, kStartX}, {1.0f, kGoalX}, {0.25f, 140.0f}, {1.5f, 640.0f}, {-0.5f, -160.0f}};
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withSunMeter(30.0f, [&](SunLayout& layout) {
            layout.screen.ratio = row[0];
            layout.screen.update();
            HCHECK(std::fabs(layout.screen.callback->icon->getTranslateX() - row[1]) < 1e-3f);
            HCHECK(layout.screen.callback->icon->getTranslateY() == 20.0f);
        }));
    }
}

// Each chime plays once while the ratio is in the 0.003 below its mark; a
// ratio that steps over the window is never heard.
TEST(SunMeter, EachChimePlaysOnceInItsWindow) {
    struct Row {
        std::vector<float> ratios;
        int morning; // 6165 from the morning and the afternoon
        int noon;
    };
    const Row rows[] = {
        {{0.298f, 0.31f}, 1, 0},   {{0.298f, 0.299f, 0.2f, 0.298f}, 1, 0},
        {{0.29f, 0.31f}, 0, 0},    {{0.3f, 0.297f}, 0, 0},
        {{0.498f, 0.4985f}, 0, 1}, {{0.298f, 0.499f, 0.699f, 0.9f}, 2, 1},
    };
    for (const float rate : kSunRates)
        for (const Row& row : rows) {
            EXPECT_CHILD_OK(withSunMeter(rate, [&](SunLayout& layout) {
                for (const float r : row.ratios) {
                    layout.screen.ratio = r;
                    layout.screen.update();
                }
                HCHECK(heard(kMorningChime) == row.morning);
                HCHECK(heard(kNoonChime) == row.noon);
                // The noon cue moves the game scene's directors on.
                HCHECK(heard("advance_directors") == row.noon);
                // A chime pops the icon.
                HCHECK((row.morning + row.noon > 0) == (layout.screen.callback->pop.state != 0));
            }));
        }
}

// The rays turn 30 degrees a second and their alpha swings 127..255 over six
// seconds, at either rate.
TEST(SunMeter, TheRaysTurnThirtyDegreesASecond) {
    for (const float rate : kSunRates) {
        EXPECT_CHILD_OK(withSunMeter(rate, [&](SunLayout& layout) {
            const int second = int(rate);
            for (int i = 0; i < second; ++i) layout.screen.update();
            HCHECK(std::fabs(layout.rays->getRotateZ() + 30.0f) < 1e-2f);
            // 1.5 s: a quarter of the pulse, its lowest.
            for (int i = 0; i < second / 2; ++i) layout.screen.update();
            HCHECK(layout.rays->getAlpha() == 127);
            // 4.5 s: three quarters, its highest.
            for (int i = 0; i < 3 * second; ++i) layout.screen.update();
            HCHECK(layout.rays->getAlpha() == 255);
        }));
    }
}

// Under the eternal night the disc takes the crescent and the rays the halo,
// turning slower; when the night ends the sun's pictures come back.
TEST(SunMeter, TheEternalNightShowsTheMoonAndItsEndTheSun) {
    for (const float rate : kSunRates) {
        EXPECT_CHILD_OK(withSunMeter(rate, [&](SunLayout& layout) {
            auto& clock = zbtest::fake::game::game();
            clock.hasDayClock = true;
            layout.screen.update();
            HCHECK(!dr::Screen::sunMeterShowsMoon());
            HCHECK(shownTexture(layout.disc) == layout.discTexture);
            clock.dayClock.eternalNight = true;
            for (int i = 0; i < int(rate); ++i) layout.screen.update();
            HCHECK(dr::Screen::sunMeterShowsMoon());
            HCHECK(shownTexture(layout.disc) == dr::Screen::moonCrescentTexture());
            HCHECK(shownTexture(layout.rays) == dr::Screen::moonHaloTexture());
            HCHECK(std::fabs(layout.rays->getRotateZ() + 0.35f * (30.0f + 30.0f / rate)) < 1e-2f);
            clock.dayClock.eternalNight = false;
            layout.screen.update();
            HCHECK(!dr::Screen::sunMeterShowsMoon());
            HCHECK(shownTexture(layout.disc) == layout.discTexture);
            HCHECK(shownTexture(layout.rays) == layout.raysTexture);
            HCHECK(layout.disc->getRotateZ() == 0.0f);
        }));
    }
}

// A meter that goes while the moon shows leaves nothing remembered: the next
// meter, whose disc may lie at the same address, starts with the sun.
TEST(SunMeter, AMeterThatGoesForgetsTheMoon) {
    EXPECT_CHILD_OK(withSunMeter(30.0f, [](SunLayout& layout) {
        auto& clock = zbtest::fake::game::game();
        clock.hasDayClock = true;
        clock.dayClock.eternalNight = true;
        layout.screen.update();
        HCHECK(dr::Screen::sunMeterShowsMoon());
        delete layout.screen.callback;
        HCHECK(!dr::Screen::sunMeterShowsMoon());
    }));
}

// The moon's pictures: the crescent is lit at its left rim, clear at the
// centre bite and outside; the halo glows at the centre and is clear at the
// corners; both lie in the block layout behind a converted header.
TEST(SunMeter, TheMoonPicturesAreACrescentAndAHalo) {
    const QUTImageHeader* crescent = dr::Screen::moonCrescentTexture();
    EXPECT_EQ(crescent->format, 6);
    EXPECT_EQ(crescent->width, 64);
    EXPECT_EQ(crescent->height, 64);
    EXPECT_EQ(crescent->mark, QUTImageHeader::kConverted);
    EXPECT_EQ(crescent->imageOffset, 32u);
    struct Row {
        int x, y;
        bool lit;
    };
    const Row crescentRows[] = {{14, 32, true}, {42, 26, false}, {0, 0, false}, {63, 63, false}};
    for (const Row& row : crescentRows) {
        const auto p = dr::Screen::readBlockRgba8(crescent, row.x, row.y);
        EXPECT_EQ(p.a == 255, row.lit) << row.x << "," << row.y;
        EXPECT_EQ(p.r, dr::Screen::moonCrescentPixel(row.x, row.y).r);
    }
    const QUTImageHeader* halo = dr::Screen::moonHaloTexture();
    EXPECT_GT(dr::Screen::readBlockRgba8(halo, 32, 32).a, 100);
    EXPECT_EQ(dr::Screen::readBlockRgba8(halo, 0, 0).a, 0);
    EXPECT_EQ(dr::Screen::readBlockRgba8(halo, 5, 5).b, 255);
}

// A layout without one of the meter's panes stops the program naming it.
TEST(SunMeterDeath, AMissingPaneStopsNamingItsTag) {
    for (const char* missing : {"stat", "goal", "suni", "sun1", "sun2"}) {
        EXPECT_DEATH(
            {
                heaptest::makeRoot(8u << 20);
                auto* layout = new SunLayout(missing);
                layout->screen.setCallBack();
            },
            std::string("tag\\[\\?*") + missing + "\\] is not exist");
    }
}
