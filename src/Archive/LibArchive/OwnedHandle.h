#pragma once

#include <utility>

namespace LibArchiveSupport {

// Releases a libarchive handle or entry on every way out.
template <typename T, typename Free> class Owned {
public:
    Owned(T *value, Free free) : value_(value), free_(free) {}
    ~Owned() { reset(); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T *get() const { return value_; }
    T *release() { return std::exchange(value_, nullptr); }
    void reset()
    {
        if (value_ != nullptr)
            free_(value_);
        value_ = nullptr;
    }

private:
    T *value_;
    Free free_;
};

} // namespace LibArchiveSupport
