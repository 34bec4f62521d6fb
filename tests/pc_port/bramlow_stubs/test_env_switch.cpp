/*
 * Checks how environment variables become switches and values. The bare rule function is driven
 * from a table with no environment involved. The caching objects run in forked children whose
 * variables come from ChildOptions, so their one-time reads and the setenv calls stay out of the
 * test process, and the child's exit code carries the verdict back.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "tests/support/child_process.h"

TEST(EnvSwitch, EachRuleDecidesOnItsOwnTerms) {
    using R = PcEnvRule;
    struct Case {
        R rule;
        const char* value; // null: unset
        bool on;
    };
    // Unset is off under all six rules, but "" is on for Present and FirstNotZero. "0x" shows that
    // FirstNotZero looks at the first character alone, and "10" tells FirstIsOne from ExactlyOne.
    const Case cases[] = {
        {R::Present, nullptr, false},
        {R::Present, "", true},
        {R::Present, "0", true},
        {R::NonEmpty, nullptr, false},
        {R::NonEmpty, "", false},
        {R::NonEmpty, "0", true},
        {R::FirstNotZero, nullptr, false},
        {R::FirstNotZero, "", true},
        {R::FirstNotZero, "0", false},
        {R::FirstNotZero, "0x", false},
        {R::FirstNotZero, "yes", true},
        {R::NonEmptyFirstNotZero, "", false},
        {R::NonEmptyFirstNotZero, "0", false},
        {R::NonEmptyFirstNotZero, "10", true},
        {R::NonEmptyFirstNotZero, nullptr, false},
        {R::FirstIsOne, "1", true},
        {R::FirstIsOne, "10", true},
        {R::FirstIsOne, "", false},
        {R::FirstIsOne, "2", false},
        {R::FirstIsOne, nullptr, false},
        {R::ExactlyOne, "1", true},
        {R::ExactlyOne, "10", false},
        {R::ExactlyOne, "", false},
        {R::ExactlyOne, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc_env_rule_holds(c.rule, c.value), c.on)
            << "rule " << int(c.rule) << " value " << (c.value ? c.value : "(unset)");
}

TEST(EnvSwitch, ReadOnceKeepsTheFirstAnswer) {
    zbtest::ChildOptions o;
    o.env["ZB_TEST_SWITCH"] = "0";
    auto r = zbtest::run_forked(
        [] {
            static constinit PcEnvSwitch sw("ZB_TEST_SWITCH", PcEnvRule::FirstNotZero);
            // This call fixes the answer, so it has to come before the setenv below.
            bool first = sw.on();
            setenv("ZB_TEST_SWITCH", "1", 1);
            bool later = sw.on();
            // The uncached read sees "1", which proves that the change took effect and that the
            // false in later comes from the kept answer.
            bool now = pc_env_switch_now("ZB_TEST_SWITCH", PcEnvRule::FirstNotZero);
            return (!first && !later && now) ? 0 : 1;
        },
        o);
    EXPECT_TRUE(r.exited_with(0));
}

TEST(EnvValue, ReadOnceWithNumbersAndFallbacks) {
    zbtest::ChildOptions o;
    o.env["ZB_TEST_VALUE"] = "144.5hz";
    o.env["ZB_TEST_EMPTY"] = "";
    o.unset_env = {"ZB_TEST_UNSET"};
    auto r = zbtest::run_forked(
        [] {
            static constinit PcEnvValue v("ZB_TEST_VALUE");
            static constinit PcEnvValue empty("ZB_TEST_EMPTY");
            static constinit PcEnvValue unset("ZB_TEST_UNSET");
            // Parsing stops at the first character that does not fit: "144.5hz" gives 144.5 as a
            // number and 144 as an integer.
            bool ok = v.set() && std::strcmp(v.text(), "144.5hz") == 0 && v.number(0) == 144.5 && v.integer(-1) == 144;
            setenv("ZB_TEST_VALUE", "7", 1);
            ok = ok && std::strcmp(v.text(), "144.5hz") == 0; // kept
            // An empty value counts as set but holds no digits, so the numeric reads return their
            // fallbacks.
            ok = ok && empty.set() && empty.integer(-1) == -1 && empty.number(3.0) == 3.0;
            ok = ok && !unset.set() && unset.text() == nullptr && unset.integer(-1) == -1;
            return ok ? 0 : 1;
        },
        o);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}
