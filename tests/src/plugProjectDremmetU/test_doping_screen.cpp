// The spray panel and the money panel on small layouts in a forked child,
// with the digit pictures of a mounted archive, at 30 and 60 Hz: which
// counts sparkle, how a spray grows in, and when the money total shows.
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
#include "dr/DopingScreen.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/timg_writer.h"

namespace {

using dr::Screen::DopingScreen;
using dr::Screen::TotalBraskScreen;

// Running at both rates shows that durations are kept in seconds: a length counted in frames would
// fail at one of them.
constexpr float kPanelRates[] = {30.0f, 60.0f};

// Packs one flat grey picture per digit name and mounts the result. The mount gets a malloc copy
// because the byte vector dies when this function returns; the copy is not freed here.
QKRArchive* mountPanelDigits(QKRHeap* heap) {
    zbtest::RarcWriter writer("arc");
    zbtest::RarcWriter::Dir& timg = writer.root().dir("timg", "TIMG");
    for (int i = 0; i < dr::Screen::kDigitTextures; ++i)
        timg.file(dr::Screen::kDigitTextureNames[i],
                  zbtest::write_timg(zbtest::TimgFields{}, zbtest::tex::tile_rgba8(4, 4, [i](uint32_t, uint32_t) {
                                         // Each digit has its own grey, so picture 3 is 30.
                                         const auto v = std::uint8_t(10 * i);
                                         return zbtest::tex::Rgba{v, v, v, 255};
                                     })));
    const std::vector<uint8_t> bytes = writer.build();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// Makes a pane, appends it to the parent and returns it. The texture is used only for a picture; a
// plain pane ignores it.
Q2DPane* panelPane(Q2DPane* parent, const char* name, bool picture, const QUTImageHeader* texture) {
    Q2DPane* pane = nullptr;
    if (picture) {
        auto* p = new Q2DPicture(::Screen::tag(name), Q2DBox{0.0f, 0.0f, 16.0f, 24.0f});
        p->appendTexture(texture, 1.0f);
        pane = p;
    } else {
        pane = new Q2DPane(::Screen::tag(name), Q2DBox{0.0f, 0.0f, 64.0f, 64.0f});
    }
    parent->appendChild(pane);
    return pane;
}

// The panel, its two sprays (bottle, count digits, button) and the cross.
DopingScreen* dopingLayout(QKRArchive* archive, const char* without = "") {
    auto* screen = new DopingScreen();
    const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_32.bti"));
    // Compares by text, so a caller leaves out a pane by giving its exact name.
    auto keep = [without](const char* name) { return std::strcmp(name, without) != 0; };
    Q2DPane* all = panelPane(screen, "Nall", false, zero);
    all->setTranslation(10.0f, 400.0f);
    // Index 1 of each row is the bottle, the only plain pane; the digits and the button after it
    // are pictures. Pane names count from 0 but the spray counts from 1, so 'Nspray0' goes with
    // status.spray1 and pop1.
    const char* sprays[][6] = {{"Nspray0", "toyo_13", "dr_r", "dr_c", "dr_l", "jb_r"},
                               {"Nspray1", "toyo_12", "dy_r", "dy_c", "dy_l", "jb_y"}};
    for (const auto& spray : sprays) {
        // When the group is left out its children hang from 'Nall' instead. Only the group's own
        // tag is then missing, and the stop message names that pane and not one of its children.
        Q2DPane* group = keep(spray[0]) ? panelPane(all, spray[0], false, zero) : all;
        for (int i = 1; i < 6; ++i) panelPane(group, spray[i], i != 1, zero);
    }
    if (keep("Njujikey")) panelPane(all, "Njujikey", false, zero);
    // Must come last: setup looks up the panes and stops the program at one that is missing.
    screen->setup(archive);
    return screen;
}

// Runs the body in a forked child with its own heap and a frame time of 1/rate. sys is set before
// the archive is mounted and before the body updates any screen.
template <class Body>
zbtest::ChildResult withPanelDigits(float rate, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / rate);
        QKRArchive* archive = mountPanelDigits(root);
        HCHECK(archive != nullptr);
        if (archive) body(archive);
    });
}

// Sets only the two counts; the rest of the record keeps its defaults.
dr::Screen::HudCaptainRecord sprays(std::int32_t spray1, std::int32_t spray2) {
    dr::Screen::HudCaptainRecord r;
    r.status.spray1 = spray1;
    r.status.spray2 = spray2;
    return r;
}

// Checks the amplitude as well as the state, so a running pop of another strength does not count
// as a sparkle.
bool sparkling(const dr::Screen::ScaleMgr& pop) {
    return pop.state != dr::Screen::ScaleMgr::kRest && std::fabs(pop.amplitude - 0.2f) < 1e-6f;
}

} // namespace

