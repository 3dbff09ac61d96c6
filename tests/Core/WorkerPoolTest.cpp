/*
 * Tests WorkerPool::inOrder, which prepares numbered items on worker threads and hands each result
 * to a finishing callback on the calling thread in index order. It also tests OrderedStream, which
 * does the same for jobs pushed one at a time. runItems drives inOrder while recording which
 * threads prepared, how many preparations overlapped and how far ahead of the finished count an
 * item was taken, and it turns a thrown runtime_error into text. Other tests cover a failure in
 * either callback, the look-ahead window, and how WorkerPool::threads counts processors and
 * follows a cap from TestSupport::WorkerThreads or setThreads.
 */
#include "Core/WorkerPool.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The calling thread's order of finished items and the threads the preparation ran on.
struct Outcome {
    // Indices in the order the finishing callback received them.
    std::vector<std::size_t> finished;
    // Ids of the threads that ran the preparation callback; with one worker the test expects only
    // the caller's id here.
    std::set<std::thread::id> preparedOn;
    // Text of the runtime_error that ended the run; it stays empty when every item finished.
    std::string error;
};

// Prepares count items, each with the result i * 3, and throws from the preparation of item
// failAt; the default SIZE_MAX lies past any index used here, so no item fails.
Outcome runItems(std::size_t count, unsigned workers, std::size_t failAt = SIZE_MAX)
{
    Outcome run;
    std::mutex mutex;
    // inFlight counts the preparations running now, and mostInFlight is the highest such count
    // seen; the end of runItems checks mostInFlight against the worker count.
    std::atomic<std::size_t> inFlight{0};
    std::atomic<std::size_t> mostInFlight{0};
    std::atomic<std::size_t> finishedCount{0};
    try {
        WorkerPool::inOrder(
            count, workers,
            [&](std::size_t i, unsigned worker) {
                // Worker indices run from 0 to workers - 1; the test counts zero workers as one.
                EXPECT_LT(worker, std::max(workers, 1u));
                {
                    const std::lock_guard lock(mutex);
                    run.preparedOn.insert(std::this_thread::get_id());
                }
                // Never more items taken than the window allows beyond those finished.
                EXPECT_LT(i, finishedCount.load() + WorkerPool::window(std::max(workers, 1u)) + 1);
                // Raises mostInFlight to now unless another thread has already stored a higher
                // value. On failure compare_exchange_weak reloads most, so the loop ends once most
                // >= now or the store succeeds.
                const std::size_t now = ++inFlight;
                std::size_t most = mostInFlight.load();
                while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
                }
                // Later items finish their preparation first now and then.
                if (i % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                // Decremented before the possible throw, so a failing item does not stay counted
                // as in flight.
                --inFlight;
                if (i == failAt)
                    throw std::runtime_error("item " + std::to_string(i));
                // A unique_ptr result can only be moved, so this checks that inOrder passes
                // results to the finishing callback by move.
                return std::make_unique<std::size_t>(i * 3);
            },
            [&](std::size_t i, std::unique_ptr<std::size_t> result) {
                EXPECT_EQ(*result, i * 3);
                run.finished.push_back(i);
                // Atomic because preparation threads read it to bound how far ahead they may go.
                ++finishedCount;
            });
    } catch (const std::runtime_error &e) {
        run.error = e.what();
    }
    // At no moment did more preparations overlap than there are workers.
    EXPECT_LE(mostInFlight.load(), std::size_t(std::max(workers, 1u)));
    return run;
}

// 0, 1, ..., n-1: the finishing order expected when nothing fails, and for upTo(failAt) the items
// before the failing one.
std::vector<std::size_t> upTo(std::size_t n)
{
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = i;
    return v;
}

} // namespace

TEST(WorkerPool, finishesEveryItemInOrderOnTheCallingThread)
{
    // With one worker, preparation runs on the calling thread itself; with more workers it never
    // runs there, as the two branches check.
    for (const unsigned workers : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(workers);
        const Outcome run = runItems(500, workers);
        EXPECT_EQ(run.finished, upTo(500));
        EXPECT_TRUE(run.error.empty());
        if (workers == 1) {
            EXPECT_EQ(run.preparedOn, std::set<std::thread::id>{std::this_thread::get_id()});
        } else {
            EXPECT_EQ(run.preparedOn.count(std::this_thread::get_id()), 0u);
        }
    }
    // Zero items finish nothing, and a single item still finishes when four workers are offered.
    EXPECT_TRUE(runItems(0, 4).finished.empty());
    EXPECT_EQ(runItems(1, 4).finished, upTo(1));
}

// Short items may ask for more of them to be taken ahead of the calling thread than two per worker:
// while it is held up on its first item, the workers take exactly that many, and never more.
TEST(WorkerPool, shortItemsRunFurtherAheadAsAsked)
{
    // The look-ahead passed as inOrder's last argument; 64 is more than two per worker for both
    // worker counts tried.
    constexpr std::size_t ahead = 64;
    for (const unsigned workers : {2u, 4u}) {
        SCOPED_TRACE(workers);
        std::atomic<std::size_t> prepared{0};
        std::atomic<std::size_t> finished{0};
        std::size_t preparedWhileHeld = 0;
        std::vector<std::size_t> order;
        WorkerPool::inOrder(
            500, workers,
            [&](std::size_t i, unsigned) {
                // Item i may only be taken while it is fewer than ahead items past the finished
                // count.
                EXPECT_LT(i, finished.load() + ahead);
                ++prepared;
                return i;
            },
            [&](std::size_t i, std::size_t result) {
                EXPECT_EQ(result, i);
                if (i == 0) {
                    // While item 0 is held, waits up to 20 seconds for 64 preparations, then 20 ms
                    // more, so any preparation beyond the window would show in the count.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (prepared.load() < ahead && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    preparedWhileHeld = prepared.load();
                }
                order.push_back(i);
                ++finished;
            },
            ahead);
        // Exactly 64 items were prepared while item 0 was held, no more and no fewer.
        EXPECT_EQ(preparedWhileHeld, ahead);
        EXPECT_EQ(order, upTo(500));
    }
}

