/*
 * Draws uniform integers and reals from the generator; an empty range leaves the generator's state
 * untouched.
 */
#include "engine/random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(d(engine_));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // Written as a negation so that a NaN bound also returns minInclusive.
  if (!(maxInclusive > minInclusive)) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  float r = d(engine_);
  return r > maxInclusive ? maxInclusive : r;
}

}  // namespace engine
