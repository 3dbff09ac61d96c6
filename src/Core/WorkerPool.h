#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Worker threads for the batch steps that run inside one synchronous call (photos converted,
// archive entries compressed and encrypted). The calling thread keeps everything whose order can
// be seen: it takes the results one by one in the order of the items.
namespace WorkerPool {

// The processors this process may run on (its CPU affinity, as `taskset` sets it), capped by the
// environment variable QUILLFERN_THREADS (1: no worker threads, the calling thread does
// everything), or the count given to setThreads.
unsigned threads();

// Makes threads() return `count` whatever the processors (0: back to counting them). For the probe,
// which measures memory at more workers than this machine has processors.
void setThreads(unsigned count);

// The memory a stream decoded on the workers may hold at once (the decoders' dictionaries and the
// bytes decoded ahead of the calling thread), whatever the number of cores: more workers share it,
// and where it holds only one decoder, decoding goes on one block at a time.
inline constexpr std::size_t decodingBudget = std::size_t(256) << 20;

// Items taken by workers and not yet finished by the calling thread, at most: enough for every
// worker to stay busy while the calling thread is behind by a few items.
inline std::size_t window(unsigned workers)
{
    return std::size_t(2) * workers;
}

namespace detail {

class Pipeline;

// The workers of an OrderedStream: item i is taken only once the calling thread has published it.
class Stream {
public:
    Stream(unsigned workers, std::size_t window, std::function<void(std::size_t, unsigned)> work);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // False when no worker thread could be started.
    bool started() const;
    // The next item (its job stored beforehand) may be taken.
    void publish();
    // Waits for item i, throwing what its work threw.
    void take(std::size_t i);
    // Item i is finished: its slot may take a later item.
    void release();

private:
    std::function<void(std::size_t, unsigned)> work_;
    std::unique_ptr<Pipeline> pipeline_;
};

// Runs work(i, worker) on `workers` threads and finish(i) on the calling thread in the order of i,
// with at most `window` items taken and not yet finished. An exception from work(i) is thrown on
// the calling thread when item i's turn comes; every thread has ended before this returns or
// throws.
void run(std::size_t count, unsigned workers, std::size_t window,
         const std::function<void(std::size_t, unsigned)> &work,
         const std::function<void(std::size_t)> &finish);
} // namespace detail

// prepare(i, worker) for every item i in [0, count) on up to `workers` threads (worker < workers
// names the thread, for state of its own), then finish(i, result) on the calling thread in the
// order of i. With one worker, or one item, both run on the calling thread, item after item. An
// exception from prepare(i) is thrown from here when item i's turn comes, as if the items ran
// one after the other; items after it are never finished. Short items may ask that up to `ahead`
// of them be taken before the calling thread finishes them (window(workers) when that is more), so
// that the workers keep busy while the calling thread waits for a processor.
template <typename Prepare, typename Finish>
void inOrder(std::size_t count, unsigned workers, Prepare &&prepare, Finish &&finish, std::size_t ahead = 0)
{
    using Result = std::invoke_result_t<Prepare &, std::size_t, unsigned>;
    workers = unsigned(std::min<std::size_t>(workers, count));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            finish(i, prepare(i, 0u));
        return;
    }
    const std::size_t ring = std::max(window(workers), ahead);
    std::vector<std::optional<Result>> results(ring);
    detail::run(
        count, workers, ring,
        [&](std::size_t i, unsigned worker) { results[i % ring].emplace(prepare(i, worker)); },
        [&](std::size_t i) {
            Result result = std::move(*results[i % ring]);
            results[i % ring].reset();
            finish(i, std::move(result));
        });
}

// Jobs handed over one at a time by the calling thread, as they come: work(job, worker) runs on
// worker threads (the job filled in place with its result), and each job is finished on the
// calling thread in the order it was handed over. At most `window` jobs are outstanding; handing
// over one more first finishes the oldest. With one worker everything runs on the calling thread,
// job after job. An exception from work(job) is thrown where that job is finished. The destructor
// drops the jobs not finished and ends every thread.
template <typename Job> class OrderedStream {
public:
    using Work = std::function<void(Job &, unsigned)>;

    OrderedStream(unsigned workers, std::size_t window, Work work)
        : work_(std::move(work)), jobs_(std::max<std::size_t>(window, 1))
    {
        if (workers > 1 && jobs_.size() > 1) {
            stream_ = std::make_unique<detail::Stream>(
                workers, jobs_.size(),
                [this](std::size_t i, unsigned worker) { work_(*jobs_[i % jobs_.size()], worker); });
            if (!stream_->started())
                stream_.reset();
        }
    }

    // Hands a job over; `finish(Job &&)` receives the finished ones, oldest first, on this thread.
    template <typename Finish> void push(Job job, Finish &&finish)
    {
        if (!stream_) {
            work_(job, 0);
            finish(std::move(job));
            return;
        }
        if (next_ - finished_ == jobs_.size())
            finishOldest(finish);
        jobs_[next_ % jobs_.size()].emplace(std::move(job));
        ++next_;
        stream_->publish();
    }

    // Finishes every job handed over.
    template <typename Finish> void drain(Finish &&finish)
    {
        while (finished_ < next_)
            finishOldest(finish);
    }

private:
    template <typename Finish> void finishOldest(Finish &finish)
    {
        std::optional<Job> &slot = jobs_[finished_ % jobs_.size()];
        std::exception_ptr error;
        try {
            stream_->take(finished_);
        } catch (...) {
            error = std::current_exception();
        }
        ++finished_;
        Job job = std::move(*slot);
        slot.reset();
        stream_->release();
        if (error)
            std::rethrow_exception(error);
        finish(std::move(job));
    }

    Work work_;
    std::vector<std::optional<Job>> jobs_;
    std::size_t next_ = 0;     // jobs handed over
    std::size_t finished_ = 0; // jobs finished
    // Last: its destructor ends the threads before the jobs they work on go.
    std::unique_ptr<detail::Stream> stream_;
};

} // namespace WorkerPool
