// Crash safety the way SQLite tests its own: a child process plays "frames" that write and
// commit keys and is killed with SIGKILL at random moments. Every reopen must find a sound
// database holding every frame the child reported as committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "StoreTestSupport.h"
#include "engine/store/Store.h"

namespace {

using engine::Store;

constexpr int kIntKeys = 37;
constexpr int kStringKeys = 11;

// The frame loop of the killed process. Each frame writes its number into a rotating set
// of keys, commits, and only then reports the frame through the pipe. Durable points and
// clean closes (with their last-good copies) happen along the way, so kills land in them too.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dir, int reportFd) {
  engine::StoreOptions options;
  options.checkpointInterval = std::chrono::milliseconds(3);
  auto s = Store::Open(dir, options);
  int frame = s->GetInt("frame");
  for (;;) {
    ++frame;
    s->SetInt("frame", frame);
    s->SetInt("k" + std::to_string(frame % kIntKeys), frame);
    s->SetString("s" + std::to_string(frame % kStringKeys), std::to_string(frame));
    s->SetFloat("f", static_cast<float>(frame) * 0.5f);
    s->Commit();
    if (s->diskFault()) {
      _exit(3);
    }
    if (frame % 40 == 0) {
      s->MakeDurable();
    }
    if (frame % 150 == 0) {
      s->Close();  // the next commit opens the file again
    }
    if (write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) {
      _exit(4);
    }
  }
}

// Waits for the child's next report; 0 when the child closed the pipe without one.
int NextReport(int fd) {
  int value = 0;
  size_t have = 0;
  char* bytes = reinterpret_cast<char*>(&value);
  while (have < sizeof value) {
    ssize_t n = read(fd, bytes + have, sizeof value - have);
    if (n <= 0) {
      return 0;
    }
    have += static_cast<size_t>(n);
  }
  return value;
}

// The last frame number the child got to report, or 0 when it reported none.
int LastReported(int fd) {
  int last = 0;
  int value = 0;
  size_t have = 0;
  char* bytes = reinterpret_cast<char*>(&value);
  for (;;) {
    ssize_t n = read(fd, bytes + have, sizeof value - have);
    if (n <= 0) {
      return last;
    }
    have += static_cast<size_t>(n);
    if (have == sizeof value) {
      last = value;
      have = 0;
    }
  }
}

// Every key written by frames 1..frame holds the value of the latest such frame.
void ExpectStateOfFrame(const Store& s, int frame) {
  for (int r = 0; r < kIntKeys; ++r) {
    int latest = frame - ((frame - r) % kIntKeys + kIntKeys) % kIntKeys;
    std::string key = "k" + std::to_string(r);
    if (latest >= 1) {
      EXPECT_EQ(s.GetInt(key, -1), latest) << key << " at frame " << frame;
    } else {
      EXPECT_FALSE(s.HasKey(key)) << key << " at frame " << frame;
    }
  }
  for (int r = 0; r < kStringKeys; ++r) {
    int latest = frame - ((frame - r) % kStringKeys + kStringKeys) % kStringKeys;
    if (latest >= 1) {
      EXPECT_EQ(s.GetString("s" + std::to_string(r)), std::to_string(latest)) << "at frame " << frame;
    }
  }
  if (frame >= 1) {
    EXPECT_EQ(s.GetFloat("f"), static_cast<float>(frame) * 0.5f);
  }
}

TEST(StoreCrash, KilledAtRandomMomentsKeepsEveryCommittedFrame) {
  storetest::TempDir dir;
  std::mt19937 rng(20261223);
  int previous = 0;
  constexpr int kKills = 60;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PlayUntilKilled(dir.path(), fds[1]);
    }
    close(fds[1]);
    // A kill before the very first commit leaves no database to check, however long the
    // machine takes to start the child: the first round starts counting at its first frame.
    const int first = std::filesystem::exists(dir / "baymark.db") ? 0 : NextReport(fds[0]);
    // Some kills land while the child is still opening the file, most in the frame loop.
    useconds_t delay = round % 8 == 0 ? rng() % 3000 : 2000 + rng() % 25000;
    usleep(delay);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const int reported = std::max(first, LastReported(fds[0]));
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself: " << status;

    // A kill in the first milliseconds may come before the file exists.
    if (std::filesystem::exists(dir / "baymark.db") || previous > 0) {
      EXPECT_EQ(storetest::IntegrityCheck(dir / "baymark.db"), "ok");
    }
    if (std::filesystem::exists(dir / "baymark.lastgood.db")) {
      EXPECT_EQ(storetest::IntegrityCheck(dir / "baymark.lastgood.db"), "ok");
    }
    engine::Log::ClearCaptured();
    engine::StoreOptions quiet;
    quiet.checkpointInterval = std::chrono::milliseconds(0);
    auto s = Store::Open(dir.path(), quiet);
    EXPECT_TRUE(storetest::StoreErrors().empty());
    int frame = s->GetInt("frame");
    // A frame may commit and die before it reports, never the other way round.
    EXPECT_GE(frame, std::max(reported, previous));
    if (reported > 0) {
      EXPECT_LE(frame, reported + 1);
    }
    ExpectStateOfFrame(*s, frame);
    previous = frame;
  }
  RecordProperty("frames", previous);
  EXPECT_GT(previous, kKills);  // the children really played frames
}

}  // namespace
