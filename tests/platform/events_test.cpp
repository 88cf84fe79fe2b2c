// Events: SDL keycodes to virtual-key codes, the queue's removal of a waiting mouse button, and
// the wait for input that ends on a message, a readable descriptor or the time-out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/clock/manual/manual_clock.h"
#include "platform/events/queue/event_queue.h"
#include "platform/events/sdl/sdl_keys.h"
#include "platform/events/virtual_keys.h"

namespace {

// Left and right modifiers share one code, as do the two Enter keys, and a key without a mapping
// gives 0. Letters go from SDL's lower-case keycodes to the upper-case codes, so SDLK_a becomes
// 0x41. Called without a NumLock state, the function gives the keypad's digit codes.
TEST(SdlKeys, MapToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode sdl;
    int vk;
  } cases[] = {
      {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},     {SDLK_RETURN, 0x0D},   {SDLK_KP_ENTER, 0x0D},
      {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10},  {SDLK_LCTRL, 0x11},    {SDLK_RCTRL, 0x11},
      {SDLK_LALT, 0x12},      {SDLK_ESCAPE, 0x1B},  {SDLK_SPACE, 0x20},    {SDLK_PAGEUP, 0x21},
      {SDLK_PAGEDOWN, 0x22},  {SDLK_LEFT, 0x25},    {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},
      {SDLK_DOWN, 0x28},      {SDLK_0, 0x30},       {SDLK_9, 0x39},        {SDLK_a, 0x41},
      {SDLK_v, 0x56},         {SDLK_z, 0x5A},       {SDLK_KP_0, 0x60},     {SDLK_KP_1, 0x61},
      {SDLK_KP_9, 0x69},      {SDLK_F1, 0x70},      {SDLK_F9, 0x78},       {SDLK_F10, 0x79},
      {SDLK_F11, 0x7A},       {SDLK_F12, 0x7B},     {SDLK_CAPSLOCK, 0},    {SDLK_KP_PLUS, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::sdl::VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

TEST(SdlKeys, NumericPadSendsDigitsWithNumLockAndNavigationKeysWithout) {
  namespace vk = platform::vk;
  struct Case {
    SDL_Keycode sdl;
    // The codes expected with NumLock on and off. The keypad's period has no code while NumLock is
    // on, and Enter and the arrow keys do not depend on it.
    int on, off;
  } cases[] = {
      {SDLK_KP_8, 0x68, vk::kUp},    {SDLK_KP_2, 0x62, vk::kDown},  {SDLK_KP_4, 0x64, vk::kLeft},
      {SDLK_KP_6, 0x66, vk::kRight}, {SDLK_KP_9, 0x69, vk::kPrior}, {SDLK_KP_3, 0x63, vk::kNext},
      {SDLK_KP_7, 0x67, vk::kHome},  {SDLK_KP_1, 0x61, vk::kEnd},   {SDLK_KP_0, 0x60, vk::kInsert},
      {SDLK_KP_5, 0x65, vk::kClear}, {SDLK_KP_PERIOD, 0, vk::kDelete},
      {SDLK_KP_ENTER, vk::kReturn, vk::kReturn}, {SDLK_UP, vk::kUp, vk::kUp},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::sdl::VirtualKeyFromSdl(c.sdl, true), c.on) << c.sdl;
    EXPECT_EQ(platform::sdl::VirtualKeyFromSdl(c.sdl, false), c.off) << c.sdl;
  }
}

TEST(EventQueue, RemovesOnlyTheFirstWaitingMouseButton) {
  platform::EventQueue q;
  q.Script(platform::Event::Mouse(platform::Message::kMouseMove, 1, 1));
  q.Script(platform::Event::Mouse(platform::Message::kRButtonUp, 2, 2));
  q.Script(platform::Event::Key(platform::Message::kKeyDown, platform::vk::kSpace));
  q.Script(platform::Event::Mouse(platform::Message::kLButtonDown, 3, 3));
  // The search passes over the mouse move and removes the button release at the second place. The
  // left press further back stays, and the others keep their order.
  EXPECT_TRUE(q.RemovePendingMouseButton());
  platform::Event e;
  std::vector<platform::Message> left;
  while (q.Get(e)) left.push_back(e.message);
  EXPECT_EQ(left, (std::vector<platform::Message>{platform::Message::kMouseMove, platform::Message::kKeyDown,
                                                  platform::Message::kLButtonDown}));
  // The loop above has emptied the queue, so there is nothing to remove.
  EXPECT_FALSE(q.RemovePendingMouseButton());
}

TEST(EventQueue, TellsOfAWaitingButtonPressWithoutRemovingIt) {
  platform::EventQueue q;
  q.Script(platform::Event::Mouse(platform::Message::kMouseMove, 1, 1));
  q.Script(platform::Event::Mouse(platform::Message::kMButtonUp, 2, 2));
  q.Script(platform::Event::Mouse(platform::Message::kMouseWheel, 2, 2));
  EXPECT_FALSE(q.HasPendingButtonPress()) << "moves, releases and wheel steps are no press";
  q.Script(platform::Event::Mouse(platform::Message::kRButtonDown, 2, 2));
  EXPECT_TRUE(q.HasPendingButtonPress());
  // All four events are still there, so neither question took one out.
  EXPECT_EQ(q.Pending(), 4u);
}

}  // namespace

namespace {

using platform::Event;
using platform::EventQueue;
using platform::Message;

// Real milliseconds from `start`.
int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST(EventWait, WithATestClockTheWholeTimeOutPassesAtOnceUnlessAMessageWaits) {
  // While a manual clock is installed, Wait moves that clock forward instead of sleeping: 1000 +
  // 250 = 1250. The -1 stands for no descriptor.
  platform::ScopedManualClock clock{1000};
  EventQueue queue;
  queue.Wait(250, -1);
  EXPECT_EQ(clock.clock.Milliseconds(), 1250u);
  queue.Wait(0, -1);
  EXPECT_EQ(clock.clock.Milliseconds(), 1250u);
  // The message is queued before the wait, so the clock must not move at all.
  queue.Script(Event::Of(Message::kPaint));
  queue.Wait(250, -1);
  EXPECT_EQ(clock.clock.Milliseconds(), 1250u) << "a waiting message ends the wait before it starts";
}

TEST(EventWait, EndsOnTimeWithoutInput) {
  EventQueue queue;
  const auto start = std::chrono::steady_clock::now();
  queue.Wait(30, -1);
  const int64_t ms = MsSince(start);
  // MsSince cuts off fractions of a millisecond, so the lower bound is one less than the time-out.
  // The upper bound is wide to allow for a busy machine.
  EXPECT_GE(ms, 29);
  EXPECT_LT(ms, 500);
}

// A post from another thread, or a readable descriptor, ends a long wait at once.
TEST(EventWait, APostFromAnotherThreadOrAReadableDescriptorEndsItAtOnce) {
  for (bool byDescriptor : {false, true}) {
    SCOPED_TRACE(byDescriptor ? "descriptor" : "post");
    EventQueue queue;
    int fds[2];
    // The read end is passed to Wait in both rounds. In the post round nothing is written to it,
    // so only the message can end the wait.
    ASSERT_EQ(pipe(fds), 0);
    // The time is taken before the thread starts, so its whole sleep of 40 ms falls inside the
    // measured span.
    const auto start = std::chrono::steady_clock::now();
    // The thread uses queue, fds and byDescriptor by reference, so it must be joined before the
    // round ends and before the pipe is closed.
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      if (byDescriptor) {
        EXPECT_EQ(write(fds[1], "r", 1), 1);
      } else {
        queue.Post(Event::Of(Message::kPaint));
      }
    });
    queue.Wait(10000, fds[0]);
    const int64_t ms = MsSince(start);
    other.join();
    // The lower bound shows that Wait really blocked until the other thread acted; the upper one
    // lies far below the time-out of 10000 ms, so the time-out cannot have ended it.
    EXPECT_GE(ms, 39);
    EXPECT_LT(ms, 2000);
    // Wait does not take the message out, so a post leaves one pending, while a readable
    // descriptor adds none.
    EXPECT_EQ(queue.Pending(), byDescriptor ? 0u : 1u);
    close(fds[0]);
    close(fds[1]);
  }
}

}  // namespace
