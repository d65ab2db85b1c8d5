#include "ui/window_placement.h"

#include <gtest/gtest.h>

namespace talmiro {
namespace {

TEST(WindowPlacementTest, AWindowIsMovedAndShrunkOnlyWhereItDoesNotFit) {
    const Bounds viewer{228, 158, 870, 640};
    struct Case {
        const char* name;
        Bounds screen;
        Bounds shown;
    };
    const Case cases[] = {
        {"fits", {0, 0, 1280, 1024}, viewer},
        // exactly as large as the room left: a fit by one pixel must not move it
        {"fits to the pixel", {0, 0, 1098, 798}, viewer},
        {"too far right and down: moved", {0, 0, 1024, 768}, {154, 128, 870, 640}},
        {"taller than the screen: shrunk", {0, 0, 1024, 600}, {154, 0, 870, 600}},
        {"larger both ways", {0, 0, 800, 600}, {0, 0, 800, 600}},
        // a second screen to the left, and a task bar at the top
        {"screen elsewhere", {-1920, 40, 1920, 1040}, {-870, 158, 870, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitOnScreen(viewer, c.screen), c.shown);
    }
}

TEST(WindowPlacementTest, CentresByTheWholeFrame) {
    EXPECT_EQ(CentreOnScreen(457, 361, {0, 0, 1024, 768}), (Bounds{283, 203, 457, 361}));
    EXPECT_EQ(CentreOnScreen(457, 361, {100, 50, 400, 300}), (Bounds{100, 50, 400, 300}));
}

}  // namespace
}  // namespace talmiro
