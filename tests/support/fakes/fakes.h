// Shared part of the hook fakes: each fake source below this folder defines
// the hooks of one hooks header (same path under tests/support/fakes/) with
// answers the test sets in a record, and registers that record's reset here.
// Tests of the lower modules link the fakes (the `hook_fakes` library) in
// place of the real providers.
#pragma once

#include <string>
#include <vector>

namespace zbtest::fake {

// Puts every fake record linked into the program back to its defaults.
void reset_all();

// The order in which the recorded per-frame hooks ran, while `record` is set.
struct CallLog {
    bool record = false;
    std::vector<std::string> calls;
};
CallLog& call_log();
// Appends `name` to the call log while it records.
void note_call(const char* name);

// Adds a record's reset to reset_all(); called by a fake source's static
// registration object, so only fakes that are linked take part.
struct ResetRegistration {
    explicit ResetRegistration(void (*reset)());
};

} // namespace zbtest::fake
