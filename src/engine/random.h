#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <random>

namespace engine {

// 128-bit identifier used as a random sort key; ordered bytewise like a GUID's value.
struct Guid {
  std::array<std::uint64_t, 2> v{};
  friend bool operator==(const Guid&, const Guid&) = default;
  // Spelled out: not every standard library this builds with gives std::array a <=>.
  friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
    if (const auto c = a.v[0] <=> b.v[0]; c != 0) return c;
    return a.v[1] <=> b.v[1];
  }
};

// The world's random source. Seeded for tests and the simulator, from the system otherwise.
class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // Uniform over [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform over [minInclusive, maxInclusive] for reals.
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }
  Guid NewGuid() { return Guid{{engine_(), engine_()}}; }
  std::mt19937_64& Engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
