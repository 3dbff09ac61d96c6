#include "Archive/Liblzma.h"

#include <dlfcn.h>

#include <type_traits>

namespace Liblzma {

const Library &Library::shared()
{
    static const Library instance("liblzma.so.5");
    return instance;
}

Library::Library(const char *name)
{
    // The handle is never closed: the library stays loaded for the life of the process.
    void *library = ::dlopen(name, RTLD_NOW);
    if (library == nullptr)
        return;
    const auto bind = [&](auto &member, const char *symbol) {
        member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(::dlsym(library, symbol));
    };
    bind(propertiesDecode, "lzma_properties_decode");
    bind(rawDecoder, "lzma_raw_decoder");
    bind(streamDecoderThreaded, "lzma_stream_decoder_mt");
    bind(code, "lzma_code");
    bind(end, "lzma_end");
}

} // namespace Liblzma
