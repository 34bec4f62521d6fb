// Environment switches of the host. Each variable has its own rule for what
// counts as "on" (any value, a non-empty value, a first character other than
// '0', ...); the rule goes with the variable where it is read, so that every
// reader applies the same test.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

enum class PcEnvRule {
    Present,              // set, with any value (an empty one too)
    NonEmpty,             // set and not empty
    FirstNotZero,         // set and its first character is not '0' (empty counts as on)
    NonEmptyFirstNotZero, // set, not empty, and not beginning with '0'
    FirstIsOne,           // its first character is '1'
    ExactlyOne,           // its value is exactly "1"
};

// Whether `value` (null: the variable is not set) is on under `rule`.
bool pc_env_rule_holds(PcEnvRule rule, const char* value);

// Looks the variable up now and applies the rule.
bool pc_env_switch_now(const char* name, PcEnvRule rule);

// A switch read once, on the first question, and kept for the rest of the run.
// Safe to ask from several threads at once; constant-initialised, so it can be
// a namespace-scope object used by static initialisers.
class PcEnvSwitch {
public:
    constexpr PcEnvSwitch(const char* name, PcEnvRule rule) : name_(name), rule_(rule) {}
    PcEnvSwitch(const PcEnvSwitch&) = delete;
    PcEnvSwitch& operator=(const PcEnvSwitch&) = delete;

    // The draw path asks several switches for every primitive: once read,
    // the answer is one load.
    bool on() const {
        const uint8_t known = known_.load(std::memory_order_acquire);
        if (known != kUnread) return known == kOn;
        std::call_once(
            once_, [this] { known_.store(pc_env_switch_now(name_, rule_) ? kOn : kOff, std::memory_order_release); });
        return known_.load(std::memory_order_acquire) == kOn;
    }
    const char* name() const { return name_; }

private:
    static constexpr uint8_t kUnread = 0, kOff = 1, kOn = 2;
    const char* name_;
    PcEnvRule rule_;
    mutable std::once_flag once_;
    mutable std::atomic<uint8_t> known_{kUnread};
};

// A variable whose value matters (a number, a script), read once on the first
// question and kept. Same threading as PcEnvSwitch.
class PcEnvValue {
public:
    constexpr explicit PcEnvValue(const char* name) : name_(name) {}
    PcEnvValue(const PcEnvValue&) = delete;
    PcEnvValue& operator=(const PcEnvValue&) = delete;

    bool set() const { return text() != nullptr; }
    // The value, or null when the variable is not set.
    const char* text() const;
    // The value's leading decimal integer; `fallback` when unset or none.
    long integer(long fallback) const;
    // The value's leading decimal number; `fallback` when unset or none.
    double number(double fallback) const;
    const char* name() const { return name_; }

private:
    const char* name_;
    mutable std::once_flag once_;
    mutable char* value_ = nullptr; // a copy kept for the whole run
};
