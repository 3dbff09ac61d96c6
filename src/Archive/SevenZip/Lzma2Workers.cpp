#include "Archive/SevenZip/Lzma2Workers.h"

#include "Archive/SevenZip/Lzma2Runs.h"
#include "Archive/SevenZip/SevenZipError.h"
#include "Core/Localization.h"
#include "Core/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace SevenZip {

namespace {

// The decoded bytes pass to the calling thread in pieces of this size.
constexpr std::size_t pieceSize = std::size_t(1) << 20;
// Pieces decoded ahead for the run the calling thread reads (the others wait on the budget).
constexpr std::size_t headPieces = 8;
// Pieces kept for reuse once read.
constexpr std::size_t sparePieces = 16;
// Each worker reads the compressed bytes of its run in pieces of this size.
constexpr std::size_t inputPiece = std::size_t(1) << 20;

struct Piece {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// One run and what its worker has decoded of it.
struct Job {
    Lzma2Run run;
    std::uint32_t dictionary = 0; // what its decoder holds
    std::deque<Piece> ready;
    bool done = false;
    std::exception_ptr error;
};

// A worker gives up its run: the reader has gone.
struct Stopped {};

// liblzma refused the data with this code.
struct DecodeFailure {
    int code;
};

class Lzma2Workers : public ByteSource {
public:
    Lzma2Workers(std::shared_ptr<const RandomSource> stream, std::uint64_t expectedSize, ByteView props,
                 bool afterAes, const Liblzma::Functions &lzma, unsigned workers, std::uint64_t runMinimum)
        : stream_(std::move(stream)), runs_(*stream_, expectedSize, runMinimum), remaining_(expectedSize),
          afterAes_(afterAes), props_(props.begin(), props.end()), lzma_(lzma), workers_(workers)
    {
        Liblzma::Filter filter{Liblzma::lzma2Filter, nullptr};
        if (lzma_.propertiesDecode(&filter, nullptr, props_.data(), props_.size()) != Liblzma::ok)
            throw SevenZipReadError::corrupted(L("LZMA 속성"));
        // The option record begins with the dictionary size.
        std::memcpy(&dictionary_, filter.options, sizeof dictionary_);
        std::free(filter.options);
    }

    ~Lzma2Workers() override
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }

    Lzma2Workers(const Lzma2Workers &) = delete;
    Lzma2Workers &operator=(const Lzma2Workers &) = delete;

    // Starts the first worker; false when no thread can be started.
    bool start()
    {
        const std::lock_guard lock(mutex_);
        return spawn();
    }

    std::size_t read(std::span<std::uint8_t> out) override
    {
        const auto want = std::size_t(std::min<std::uint64_t>(out.size(), remaining_));
        if (want == 0)
            return 0;
        for (;;) {
            if (at_ < current_.size) {
                const std::size_t n = std::min(want, current_.size - at_);
                std::memcpy(out.data(), current_.bytes.get() + at_, n);
                at_ += n;
                remaining_ -= n;
                if (at_ == current_.size)
                    release();
                return n;
            }
            schedule();
            std::unique_lock lock(mutex_);
            if (jobs_.empty()) {
                lock.unlock();
                endedShort();
            }
            Job &head = *jobs_.front();
            ready_.wait(lock, [&] { return !head.ready.empty() || head.done; });
            if (!head.ready.empty()) {
                current_ = std::move(head.ready.front());
                head.ready.pop_front();
                at_ = 0;
                work_.notify_all(); // room in the head's queue
                continue;
            }
            if (head.error)
                rethrow(head.error);
            jobs_.pop_front();
            --started_;
            work_.notify_all(); // a new head, which waits on no budget
        }
    }

private:
    // Under the lock: one more worker; false when its thread cannot be started.
    bool spawn()
    {
        try {
            threads_.emplace_back([this] { serve(); });
            return true;
        } catch (const std::system_error &) {
        } catch (const std::bad_alloc &) {
        }
        return false;
    }

