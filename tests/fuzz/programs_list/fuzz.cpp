// Fuzz harness for the stereo program list: the input is the list's text,
// read both from memory and through a file. Every key taken must pass the
// range check again, and both readings must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pc_port/present/programs_list.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    PcProgramList memory;
    pc_gx_program_list_parse(data, size, memory);
    for (const PcProgramKey& key : memory.keys)
        if (!pc_gx_program_key_in_range(key)) __builtin_trap();
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::rewind(f);
    PcProgramList file;
    pc_gx_program_list_read(f, file);
    std::fclose(f);
    if (file.keys != memory.keys) __builtin_trap();
    return 0;
}
