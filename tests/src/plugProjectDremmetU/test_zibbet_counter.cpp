// The HUD's creature counters on a small layout in a forked child, with the
// digit and creature-kind pictures of a mounted archive: the held-kind icon,
// the counts' sounds and the cave day icon's slide, at 30 and 60 Hz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/Counter.h"
#include "dr/ZibbetCounter.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/timg_writer.h"

namespace {

using dr::Screen::ZibbetCounter;

constexpr float kCounterRates[] = {30.0f, 60.0f};
constexpr float kDayIconX = 300.0f;

std::vector<uint8_t> counterPicture(std::uint8_t v) {
    return zbtest::write_timg(zbtest::TimgFields{}, zbtest::tex::tile_rgba8(4, 4, [v](uint32_t, uint32_t) {
                                  return zbtest::tex::Rgba{v, v, v, 255};
                              }));
}

// The eleven digits and the nineteen kinds.
QKRArchive* mountCounterPictures(QKRHeap* heap) {
    zbtest::RarcWriter writer("arc");
    zbtest::RarcWriter::Dir& timg = writer.root().dir("timg", "TIMG");
    for (int i = 0; i < dr::Screen::kDigitTextures; ++i)
        timg.file(dr::Screen::kDigitTextureNames[i], counterPicture(std::uint8_t(10 * i)));
    for (int i = 0; i < dr::Screen::kCatchKinds; ++i)
        timg.file(dr::Screen::kCatchKindTextures[i], counterPicture(std::uint8_t(100 + i)));
    const std::vector<uint8_t> bytes = writer.build();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// Every digit pane the counters use, a row of three for each count, the
// held-kind icon and (for the cave) the day icon.
template <class Counter>
Counter* counterLayout(QKRArchive* archive, bool withDayIcon) {
    auto* screen = new Counter();
    const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_32.bti"));
    const char* rows[][3] = {{"c_mr", "c_mc", "c_ml"},
                             {"dcsr", "dcsc", "dcsl"},
                             {"dc_r", "dc_c", "dc_l"},
                             {"c_lr", "c_lc", "c_ll"},
                             {"c_s1", "c_sr", "c_sl"}};
    float y = 0.0f;
    for (const auto& row : rows) {
        for (int i = 0; i < 3; ++i) {
            auto* digit = new Q2DPicture(::Screen::tag(row[i]), Q2DBox{0.0f, 0.0f, 16.0f, 24.0f});
            digit->appendTexture(zero, 1.0f);
            digit->place(Q2DBox{100.0f - 20.0f * i, y, 116.0f - 20.0f * i, y + 24.0f});
            screen->appendChild(digit);
        }
        y += 30.0f;
    }
    screen->appendChild(new Q2DPane(::Screen::tag("c_sc"), Q2DBox{0.0f, 0.0f, 16.0f, 24.0f}));
    auto* icon = new Q2DPicture(::Screen::tag("zibi"), Q2DBox{0.0f, 0.0f, 32.0f, 32.0f});
    icon->appendTexture(zero, 1.0f);
    screen->appendChild(icon);
    if (withDayIcon) {
        auto* day = new Q2DPane(::Screen::tag("Ndayicon"), Q2DBox{0.0f, 0.0f, 40.0f, 40.0f});
        day->setTranslation(kDayIconX, 10.0f);
        screen->appendChild(day);
    }
    screen->setup(archive);
    return screen;
}

template <class Body>
zbtest::ChildResult withCounterPictures(float rate, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / rate);
        QKRArchive* archive = mountCounterPictures(root);
        HCHECK(archive != nullptr);
        if (archive) body(archive);
    });
}

const QUTImageHeader* kindPicture(const QKRArchive* archive, const char* name) {
    return static_cast<const QUTImageHeader*>(const_cast<QKRArchive*>(archive)->getResource(0x54494D47, name));
}

} // namespace

