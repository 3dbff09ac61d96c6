#include "Core/WorkerPool.h"

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace WorkerPool {

namespace {

std::atomic<unsigned> chosenThreads{0};

// The processors the process may run on; the online ones where the affinity cannot be read.
unsigned allowedProcessors()
{
    const long configured = ::sysconf(_SC_NPROCESSORS_CONF);
    const int size = int(std::max(configured, 1024L));
    cpu_set_t *set = CPU_ALLOC(size);
    if (set != nullptr) {
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const int count = ::sched_getaffinity(0, bytes, set) == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (count > 0)
            return unsigned(count);
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1;
}

} // namespace

unsigned threads()
{
    if (const unsigned chosen = chosenThreads.load())
        return chosen;
    unsigned count = allowedProcessors();
    if (const char *cap = std::getenv("QUILLFERN_THREADS")) {
        unsigned n = 0;
        const char *end = cap + std::strlen(cap);
        const auto [at, error] = std::from_chars(cap, end, n);
        if (error == std::errc() && at == end && n > 0)
            count = std::min(count, n);
    }
    return count;
}

void setThreads(unsigned count)
{
    chosenThreads.store(count);
}

namespace detail {

namespace {

void shareOneHeap()
{
    // Workers share the main heap instead of one each: a photo's large buffers, once freed, then
    // serve the next photo on any thread, where per-thread heaps hand them back to the kernel and
    // every photo faults in fresh pages (measured: 20 photos of 12 MP in 1.7 s instead of 2.8 s,
    // and a lower peak).
    static const bool sharedHeap = ::mallopt(M_ARENA_MAX, 1) == 1;
    (void)sharedHeap;
}

} // namespace

// Workers that take items in order as they are published, at most `window` beyond those the
// calling thread has finished, and keep each result's slot until the calling thread takes it.
class Pipeline {
public:
    Pipeline(std::size_t published, std::size_t window,
             const std::function<void(std::size_t, unsigned)> &work)
        : published_(published), window_(window), work_(work), ready_(window_, false), errors_(window_)
    {
    }

    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    // Whatever way the calling thread leaves, the workers stop taking items and end.
    ~Pipeline()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread &t : threads_)
            t.join();
    }

    // False when no thread could be started (the caller then does the work itself).
    bool start(unsigned workers)
    {
        try {
            for (unsigned w = 0; w < workers; ++w)
                threads_.emplace_back([this, w] { serve(w); });
        } catch (const std::system_error &) {
        } catch (const std::bad_alloc &) {
        }
        return !threads_.empty();
    }

    // One more item may be taken.
    void publish()
    {
        {
            const std::lock_guard lock(mutex_);
            ++published_;
        }
        room_.notify_one();
    }

    // Waits for item i (the next in order), throwing what its work threw.
    void take(std::size_t i)
    {
        std::exception_ptr error;
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return bool(ready_[i % window_]); });
            ready_[i % window_] = false;
            error = std::exchange(errors_[i % window_], nullptr);
        }
        if (error)
            std::rethrow_exception(error);
    }

    // Item i is finished: its slot may take the item `window` places later. Idle workers are woken
    // once half the window is free, not for every item: short items would otherwise cost a wake-up
    // each.
    void release()
    {
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            ++finished_;
            wake = idle_ > 0 && next_ - finished_ <= window_ / 2;
        }
        if (wake)
            room_.notify_all();
    }

private:
    void serve(unsigned worker)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!stopping_ && (next_ >= published_ || next_ >= finished_ + window_)) {
                ++idle_;
                room_.wait(lock);
                --idle_;
            }
            if (stopping_)
                return;
            const std::size_t i = next_++;
            lock.unlock();
            std::exception_ptr error;
            try {
                work_(i, worker);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            errors_[i % window_] = error;
            ready_[i % window_] = true;
            if (i == finished_)
                done_.notify_one();
        }
    }

    std::size_t published_; // items that may be taken
    const std::size_t window_;
    const std::function<void(std::size_t, unsigned)> &work_;
    std::mutex mutex_;
    std::condition_variable room_; // a slot came free, or the run stops
    std::condition_variable done_; // the next item in order is ready
    std::size_t next_ = 0;         // the next item a worker takes
    std::size_t finished_ = 0;     // items the calling thread has finished
    unsigned idle_ = 0;            // workers waiting for room
    bool stopping_ = false;
    std::vector<bool> ready_;
    std::vector<std::exception_ptr> errors_;
    std::vector<std::thread> threads_;
};

Stream::Stream(unsigned workers, std::size_t window, std::function<void(std::size_t, unsigned)> work)
    : work_(std::move(work)), pipeline_(std::make_unique<Pipeline>(0, window, work_))
{
    shareOneHeap();
    if (!pipeline_->start(workers))
        pipeline_.reset();
}

Stream::~Stream() = default;

bool Stream::started() const
{
    return pipeline_ != nullptr;
}

void Stream::publish()
{
    pipeline_->publish();
}

void Stream::take(std::size_t i)
{
    pipeline_->take(i);
}

void Stream::release()
{
    pipeline_->release();
}

void run(std::size_t count, unsigned workers, std::size_t window,
         const std::function<void(std::size_t, unsigned)> &work,
         const std::function<void(std::size_t)> &finish)
{
    shareOneHeap();
    // On the heap: its mutex and slots are never a stack place that a later call reuses.
    const auto pipeline = std::make_unique<Pipeline>(count, window, work);
    if (!pipeline->start(workers)) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i, 0);
            finish(i);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        pipeline->take(i);
        finish(i);
        pipeline->release();
    }
}

} // namespace detail

} // namespace WorkerPool
