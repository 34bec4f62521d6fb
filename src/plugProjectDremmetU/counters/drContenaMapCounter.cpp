/*
 * Connects the number displays of two menu pages to the counts in their records. The constructors
 * store the addresses of the counts, and setup later builds one counter for each address, so the
 * numbers are followed without being copied. The records must therefore outlive the pages. On the
 * map page one index order joins the pane tags, the watched values and the returned panes.
 */
#include "dr/ContenaMapCounter.h"

#include <initializer_list>

#include "dr/ScreenUtil.h"

namespace dr::Screen {

namespace {

constexpr std::uint32_t kContenaLoadFlags = 0x1040000;
constexpr std::uint16_t kMapShown = 3;
constexpr std::uint16_t kOnionPlaces = 6;
constexpr std::uint16_t kFieldPlaces = 3;

// Only the pointer type changes; the counter reads the same memory. C++ allows a signed integer to
// be read as its unsigned counterpart, but -1 would read as 4294967295, so the counts should not
// be negative.
const std::uint32_t* watch(const std::int32_t& value) { return reinterpret_cast<const std::uint32_t*>(&value); }

// The map page's counters: ones, middle and last tags.
struct MapCounterTags {
    const char* ones;
    const char* middle;
    const char* last;
};
// Rows 0 to 4 are the onion counts, 5 to 9 the field counts in the same colour order, and 10 the
// free count. The constructor fills the watched values in this order, so a row moved here has to
// be moved there too.
constexpr MapCounterTags kMapTags[MapCounter::kCounters] = {
    {"or_r", "or_c", "or_l"}, {"oy_r", "oy_c", "oy_l"}, {"ob_r", "ob_c", "ob_l"}, {"uw_r", "uw_c", "uw_l"},
    {"ubkr", "ubkc", "ubkl"}, {"tr_r", "tr_c", "tr_l"}, {"ty_r", "ty_c", "ty_l"}, {"tb_r", "tb_c", "tb_l"},
    {"tw_r", "tw_c", "tw_l"}, {"tbkr", "tbkc", "tbkl"}, {"frer", "frec", "frel"},
};
constexpr int kFreeCounter = 10;
constexpr int kFirstFieldCounter = 5;

} // namespace

const char* const kDigit28TextureNames[kDigitTextures] = {"0_28.bti", "1_28.bti", "2_28.bti", "3_28.bti",
                                                          "4_28.bti", "5_28.bti", "6_28.bti", "7_28.bti",
                                                          "8_28.bti", "9_28.bti", "0_28.bti"};

// The minimum number of places and the scale mode are set before setup runs. The counter is
// registered under its first tag, and its picture is returned so that the caller can show or hide
// it.
Q2DPane* setCallBack_CounterRV28(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                 std::uint64_t lastTag, const std::uint32_t* value, std::uint16_t placeCount,
                                 std::uint16_t minShown, QKRArchive* archive) {
    auto* counter = new CallBack_CounterRV(kDigit28TextureNames, placeCount, archive);
    counter->minShown = minShown;
    counter->scaleMode = false;
    counter->setup(screen, firstTag, secondTag, lastTag, value, CallBack_CounterRV::kCopyAll);
    screen->addCallBack(firstTag, counter);
    return counter->getPicture();
}

// ---- the container page ----

// 'a' the first count after the colour, 'c' the third, 'd' the sixth and
// 'b' the eighth.
ContenaCounter::ContenaCounter(DispMemberContena* member_) : member(member_) {
    watched[0] = watch(member->inContainer);
    watched[1] = watch(member->spare);
    watched[2] = watch(member->inSquad);
    watched[3] = watch(member->onMap);
}

void ContenaCounter::setup(const char* layoutName, QKRArchive* archive) {
    set(layoutName, kContenaLoadFlags, archive);
    setInfluencedAlphaAll(this);
    setAlpha(255);
    using C = CallBack_CounterRV;
    // The tag letters do not follow the order of the values: the second value belongs to b, the
    // third to c and the fourth to d. The first has five places and the others four.
    counters[0] = C::init(this, ::Screen::tag("a_k1"), watched[0], 5, true, C::kCopyAll, archive);
    counters[1] = C::init(this, ::Screen::tag("b_k1"), watched[1], 4, false, C::kCopyAll, archive);
    counters[2] = C::init(this, ::Screen::tag("c_k1"), watched[2], 4, true, C::kCopyAll, archive);
    counters[3] = C::init(this, ::Screen::tag("d_k1"), watched[3], 4, true, C::kCopyAll, archive);
}

// ---- the map page ----

MapCounter::MapCounter(SMenuMapCounts* record_) : record(record_) {
    // Colour i sits at i for the onion and at 5 + i for the field, so colour 2 uses 2 and 7.
    for (int i = 0; i < 5; ++i) {
        watched[i] = watch(record->inOnion[i]);
        watched[kFirstFieldCounter + i] = watch(record->onField[i]);
    }
    watched[kFreeCounter] = watch(record->free);
}

void MapCounter::setup(QKRArchive* archive) {
    for (int i = 0; i < kCounters; ++i) {
        const MapCounterTags& t = kMapTags[i];
        // Onion counts get six places and the field and free counts three; all are given the same
        // minimum of three.
        containers[i] = setCallBack_CounterRV28(
            this, ::Screen::tag(t.ones), ::Screen::tag(t.middle), ::Screen::tag(t.last), watched[i],
            i < kFirstFieldCounter ? kOnionPlaces : kFieldPlaces, kMapShown, archive);
    }
}

// colour must be 0 to 4: a 5 would reach the first field counter and the free one. A null pane is
// skipped.
void MapCounter::setPairVisible(int colour, bool visible) {
    for (Q2DPane* pane : {containers[colour], containers[kFirstFieldCounter + colour]}) {
        if (pane) pane->setVisible(visible);
    }
}

void MapCounter::setFreeVisible(bool visible) {
    if (containers[kFreeCounter]) containers[kFreeCounter]->setVisible(visible);
}

} // namespace dr::Screen
