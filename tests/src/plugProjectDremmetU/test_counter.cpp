// The digit counters on a small layout in a forked child: three example
// digit panes and the eleven digit pictures of a mounted archive. What is
// shown, what pops and when, the day counter's single pane and the slot
// counter's reveal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/Counter.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/timg_writer.h"

namespace {

using dr::Screen::CallBack_CounterDay;
using dr::Screen::CallBack_CounterRV;
using dr::Screen::CallBack_CounterSlot;

constexpr std::uint32_t kRiseSound = 6163; // heard as "se 0x1813"
constexpr float kCounterFrame = 1.0f / 60.0f;

// The eleven digit pictures, each 4 x 4 of a grey of its own.
std::vector<uint8_t> digitArchive(int missing = -1) {
    zbtest::RarcWriter writer("arc");
    zbtest::RarcWriter::Dir& timg = writer.root().dir("timg", "TIMG");
    for (int i = 0; i < dr::Screen::kDigitTextures; ++i) {
        if (i == missing) continue;
        const std::uint8_t v = static_cast<std::uint8_t>(20 * i);
        timg.file(dr::Screen::kDigitTextureNames[i],
                  zbtest::write_timg(zbtest::TimgFields{}, zbtest::tex::tile_rgba8(4, 4, [v](uint32_t, uint32_t) {
                                         return zbtest::tex::Rgba{v, v, v, 255};
                                     })));
    }
    return writer.build();
}

QKRArchive* mountDigits(QKRHeap* heap, int missing = -1) {
    const std::vector<uint8_t> bytes = digitArchive(missing);
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// Example panes 'cnt_1' .. 'cnt_<n>' at x = 100, 80, 60 ... (16 x 24), and
// the day counter's single pane 'cnt_s'.
struct CounterLayout {
    explicit CounterLayout(QKRArchive* archive, int examples = 3) {
        const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_32.bti"));
        for (int i = 0; i < examples; ++i) {
            auto* example = new Q2DPicture(dr::Screen::setTagDigit(::Screen::tag("cnt_0"), 1, i + 1),
                                           Q2DBox{0.0f, 0.0f, 16.0f, 24.0f});
            example->appendTexture(zero, 1.0f);
            example->place(Q2DBox{100.0f - 20.0f * i - 8.0f, 40.0f, 100.0f - 20.0f * i + 8.0f, 64.0f});
            screen.appendChild(example);
        }
        auto* single = new Q2DPicture(::Screen::tag("cnt_s"), Q2DBox{0.0f, 0.0f, 16.0f, 24.0f});
        single->appendTexture(zero, 1.0f);
        screen.appendChild(single);
    }
    Z2DScreen::Mgr screen;
};

// The digits shown from the highest visible place down to the ones, 'h' for
// the blank and '.' for a hidden place.
std::string shownText(const CallBack_CounterRV& counter) {
    std::string text;
    for (int i = counter.placeCount - 1; i >= 0; --i) {
        const dr::Screen::CounterPlace& place = *counter.places[i];
        if (!place.picture->isVisible()) {
            text += '.';
        } else {
            text += place.digit == dr::Screen::kBlankDigit ? 'h' : static_cast<char>('0' + place.digit);
        }
    }
    return text;
}

int risesHeard() { return zbtest::fake::sysVTU::sound().log.count("se 0x1813"); }

template <class Body>
zbtest::ChildResult withCounterLayout(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(kCounterFrame);
        QKRArchive* archive = mountDigits(root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* layout = new CounterLayout(archive);
        body(layout->screen, archive);
    });
}

} // namespace

// What a value shows on three places with its settings.
TEST(DigitCounter, AValueShowsItsDigitsOnly) {
    struct Row {
        std::uint32_t value;
        bool blank;
        std::uint16_t minShown;
        const char* shown;
    };
    const Row rows[] = {
        {0, false, 1, "..0"}, {7, false, 1, "..7"}, {123, false, 1, "123"}, {4567, false, 1, "567"},
        {45, true, 1, "..h"}, {45, true, 3, "hhh"}, {0, false, 3, "000"},
    };
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(withCounterLayout([&](Z2DScreen::Mgr& screen, QKRArchive* archive) {
            auto* value = new std::uint32_t(row.value);
            auto* counter =
                dr::Screen::setCallBack_CounterRV(&screen, ::Screen::tag("cnt_1"), ::Screen::tag("cnt_2"),
                                                  ::Screen::tag("cnt_3"), value, 3, row.minShown, true, archive);
            counter->setBlank(row.blank);
            counter->update();
            counter->update();
            HCHECK(shownText(*counter) == row.shown);
            // Places left of the value's digits show at the zero alpha (0).
            HCHECK(row.blank || row.minShown == 1 || counter->places[2]->picture->getAlpha() == 0);
            HCHECK(counter->places[0]->picture->getAlpha() == 255);
            HCHECK(!row.blank || counter->shown == 0);
        }));
    }
}

