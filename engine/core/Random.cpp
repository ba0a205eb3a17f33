#include "core/Random.h"

#include <cstdlib>

namespace engine {

Random& Random::getInstance() {
    static Random r;
    return r;
}

// Drawn from the raw 32-bit output so the sequence is the same on every standard library.
int Random::nextInt(int min, int max) {
    if (max <= min) return min;
    uint64_t span = uint64_t(int64_t(max) - int64_t(min)) + 1;
    return int(int64_t(min) + int64_t(uint64_t(_gen()) % span));
}

float Random::next01() { return float(double(_gen() >> 8) / double(1u << 24)); }

int Random::rand() { return int(_gen() % (uint32_t(RAND_MAX) + 1u)); }

} // namespace engine
