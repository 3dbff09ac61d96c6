#pragma once

#include "Core/Files/Descriptor.h"

#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>

// A folder open for the files being made in it: one descriptor of its own that every file made
// there holds until its name is given, so that many files in one folder cost one open of it, not
// one each. Its device and inode come along where the one who opened it knew them already.
struct SharedFolder {
    Descriptor descriptor;
    std::optional<std::pair<dev_t, ino_t>> id;

    // A descriptor of its own of the folder open as `folder`; null with errno set when there is
    // none.
    static std::shared_ptr<const SharedFolder> of(int folder, std::optional<std::pair<dev_t, ino_t>> id = {})
    {
        Descriptor own(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!own.valid())
            return nullptr;
        return std::make_shared<const SharedFolder>(SharedFolder{std::move(own), id});
    }
};
