// The headers nearly every test program includes, compiled once into a
// precompiled header that all test programs share (zb_test in
// cmake/modules.cmake). Only the test framework and the standard library
// belong here: a project header would make every test program rebuild when
// it changes.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
