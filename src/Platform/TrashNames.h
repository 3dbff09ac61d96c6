#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The names standing in one Trash's files/ and info/ folders, listed once, so that a free name for
// an item costs one try however many items of that name the Trash holds: each search for a name
// goes on from the number where the last one for it ended ("name", "name 2.ext", "name 3.ext", …).
// Only hashes are kept: a name wrongly taken for used is merely passed over, and the move itself
// never replaces anything, so knowing too little costs a try and nothing more.
class TrashNames {
public:
    // Forgets every name (the folders changed under us).
    void clear();
    // Adds the names of the folder open as `files` and the records of the folder open as `info`
    // (a record "NAME.trashinfo" takes NAME); false when a folder cannot be read.
    bool list(int files, int info);
    // The first name for an item called `name` that is not known to be taken.
    std::string next(const std::string &name);
    // `candidate` is taken now: given to an item, or found taken by a try.
    void take(const std::string &candidate);

    // The name in files/ for the n-th candidate: the item's name, then "name 2.ext", "name 3.ext",
    // …, shortened so that its record's name still fits a file name.
    static std::string candidate(const std::string &name, std::uint64_t n);

private:
    bool isTaken(std::uint64_t name) const;

    // The names listed, sorted (a Trash can hold many), and those taken since.
    std::vector<std::uint64_t> listed_;
    std::unordered_set<std::uint64_t> taken_;
    // Per name, the number its next search starts at; names never found taken have none.
    std::unordered_map<std::uint64_t, std::uint64_t> from_;
};
