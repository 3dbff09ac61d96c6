#pragma once

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace LibArchiveSupport {

// libarchive converts names through the thread's LC_CTYPE; in a locale that is not UTF-8 its
// writers drop or mangle non-ASCII names. This switches the calling thread to a UTF-8 LC_CTYPE
// for the length of one call.
class Utf8Ctype {
public:
    Utf8Ctype()
    {
        if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0)
            return;
        locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(nullptr)));
        if (base == static_cast<locale_t>(nullptr))
            return;
        locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
        if (utf8 == static_cast<locale_t>(nullptr)) {
            ::freelocale(base);
            return;
        }
        locale_ = utf8;
        previous_ = ::uselocale(utf8);
    }
    ~Utf8Ctype()
    {
        if (locale_ != static_cast<locale_t>(nullptr)) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }
    Utf8Ctype(const Utf8Ctype &) = delete;
    Utf8Ctype &operator=(const Utf8Ctype &) = delete;

private:
    locale_t locale_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

} // namespace LibArchiveSupport
