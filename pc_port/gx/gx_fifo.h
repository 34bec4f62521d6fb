// The command FIFO: the bytes the game and the 3D library write one at a time
// are assembled into register loads and display-list calls, or, while an
// immediate primitive with raw vertex data is open, into its vertices.
#pragma once

#include <cstdint>

// One byte of the command stream (every GXWriteFifo* call ends here).
void pc_gx_fifo_write_byte(uint8_t byte);

// Back to program start (tests).
void pc_gx_reset_fifo();
