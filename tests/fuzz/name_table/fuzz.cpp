// Fuzz harness for the sized name-table reader: the input is a name table in
// a block of exactly its size. When the table is taken, every name is read
// whole and looked up again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/QUtility/QUTNameTab.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    QUTNameTab tab;
    if (tab.setResource(bytes, uint32_t(size))) {
        for (uint32_t i = 0; i <= tab.getNameCount(); ++i) {
            const char* name = tab.getName(uint16_t(i));
            if (!name) {
                if (i < tab.getNameCount()) __builtin_trap();
                continue;
            }
            // Found at i or at an equal name before it, when the entry carries
            // the name's key.
            uint16_t key;
            std::memcpy(&key, bytes + 4 + 4 * i, 2);
            const int found = tab.getIndex(name);
            if (key == uint16_t(QUTNameTab::calcKeyCode(name)) && (found < 0 || found > int(i))) __builtin_trap();
        }
        (void)tab.getIndex("");
    }
    std::free(bytes);
    return 0;
}
