// The fixture maps are what their generator makes from the level texts with today's level compiler:
// a change of the compiler or of a text that was not rebuilt would leave the level tests playing
// stale maps.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

TEST(FixtureMaps, TheGeneratorRebuildsExactlyTheCommittedMaps) {
    std::unique_ptr<FILE, int (*)(FILE*)> probe(popen("command -v python3 2>&1", "r"), pclose);
    std::array<char, 256> buf{};
    if (!probe || !fgets(buf.data(), int(buf.size()), probe.get())) GTEST_SKIP() << "python3 is not installed";
    const std::string tool = std::string(TARBO_TEST_FIXTURES) + "/world/make_levels.py";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("python3 -B '" + tool + "' --check 2>&1").c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    while (fgets(buf.data(), int(buf.size()), pipe.get())) out += buf.data();
    EXPECT_EQ(pclose(pipe.release()), 0) << out;
}

} // namespace
