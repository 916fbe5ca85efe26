#pragma once
// A private X server for window tests: starts Xvfb on a free display and stops it (by the
// process id it started) when done, killing it after a grace period if it will not stop.
// available() is false when Xvfb is not installed or will not start, and the tests skip.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support {

class Xvfb {
 public:
  explicit Xvfb(const char* screen = "1280x1024x24") {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    std::string exe;
    for (const char* c : candidates)
      if (::access(c, X_OK) == 0) exe = c;
    if (exe.empty()) return;
    // Xvfb picks a free display itself and writes its number to this pipe (-displayfd), so
    // test programs running side by side never race for one.
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      ::execl(exe.c_str(), exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
              "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      Stop(pid);
      return;
    }
    pid_ = pid;
    display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) Stop(pid_);
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool available() const { return pid_ > 0; }

  // Asks the server to stop, and kills it when it has not after a grace period, so a
  // wedged server never hangs the test program.
  static void Stop(pid_t pid) {
    constexpr int kGraceMilliseconds = 5000, kPollMilliseconds = 20;
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < kGraceMilliseconds; waited += kPollMilliseconds) {
      if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
      ::usleep(kPollMilliseconds * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testing_support
