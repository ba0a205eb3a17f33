// A replay with a golden hash: a fixed seed and a fixed plan of taps on a fixture level, and a hash
// of the play trace every 300 frames. A change of the physics or of a rule of play changes a hash
// and fails here loudly; when such a change is meant, the failure prints the new hashes to put in.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "WorldFixture.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayTrace.h"
#include "desktop/TapPlan.h"
#include "world/WorldGame.h"

namespace {

uint64_t fnv1a(uint64_t hash, const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

class LevelReplayTest : public tarbo::test::WorldFixture {};

TEST_F(LevelReplayTest, AFixedRunOfTheFlatLevelKeepsItsStateHashes) {
    desktop::PlayClock clock;
    std::vector<desktop::TapPlan::Tap> taps;
    std::string error;
    ASSERT_TRUE(desktop::TapPlan::parse("150:1,240:30,300:2,420:12,520:1,540:40,700:5,760:25", taps, error)) << error;
    desktop::TapPlan plan(taps, clock, engine::Vec2(640, 360));
    uint64_t hash = 14695981039346656037ull;
    std::vector<uint64_t> hashes;
    clock.addObserver([&](const desktop::PlayClock& c) {
        if (c.frame() == 0 || !c.world()) return;
        hash = fnv1a(hash, desktop::PlayTrace::frameRecord(c.frame(), *c.world()).text());
        if (c.frame() % 300 == 0) hashes.push_back(hash);
    });
    startLevel(901);
    while (hashes.size() < 3) frames(1);
    const std::vector<uint64_t> golden = {0x3f303fd5ac68938dull, 0x43c6560713bc25a7ull, 0x47963da112e38ba9ull};
    if (hashes != golden)
        for (uint64_t h : hashes) std::printf("hash 0x%016" PRIx64 "ull\n", h);
    EXPECT_EQ(hashes, golden);
}

} // namespace
