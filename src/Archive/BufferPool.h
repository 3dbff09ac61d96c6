#pragma once

#include "Archive/Zip/ZipFormat.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Buffers that entries prepared ahead of an archive writer hold until it has written them. They
// go back to the pool and serve the next entries, so their pages are touched once, whichever
// thread takes them. A pool may have a budget: the buffers it holds, lent or free, never take
// more memory together. Its buffers grow in steps of `growth` bytes.
class BufferPool {
public:
    // One buffer, back in the pool when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease &&other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)), buffer_(std::move(other.buffer_))
        {
        }
        Lease &operator=(Lease &&other) noexcept
        {
            if (this != &other) {
                giveBack();
                pool_ = std::exchange(other.pool_, nullptr);
                buffer_ = std::move(other.buffer_);
            }
            return *this;
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease() { giveBack(); }

        // Room for n bytes; what was there before is lost when it grows (never beyond the size a
        // budgeted pool lent it for).
        std::span<std::uint8_t> take(std::size_t n) { return buffer_->take(n); }

    private:
        friend class BufferPool;
        Lease(BufferPool *pool, std::unique_ptr<ZipFormat::ScratchBuffer> buffer)
            : pool_(pool), buffer_(std::move(buffer))
        {
        }
        void giveBack()
        {
            if (pool_)
                pool_->giveBack(std::move(buffer_));
            pool_ = nullptr;
        }

        BufferPool *pool_ = nullptr;
        std::unique_ptr<ZipFormat::ScratchBuffer> buffer_;
    };

    explicit BufferPool(std::size_t budget = std::numeric_limits<std::size_t>::max(),
                        std::size_t growth = ZipFormat::ScratchBuffer::step)
        : budget_(budget), growth_(growth)
    {
    }

    // A buffer that grows as it is used (a pool without a budget only).
    Lease lease()
    {
        std::unique_ptr<ZipFormat::ScratchBuffer> buffer;
        {
            const std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                buffer = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!buffer)
            buffer = std::make_unique<ZipFormat::ScratchBuffer>(growth_);
        return {this, std::move(buffer)};
    }

    // A buffer with room for `size` bytes, or none when the budget cannot hold it beside the
    // buffers lent out now (free ones are let go to make room).
    std::optional<Lease> lease(std::size_t size)
    {
        const std::size_t wanted = ZipFormat::ScratchBuffer::roundedUp(size, growth_);
        std::unique_ptr<ZipFormat::ScratchBuffer> buffer;
        {
            const std::lock_guard lock(mutex_);
            // The smallest free buffer that is large enough.
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if ((*it)->capacity() >= wanted &&
                    (best == free_.end() || (*it)->capacity() < (*best)->capacity()))
                    best = it;
            if (best != free_.end()) {
                buffer = std::move(*best);
                free_.erase(best);
                return Lease(this, std::move(buffer));
            }
            while (held_ + wanted > budget_ && !free_.empty()) {
                held_ -= free_.back()->capacity();
                free_.pop_back();
            }
            if (held_ + wanted > budget_)
                return std::nullopt;
            held_ += wanted;
        }
        buffer = std::make_unique<ZipFormat::ScratchBuffer>(growth_);
        try {
            buffer->take(size);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            held_ -= wanted;
            throw;
        }
        return Lease(this, std::move(buffer));
    }

    // Lets every free buffer go.
    void trim()
    {
        const std::lock_guard lock(mutex_);
        for (const auto &buffer : free_)
            held_ -= std::min(held_, buffer->capacity());
        free_.clear();
    }

private:
    void giveBack(std::unique_ptr<ZipFormat::ScratchBuffer> buffer) noexcept
    {
        const std::lock_guard lock(mutex_);
        try {
            free_.push_back(std::move(buffer));
        } catch (...) {
            // Without room in the list the buffer is simply freed.
            if (budget_ != std::numeric_limits<std::size_t>::max())
                held_ -= std::min(held_, buffer ? buffer->capacity() : 0);
        }
    }

    const std::size_t budget_;
    const std::size_t growth_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<ZipFormat::ScratchBuffer>> free_;
    std::size_t held_ = 0; // the capacity of every buffer of a budgeted pool, lent or free
};
