// The test switch that keeps chosen resources out of the world's particle
// draws: user indices and ranges ("0x10-0x12, 40"), read once.
#include <cctype>
#include <cstdlib>

#include "QSystem/QParticle/QPAShape.h"

namespace {

constexpr int kMaxItems = 16;

struct HideList {
    struct Range {
        long first;
        long last;
    };
    Range items[kMaxItems] = {};
    int count = 0;

    // Numbers as C reads them; items apart by commas or blanks; parsing
    // stops at the first item that is no number.
    void parse(const char* text) {
        count = 0;
        const char* at = text;
        while (at && *at && count < kMaxItems) {
            while (*at == ',' || std::isspace(static_cast<unsigned char>(*at))) ++at;
            if (!*at) break;
            char* end = nullptr;
            const long first = std::strtol(at, &end, 0);
            if (end == at) break;
            long last = first;
            at = end;
            if (*at == '-') {
                const long upper = std::strtol(at + 1, &end, 0);
                if (end == at + 1) break;
                last = upper;
                at = end;
            }
            items[count++] = Range{first, last};
        }
    }
    bool holds(long index) const {
        for (int i = 0; i < count; ++i)
            if (index >= items[i].first && index <= items[i].last) return true;
        return false;
    }
};

HideList& hideList() {
    static HideList list = [] {
        HideList l;
        l.parse(std::getenv("BRIMWATER_TEST_HIDE_PTCL"));
        return l;
    }();
    return list;
}

} // namespace

bool qpaHiddenResource(std::uint16_t userIndex) { return hideList().count > 0 && hideList().holds(userIndex); }

void qpaSetHiddenResourcesForTest(const char* text) { hideList().parse(text); }
