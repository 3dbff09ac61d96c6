#include "Core/DescribedError.h"

// Rebuilt on each call; a throwing conversion yields a fixed fallback text.
const char *DescribedError::what() const noexcept
{
    try {
        what_ = description().toStdString();
    } catch (...) {
        return "archive error";
    }
    return what_.c_str();
}
