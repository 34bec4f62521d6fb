// The randomizer screens' option fields. Options 2..11 live in the
// randomizer's flags word (bit 9 is another's and never touched); options 0
// and 1 belong to the screens alone and are kept here between their frames.
#include <atomic>
#include <cstdint>
#include <iterator>

#include "pc_port/modes/randomizer.h"
#include "pc_port/settings/menu/menu_rows.h"

namespace {

struct FlagField {
    int shift;
    std::uint32_t mask; // of the field's value, before the shift
};

// Options 2..11, in order.
constexpr FlagField kFlagFields[] = {
    {0, 0x1}, {1, 0x3}, {3, 0x3}, {5, 0x1}, {6, 0x1}, {7, 0x1}, {8, 0x1}, {10, 0x1}, {12, 0xF}, {11, 0x1},
};
constexpr int kFirstFlagOption = 2;

struct ScreenOptions {
    std::atomic<int> choice{0}; // option 0
    std::atomic<int> number{0}; // option 1
};

ScreenOptions& screenOptions() {
    static ScreenOptions options;
    return options;
}

const FlagField* flagField(int option) {
    const int at = option - kFirstFlagOption;
    if (at < 0 || at >= int(std::size(kFlagFields))) return nullptr;
    return &kFlagFields[at];
}

} // namespace

int f1menu_rnd_option_get(int option) {
    if (option == 0) return screenOptions().choice.load();
    if (option == 1) return screenOptions().number.load();
    const FlagField* field = flagField(option);
    if (!field) return 0;
    return int((rnd_flags() >> field->shift) & field->mask);
}

void f1menu_rnd_option_set(int option, int value) {
    if (option == 0) {
        screenOptions().choice.store(value != 0 ? 1 : 0);
        return;
    }
    if (option == 1) {
        screenOptions().number.store(value);
        return;
    }
    const FlagField* field = flagField(option);
    if (!field) return;
    const std::uint32_t cleared = rnd_flags() & ~(field->mask << field->shift);
    rnd_set_flags(cleared | ((std::uint32_t(value) & field->mask) << field->shift));
}
