#pragma once
// The result lists scroll a row at a time alike (the cave result and the
// day's item page): these steps work on a list object with the public
// fields `step`, `topRow`, `lastTopRow`, `scrollFrom`, `stepTick`,
// `stepLength`, `heldUp`, `heldDown`, `offset` and `pitch`, the constants
// `kStepLength` and `kHeldStepLength` and the steps `kIdle`, `kScrollUp` and
// `kScrollDown`. Each list plays its own scroll sound.
#include <cstdint>

namespace wn {

// Up and down on the pad as the lists read them (the cross's bit and the
// stick's).
inline constexpr std::uint32_t kRowScrollPadUp = 0x8 | (0x8u << 24);
inline constexpr std::uint32_t kRowScrollPadDown = 0x4 | (0x4u << 24);

// The list's offset `stepTick` ticks of `stepLength` on from one top row to
// the other.
template <class List>
float rowOffsetBetween(const List& list, std::int32_t from, std::int32_t to) {
    const float length = float(list.stepLength);
    const float tick = float(list.stepTick);
    return -((float(from) * list.pitch * (length - tick)) + (float(to) * list.pitch * tick)) / length;
}

// Up or down on the pad starts a step a row further, shorter while the
// direction stays held past its first tick; letting go gives the next step
// its full length. Nothing starts past either end.
template <class List>
void startRowScroll(List& list, std::uint32_t held, bool tick) {
    if (!(held & (kRowScrollPadUp | kRowScrollPadDown))) {
        list.heldUp = list.heldDown = false;
        list.stepLength = List::kStepLength;
        return;
    }
    const bool up = (held & kRowScrollPadUp) != 0 && list.topRow > 0;
    const bool down = !up && (held & kRowScrollPadDown) != 0 && list.topRow < list.lastTopRow;
    if (!up && !down) return;
    bool& mark = up ? list.heldUp : list.heldDown;
    if (mark) list.stepLength = List::kHeldStepLength;
    if (tick) mark = true;
    list.scrollFrom = list.topRow;
    list.topRow += up ? -1 : 1;
    list.stepTick = 1;
    list.step = up ? List::kScrollUp : List::kScrollDown;
}

// One frame of a scroll step: the offset moves between the two top rows,
// and at the step's end stands on the new one with the list idle.
template <class List>
void stepRowScroll(List& list, bool tick) {
    list.offset = rowOffsetBetween(list, list.scrollFrom, list.topRow);
    if (tick) ++list.stepTick;
    if (list.stepTick < list.stepLength) return;
    list.stepTick = 1;
    list.offset = -float(list.topRow) * list.pitch;
    list.step = List::kIdle;
}

} // namespace wn
