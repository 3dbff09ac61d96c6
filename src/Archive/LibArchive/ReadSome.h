#pragma once

#include <cstddef>
#include <sys/types.h>

namespace LibArchiveSupport {

// read(2) that retries when interrupted.
ssize_t readSome(int fd, char *data, std::size_t size);

} // namespace LibArchiveSupport
