// Forked children standing for another run of a program: a piece of work
// in a process of its own, a point where the child stops until the test
// lets it go on, and a child that holds a folder's lock meanwhile.
#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

namespace testsupport {

// Runs `work` in a forked child and returns it, not waited for. The child
// ends with 0 when `work` returns true, 1 otherwise (a throw included).
pid_t startChild(const std::function<bool()>& work);

// Two pipes between a test and the child it forks, made before the fork:
// the child stops at one point of its work until the test lets it go on.
// The destructor closes all four ends.
class Handshake {
public:
    Handshake();
    ~Handshake();
    Handshake(const Handshake&) = delete;
    Handshake& operator=(const Handshake&) = delete;

    // In the child: tells the test it has arrived, then waits to be let go.
    void arriveAndWait();
    // In the test: blocks until the child has arrived.
    void awaitArrival();
    // In the test: lets the child go on.
    void release();

private:
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
};

// A child that takes the lock of `folder` (as another run placing files
// there) and holds it until `handshake.release()`. Returns once the child
// has tried, not waited for; the child ends with 0 when it had taken it,
// without letting go of it first, as a run that is ended would.
pid_t startFolderLockHolder(const QString& folder, Handshake& handshake);

} // namespace testsupport
