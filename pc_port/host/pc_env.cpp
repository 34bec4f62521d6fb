/*
 * PcEnvOnce copies the variable when constructed, so later changes to the environment do not reach
 * it.
 */
#include "pc_port/host/pc_env.h"

#include <cstdlib>

#include "pc_port/bramlow_stubs/host_heap_flag.h"

PcEnvOnce::PcEnvOnce(const char* name) {
    PcHostHeapScope host_heap;
    if (const char* v = std::getenv(name)) {
        set_ = true;
        value_ = v;
    }
}

long PcEnvOnce::integer(long fallback) const {
    if (!set_) return fallback;
    char* end = nullptr;
    long v = std::strtol(value_.c_str(), &end, 10);
    // strtol leaves end at the start when it finds no number: "abc" gives the fallback, "12ms"
    // gives 12.
    return end == value_.c_str() ? fallback : v;
}

bool pc_env_test_hidden() {
    static const PcEnvOnce hidden("ZIBBET_TEST_HIDDEN");
    return hidden.starts_with_1();
}

const char* pc_env_text(const char* name) { return std::getenv(name); }
