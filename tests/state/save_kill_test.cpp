// A process killed in the middle of saving never leaves a damaged file: every file still
// decodes to a value that some save wrote whole.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "save_fixture.h"

namespace {

TEST_F(SaveStoreTest, KillDuringSavesLeavesOnlyWholeValues) {
  constexpr int kills = 120;
  // Every value written in round r is r * stride + i; an array holds one such value in all
  // its slots, so a mix of two saves would show.
  constexpr int stride = 1000000;
  SaveStore::Save("saveCoins", 0);
  SaveStore::Save("saveStars", std::vector<int>(85, 0));
  std::mt19937 rng(12345);
  int lastCoins = 0;
  for (int round = 1; round <= kills; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
      for (int i = 0;; ++i) {
        SaveStore::Save("saveCoins", round * stride + i);
        SaveStore::Save("saveStars", std::vector<int>(85, round * stride + i));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, 4000)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const int coins = SaveStore::Load("saveCoins", -1);
    const auto stars = SaveStore::Load("saveStars", std::vector<int>{-1});
    ASSERT_GE(coins, lastCoins) << "round " << round;  // never older than before the kill
    ASSERT_LE(coins / stride, round);
    ASSERT_EQ(stars.size(), 85u) << "round " << round;
    for (int s : stars) ASSERT_EQ(s, stars[0]) << "round " << round;
    ASSERT_LE(stars[0] / stride, round);
    lastCoins = coins;
  }
  EXPECT_TRUE(logs.empty());
}

}  // namespace
