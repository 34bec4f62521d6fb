// The captains' life gauges on a small layout in a forked child, at 30 and
// 60 Hz on the stand-in system's clock: the warning rings and their sound,
// the swing to the front, the faces by kind, and the faces each gauge keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/NaviLifeGauge.h"
#include "dr/ScreenSwing.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/timg_writer.h"

namespace {

using dr::Screen::CallBack_LifeGauge;
using dr::Screen::NaviLifeGauge;

constexpr float kGaugeRates[] = {30.0f, 60.0f};
constexpr const char* kWarningSound = "se 0x1819"; // 6169

const QUTImageHeader* gaugeTexture(std::uint8_t grey) {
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

Q2DPicture* gaugePicture(Q2DPane* parent, const char* name, std::uint8_t grey) {
    auto* picture = new Q2DPicture(::Screen::tag(name), Q2DBox{0.0f, 0.0f, 32.0f, 32.0f});
    picture->appendTexture(gaugeTexture(grey), 1.0f);
    parent->appendChild(picture);
    return picture;
}

// The gauge's layout; `without` leaves one pane out, `spares` adds the
// second captain's and the president's faces.
struct GaugeLayout {
    explicit GaugeLayout(const char* without = "", bool spares = true) {
        auto keep = [without](const char* name) { return std::strcmp(name, without) != 0; };
        if (keep("life")) screen.appendChild(new Q2DPane(::Screen::tag("life"), Q2DBox{0.0f, 0.0f, 40.0f, 40.0f}));
        gaugePicture(&screen, "mete", 5);
        if (keep("na_i")) {
            auto* icon = new Q2DPane(::Screen::tag("na_i"), Q2DBox{0.0f, 0.0f, 40.0f, 40.0f});
            icon->setTranslation(100.0f, 200.0f);
            screen.appendChild(icon);
            gaugePicture(icon, "navi", 20);
            gaugePicture(icon, "navi_i", 30);
        }
        Q2DPane* rings = &screen;
        if (keep("li_i")) {
            rings = new Q2DPane(::Screen::tag("li_i"), Q2DBox{0.0f, 0.0f, 40.0f, 40.0f});
            rings->setTranslation(140.0f, 200.0f);
            screen.appendChild(rings);
        }
        for (const char* ring : {"pin1", "pin2"})
            if (keep(ring)) gaugePicture(rings, ring, 40);
        if (spares) {
            gaugePicture(&screen, "navi2", 50);
            gaugePicture(&screen, "navi2_i", 60);
            gaugePicture(&screen, "navi3", 70);
            gaugePicture(&screen, "navi3_i", 80);
        }
    }
    NaviLifeGauge screen;
    dr::Screen::HudCaptain status{1.0f, 1, 2, 10, 10};
    std::uint8_t current = 1;
};

template <class Body>
zbtest::ChildResult withGauge(float rate, Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / rate);
        auto* layout = new GaugeLayout();
        layout->screen.setCallBack({&layout->status, &layout->current}, CallBack_LifeGauge::kFirstCaptain);
        body(*layout);
    });
}

const QUTImageHeader* gaugeFaceTexture(const Q2DPicture* picture) { return picture->getTexture(0)->getHeader(); }

} // namespace

// At half life no ring shows; just below it both pulse, the second 0.3 of a
// cycle behind the first.
TEST(NaviLifeGauge, TheRingsPulseBelowHalfLife) {
    struct Row {
        float life;
        bool rings;
    };
    const Row rows[] = {{1.0f, false}, {0.5f, false}, {0.49f, true}, {0.1f, true}};
    for (const float rate : kGaugeRates)
        for (const Row& row : rows) {
            EXPECT_CHILD_OK(withGauge(rate, [&](GaugeLayout& layout) {
                layout.status.life = row.life;
                const int frames = int(rate / 10.0f); // 0.1 s
                for (int i = 0; i < frames; ++i) layout.screen.update();
                const CallBack_LifeGauge& g = *layout.screen.life;
                HCHECK(g.ring1->isVisible() == row.rings);
                HCHECK(g.ring2->isVisible() == row.rings);
                if (row.rings) {
                    // t = 0.1: ring 1 at 1.05 and alpha 229; ring 2 at d = 1 - 0.2.
                    HCHECK(std::fabs(g.ring1->getScaleX() - 1.05f) < 1e-3f);
                    HCHECK(std::abs(int(g.ring1->getAlpha()) - 229) <= 1);
                    HCHECK(std::fabs(g.ring2->getScaleX() - 1.4f) < 1e-3f);
                    HCHECK(std::abs(int(g.ring2->getAlpha()) - 51) <= 1);
                }
            }));
        }
}

