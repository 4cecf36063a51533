// A memory check: after ten times the hands the scene holds no more objects at its most
// crowded, the lobby between tables counts the same objects and routines, and the heap in
// use, at its highest and in the settled lobby, has not grown. Every allocation of the
// program is counted here, so this test is a program of its own.
//
// The heap's high-water mark may still move by a kilobyte or two late in a run: a deal
// that starts while a popup is still closing, a container reaching a new capacity. Those
// are not leaks, so the heap may grow by 2 %; a leak of one small object per hand would
// add a megabyte over the long part of the full run. The game is not restarted on a new
// day here: a fresh scene's containers start over, which says nothing about growth.
#include <malloc.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>

#include "engine/log.h"
#include "sim/sim_session.h"
#include "soak_support.h"

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t n, std::size_t alignment = 0) {
  void* p = alignment ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment) : std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t high = peak.load(std::memory_order_relaxed);
  while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

TEST(MemoryCheck, TenTimesTheHandsNeedNoMoreMemoryAndNoMoreObjects) {
  const std::int64_t first = soak_support::Size("HOLDEM_SOAK_MEMORY_HANDS", 300, 1000);
  engine::Log::SetQuiet(true);
  sim::SimOptions o;
  o.seed = 9;
  o.leaveAfterHands = 20;  // back in the lobby every twenty hands, where the census is taken
  o.restartEachDay = false;
  sim::Simulator s(o);
  std::optional<sim::Census> lobby;
  std::size_t lobbyHeap = 0;
  s.onLobbySettled = [&](const sim::Census& c) {
    lobby = c;
    lobbyHeap = live.load();
  };

  s.Play(first);
  const std::size_t peakAfterFirst = peak.load();
  const std::size_t lobbyHeapAfterFirst = lobbyHeap;
  const std::size_t objectsAfterFirst = s.PeakObjectCount();
  ASSERT_TRUE(lobby);
  const sim::Census lobbyAfterFirst = *lobby;

  s.Play(9 * first);
  const sim::SimReport r = s.Report();
  ASSERT_EQ(r.handsPlayed, 10 * first) << r.stoppedEarly;
  EXPECT_EQ(r.invariantViolations, 0);
  EXPECT_EQ(s.PeakObjectCount(), objectsAfterFirst);
  EXPECT_EQ(*lobby, lobbyAfterFirst);
  EXPECT_LE(peak.load(), peakAfterFirst + peakAfterFirst / 50) << "after " << first << " hands: " << peakAfterFirst;
  EXPECT_LE(lobbyHeap, lobbyHeapAfterFirst + lobbyHeapAfterFirst / 50) << "after " << first << " hands: " << lobbyHeapAfterFirst;

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  RecordProperty("peak_heap_bytes_first", std::to_string(peakAfterFirst));
  RecordProperty("peak_heap_bytes", std::to_string(peak.load()));
  RecordProperty("peak_objects", std::to_string(s.PeakObjectCount()));
  RecordProperty("peak_rss_kb", std::to_string(usage.ru_maxrss));
}
