// Without a co-op session every captain is the headset player's: the play
// camera asks this before it gives the view to the player's head.
#include <gtest/gtest.h>

#include "Game/hooks/coop.h"

TEST(HeadsetCaptain, EveryCaptainBelongsToTheHeadsetPlayerWithoutACoopSession) {
    for (const int slot : {0, 1, 2, 3}) EXPECT_TRUE(bw_coop_headset_owns_captain(slot)) << slot;
}

TEST(HeadsetCaptain, TheTitlesCoopStaysWithTheFlatScreen) { EXPECT_FALSE(bw_coop_title_coop()); }
