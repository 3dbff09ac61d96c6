#pragma once

#include "Core/Files/RenameNoReplace.h"
#include "Platform/Trash.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A Trash in a folder of the test, installed for the lifetime of the object; it can be told to
// refuse every move.
class FakeTrash : public Trash {
public:
    explicit FakeTrash(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_);
        Trash::install(this);
    }
    ~FakeTrash() override { Trash::install(nullptr); }

    std::filesystem::path moveToTrashAt(int folder, const std::string &name,
                                        const std::filesystem::path &item, Changes &) override
    {
        if (refuse)
            throw Error("refused");
        if (beforeMove)
            beforeMove(item);
        const auto target = folder_ / (std::to_string(moved.size()) + "-" + name);
        if (renameNoReplaceAt(folder, name.c_str(), AT_FDCWD, target.c_str()) != 0)
            throw Error("move failed");
        moved.push_back(target);
        if (afterMove)
            afterMove(item);
        return target;
    }

    void restoreAt(const std::filesystem::path &trashed, int folder, const std::string &name,
                   const std::filesystem::path &) override
    {
        if (renameNoReplaceAt(AT_FDCWD, trashed.c_str(), folder, name.c_str()) != 0)
            throw Error("restore failed");
        ++restored;
    }

    bool refuse = false;
    // Steps of a test that play another program acting right before or after a move.
    std::function<void(const std::filesystem::path &)> beforeMove;
    std::function<void(const std::filesystem::path &)> afterMove;
    std::vector<std::filesystem::path> moved;
    int restored = 0;

private:
    std::filesystem::path folder_;
};
