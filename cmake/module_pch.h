// The standard headers most of the tree's own sources include, compiled once
// into a precompiled header that the module libraries of a tree built with
// ZB_MODULE_PCH share (zb_module in cmake/modules.cmake). Only the standard
// library belongs here. Trees without it (the Release tree of ./play) still
// compile every source with its own includes alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
