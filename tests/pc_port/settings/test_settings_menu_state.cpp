/*
 * Checks the menu's shared state through its free functions: the toast, text escaping, the laser's
 * wake check and the request that opens the expedition-lost overlay. This state lives on between
 * calls, so a test reopens the menu or shows a new toast before it reads the result.
 */
#include <string>

#include <gtest/gtest.h>

#include "pc_port/settings/menu/settings_menu_state.h"

TEST(MenuNotice, IsCutTo255BytesAndShowsForSixSeconds) {
    f1menu_show_toast(ToastKind::Error, std::string(300, 'x').c_str());
    const Toast t = f1menu_toast();
    EXPECT_EQ(t.text, std::string(255, 'x'));
    EXPECT_EQ(t.kind, ToastKind::Error);
    // Visibility counts from the toast's own shownMs and is half-open: 5999 ms later it still
    // shows, at 6000 ms it is gone.
    EXPECT_TRUE(f1menu_toast_visible(t.shownMs + 5999));
    EXPECT_FALSE(f1menu_toast_visible(t.shownMs + 6000));
    f1menu_show_toast(ToastKind::Notice, nullptr);
    EXPECT_FALSE(f1menu_toast_visible(f1menu_toast().shownMs));
}

TEST(MenuTextEscapes, PercentEncodingAndJsonStrings) {
    EXPECT_EQ(f1menu_url_encode("a b/\xC3\xA9-._~Z9"), "a%20b%2F%C3%A9-._~Z9");
    // The text already in the buffer stays in front of the quoted string; UTF-8 bytes pass through
    // unescaped.
    std::string json = "x=";
    EXPECT_EQ(f1menu_append_json_string(json, "tab\tcr\rlf\nq\"b\\\xC3\xA9"),
              "x=\"tab\\u0009cr\\u000dlf\\nq\\\"b\\\\\xC3\xA9\"");
    std::string none;
    EXPECT_EQ(f1menu_append_json_string(none, nullptr), "\"\"");
}

TEST(MenuLaser, WakesOnlyAfterMovingMoreThanNineUnits) {
    struct Case {
        int dx, dy;
        // The two offsets add up: 5 + 4 = 9 stays asleep, 5 + 5 = 10 wakes, though that is only
        // 7.07 units in a straight line.
        bool awake;
    } const cases[] = {{5, 4, false}, {5, 5, true}, {-10, 0, true}};
    for (const Case& c : cases) {
        f1menu_set_open(true);
        f1menu_laser_update(true, 100.0f / 640.0f, 100.0f / 480.0f, false, 1000);
        f1menu_laser_check_awake(1000);
        f1menu_laser_update(true, (100.0f + c.dx) / 640.0f, (100.0f + c.dy) / 480.0f, false, 1050);
        f1menu_laser_check_awake(1050);
        EXPECT_EQ(f1menu_laser_awake(), c.awake) << c.dx << " " << c.dy;
    }
    f1menu_set_open(true);
    f1menu_laser_update(true, 0.5f, 0.5f, false, 1000);
    f1menu_laser_check_awake(1200); // a stale position starts no check
    EXPECT_FALSE(f1menu_laser().checkStarted);
    f1menu_set_open(false);
    f1menu_laser_update(true, 0.5f, 0.5f, true, 1300); // menu closed: off the page
    EXPECT_FALSE(f1menu_laser().onPage);
}

TEST(ExpeditionLost, OpensOncePerRequest) {
    EXPECT_FALSE(overlay_expedition_lost_open_pending());
    overlay_expedition_lost_request();
    EXPECT_TRUE(overlay_expedition_lost_open_pending());
    EXPECT_FALSE(overlay_expedition_lost_open_pending());
    EXPECT_TRUE(overlay_expedition_lost_is_open());
    overlay_expedition_lost_close();
    EXPECT_FALSE(overlay_expedition_lost_is_open());
}
