// Every test program runs with the program's application object, offscreen on a 1366 x 768 screen,
// for the whole run.
#include "core/VelApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    vel_UseOffscreenScreen(1366, 768);
    TVelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