// A count rising from 3 to 4 pops its bottle once; falling does not, and the
// first update never does whatever the counts.
TEST(DopingScreen, ARisingCountSparklesOnce) {
    struct Row {
        std::int32_t from, to;
        bool sparkles;
    };
    const Row rows[] = {{3, 4, true}, {4, 3, false}, {4, 4, false}};
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(withPanelDigits(30.0f, [&](QKRArchive* archive) {
            DopingScreen* panel = dopingLayout(archive);
            panel->setObtained(true, true);
            panel->setData(sprays(40, 40));
            panel->update(); // the first update: 40 over 10 records nothing
            HCHECK(!sparkling(panel->pop1) && !sparkling(panel->pop2));
            // This update makes row.from the previous count. Coming from 40 it is a fall, and the
            // pop is then reset so that the last check sees only the step from row.from to row.to.
            panel->setData(sprays(row.from, 0));
            panel->update();
            panel->pop1 = dr::Screen::ScaleMgr{};
            panel->setData(sprays(row.to, 0));
            panel->update();
            HCHECK(sparkling(panel->pop1) == row.sparkles);
            // The second count stays at 0 through both updates, so a rise in the first must not
            // reach its pop.
            HCHECK(!sparkling(panel->pop2));
        }));
    }
}

// A spray got at creation is at full size at once; one that arrives grows
// over 10 frames at 30 Hz (20 at 60), then pops with its sound.
TEST(DopingScreen, AnArrivingSprayGrowsInThenPops) {
    for (const float rate : kPanelRates) {
        EXPECT_CHILD_OK(withPanelDigits(rate, [&](QKRArchive* archive) {
            DopingScreen* panel = dopingLayout(archive);
            panel->setObtained(false, true);
            panel->update();
            // Already obtained, the second spray is at full scale after one update, while the
            // first stays hidden with its button.
            HCHECK(panel->grow2 == 1.0f && panel->spray1->isVisible());
            HCHECK(!panel->spray0->isVisible() && !panel->button1->isVisible());
            panel->appearSpray1();
            int frames = 0;
            auto& log = zbtest::fake::sysVTU::sound().log;
            // The sound marks the end of the growth, so frames measures its length. The limit of
            // 100 ends the loop if the sound never plays.
            while (log.count("se 0x1880") == 0 && frames < 100) { // 6272
                panel->update();
                ++frames;
            }
            // Growth takes a third of a second: 10 frames at 30 Hz, 20 at 60. One frame either way
            // allows for rounding in the summed frame times.
            HCHECK(std::abs(frames - int(rate / 3.0f)) <= 1);
            HCHECK(panel->pop1.state != dr::Screen::ScaleMgr::kRest);
            HCHECK(panel->spray0->isVisible() && panel->button1->isVisible());
        }));
    }
}

// Opened, the money panel shows the previous total for 0.8 s, then the new
// one; it slides in from above.
TEST(TotalBraskScreen, TheNewTotalShowsAfterTheDelay) {
    for (const float rate : kPanelRates) {
        EXPECT_CHILD_OK(withPanelDigits(rate, [&](QKRArchive* archive) {
            auto* screen = new TotalBraskScreen();
            const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_32.bti"));
            Q2DPane* panel = panelPane(screen, "Nbrask", false, zero);
            // The y of 20 is the panel's open position, which the slide must come back to below.
            panel->setTranslation(300.0f, 20.0f);
            panelPane(panel, "Pbrask01", true, zero);
            panelPane(panel, "Pbrask02", true, zero);
            screen->setup(archive, 0.0f, 0.0f, 1.0f, 1.0f);
            // Closed: it slides up out of view.
            for (int i = 0; i < int(rate); ++i) screen->update();
            HCHECK(screen->currentY <= TotalBraskScreen::kHiddenY);
            // Two values are needed: the second call makes 100 the previous total and 250 the new
            // one, so open has something to show first.
            screen->setValue(100);
            screen->setValue(250);
            screen->open();
            HCHECK(screen->shown == 100);
            auto& log = zbtest::fake::sysVTU::sound().log;
            HCHECK(log.count("se 0x1813") == 1); // 6163
            int frames = 0;
            while (screen->shown != 250 && frames < 200) {
                screen->update();
                ++frames;
            }
            // The delay of 0.8 s is 24 frames at 30 Hz and 48 at 60, with one frame of tolerance.
            HCHECK(std::fabs(float(frames) / rate - 0.8f) <= 1.0f / rate + 1e-3f);
            HCHECK(log.count("se 0x1814") == 1); // 6164
            for (int i = 0; i < int(rate); ++i) screen->update();
            // Compared exactly, so the slide has to land on the laid-out y and not merely come
            // near it.
            HCHECK(screen->currentY == 20.0f);
            screen->close();
            HCHECK(log.count("se 0x181d") == 1); // 6173
        }));
    }
}

// Every pane the spray panel works on must be in its layout.
TEST(DopingScreenDeath, AMissingPaneStopsNamingIt) {
    // Each pane is left out in turn. The pattern allows any number of question marks before the
    // name inside the brackets.
    for (const char* missing : {"Nspray0", "Nspray1", "Njujikey"}) {
        EXPECT_DEATH(
            {
                QKRArchive* archive = mountPanelDigits(heaptest::makeRoot(8u << 20));
                dopingLayout(archive, missing);
            },
            std::string("tag\\[\\?*") + missing + "\\] is not exist");
    }
    // The digits hang straight from the screen here, so the panel 'Nbrask' is the one pane
    // missing.
    EXPECT_DEATH(
        {
            QKRArchive* archive = mountPanelDigits(heaptest::makeRoot(8u << 20));
            auto* screen = new TotalBraskScreen();
            const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_32.bti"));
            panelPane(screen, "Pbrask01", true, zero);
            panelPane(screen, "Pbrask02", true, zero);
            screen->setup(archive, 0.0f, 0.0f, 1.0f, 1.0f);
        },
        "tag\\[\\?*Nbrask\\] is not exist");
}