    // On the calling thread: the runs scanned and handed to the workers, a few ahead.
    void schedule()
    {
        for (;;) {
            {
                const std::lock_guard lock(mutex_);
                if (scanEnded_ || jobs_.size() >= WorkerPool::window(workers_))
                    return;
            }
            const auto run = runs_.next();
            const std::lock_guard lock(mutex_);
            if (!run) {
                scanEnded_ = true;
                return;
            }
            auto job = std::make_shared<Job>();
            job->run = *run;
            // A run never looks back further than its own start.
            job->dictionary = std::uint32_t(std::min<std::uint64_t>(
                dictionary_, std::max<std::uint64_t>(run->unpackedSize, Liblzma::dictionaryMin)));
            jobs_.push_back(std::move(job));
            if (idle_ == 0 && threads_.size() < workers_)
                spawn();
            work_.notify_one();
        }
    }

    // Under the lock: the next run may start. The one the calling thread waits for always may;
    // another only while its dictionary and as much decoded output again fit in the budget.
    bool mayStart() const
    {
        if (started_ >= jobs_.size())
            return false;
        const std::uint64_t dictionary = jobs_[started_]->dictionary;
        return started_ == 0 || held_ + 2 * dictionary + pieceSize <= WorkerPool::decodingBudget;
    }

    void serve()
    {
        std::vector<std::uint8_t> input;
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!stopping_ && !mayStart()) {
                ++idle_;
                work_.wait(lock);
                --idle_;
            }
            if (stopping_)
                return;
            const std::shared_ptr<Job> job = jobs_[started_++];
            held_ += job->dictionary;
            lock.unlock();
            std::exception_ptr error;
            try {
                decode(*job, input);
            } catch (const Stopped &) {
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            held_ -= job->dictionary;
            job->error = error;
            job->done = true;
            ready_.notify_all();
            work_.notify_all();
        }
    }

    // On a worker: the run through a raw decoder of its own, piece after piece.
    void decode(Job &job, std::vector<std::uint8_t> &input)
    {
        Liblzma::Filter filters[2] = {{Liblzma::lzma2Filter, nullptr}, {Liblzma::filtersEnd, nullptr}};
        if (lzma_.propertiesDecode(&filters[0], nullptr, props_.data(), props_.size()) != Liblzma::ok)
            throw DecodeFailure{Liblzma::dataError};
        const std::unique_ptr<void, void (*)(void *)> options(filters[0].options, std::free);
        std::memcpy(filters[0].options, &job.dictionary, sizeof job.dictionary);
        Liblzma::OwnedStream stream(lzma_);
        const int init = lzma_.rawDecoder(stream.start(), filters);
        if (init == Liblzma::memError)
            throw std::bad_alloc();
        if (init != Liblzma::ok)
            throw DecodeFailure{init};

        // The run's chunks alone: where they end, the next run starts with a dictionary of its own.
        std::uint64_t fed = 0;
        input.resize(inputPiece);
        Piece piece = takePiece(job);
        try {
            for (;;) {
                if (stream->availIn == 0 && fed < job.run.packedSize) {
                    const std::size_t n = feed(job.run, fed, input);
                    fed += n;
                    stream->nextIn = input.data();
                    stream->availIn = n;
                }
                stream->nextOut = piece.bytes.get() + piece.size;
                stream->availOut = pieceSize - piece.size;
                const int result =
                    lzma_.code(&*stream, fed == job.run.packedSize ? Liblzma::finish : Liblzma::run);
                piece.size = pieceSize - stream->availOut;
                if (result == Liblzma::ok && stream->totalIn == job.run.packedSize &&
                    stream->totalOut == job.run.unpackedSize)
                    break;
                if (result == Liblzma::memError)
                    throw std::bad_alloc();
                if (result != Liblzma::ok || stream->totalOut > job.run.unpackedSize)
                    throw DecodeFailure{result == Liblzma::ok ? Liblzma::dataError : result};
                if (piece.size == pieceSize) {
                    deliver(job, std::exchange(piece, Piece()));
                    piece = takePiece(job);
                }
            }
        } catch (...) {
            // What was decoded before the damage still goes out, as one decoder gives it.
            deliver(job, std::move(piece));
            throw;
        }
        deliver(job, std::move(piece));
    }

    // On a worker: the next compressed bytes of the run from `fed` on.
    std::size_t feed(const Lzma2Run &run, std::uint64_t fed, std::vector<std::uint8_t> &input) const
    {
        std::size_t n = 0;
        while (n < input.size() && fed + n < run.packedSize) {
            const auto want =
                std::size_t(std::min<std::uint64_t>(input.size() - n, run.packedSize - fed - n));
            const std::size_t got = stream_->readAt(run.offset + fed + n, std::span(input).subspan(n, want));
            if (got == 0)
                throw SevenZipReadError::corrupted(L("데이터 범위"));
            n += got;
        }
        return n;
    }

