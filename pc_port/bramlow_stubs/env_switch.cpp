/*
 * Answers whether an environment variable counts as on and reads variables as text or numbers; a
 * single rule test decides every on/off answer, and both number readers build on one text copy
 * taken at the first question.
 */
#include "pc_port/bramlow_stubs/env_switch.h"

#include <cstdlib>
#include <cstring>

bool pc_env_rule_holds(PcEnvRule rule, const char* value) {
    if (!value) return false;
    switch (rule) {
    case PcEnvRule::Present: return true;
    case PcEnvRule::NonEmpty: return value[0] != '\0';
    case PcEnvRule::FirstNotZero: return value[0] != '0';
    case PcEnvRule::NonEmptyFirstNotZero: return value[0] != '\0' && value[0] != '0';
    case PcEnvRule::FirstIsOne: return value[0] == '1';
    case PcEnvRule::ExactlyOne: return std::strcmp(value, "1") == 0;
    }
    return false;
}

bool pc_env_switch_now(const char* name, PcEnvRule rule) { return pc_env_rule_holds(rule, std::getenv(name)); }

const char* PcEnvValue::text() const {
    std::call_once(once_, [this] {
        // The copy outlives later changes to the environment, which may invalidate getenv's
        // pointer.
        if (const char* v = std::getenv(name_)) value_ = strdup(v);
    });
    return value_;
}

long PcEnvValue::integer(long fallback) const {
    const char* v = text();
    if (!v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // No digits read leaves end at v: "abc" gives the fallback, "12ms" gives 12.
    return end == v ? fallback : n;
}

double PcEnvValue::number(double fallback) const {
    const char* v = text();
    if (!v) return fallback;
    char* end = nullptr;
    double n = std::strtod(v, &end);
    return end == v ? fallback : n;
}
