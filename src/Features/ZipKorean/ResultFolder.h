#pragma once

#include "Core/Files/Descriptor.h"

#include <filesystem>
#include <functional>
#include <optional>

// The folder an extraction makes for its result. It is created exclusively at the first free name
// (whatever stands at a name, a symbolic link included, is passed over, never used) and opened at
// once without following a link; when what is opened there is no longer the folder just made (a
// link or another's folder put in its place meanwhile), it is left alone and the next free name
// taken. Unless kept, the folder goes again with everything in it, which is all this extraction
// wrote, since nobody else could write into it.
class ResultFolder {
public:
    // A seam for tests: runs just before the folder is made at a name, and again once it was
    // made there, before it is opened.
    enum class Step { making, opening };
    using Hook = std::function<void(const std::filesystem::path &, Step)>;

    // The folder at the first free name for `wanted`; nullopt when every numbered name is taken.
    // Throws ZipError::ioError("폴더 생성 실패: <path> (<reason>)") when it cannot be made or
    // opened, or (EEXIST) when each of a few names in turn was taken over as soon as it was made.
    static std::optional<ResultFolder> create(const std::filesystem::path &wanted, const Hook &hook = {});

    ResultFolder(ResultFolder &&other) noexcept;
    ResultFolder &operator=(ResultFolder &&) = delete;
    ResultFolder(const ResultFolder &) = delete;
    ~ResultFolder();

    const std::filesystem::path &path() const { return path_; }
    // Open on the folder itself (O_DIRECTORY).
    int descriptor() const { return folder_.get(); }
    // The extraction succeeded: the folder stays.
    void keep() { kept_ = true; }

private:
    ResultFolder(Descriptor parent, Descriptor folder, std::filesystem::path path);
    void remove() noexcept;

    Descriptor parent_;
    Descriptor folder_;
    std::filesystem::path path_;
    bool kept_ = false;
};
