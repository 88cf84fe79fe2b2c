// The generator keeps the C library's range and replays a sequence from its seed.
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

TEST(Random, SeedOneGivesTheKnownSequence) {
  platform::SeedRand(1);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(platform::Rand());
  // The values are written out, so any change to the arithmetic or to the seeding shows here.
  EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
}

TEST(Random, ReseedingReplaysAndValuesStayInRange) {
  platform::SeedRand(0xDEADBEEF);
  std::vector<int> first;
  // Both start at the opposite end, so the draws themselves have to reach 0 and kRandMax.
  int lo = platform::kRandMax, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    int v = platform::Rand();
    // Only the first 50 draws are kept for the replay below.
    if (i < 50) first.push_back(v);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, platform::kRandMax);
  platform::SeedRand(0xDEADBEEF);
  for (int v : first) EXPECT_EQ(platform::Rand(), v);
}

TEST(Random, DrawsFromSeveralThreadsShareOneSequence) {
  platform::SeedRand(7);
  std::vector<int> expected;
  // 4 threads x 1000 draws need the first 4000 values of the sequence.
  for (int i = 0; i < 4000; ++i) expected.push_back(platform::Rand());
  platform::SeedRand(7);
  // Each thread fills its own vector, so only the generator is shared.
  std::vector<std::vector<int>> seen(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) seen[t].push_back(platform::Rand());
    });
  }
  for (auto& t : threads) t.join();
  std::vector<int> all;
  for (auto& s : seen) all.insert(all.end(), s.begin(), s.end());
  // Which thread gets which value changes from run to run, so both sides are sorted and compared
  // as sets with repeats.
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);  // no value lost or drawn twice
}
