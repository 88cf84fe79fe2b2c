// Single instance: the lock file named by a hash, the second copy's raise request (and the
// descriptor the main loop waits on for it), release at the end of the holder, and the
// in-process backend the application tests use.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "platform/instance/flock/flock_instance.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "support/temp_dir.h"

namespace {

TEST(FlockSingleInstance, SecondCopyAsksTheFirstToRaiseAndEnds) {
  testing_support::TempDir dir(false);
  platform::FlockSingleInstance first(dir.Path());
  int raised = 0;
  first.SetRaiseHandler([&] { ++raised; });
  ASSERT_EQ(first.Acquire(u"GVXX_APP"), 0);
  first.Poll();
  EXPECT_EQ(raised, 0);

  // The main loop sleeps on the holder's descriptor: readable only once a request waits.
  const int descriptor = first.WaitDescriptor();
  ASSERT_GE(descriptor, 0);
  pollfd waiting{descriptor, POLLIN, 0};
  EXPECT_EQ(poll(&waiting, 1, 0), 0);

  platform::FlockSingleInstance second(dir.Path());
  EXPECT_EQ(second.Acquire(u"GVXX_APP"), 1);
  EXPECT_EQ(poll(&waiting, 1, 1000), 1);
  first.Poll();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(poll(&waiting, 1, 0), 0) << "taken by Poll";

  // Another application id runs beside the first.
  platform::FlockSingleInstance other(dir.Path());
  EXPECT_EQ(other.Acquire(u"OTHER_APP"), 0);
}

TEST(FlockSingleInstance, NameIsReleasedWithItsHolder) {
  testing_support::TempDir dir(false);
  {
    platform::FlockSingleInstance first(dir.Path());
    ASSERT_EQ(first.Acquire(u"GVXX_APP"), 0);
  }
  platform::FlockSingleInstance next(dir.Path());
  EXPECT_EQ(next.Acquire(u"GVXX_APP"), 0);
}

TEST(FlockSingleInstance, FileNameNeverHoldsTheRawId) {
  testing_support::TempDir dir(false);
  platform::FlockSingleInstance first(dir.Path());
  const std::u16string id = u"../../etc/passwd ゲーム";
  ASSERT_EQ(first.Acquire(id), 0);
  std::filesystem::path lock(first.LockPath());
  EXPECT_EQ(lock.parent_path(), std::filesystem::path(dir.Path()));
  std::string name = lock.filename().string();
  EXPECT_EQ(name.rfind("gvxx-", 0), 0u);
  for (char c : name.substr(5, 16)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << name;
  EXPECT_NE(platform::FlockSingleInstance::BaseName(u"a", false),
            platform::FlockSingleInstance::BaseName(u"b", false));
}

TEST(FlockSingleInstance, UnusableRuntimeDirectoryIsAnError) {
  platform::FlockSingleInstance first("/nonexistent-gvxx-dir");
  EXPECT_EQ(first.Acquire(u"GVXX_APP"), -1);
}

TEST(InProcessSingleInstance, BehavesAsTwoCopies) {
  int raised = 0;
  platform::InProcessSingleInstance first, second;
  first.SetRaiseHandler([&] { ++raised; });
  EXPECT_EQ(first.Acquire(u"ID"), 0);
  EXPECT_EQ(second.Acquire(u"ID"), 1);
  first.Poll();
  EXPECT_EQ(raised, 1);
}

}  // namespace
