/*
 * Builds FileError values whose detail is a localized text naming the path and the C library's
 * reason, and keeps the errno value for callers.
 */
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
    // With no error number, the reason in parentheses is left out.
    if (error == 0)
        return FileError(L("쓰기 실패: %@", FilePath::display(path)), error);
    return FileError(L("쓰기 실패: %@ (%@)", FilePath::display(path), errorText(error)), error);
}

namespace {

FileError readFailedFor(const QString &shown, const QString &reason, int error)
{
    return FileError(L("읽기 실패: %@ (%@)", shown, reason), error);
}

} // namespace

FileError FileError::readFailed(const QString &shown, int error)
{
    return readFailedFor(shown, errorText(error), error);
}

FileError FileError::readFailed(const QString &shown, ReadFault fault)
{
    // Faults have no error number, so error() reports 0.
    return readFailedFor(shown, reason(fault), 0);
}

QString FileError::reason(ReadFault fault)
{
    // Every fault other than changed gets the not-a-regular-file text.
    return fault == ReadFault::changed ? L("읽는 중에 파일이 바뀌었습니다") : L("일반 파일이 아닙니다");
}

FileError FileError::folderNotCreated(const std::filesystem::path &path, int error)
{
    return FileError(L("폴더 생성 실패: %@ (%@)", FilePath::display(path), errorText(error)), error);
}

FileError FileError::folderFailed(int error)
{
    // The detail is the bare reason, with no path.
    return FileError(errorText(error), error);
}

QString FileError::description() const
{
    // The detail is wrapped in the general file-processing message.
    return L("파일 처리 중 오류가 발생했습니다. (%@)", detail());
}
