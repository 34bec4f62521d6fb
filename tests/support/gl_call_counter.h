// A counting shim over the translator's GL entry-point table: installed, it
// puts a wrapper in every slot that records the call with its arguments and
// then calls the driver's function (when there is one). Tests read which GL
// calls a translator operation made, and with which values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gltest {

struct GlCall {
    std::string name;           // "glBlendFunc"
    std::vector<int64_t> ints;  // integer, enum, boolean and pointer arguments, in order
    std::vector<double> floats; // floating-point arguments, in order
};

// Wraps every slot of the table (load the table first); uninstall() puts the
// driver's functions back. Installing twice keeps the first set of originals.
void install();
void uninstall();

const std::vector<GlCall>& calls();
void clear();
size_t count(const char* name);
size_t total();
// The nth call of `name`, or null.
const GlCall* find(const char* name, size_t nth = 0);

} // namespace gltest