    // On a worker: a piece to decode into, once there is room for it.
    Piece takePiece(const Job &job)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopping_)
                throw Stopped();
            const bool head = jobs_.front().get() == &job;
            if (head ? job.ready.size() < headPieces : held_ + pieceSize <= WorkerPool::decodingBudget)
                break;
            work_.wait(lock);
        }
        held_ += pieceSize;
        Piece piece;
        if (!spare_.empty()) {
            piece.bytes = std::move(spare_.back());
            spare_.pop_back();
            return piece;
        }
        lock.unlock();
        try {
            piece.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(pieceSize);
        } catch (...) {
            lock.lock();
            held_ -= pieceSize;
            throw;
        }
        return piece;
    }

    // On a worker: a decoded piece for the calling thread; an empty one goes back.
    void deliver(Job &job, Piece piece)
    {
        if (!piece.bytes)
            return;
        const std::lock_guard lock(mutex_);
        if (piece.size == 0) {
            giveBack(std::move(piece.bytes));
            return;
        }
        job.ready.push_back(std::move(piece));
        ready_.notify_all();
    }

    // Under the lock: a piece's buffer is free again.
    void giveBack(std::unique_ptr<std::uint8_t[]> bytes)
    {
        held_ -= pieceSize;
        if (spare_.size() < sparePieces)
            spare_.push_back(std::move(bytes));
        work_.notify_all();
    }

    // On the calling thread: the piece it has read through.
    void release()
    {
        const std::lock_guard lock(mutex_);
        giveBack(std::move(current_.bytes));
        current_.size = 0;
        at_ = 0;
    }

    SevenZipReadError failure(int code) const
    {
        if (afterAes_)
            return SevenZipReadError::wrongPassword();
        return SevenZipReadError::corrupted(L("LZMA 해제 (코드 %lld)", code));
    }

    [[noreturn]] void rethrow(const std::exception_ptr &error) const
    {
        try {
            std::rethrow_exception(error);
        } catch (const DecodeFailure &failed) {
            throw failure(failed.code);
        }
    }

    // Every run is read and the stream ended before the expected size.
    [[noreturn]] void endedShort() const
    {
        switch (runs_.end()) {
        case Lzma2Runs::End::marker:
            throw failure(Liblzma::streamEnd);
        case Lzma2Runs::End::input:
            throw failure(Liblzma::bufError);
        default:
            throw failure(Liblzma::dataError);
        }
    }

    const std::shared_ptr<const RandomSource> stream_;
    Lzma2Runs runs_; // the calling thread's
    std::uint64_t remaining_;
    const bool afterAes_;
    const Bytes props_;
    const Liblzma::Functions &lzma_;
    std::uint32_t dictionary_ = 0;
    const unsigned workers_;

    std::mutex mutex_;
    std::condition_variable work_;          // a run may start, a piece came free, or the end
    std::condition_variable ready_;         // a piece or the end of a run
    std::deque<std::shared_ptr<Job>> jobs_; // runs not yet read through, the calling thread's first
    std::size_t started_ = 0;               // runs of jobs_ a worker took
    std::uint64_t held_ = 0;                // dictionaries and pieces, not counting spare ones
    std::vector<std::unique_ptr<std::uint8_t[]>> spare_;
    unsigned idle_ = 0;
    bool scanEnded_ = false;
    bool stopping_ = false;
    std::vector<std::thread> threads_;

    // The calling thread's piece.
    Piece current_;
    std::size_t at_ = 0;
};

} // namespace

std::unique_ptr<ByteSource> parallelLzma2(std::shared_ptr<const RandomSource> stream,
                                          std::uint64_t expectedSize, ByteView props, bool afterAes,
                                          const Liblzma::Functions &lzma, unsigned workers,
                                          std::uint64_t runMinimum)
{
    auto decoder = std::make_unique<Lzma2Workers>(std::move(stream), expectedSize, props, afterAes, lzma,
                                                  workers, runMinimum);
    if (!decoder->start())
        return nullptr;
    return decoder;
}

} // namespace SevenZip
