#include "Core/Files/FileError.h"

#include "Core/ErrorText.h"
#include "Core/FilePath.h"
#include "Core/Localization.h"

FileError::FileError(QString detail, int error)
    : DescribedError(std::move(detail), Category::other), error_(error)
{
}

FileError FileError::writeFailed(const std::filesystem::path &path, int error)
{
    if (error == 0)
        return FileError(L("쓰기 실패: %@", FilePath::display(path)), error);
    return FileError(L("쓰기 실패: %@ (%@)", FilePath::display(path), errorText(error)), error);
}

FileError FileError::folderFailed(int error)
{
    return FileError(errorText(error), error);
}

QString FileError::description() const
{
    return L("파일 처리 중 오류가 발생했습니다. (%@)", detail());
}
