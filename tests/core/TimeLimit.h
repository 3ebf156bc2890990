// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a piece of a test in a child process and gives up on it after a time
// limit: a read that waits for ever (on a FIFO, say) then fails the test instead
// of hanging the whole run. The limit is far above what the work takes; it
// catches a hang, it measures no speed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trovell::test {

constexpr std::chrono::seconds kHangLimit{5};

// The child's exit code (the low 8 bits of what work returned), or nothing when
// it did not end within the limit or did not exit normally.
inline std::optional<int> RunInChild(const std::function<int()> &work,
                                     std::chrono::milliseconds limit = kHangLimit)
{
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return std::nullopt;
    }
    if (pid == 0)
        ::_exit(work() & 0xFF);
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace trovell::test
