// The loop of the crash tests: a child does work in steps and is killed
// with SIGKILL at a random moment after one to three of them; after each
// kill the parent checks what the child left behind.
#ifndef ZOR_TESTS_KILL_LOOP_H
#define ZOR_TESTS_KILL_LOOP_H

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

struct KillLoop {
    int wanted;                      // kills to reach
    std::chrono::seconds budget;     // unless the time runs out first
    int needed;                      // kills worth a run: a slow machine may take twice the budget for them
    int maxDelayMs;                  // longest wait after the last step seen
    int stepWaitMs;                  // longest wait for one step
};

// The child runs work(kill number, pipe) and writes a byte to the pipe
// when it is ready and after each step; it never returns. After each kill
// check() runs; the loop stops when it returns false. The number of kills.
inline int KillAtRandomMoments(const KillLoop &loop, unsigned seed, const std::function<void(int, int)> &work,
                               const std::function<bool()> &check)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, loop.maxDelayMs);
    std::uniform_int_distribution<int> stepsFirst(0, 2);
    auto start = std::chrono::steady_clock::now();
    int kills = 0;
    auto goOn = [&] {
        auto spent = std::chrono::steady_clock::now() - start;
        return kills < loop.wanted && (spent < loop.budget || (kills < loop.needed && spent < 2 * loop.budget));
    };
    while (goOn()) {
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
        // Open, then up to two finished steps, then a moment inside the next.
        int wanted = 1 + stepsFirst(random);
        char byte;
        for (struct pollfd step = {steps[0], POLLIN, 0}; wanted > 0 && poll(&step, 1, loop.stepWaitMs) == 1;
             --wanted)
            (void)!::read(steps[0], &byte, 1);
        close(steps[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        ++kills;
        if (!WIFSIGNALED(status) || !check()) {
            ADD_FAILURE() << "after kill " << kills << ", seed " << seed;
            break;
        }
    }
    return kills;
}

#endif
