#pragma once
// The shared pseudo-random generator. Seeded once at start; headless runs take the seed from the
// command line so that a run is reproducible.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& getInstance();
    void seed(uint32_t s) { _gen.seed(s); }
    /// Uniform integer in [min, max] (both inclusive).
    int nextInt(int min, int max);
    /// Uniform float in [0, 1).
    float next01();
    /// Uniform float in [min, max).
    float nextFloat(float min, float max) { return min + (max - min) * next01(); }
    /// The C-style generator call: an integer in [0, RAND_MAX].
    int rand();

private:
    std::mt19937 _gen{5489u};
};

/// Shorthands over the shared generator.
inline int random(int min, int max) { return Random::getInstance().nextInt(min, max); }
inline float random01() { return Random::getInstance().next01(); }
inline float randomSigned() { return Random::getInstance().nextFloat(-1, 1); }

} // namespace engine
