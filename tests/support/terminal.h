// Test support (POSIX): a pseudo-terminal in a chosen mode, typed on from its far end as a
// user's keyboard would, and reads of it that may not wait for ever.
#pragma once

#include "platform/os.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace testsupport {

class Terminal {
public:
    // `mode` changes the terminal's settings, which start as the system's defaults without echo.
    explicit Terminal(const std::function<void(termios&)>& mode = {})
    {
        EXPECT_EQ(::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr), 0);
        termios settings{};
        ::tcgetattr(m_slave, &settings);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // nothing to read back on our side
        if (mode)
            mode(settings);
        EXPECT_EQ(::tcsetattr(m_slave, TCSANOW, &settings), 0);
    }
    ~Terminal()
    {
        Hangup();
        ::close(m_slave);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The program's side.
    platform::os::FileHandle Slave() const { return m_slave; }
    void Type(const std::string& keys) const
    {
        EXPECT_EQ(::write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Ends every read that waits on the terminal.
    void Hangup()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

// Runs `reads` on a thread of its own. A read that waits for input that will never come is
// ended by hanging the terminal up, and the test fails.
template <class Result>
Result WithinDeadline(Terminal& terminal, std::function<Result()> reads)
{
    std::future<Result> done = std::async(std::launch::async, std::move(reads));
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "a read waited for more than what was typed";
        terminal.Hangup();
    }
    return done.get();
}

}  // namespace testsupport