// A failing item ends the run at its turn, with every item before it finished and none after.
TEST(WorkerPool, aFailureIsThrownAtItsTurn)
{
    for (const unsigned workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        // Fails at the first item, at a middle one and at the last of the 200.
        for (const std::size_t failAt : {std::size_t(0), std::size_t(37), std::size_t(199)}) {
            const Outcome run = runItems(200, workers, failAt);
            // upTo(failAt) is every item before the failing one; for failAt 0 that is no item.
            EXPECT_EQ(run.finished, upTo(failAt));
            EXPECT_EQ(run.error, "item " + std::to_string(failAt));
        }
    }
}

// A failure on the calling thread stops the workers too; nothing runs after the call returns.
TEST(WorkerPool, aFailureWhileFinishingStopsTheWorkers)
{
    // running can only read 0 after the call if no preparation was still under way once the throw
    // had left inOrder.
    std::atomic<int> running{0};
    std::atomic<int> prepared{0};
    EXPECT_THROW(WorkerPool::inOrder(
                     10000, 4u,
                     [&](std::size_t i, unsigned) {
                         ++running;
                         ++prepared;
                         --running;
                         return i;
                     },
                     [&](std::size_t i, std::size_t) {
                         // Throws from the finishing callback at item 10, after items 0 to 9 have
                         // finished.
                         if (i == 10)
                             throw std::logic_error("stop");
                     }),
                 std::logic_error);
    EXPECT_EQ(running.load(), 0);
    // Items 0 to 10 plus at most one window of look-ahead were prepared, so most of the 10000
    // items never ran.
    EXPECT_LE(prepared.load(), 11 + int(WorkerPool::window(4)));
}

TEST(WorkerPool, threadsAreTheAllowedProcessorsCappedByTheEnvironment)
{
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The number of processors this process may run on, which is the upper bound of every expected
    // count.
    const auto cores = unsigned(CPU_COUNT(&allowed));
    // A positive cap limits the count to min(cores, cap). A cap above cores, zero, a negative,
    // empty or partly numeric value leaves the count at cores.
    const struct {
        const char *value;
        unsigned expected;
    } cases[] = {{"1", 1},          {"2", std::min(cores, 2u)},
                 {"100000", cores}, {"0", cores},
                 {"x", cores},      {"3x", cores},
                 {"", cores},       {"-2", cores}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Applies c.value as the environment cap for this pass of the loop.
        const TestSupport::WorkerThreads cap(c.value);
        EXPECT_EQ(WorkerPool::threads(), c.expected);
    }
}

// Processors the process may not run on are not counted (`taskset`), and the probe may set the
// number whatever they are.
TEST(WorkerPool, threadsFollowTheProcessorsAllowed)
{
    // An empty cap, which the previous test shows leaves the count to the processors.
    const TestSupport::WorkerThreads noCap("");
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // Finds the lowest allowed processor and pins the process to it alone.
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned onOne = WorkerPool::threads();
    // setThreads(16) wins even on one processor, and setThreads(0) goes back to counting
    // processors, as the last check shows.
    WorkerPool::setThreads(16);
    const unsigned chosen = WorkerPool::threads();
    WorkerPool::setThreads(0);
    // The full affinity is restored before the final check, which expects every allowed processor
    // to be counted again.
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(onOne, 1u);
    EXPECT_EQ(chosen, 16u);
    EXPECT_EQ(WorkerPool::threads(), unsigned(CPU_COUNT(&allowed)));
}

// Jobs handed over one by one come back in the order given, at most the window outstanding; a
// failing job throws where it is finished.
TEST(WorkerPool, anOrderedStreamFinishesJobsInTheOrderHandedOver)
{
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        std::atomic<int> outstanding{0};
        std::atomic<int> most{0};
        std::vector<int> finished;
        std::string error;
        try {
            // Allows 3 outstanding jobs. The job function runs on a worker and doubles the job in
            // place, and finish halves it back to its number.
            WorkerPool::OrderedStream<int> stream(workers, 3, [&](int &job, unsigned worker) {
                EXPECT_LT(worker, workers);
                if (job % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                if (job == 150)
                    throw std::runtime_error("job 150");
                job *= 2;
            });
            const auto finish = [&](int &&job) {
                --outstanding;
                finished.push_back(job / 2);
            };
            // push may call finish for earlier jobs, so outstanding is the number of jobs pushed
            // minus the number finished.
            for (int i = 0; i < 200; ++i) {
                stream.push(i, finish);
                const int now = ++outstanding;
                most = std::max(most.load(), now);
            }
            // drain finishes the jobs still outstanding; job 150's throw comes out of a push or
            // out of drain, after jobs 0 to 149 have finished.
            stream.drain(finish);
        } catch (const std::runtime_error &e) {
            error = e.what();
        }
        EXPECT_EQ(error, "job 150");
        std::vector<int> expected(150);
        for (int i = 0; i < 150; ++i)
            expected[std::size_t(i)] = i;
        EXPECT_EQ(finished, expected);
        // With one worker at most one job is outstanding; with four, the window of 3 is the bound.
        EXPECT_LE(most.load(), workers == 1 ? 1 : 3);
    }
}