// A rise from 9 to 10 pops the ones at once and the tens 0.025 s later, with
// the rise sound once per digit; a fall dips; the first frame never pops.
TEST(DigitCounter, ARisePopsEachDigitInTurnWithItsSound) {
    EXPECT_CHILD_OK(withCounterLayout([](Z2DScreen::Mgr& screen, QKRArchive* archive) {
        auto* value = new std::uint32_t(9);
        auto* counter = dr::Screen::setCallBack_CounterRV(&screen, ::Screen::tag("cnt_1"), ::Screen::tag("cnt_2"), 0,
                                                          value, 3, 1, true, archive);
        counter->riseSound = kRiseSound;
        *value = 500; // the first frame takes the value as it is
        counter->update();
        HCHECK(risesHeard() == 0 && counter->places[0]->pop.state == dr::Screen::ScaleMgr::kRest);
        *value = 9;
        counter->update(); // a fall
        HCHECK(counter->places[0]->pop.state == dr::Screen::ScaleMgr::kDown);
        counter->places[0]->pop = dr::Screen::ScaleMgr{};
        counter->update(); // unchanged
        HCHECK(counter->places[0]->pop.state == dr::Screen::ScaleMgr::kRest);

        *value = 10;
        counter->update();
        HCHECK(shownText(*counter) == ".10");
        HCHECK(risesHeard() == 2);
        HCHECK(counter->places[0]->pop.state == dr::Screen::ScaleMgr::kUp);
        HCHECK(counter->places[1]->pop.state == dr::Screen::ScaleMgr::kWaiting);
        HCHECK(std::fabs(counter->places[1]->pop.delay - (0.025f - kCounterFrame)) < 1e-6f);
    }));
}

// Days 1-9 sit on the single centred pane; at 10 the places take over.
TEST(DigitCounter, TheDayCounterMovesSingleDaysToTheirOwnPane) {
    EXPECT_CHILD_OK(withCounterLayout([](Z2DScreen::Mgr& screen, QKRArchive* archive) {
        auto* day = new std::uint32_t(1);
        auto* counter = dr::Screen::setCallBack_CounterDay(&screen, ::Screen::tag("cnt_1"), ::Screen::tag("cnt_2"),
                                                           ::Screen::tag("cnt_s"), day, 2, archive);
        for (std::uint32_t d = 1; d <= 10; ++d) {
            *day = d;
            counter->update();
            const bool single = d < 10;
            HCHECK(counter->single->isVisible() == single);
            HCHECK(counter->places[0]->picture->isVisible() == !single);
            HCHECK(counter->single->getBasePosition() == 4);
        }
        HCHECK(shownText(*counter) == "10");
        counter->hide();
        HCHECK(!counter->single->isVisible() && !counter->places[0]->picture->isVisible());
    }));
}

// 123 on three places reveals 3, then 2, then 1 at 0.1 s steps and stops
// once the revealed index reaches the place count.
TEST(DigitCounter, TheSlotCounterRevealsFromTheOnes) {
    EXPECT_CHILD_OK(withCounterLayout([](Z2DScreen::Mgr& screen, QKRArchive* archive) {
        auto* value = new std::uint32_t(123);
        auto* counter = dr::Screen::setCallBack_CounterSlot(&screen, ::Screen::tag("cnt_0"), value, 3, true,
                                                            CallBack_CounterRV::kCopyAll, archive);
        counter->startSlot(0.1f);
        std::string seen;
        for (int frame = 0; frame < 30 && !counter->done; ++frame) {
            counter->update();
            const std::string now = shownText(*counter);
            if (seen.empty() || seen.substr(seen.size() - 3) != now) seen += (seen.empty() ? "" : " ") + now;
        }
        HCHECK(seen == "..3 .23 123");
        HCHECK(counter->done && counter->allRevealed && !counter->revealing && counter->revealed == 3);
    }));
}

// A value with more digits than places (the appraisal's 10000 on four)
// reveals at most its places and then finishes.
TEST(DigitCounter, ASlotValueLongerThanItsPlacesRevealsOnlyThosePlaces) {
    EXPECT_CHILD_OK(withCounterLayout([](Z2DScreen::Mgr& screen, QKRArchive* archive) {
        auto* value = new std::uint32_t(12345);
        auto* counter = dr::Screen::setCallBack_CounterSlot(&screen, ::Screen::tag("cnt_0"), value, 3, true,
                                                            CallBack_CounterRV::kCopyAll, archive);
        counter->startSlot(0.1f);
        for (int frame = 0; frame < 60 && !counter->done; ++frame) counter->update();
        HCHECK(counter->done && counter->revealed == 5);
        HCHECK(shownText(*counter) == "345");
    }));
}

TEST(DigitCounterDeath, AMissingDigitPictureStops) {
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountDigits(heaptest::makeRoot(8u << 20), 10);
            CallBack_CounterRV counter(dr::Screen::kDigitTextureNames, 3, archive);
        },
        "SujiFont is not found");
}

// With three places shown and value 7, centring mode 1 moves the digit left
// by one spacing (20) and mode 2 by two; both hide the leading places, which
// mode 0 shows at the zero alpha.
TEST(DigitCounter, TheCentringModesMoveAShortValueLeft) {
    struct Row {
        std::int32_t mode;
        float shift;
        std::uint8_t leadingAlpha;
    };
    const Row rows[] = {{CallBack_CounterRV::kAsLaidOut, 0.0f, 128},
                        {CallBack_CounterRV::kCentred, -20.0f, 0},
                        {CallBack_CounterRV::kShiftedLeft, -40.0f, 0}};
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(withCounterLayout([&](Z2DScreen::Mgr& screen, QKRArchive* archive) {
            auto* value = new std::uint32_t(7);
            auto* counter = dr::Screen::setCallBack_CounterRV(&screen, ::Screen::tag("cnt_1"), ::Screen::tag("cnt_2"),
                                                              ::Screen::tag("cnt_3"), value, 3, 3, false, archive);
            counter->setZeroAlpha(128);
            counter->setCenteringMode(row.mode);
            counter->update();
            counter->update();
            // The ones digit's box: the first example's left edge (92) plus the shift.
            const Q2DPicture* ones = counter->places[0]->picture;
            HCHECK(std::fabs(ones->getTranslateX() + ones->getBox().x0 - (92.0f + row.shift)) < 1e-3f);
            HCHECK(counter->places[1]->picture->getAlpha() == row.leadingAlpha);
        }));
    }
}
