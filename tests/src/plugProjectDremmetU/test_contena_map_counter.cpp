// The container page's and the map page's number screens in a forked child
// over a small layout and the digit pictures of a mounted archive: which
// count each counter watches, the numbers they show, and the map's colour
// pairs shown and hidden together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "dr/ContenaMapCounter.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::Screen::ContenaCounter;
using dr::Screen::MapCounter;
using namespace zbtest::screen_layout;

// The container page: every place of the four counters as a digit picture.
std::vector<uint8_t> contenaLayout() {
    std::vector<LayoutPane> panes;
    const struct {
        char letter;
        int places;
    } rows[] = {{'a', 5}, {'b', 4}, {'c', 4}, {'d', 4}};
    float y = 20.0f;
    for (const auto& r : rows) {
        for (int i = 1; i <= r.places; ++i)
            panes.push_back(
                plate(std::string{r.letter, '_', 'k', char('0' + i)}, "0_32.bti", 300.0f - 20.0f * i, y, 16.0f, 24.0f));
        y += 40.0f;
    }
    return layout(panes);
}

QKRArchive* mountContenaMapPictures(QKRHeap* heap) {
    zbtest::RarcWriter writer("arc");
    writer.root().dir("scrn", "SCRN").file("contena.blo", contenaLayout());
    zbtest::RarcWriter::Dir& timg = writer.root().dir("timg", "TIMG");
    for (int i = 0; i < dr::Screen::kDigitTextures; ++i) {
        const auto v = std::uint8_t(10 + 20 * i);
        timg.file(dr::Screen::kDigitTextureNames[i], solidPicture({v, v, v}));
        timg.file(dr::Screen::kDigit28TextureNames[i], solidPicture({v, v, v}));
    }
    const std::vector<uint8_t> bytes = writer.build();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

template <class Body>
zbtest::ChildResult withContenaMapPictures(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        QKRArchive* archive = mountContenaMapPictures(root);
        HCHECK(archive != nullptr);
        if (archive) body(archive);
    });
}

// The map page's digit panes: three per counter.
MapCounter* mapLayout(dr::Screen::SMenuMapCounts* record, QKRArchive* archive) {
    auto* screen = new MapCounter(record);
    const auto* zero = static_cast<const QUTImageHeader*>(archive->getResource(0x54494D47, "0_28.bti"));
    const char* const prefixes[] = {"or_", "oy_", "ob_", "uw_", "ubk", "tr_", "ty_", "tb_", "tw_", "tbk", "fre"};
    float y = 0.0f;
    for (const char* prefix : prefixes) {
        const char ends[] = {'r', 'c', 'l'};
        for (int i = 0; i < 3; ++i) {
            auto* digit = new Q2DPicture(::Screen::tag((std::string(prefix) + ends[i]).c_str()),
                                         Q2DBox{0.0f, 0.0f, 14.0f, 20.0f});
            digit->appendTexture(zero, 1.0f);
            digit->place(Q2DBox{200.0f - 16.0f * i, y, 214.0f - 16.0f * i, y + 20.0f});
            screen->appendChild(digit);
        }
        y += 24.0f;
    }
    screen->setup(archive);
    return screen;
}

} // namespace

// 'a' shows the first count after the colour, 'b' the eighth, 'c' the
// third and 'd' the sixth.
TEST(ContenaCounter, EachCounterShowsItsCount) {
    EXPECT_CHILD_OK(withContenaMapPictures([](QKRArchive* archive) {
        auto* member = new dr::Screen::DispMemberContena();
        member->kind = 2;
        member->inContainer = 321;
        member->containerLimit = 1;
        member->inSquad = 45;
        member->onMap = 6;
        member->spare = 7;
        auto* counter = new ContenaCounter(member);
        counter->setup("contena.blo", archive);
        counter->update();
        const std::uint32_t shown[] = {321, 7, 45, 6};
        for (int i = 0; i < ContenaCounter::kCounters; ++i) {
            HCHECK(counter->counters[i] != nullptr);
            if (counter->counters[i]) HCHECK_EQ(counter->counters[i]->shown, shown[i]);
        }
        HCHECK_EQ(counter->counters[0]->placeCount, 5);
        HCHECK(counter->counters[0]->scaleMode && !counter->counters[1]->scaleMode);
    }));
}

// The counters follow the record in its order; a colour's pair hides and
// shows together, and the free count alone.
TEST(MapCounter, ColourPairsShowAndHideTogether) {
    EXPECT_CHILD_OK(withContenaMapPictures([](QKRArchive* archive) {
        auto* record = new dr::Screen::SMenuMapCounts();
        MapCounter* map = mapLayout(record, archive);
        for (int i = 0; i < 5; ++i) {
            HCHECK(map->watched[i] == reinterpret_cast<const std::uint32_t*>(&record->inOnion[i]));
            HCHECK(map->watched[5 + i] == reinterpret_cast<const std::uint32_t*>(&record->onField[i]));
        }
        HCHECK(map->watched[10] == reinterpret_cast<const std::uint32_t*>(&record->free));
        for (Q2DPane* container : map->containers) HCHECK(container != nullptr && container->isVisible());
        map->setYellowVisible(false);
        map->setFreeVisible(false);
        for (int i = 0; i < MapCounter::kCounters; ++i) {
            const bool hidden = i == 1 || i == 6 || i == 10;
            HCHECK(map->containers[i]->isVisible() == !hidden);
        }
        map->setYellowVisible(true);
        HCHECK(map->containers[1]->isVisible() && map->containers[6]->isVisible());
    }));
}
