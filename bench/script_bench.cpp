// Loads a story of 20000 messages stored inverted (the loader complements every byte and checks
// the tables) as a ratio to a memcpy of the same bytes, and runs the fetch loop over arithmetic and
// over messages, counting instructions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/recording/recording_dialogs.h"
#include "script/script.h"
#include "support/script_builder.h"

namespace {

using namespace testing_support;

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 20000;
constexpr int kLoopRounds = 100000;

const std::vector<uint8_t>& LargeStory() {
  static const std::vector<uint8_t> bytes = [] {
    ScriptBuilder b;
    b.AddGlobal(u"@g");
    b.Label(u"boot");
    for (int i = 0; i < kMessages; ++i) {
      if (i % 100 == 0) {
        std::string digits = std::to_string(i / 100);
        b.Label(u"scene" + std::u16string(digits.begin(), digits.end()));
      }
      b.Message(u"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。", u"猫",
                {u"v" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))});
    }
    b.Plain(ScriptOpcode::End);
    return b.Build(true);
  }();
  return bytes;
}

// A counting loop: T1 from kLoopRounds down to 0, four instructions a round.
std::vector<uint8_t> CountingLoop() {
  ScriptBuilder b;
  b.Label(u"boot");
  b.Move(1, Temp(1), MoveImm(kLoopRounds));
  b.Place(u"loop");
  b.OneOperand(ScriptOpcode::Decrement, 1, Temp(1));
  b.TwoOperand(ScriptOpcode::Greater, 0, Temp(1), Imm(0));
  b.TwoOperand(ScriptOpcode::Add, 2, Temp(2), Temp(1));
  b.ToOffset(ScriptOpcode::JumpIfTrue, u"loop");
  b.Plain(ScriptOpcode::Nop);
  return b.Build();
}

// Each iteration loads the story and copies the same bytes with memcpy; "x memcpy" is the ratio
// of the two times (the machines are shared and noisy, the ratio holds up where times do not).
void BM_LoadInvertedStory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargeStory();
  std::vector<uint8_t> copy(bytes.size());
  platform::ScopedRecordingDialogs boxes;
  Clock::duration loading{}, copying{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      CScript script;
      benchmark::DoNotOptimize(script.InitFromImage(bytes.data(), bytes.size()));
    }
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    loading += t1 - t0;
    copying += t2 - t1;
  }
  state.counters["x memcpy"] =
      copying.count() > 0 ? static_cast<double>(loading.count()) / static_cast<double>(copying.count()) : 0;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadInvertedStory)->Unit(benchmark::kMicrosecond);

void BM_FetchCountingLoop(benchmark::State& state) {
  const std::vector<uint8_t> bytes = CountingLoop();
  platform::ScopedRecordingDialogs boxes;
  CScript script;
  if (!script.InitFromImage(bytes.data(), bytes.size())) {
    state.SkipWithError("the loop does not load");
    return;
  }
  for (auto _ : state) {
    script.Reset();
    benchmark::DoNotOptimize(script.Fetch(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kLoopRounds} * 4);
}
BENCHMARK(BM_FetchCountingLoop)->Unit(benchmark::kMicrosecond);

void BM_FetchMessages(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargeStory();
  platform::ScopedRecordingDialogs boxes;
  CScript script;
  if (!script.InitFromImage(bytes.data(), bytes.size())) {
    state.SkipWithError("the story does not load");
    return;
  }
  for (auto _ : state) {
    script.Reset();
    for (int i = 0; i < kMessages; ++i) benchmark::DoNotOptimize(script.Fetch(nullptr));
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kMessages});
}
BENCHMARK(BM_FetchMessages)->Unit(benchmark::kMicrosecond);

}  // namespace