// The warning sounds once a second for the current captain only, and never
// once he is down.
TEST(NaviLifeGauge, TheWarningSoundsOnceASecondForTheCurrentCaptain) {
    struct Row {
        float life;
        std::uint8_t current;
        int heard;
    };
    const Row rows[] = {{0.3f, 1, 3}, {0.3f, 0, 0}, {0.0f, 1, 0}, {0.6f, 1, 0}};
    for (const float rate : kGaugeRates)
        for (const Row& row : rows) {
            EXPECT_CHILD_OK(withGauge(rate, [&](GaugeLayout& layout) {
                layout.status.life = row.life;
                layout.current = row.current;
                for (int i = 0; i < int(3.5f * rate); ++i) layout.screen.update();
                HCHECK(zbtest::fake::sysVTU::sound().log.count(kWarningSound) == row.heard);
                // A captain down shows no icon and no draw-after copy.
                HCHECK(layout.screen.life->iconGroup->isVisible() == (row.life > 0.0f));
                HCHECK(layout.screen.drawAfter->enabled == (row.life > 0.0f));
            }));
        }
}

// Handing the lead to the other captain swings this gauge to the back
// (60 up, at 0.7) in about a second; taking it back swings it to the front
// and pops it 0.4 s after the swap.
TEST(NaviLifeGauge, TheCurrentCaptainSwingsToTheFront) {
    for (const float rate : kGaugeRates) {
        EXPECT_CHILD_OK(withGauge(rate, [&](GaugeLayout& layout) {
            CallBack_LifeGauge& g = *layout.screen.life;
            layout.current = 0;
            for (int i = 0; i < 60; ++i) layout.screen.update();
            HCHECK(std::fabs(g.currentAngle - 3.14159265f) < 1e-3f);
            HCHECK(std::fabs(g.iconGroup->getTranslateY() - 140.0f) < 1e-2f);
            HCHECK(std::fabs(g.iconGroup->getScaleX() - 0.7f) < 1e-3f);
            layout.current = 1;
            int popFrame = -1;
            for (int i = 0; i < 60; ++i) {
                layout.screen.update();
                if (popFrame < 0 && g.pop.state != dr::Screen::ScaleMgr::kRest) popFrame = i + 1;
            }
            HCHECK(std::abs(float(popFrame) / rate - 0.4f) <= 1.0f / rate + 1e-3f);
            for (int i = 0; i < 60; ++i) layout.screen.update();
            HCHECK(g.currentAngle == 0.0f);
            HCHECK(std::fabs(g.iconGroup->getTranslateY() - 200.0f) < 1e-2f);
            HCHECK(std::fabs(g.iconGroup->getTranslateX() - 100.0f) < 1e-2f);
        }));
    }
}

// Kind 1 shows the second captain's face and background colours, kind 2
// the president's; each gauge keeps the face it was laid out with.
TEST(NaviLifeGauge, TheKindPicksTheFaceAndEachGaugeKeepsItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        auto* first = new GaugeLayout();
        auto* second = new GaugeLayout();
        first->screen.setCallBack({&first->status, &first->current}, CallBack_LifeGauge::kSecondCaptain);
        second->screen.setCallBack({&second->status, &second->current}, CallBack_LifeGauge::kPresident);
        const auto* navi2 = static_cast<Q2DPicture*>(first->screen.search(::Screen::tag("navi2_i")));
        const auto* navi3 = static_cast<Q2DPicture*>(second->screen.search(::Screen::tag("navi3_i")));
        HCHECK(gaugeFaceTexture(first->screen.life->face) == gaugeFaceTexture(navi2));
        HCHECK(gaugeFaceTexture(second->screen.life->face) == gaugeFaceTexture(navi3));
        HCHECK(first->screen.life->savedIcon.saved && second->screen.life->savedIcon.saved);
        HCHECK(first->screen.life->savedIcon.face != second->screen.life->savedIcon.face);
        HCHECK(!first->screen.search(::Screen::tag("navi2"))->isVisible());
        // The pie of 128 segments starts full.
        HCHECK(first->screen.life->pie.total == 128 && first->screen.life->pie.shown == 128);
    }));
}

// A layout without a ring or a group stops naming the tag; one without the
// gauge's pane stops with the null-pane message.
TEST(NaviLifeGaugeDeath, AMissingPaneStops) {
    struct Row {
        const char* missing;
        std::string message;
    };
    const Row rows[] = {{"pin1", "tag\\[\\?*pin1\\] is not exist"},
                        {"pin2", "tag\\[\\?*pin2\\] is not exist"},
                        {"na_i", "tag\\[\\?*na_i\\] is not exist"},
                        {"li_i", "tag\\[\\?*li_i\\] is not exist"},
                        {"life", "ERR! : NULL Pane"}};
    for (const Row& row : rows) {
        EXPECT_DEATH(
            {
                heaptest::makeRoot(8u << 20);
                auto* layout = new GaugeLayout(row.missing);
                layout->screen.setCallBack({&layout->status, &layout->current}, 0);
            },
            row.message);
    }
}

