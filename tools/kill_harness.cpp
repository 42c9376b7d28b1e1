// kill_harness - kills the store at random instants while it takes
// purchases, rewards and end-of-mission payouts, and checks what the next
// start finds (run on demand: tools/kill-test.sh).
//
//   sniper_kill_harness RUNS DIR [SEED]
//
// Each run forks a writer that opens DIR/settings.db and loops over the
// three kinds of write the game makes, as the game makes them:
//   purchase  coins taken and an item given, in one Settings::Group
//   reward    coins added by a rewarded video (one write)
//   payout    the mission's coins and the next level, in one Settings::Group
// Every kind also counts itself, in the same write or group, so the books
// can be checked: coins = start + rewards + payouts - purchases. After each
// write returns the writer reports it on a pipe ("confirmed"). The parent
// sends SIGKILL after a random 1-60 ms, then opens the file as the game's
// next start would and checks: nothing moved aside, every confirmed write
// there (at most the one in flight beyond them), and the books balanced (no
// half-applied purchase or payout). Prints one line per problem and a
// summary; exits 1 on any problem.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/settings.h"
#include "startup/stored_keys.h"

namespace {

constexpr int kStartCoins = 1000000, kPrice = 7, kReward = 3, kPayout = 11;

struct Books {
  int coins, purchases, rewards, payouts, items, level;
};

Books read_books(eng::Settings& s) {
  return {s.get_int(keys::total_coins, kStartCoins), s.get_int("kh_purchases"), s.get_int("kh_rewards"),
          s.get_int("kh_payouts"), s.get_int(keys::rocket_count), s.get_int(keys::levels_unlocked)};
}

[[noreturn]] void writer(const std::string& path, int fd, unsigned seed) {
  eng::logging::set_stderr_enabled(false);
  eng::Settings s(path);
  std::mt19937 rng(seed);
  for (;;) {
    switch (rng() % 3) {
      case 0: {
        eng::Settings::Group purchase(s);
        s.set_int(keys::total_coins, s.get_int(keys::total_coins, kStartCoins) - kPrice);
        s.set_int(keys::rocket_count, s.get_int(keys::rocket_count) + 1);
        s.set_int("kh_purchases", s.get_int("kh_purchases") + 1);
        break;
      }
      case 1: {
        // One write in the game; the count joins it in a group only to be checked.
        eng::Settings::Group reward(s);
        s.set_int(keys::total_coins, s.get_int(keys::total_coins, kStartCoins) + kReward);
        s.set_int("kh_rewards", s.get_int("kh_rewards") + 1);
        break;
      }
      default: {
        eng::Settings::Group payout(s);
        s.set_int(keys::total_coins, s.get_int(keys::total_coins, kStartCoins) + kPayout);
        s.set_int(keys::levels_unlocked, s.get_int(keys::levels_unlocked) + 1);
        s.set_int("kh_payouts", s.get_int("kh_payouts") + 1);
        break;
      }
    }
    if (write(fd, "c", 1) != 1) _exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS DIR [SEED]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  int runs = std::atoi(argv[1]);
  fs::path dir = argv[2];
  unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1u;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "settings.db").string();
  eng::logging::set_stderr_enabled(false);
  std::mt19937 rng(seed);
  long confirmed_total = 0;
  int problems = 0;
  Books last{kStartCoins, 0, 0, 0, 0, 0};
  for (int run = 0; run < runs; ++run) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      writer(path, fds[1], rng());
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 59000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    long confirmed = 0;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) confirmed += n;
    close(fds[0]);
    confirmed_total += confirmed;

    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find("corrupt") != std::string::npos) {
        std::printf("run %d: the save was moved aside: %s\n", run, e.path().c_str());
        ++problems;
        fs::remove(e.path());
      }
    eng::Settings s(path);
    Books b = read_books(s);
    long done = long(b.purchases + b.rewards + b.payouts) - long(last.purchases + last.rewards + last.payouts);
    if (s.degraded()) {
      std::printf("run %d: the save could not be opened\n", run);
      ++problems;
    }
    if (done < confirmed || done > confirmed + 1) {
      std::printf("run %d: %ld writes confirmed, %ld found\n", run, confirmed, done);
      ++problems;
    }
    long expect = long(kStartCoins) - long(b.purchases) * kPrice + long(b.rewards) * kReward + long(b.payouts) * kPayout;
    if (b.coins != expect || b.items != b.purchases || b.level != b.payouts) {
      std::printf("run %d: the books do not balance: coins %d (expected %ld), items %d of %d purchases, level %d of %d payouts\n",
                  run, b.coins, expect, b.items, b.purchases, b.level, b.payouts);
      ++problems;
    }
    last = b;
  }
  std::printf("%d runs, %ld confirmed writes (%d purchases, %d rewards, %d payouts), %d problems\n", runs,
              confirmed_total, last.purchases, last.rewards, last.payouts, problems);
  return problems ? 1 : 0;
}
