// The sequence interpreter: reads the byte code of one track from its reader
// position until a command makes the track wait, and acts on the track. It
// keeps no state of its own.
#pragma once

#include <cstdint>

class QASTrack;

struct QASSeqParser {
    enum Result : int32_t { kGoOn = 0, kStop = 1, kEnd = 3 };
    // Commands one tick may run without a wait before the track is taken
    // for stuck and ended: the interrupt lock is held all the while.
    static constexpr uint32_t kCommandsPerTick = 4096;

    // 0: the track goes on next tick; -1: it has ended.
    static int32_t parse(QASTrack* track);
    // A command 0xC0-0xFF; operands whose bit is set in the register mask
    // (bit 7 the first) are read as register numbers.
    static int32_t execCommand(QASTrack* track, uint8_t command, uint8_t registerMask);
    // Sub-frames (or fixed units) a note of `ticks` at `gate` percent lasts.
    static int32_t calcDuration(const QASTrack* track, uint32_t ticks, uint32_t gate);
    // The release setting of a note-off's byte.
    static uint16_t releaseSetting(uint8_t byte);
    // A scaled byte: b·258 below 128, else b·256 as a signed value.
    static int16_t scaledByte(uint8_t byte);
    // The four coefficients of IIR preset `row` (0..127).
    static void iirPreset(int row, int16_t out[4]);
};