// Kind 4 to 7 swaps the icon to the yellow leaf and pops it; 25 is no kind
// and keeps it.
TEST(ZibbetCounter, TheHeldKindSwapsTheIcon) {
    EXPECT_CHILD_OK(withCounterPictures(30.0f, [](QKRArchive* archive) {
        auto* counter = counterLayout<ZibbetCounter>(archive, false);
        dr::Screen::HudCaptainRecord captain;
        captain.status.iconKind = 4;
        counter->setData(counter->counts, captain);
        counter->update();
        const Q2DPicture* icon = counter->catchIcon->picture;
        HCHECK(icon->getTexture(0)->getHeader() == kindPicture(archive, "rp_l64.bti"));
        counter->catchIcon->pop = dr::Screen::ScaleMgr{};
        captain.status.iconKind = 7;
        counter->setData(counter->counts, captain);
        counter->update();
        HCHECK(icon->getTexture(0)->getHeader() == kindPicture(archive, "yp_l64.bti"));
        HCHECK(counter->catchIcon->pop.state != dr::Screen::ScaleMgr::kRest);
        counter->catchIcon->pop = dr::Screen::ScaleMgr{};
        captain.status.iconKind = 25;
        counter->setData(counter->counts, captain);
        counter->update();
        HCHECK(icon->getTexture(0)->getHeader() == kindPicture(archive, "yp_l64.bti"));
        HCHECK(counter->catchIcon->lastKind == 7);
        HCHECK(counter->catchIcon->pop.state == dr::Screen::ScaleMgr::kRest);
    }));
}

// The total's rise plays 6184 once for each digit it pops; the squad's digits
// pop silently; a fall plays 6186.
TEST(ZibbetCounter, TheTotalRisesWithASoundPerDigit) {
    EXPECT_CHILD_OK(withCounterPictures(30.0f, [](QKRArchive* archive) {
        auto* counter = counterLayout<ZibbetCounter>(archive, false);
        dr::Screen::HudCaptainRecord captain;
        counter->update();
        auto& log = zbtest::fake::sysVTU::sound().log;
        HCHECK(log.count("se 0x1828") == 0);
        dr::Screen::HudCounts counts = counter->counts;
        counts.count1 = 1235;
        counter->setData(counts, captain);
        counter->update();
        HCHECK(log.count("se 0x1828") == 4);
        captain.status.shown = 2;
        counter->setData(counts, captain);
        counter->update();
        HCHECK(log.count("se 0x1828") == 4);
        counts.count1 = 99;
        counter->setData(counts, captain);
        counter->update();
        HCHECK(log.count("se 0x182a") == 2);
    }));
}

// The make-room flag slides the cave's day icon right by 20 per 1/30 s until
// it is at 700 or beyond; clearing it slides it home, where it pops once.
TEST(ZibbetCounter, TheCaveDayIconMakesRoomAndComesBack) {
    for (const float rate : kCounterRates) {
        EXPECT_CHILD_OK(withCounterPictures(rate, [&](QKRArchive* archive) {
            auto* counter = counterLayout<dr::Screen::ZibbetCounterCave>(archive, true);
            HCHECK(counter->dayIcon != nullptr);
            counter->makeRoom = ZibbetCounter::kAside;
            counter->update();
            const float step = 20.0f * 30.0f / rate;
            HCHECK(std::fabs(counter->currentX - (kDayIconX + step)) < 1e-3f);
            int frames = 1;
            while (counter->currentX < 700.0f && frames < 1000) {
                counter->update();
                ++frames;
            }
            // (700 - 300) / 20 = 20 steps at 30 Hz.
            HCHECK(frames == int(std::ceil(400.0f / step)));
            counter->update();
            HCHECK(counter->currentX < 700.0f + step);
            counter->makeRoom = ZibbetCounter::kInPlace;
            int pops = 0;
            for (int i = 0; i < 200; ++i) {
                const bool resting = counter->dayIconPop.state == dr::Screen::ScaleMgr::kRest;
                counter->update();
                if (resting && counter->dayIconPop.state != dr::Screen::ScaleMgr::kRest) ++pops;
            }
            HCHECK(counter->currentX == kDayIconX);
            HCHECK(pops == 1);
            HCHECK(counter->dayIcon->getTranslateX() == kDayIconX);
        }));
    }
}

// The challenge counter hides its day icon and has no day digits.
TEST(ZibbetCounter, TheChallengeCounterHidesItsDayIcon) {
    EXPECT_CHILD_OK(withCounterPictures(30.0f, [](QKRArchive* archive) {
        auto* counter = counterLayout<dr::Screen::ZibbetCounterChallenge1P>(archive, true);
        HCHECK(counter->dayIcon != nullptr && !counter->dayIcon->isVisible());
    }));
}

// A layout without one of the counter's digit panes stops naming the tag.
TEST(ZibbetCounterDeath, AMissingDigitPaneStops) {
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountCounterPictures(heaptest::makeRoot(8u << 20));
            auto* screen = new ZibbetCounter();
            screen->setup(archive);
        },
        "is not exist");
}
