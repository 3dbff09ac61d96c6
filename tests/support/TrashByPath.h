#pragma once

#include "Core/FilePath.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/LongPath.h"
#include "Platform/Trash.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>

// A move to the Trash and a put-back of an item a test names by its path: the folder that holds
// it is opened with links resolved, as a tool gives the Trash the folder it reached.
namespace TestSupport {

inline std::filesystem::path trashByPath(Trash &trash, const std::filesystem::path &path)
{
    std::error_code ignored;
    std::filesystem::path item = std::filesystem::absolute(path, ignored).lexically_normal();
    if (!item.has_filename())
        item = item.parent_path();
    const std::string name = item.filename().native();
    const std::filesystem::path folderPath = FilePath::realPathOrSame(item.parent_path());
    item = folderPath / name;
    const Descriptor folder(LongPath::open(folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        throw Trash::moveFailed(item, errno);
    Changes changes;
    return trash.moveToTrashAt(folder.get(), name, item, changes);
}

inline void restoreByPath(Trash &trash, const std::filesystem::path &trashed,
                          const std::filesystem::path &original)
{
    const Descriptor folder(
        LongPath::open(FilePath::realPathOrSame(original.parent_path()), O_PATH | O_DIRECTORY | O_CLOEXEC));
    trash.restoreAt(trashed, folder.get(), original.filename().native(), original);
}

} // namespace TestSupport
