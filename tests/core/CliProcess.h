// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs trovell-cli as a separate program, as organisers' scripts run it, with
// its output going to files.

#include "ReferenceFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace trovell::test {

struct CliRun
{
    int exitCode = -1; // -1 when the program did not exit normally (a crash)
    std::string out;
    std::string err;
};

// Starts trovell-cli with the arguments, stdin empty and stdout and stderr
// written to the two files (stderr to errFd instead when one is given); 0 when
// it cannot start.
inline pid_t StartCli(const std::vector<std::string> &args, const std::string &outPath,
                      const std::string &errPath, int errFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    std::vector<std::string> all{TROVELL_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TROVELL_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << TROVELL_CLI;
        return 0;
    }
    return pid;
}

// Waits for a program StartCli started and collects what it wrote (its
// stderr only when errPath names where it went).
inline CliRun FinishCli(pid_t pid, const std::string &outPath, const std::string &errPath)
{
    CliRun run;
    if (pid == 0)
        return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = testref::ReadBytes(outPath);
    if (!errPath.empty())
        run.err = testref::ReadBytes(errPath);
    return run;
}

// Runs trovell-cli with stdout written to outPath and stderr on a terminal (a
// pseudo-terminal this reads): err is what the terminal was sent, its line
// ends as the terminal turns them ("\r\n").
inline CliRun CliOnTerminal(const std::vector<std::string> &args, const std::string &outPath)
{
    CliRun run;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return run;
    }
    // The program gets the terminal as its stderr only.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    const pid_t pid = StartCli(args, outPath, std::string(), slave);
    ::close(slave);
    // Read until the program's end closes the terminal (EIO).
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            run.err.append(buffer, std::size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    ::close(master);
    CliRun finished = FinishCli(pid, outPath, std::string());
    finished.err = std::move(run.err);
    return finished;
}

} // namespace trovell::test
