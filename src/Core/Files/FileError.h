#pragma once

#include "Core/DescribedError.h"

#include <filesystem>

// The one failure of writing or reading a file: the file layer throws it, the converters report
// it, and the archive formats wrap its detail in their own errors. The detail names what failed
// and why ("쓰기 실패: <path> (<reason>)"); the C library's error number is kept for callers that
// decide on it.
class FileError : public DescribedError {
public:
    // Why a read failed where no call gave an error number.
    enum class ReadFault {
        changed,    // the file changed while it was read: shorter or longer than measured, or
                    // other bytes in a second read
        notRegular, // what stands there is no regular file (a FIFO, a device, a folder)
    };

    explicit FileError(QString detail, int error = 0);

    // "쓰기 실패: <path> (<the C library's reason>)"; without an error number, no reason.
    static FileError writeFailed(const std::filesystem::path &path, int error = 0);

    // "읽기 실패: <shown> (<reason>)": `shown` is the path, or the entry name an archive gives the
    // file; the reason is the C library's for `error` (the failing call's errno), or the fault's.
    static FileError readFailed(const QString &shown, int error);
    static FileError readFailed(const QString &shown, ReadFault fault);
    // The reason those texts give for the fault.
    static QString reason(ReadFault fault);

    // "폴더 생성 실패: <path> (<the C library's reason>)".
    static FileError folderNotCreated(const std::filesystem::path &path, int error);

    // The folder of an item cannot be reached as the scan found it (it was swapped for a link
    // since, say): the C library's reason is the detail.
    static FileError folderFailed(int error);

    // errno of the failing call, 0 when none applies.
    int error() const { return error_; }
    QString description() const override;

private:
    int error_ = 0;
};
