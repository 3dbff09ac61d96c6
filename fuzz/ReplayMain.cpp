// Runs a fuzz target once over each input given, as libFuzzer does: a file is one input, a folder
// gives every file below it. The regression run of the committed seeds, built with the test
// preset's compiler and sanitizers, without libFuzzer.
#include <QCoreApplication>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <langinfo.h>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void runOne(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    // The program's own locale rules: the targets call code that expects a UTF-8 character type.
    if (std::setlocale(LC_ALL, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_ALL, "C.UTF-8");
    QCoreApplication app(argc, argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given = argv[i];
        std::error_code error;
        if (std::filesystem::is_regular_file(given, error)) {
            runOne(given);
            ++count;
            continue;
        }
        if (!std::filesystem::is_directory(given, error)) {
            std::fprintf(stderr, "%s: neither a file nor a folder\n", argv[i]);
            return 1;
        }
        // A folder that cannot be read is said, as libFuzzer says it, rather than thrown.
        std::filesystem::recursive_directory_iterator item(given, error);
        for (; !error && item != std::filesystem::recursive_directory_iterator(); item.increment(error)) {
            std::error_code kind;
            if (!item->is_regular_file(kind))
                continue;
            runOne(item->path());
            ++count;
        }
        if (error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
            return 1;
        }
    }
    std::printf("%d inputs\n", count);
    return count > 0 ? 0 : 1;
}
