#pragma once

#include <cstddef>
#include <cstdint>

// liblzma, bound at run time with dlopen (the program runs without it): the decoders of 7z's
// LZMA coders and of xz streams. Its structures are declared here as the library's ABI fixes them,
// instead of including lzma.h.
namespace Liblzma {

// lzma_stream
struct Stream {
    const std::uint8_t *nextIn = nullptr;
    std::size_t availIn = 0;
    std::uint64_t totalIn = 0;
    std::uint8_t *nextOut = nullptr;
    std::size_t availOut = 0;
    std::uint64_t totalOut = 0;
    const void *allocator = nullptr;
    void *internal = nullptr;
    void *reservedPtr[4] = {};
    std::uint64_t seekPos = 0;
    std::uint64_t reservedInt2 = 0;
    std::size_t reservedInt3 = 0;
    std::size_t reservedInt4 = 0;
    int reservedEnum1 = 0;
    int reservedEnum2 = 0;
};

// lzma_filter
struct Filter {
    std::uint64_t id;
    void *options;
};

// lzma_mt, the options of the threaded xz decoder.
struct ThreadedOptions {
    std::uint32_t flags = 0;
    std::uint32_t threads = 0;
    std::uint64_t blockSize = 0;
    std::uint32_t timeout = 0; // milliseconds; 0: a call returns only once it made all the progress it can
    std::uint32_t preset = 0;
    const Filter *filters = nullptr;
    int check = 0;
    int reservedEnum[3] = {};
    std::uint32_t reservedInt[4] = {};
    std::uint64_t memlimitThreading = 0;
    std::uint64_t memlimitStop = 0;
    std::uint64_t reservedInt7 = 0;
    std::uint64_t reservedInt8 = 0;
    void *reservedPtr[4] = {};
};

// lzma_ret
inline constexpr int ok = 0;
inline constexpr int streamEnd = 1;
inline constexpr int memError = 5;
inline constexpr int dataError = 9;
inline constexpr int bufError = 10;
// lzma_action
inline constexpr int run = 0;
inline constexpr int finish = 3;
// Decoder flag: one stream after another, as xz writes with --keep and cat joins.
inline constexpr std::uint32_t concatenated = 0x08;

inline constexpr std::uint64_t lzma1Filter = 0x4000000000000001ULL;
inline constexpr std::uint64_t lzma2Filter = 0x21;
inline constexpr std::uint64_t filtersEnd = ~std::uint64_t(0);
inline constexpr std::uint32_t dictionaryMin = 4096;

// The entry points the program calls, each null when the library lacks it.
struct Functions {
    int (*propertiesDecode)(Filter *filter, const void *allocator, const std::uint8_t *props,
                            std::size_t size) = nullptr;
    int (*rawDecoder)(Stream *stream, const Filter *filters) = nullptr;
    int (*streamDecoderThreaded)(Stream *stream, const ThreadedOptions *options) = nullptr;
    int (*code)(Stream *stream, int action) = nullptr;
    void (*end)(Stream *stream) = nullptr;
};

class Library : public Functions {
public:
    // "liblzma.so.5", loaded on first use and kept for the process.
    static const Library &shared();
    explicit Library(const char *name);

    // A raw LZMA or LZMA2 decoder can be made (7z).
    bool decodesRaw() const { return propertiesDecode && rawDecoder && code && end; }
    // The threaded xz decoder of liblzma 5.4 and later is there.
    bool decodesXzThreaded() const { return streamDecoderThreaded && code && end; }
};

// A decoder's stream, ended with the object once a decoder was set up on it.
class OwnedStream {
public:
    explicit OwnedStream(const Functions &library) : library_(library) {}
    ~OwnedStream()
    {
        if (started_)
            library_.end(&stream_);
    }
    OwnedStream(const OwnedStream &) = delete;
    OwnedStream &operator=(const OwnedStream &) = delete;

    // The stream, counted as started: lzma_end is safe even where the decoder's set-up failed.
    Stream *start()
    {
        started_ = true;
        return &stream_;
    }
    Stream &operator*() { return stream_; }
    Stream *operator->() { return &stream_; }

private:
    const Functions &library_;
    Stream stream_;
    bool started_ = false;
};

} // namespace Liblzma
