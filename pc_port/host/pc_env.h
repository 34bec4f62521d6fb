// Environment switches of the host, each read once at its first use and kept.
#pragma once

#include <string>

class PcEnvOnce {
public:
    explicit PcEnvOnce(const char* name);
    bool set() const { return set_; }            // present, even when empty
    const char* text() const { return set_ ? value_.c_str() : nullptr; }
    // The first character is '1' (the hidden-test switch and its kin).
    bool starts_with_1() const { return set_ && !value_.empty() && value_[0] == '1'; }
    // A decimal integer; `fallback` when unset or not a number.
    long integer(long fallback) const;

private:
    bool set_ = false;
    std::string value_;
};

// ZIBBET_TEST_HIDDEN begins with "1": no visible window, no message boxes.
bool pc_env_test_hidden();
// An unkept read, for values read at a single point anyway.
const char* pc_env_text(const char* name);
