// 2D animation files loaded for a test, kept with the buffer they point into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "tests/support/anm_file_writer.h"

namespace q2dtest {

// A loaded animation with the buffer it points into.
template <typename A>
struct Loaded {
    zbtest::Bytes file;
    std::unique_ptr<Q2DAnmBase> anm;
    A* operator->() const { return static_cast<A*>(anm.get()); }
    A* get() const { return static_cast<A*>(anm.get()); }
};

// Loads `file` with its length; the test fails unless it is of kind A.
template <typename A>
Loaded<A> loadAs(zbtest::Bytes file) {
    Loaded<A> l{std::move(file), nullptr};
    l.anm.reset(Q2DAnmLoader::load(l.file.data(), uint32_t(l.file.size())));
    EXPECT_NE(dynamic_cast<A*>(l.anm.get()), nullptr);
    return l;
}

} // namespace q2dtest
