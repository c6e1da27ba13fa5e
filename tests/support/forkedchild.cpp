/*
 * Forks children for tests and ties them to the test with two one-byte pipes. The child writes to
 * the parent's pipe when it arrives, then blocks reading its own pipe until the test writes back.
 * startFolderLockHolder returns only after the child has tried the lock, and the child keeps the
 * lock until the test releases it.
 */
#include "tests/support/forkedchild.h"

#include "platform/sys/files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

namespace testsupport {

namespace {

// Blocks until the other end of a pipe writes a byte.
void awaitByte(int fd)
{
    char c = 0;
    // A read cut short by a signal is retried; end of file or any other error returns as well, so
    // a closed pipe does not leave the waiter hanging.
    while (::read(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

void sendByte(int fd)
{
    const char c = 1;
    ASSERT_EQ(::write(fd, &c, 1), 1);
}

} // namespace

pid_t startChild(const std::function<bool()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    return child;
}

Handshake::Handshake()
{
    EXPECT_EQ(::pipe(m_toParent), 0);
    EXPECT_EQ(::pipe(m_toChild), 0);
}

Handshake::~Handshake()
{
    for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
        if (fd >= 0)
            ::close(fd);
}

void Handshake::arriveAndWait()
{
    sendByte(m_toParent[1]);
    awaitByte(m_toChild[0]);
}

void Handshake::awaitArrival()
{
    awaitByte(m_toParent[0]);
}

void Handshake::release()
{
    sendByte(m_toChild[1]);
}

pid_t startFolderLockHolder(const QString& folder, Handshake& handshake)
{
    const pid_t child = ::fork();
    if (child == 0) {
        platform::FolderLock lock(folder);
        const bool taken = lock.take() == platform::LockOutcome::Taken;
        handshake.arriveAndWait();
        // Ends still holding it, so its lock file stays for the next taker.
        ::_exit(taken ? 0 : 1);
    }
    handshake.awaitArrival();
    return child;
}

} // namespace testsupport
