// The test programs' main: GoogleTest with a quiet engine log unless TARBO_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("TARBO_TEST_LOG")) engine::setLogSink([](const std::string&) {});
    return RUN_ALL_TESTS();
}
