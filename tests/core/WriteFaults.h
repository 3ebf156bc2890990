// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes one step of the saves fail: the n-th step asked of the file writer
// (open, each write, flush, sync, close, rename), counted over the files whose
// target a filter accepts. With n = 0 nothing fails and the steps are counted.

#include "model/FileIo.h"

#include <cerrno>
#include <functional>
#include <string>

namespace trovell::test {

class StepFault
{
public:
    using Filter = std::function<bool(const std::string &target)>;

    explicit StepFault(int failAt, Filter filter = {})
        : m_failAt(failAt), m_filter(std::move(filter))
    {
        SetWriteFaultHook([this](FileStep step, const std::string &target) {
            if (m_filter && !m_filter(target))
                return false;
            if (++m_steps != m_failAt)
                return false;
            m_failed = step;
            m_failedTarget = target;
            m_injected = true;
            errno = m_errno;
            return true;
        });
    }
    ~StepFault() { SetWriteFaultHook(nullptr); }
    StepFault(const StepFault &) = delete;
    StepFault &operator=(const StepFault &) = delete;

    // The system error the failing step reports (EIO unless set).
    void SetError(int error) { m_errno = error; }
    int Steps() const { return m_steps; }
    bool Injected() const { return m_injected; }
    const std::string &FailedTarget() const { return m_failedTarget; }
    // For traces: which step failed, on which file.
    std::string What() const
    {
        static const char *const names[] = {"open", "write", "flush", "sync", "close", "rename"};
        if (!m_injected)
            return "no fault";
        return std::string(names[static_cast<int>(m_failed)]) + " of " + m_failedTarget;
    }

private:
    int m_failAt;
    Filter m_filter;
    int m_steps = 0;
    int m_errno = EIO;
    bool m_injected = false;
    FileStep m_failed = FileStep::Open;
    std::string m_failedTarget;
};

// The steps a save asks of the files the filter accepts, from one run without faults.
inline int CountSteps(const std::function<void()> &save, StepFault::Filter filter = {})
{
    StepFault count(0, std::move(filter));
    save();
    return count.Steps();
}

} // namespace trovell::test