namespace {

// An archive holding the creature icon picture "icon_red.bti", mounted.
QKRArchive* mountGaugeIcon(QKRHeap* heap) {
    zbtest::RarcWriter writer("arc");
    writer.root()
        .dir("timg", "TIMG")
        .file("icon_red.bti",
              zbtest::write_timg(zbtest::TimgFields{}, zbtest::tex::tile_rgba8(4, 4, [](uint32_t, uint32_t) {
                                     return zbtest::tex::Rgba{9, 9, 9, 255};
                                 })));
    const std::vector<uint8_t> bytes = writer.build();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

} // namespace

// The model in use picks the gauge's face: the first captain's model the
// face the gauge was laid out with, the second captain's and the
// president's their faces; a creature model the table's icon on the disc
// tinted by its colour, and nothing when the table names no icon or no
// archive holds it. The same model twice does nothing the second time.
TEST(NaviLifeGauge, TheModelInUsePicksTheFace) {
    struct Row {
        std::int32_t kind;
        std::int32_t model;
        bool creature;
        const char* icon;
        const char* face; // the picture whose texture the face shows; "icon" the creature's
    };
    const Row rows[] = {
        {CallBack_LifeGauge::kSecondCaptain, 0, false, nullptr, "navi_i"},
        {CallBack_LifeGauge::kFirstCaptain, 1, false, nullptr, "navi2_i"},
        {CallBack_LifeGauge::kFirstCaptain, 2, false, nullptr, "navi3_i"},
        {CallBack_LifeGauge::kFirstCaptain, 3, true, "icon_red.bti", "icon"},
        {CallBack_LifeGauge::kSecondCaptain, 3, true, nullptr, "navi2_i"},
        {CallBack_LifeGauge::kSecondCaptain, 3, true, "no_such.bti", "navi2_i"},
    };
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            QKRHeap* root = heaptest::makeRoot(8u << 20);
            sys = zbtest::standInSystem(1.0f / 30.0f);
            QKRArchive* icons = mountGaugeIcon(root);
            auto& models = zbtest::fake::game::captainModels();
            models.creature = row.creature;
            models.icon = row.icon;
            models.colour[0] = 255, models.colour[1] = 60, models.colour[2] = 30;
            auto* layout = new GaugeLayout();
            layout->screen.setCallBack({&layout->status, &layout->current}, row.kind);
            CallBack_LifeGauge& g = *layout->screen.life;
            layout->screen.setModelIcon(row.model, 0);
            const QUTImageHeader* want =
                std::strcmp(row.face, "icon") == 0
                    ? static_cast<const QUTImageHeader*>(icons->getResource(0x54494D47, "icon_red.bti"))
                    : gaugeFaceTexture(static_cast<Q2DPicture*>(layout->screen.search(::Screen::tag(row.face))));
            HCHECK(gaugeFaceTexture(g.face) == want);
            HCHECK(g.modelShown == row.model);
            if (std::strcmp(row.face, "icon") == 0) {
                HCHECK(gaugeFaceTexture(g.back) == dr::Screen::creatureDiscTexture());
                // A third of the model's colour over a light grey.
                const GXColor tint = g.back->getWhite();
                HCHECK(tint.r == 170 + 85 && tint.g == 170 + 20 && tint.b == 170 + 10);
            }
            // Again with a face put on in between: the same model changes
            // nothing.
            g.face->replaceTexture(gaugeFaceTexture(g.back), 0);
            layout->screen.setModelIcon(row.model, 0);
            HCHECK(gaugeFaceTexture(g.face) == gaugeFaceTexture(g.back));
        }));
    }
}

// The disc is opaque within 14.5 of its centre and gone by 16, white
// throughout.
TEST(NaviLifeGauge, TheCreatureDiscFadesAtItsEdge) {
    using dr::Screen::readCreatureDisc;
    const QUTImageHeader* disc = dr::Screen::creatureDiscTexture();
    EXPECT_EQ(disc->width, 32);
    EXPECT_EQ(disc->height, 32);
    EXPECT_EQ(disc->format, 3);
    EXPECT_EQ(disc, dr::Screen::creatureDiscTexture()) << "made once";
    struct Row {
        int x, y;
        int alpha;
    };
    // Pixel centres at distances 0.7, 14.5, 15.5 and beyond 16 from the
    // disc's centre (16, 16).
    const Row rows[] = {{16, 16, 255}, {30, 15, 254}, {31, 15, 84}, {0, 0, 0}, {31, 31, 0}};
    for (const Row& r : rows) {
        EXPECT_NEAR(readCreatureDisc(r.x, r.y).alpha, r.alpha, 2) << r.x << "," << r.y;
        EXPECT_EQ(readCreatureDisc(r.x, r.y).intensity, 255);
    }
}
