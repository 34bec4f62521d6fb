// ZIBBET_POST_ALWAYS set for this program: post is allowed from the start,
// and falling back to the default keeps it allowed.
#include <gtest/gtest.h>

#include "pc_port/present/post.h"

namespace {

TEST(PostAlways, TheDefaultAllows) {
    EXPECT_TRUE(pc_gx_post_allowed());
    pc_gx_set_post_allowed(0);
    EXPECT_TRUE(pc_gx_post_allowed());
    pc_gx_set_post_allowed(1);
    EXPECT_TRUE(pc_gx_post_allowed());
}

} // namespace
