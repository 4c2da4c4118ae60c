// The loop of the crash tests: a child does work in steps and is killed
// with SIGKILL at a random moment once it is open and up to two of them are
// done; after each kill the parent checks what the child left behind.
#ifndef ZOR_TESTS_KILL_LOOP_H
#define ZOR_TESTS_KILL_LOOP_H

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

struct KillLoop {
    int kills;      // how many times the child is killed
    int maxDelayMs; // longest wait after the last step seen, if the next does not end first
};

// The child runs work(kill number, pipe) and writes a byte to the pipe
// when it is ready and after each step; it never returns. The kills wait
// in turn for one, two and three of those bytes, then for a random moment
// inside the next step. After each kill check() runs; the loop stops when
// it returns false. The number of kills.
inline int KillAtRandomMoments(const KillLoop &loop, unsigned seed, const std::function<void(int, int)> &work,
                               const std::function<bool()> &check)
{
    // A step that takes this long is a child that hangs: only a failing
    // test waits it out.
    const int kStepHangsMs = 60000;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, loop.maxDelayMs);
    int kills = 0;
    while (kills < loop.kills) {
        int steps[2];
        EXPECT_EQ(pipe(steps), 0);
        pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child < 0)
            return kills;
        if (child == 0) {
            work(kills, steps[1]);
            _exit(1);
        }
        close(steps[1]);
        char byte;
        struct pollfd step = {steps[0], POLLIN, 0};
        bool stepping = true;
        for (int wanted = 1 + kills % 3; stepping && wanted > 0; --wanted)
            stepping = poll(&step, 1, kStepHangsMs) == 1 && ::read(steps[0], &byte, 1) == 1;
        EXPECT_TRUE(stepping) << "the child made no step within " << kStepHangsMs << " ms";
        // The random moment: the wait ends early when the step ends first.
        if (poll(&step, 1, delay(random)) == 1)
            (void)!::read(steps[0], &byte, 1);
        close(steps[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        ++kills;
        if (!stepping || !WIFSIGNALED(status) || !check()) {
            ADD_FAILURE() << "after kill " << kills << ", seed " << seed;
            break;
        }
    }
    return kills;
}

#endif
