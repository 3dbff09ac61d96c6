#pragma once

#include "Core/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// The shapes of symbolic link a pass that composes Korean names meets. Every Korean name below the
// root is decomposed, so composing every name and then decomposing it again gives the tree back.
namespace LinkShapes {

inline std::string nfd(const char *text)
{
    return Text::toNfd(text);
}
inline std::string nfc(const std::string &text)
{
    return Text::toNfc(text);
}

// The decomposed names below the root.
constexpr int names = 4;

struct Shape {
    std::string at;    // where the link stands, below the root, before the pass
    std::string after; // and after it
    std::string text;  // its text before the pass
    std::string fixed; // and after it
};

// The links, made below `root` with their targets; `outside` is a folder beside the root.
inline std::vector<Shape> make(const TestSupport::TempDir &dir, const std::filesystem::path &root,
                               const std::filesystem::path &outside)
{
    const std::string real = nfd("실제"), folder = nfd("폴더"), own = nfd("링크"), none = nfd("없음"),
                      inner = nfd("안") + ".txt";
    const std::string rel = std::filesystem::relative(root, dir.path()).native();
    dir.file(rel + "/real/" + real + ".txt", "real");
    dir.file(rel + "/" + folder + "/inside.txt", "inside");
    dir.file(rel + "/" + folder + "/" + inner, "inner");
    dir.file(std::filesystem::relative(outside, dir.path()).native() + "/" + real + ".txt", "outside");
    const std::string absolute = (root / "real" / (real + ".txt")).native();
    const std::string out = (outside / (real + ".txt")).native();
    std::vector<Shape> shapes = {
        {"relative", "relative", "real/" + real + ".txt", "real/" + nfc(real) + ".txt"},
        {"absolute", "absolute", absolute, (root / "real" / (nfc(real) + ".txt")).native()},
        {"to-folder", "to-folder", folder + "/", nfc(folder) + "/"},
        {"through", "through", "./" + folder + "/../" + folder + "/inside.txt",
         "./" + nfc(folder) + "/../" + nfc(folder) + "/inside.txt"},
        // Inside a renamed folder.
        {folder + "/up", nfc(folder) + "/up", "../real/./" + real + ".txt",
         "../real/./" + nfc(real) + ".txt"},
        // Through two renamed names, one inside the other.
        {"two-levels", "two-levels", folder + "/" + inner, nfc(folder) + "/" + nfc(inner)},
        // Renamed itself, and a chain through it.
        {own, nfc(own), folder + "/" + inner, nfc(folder) + "/" + nfc(inner)},
        {"chain", "chain", own, nfc(own)},
        // Through a link whose own text follows the rename: its text names nothing renamed.
        {"folder-link", "folder-link", folder, nfc(folder)},
        {"via-link", "via-link", "folder-link/inside.txt", "folder-link/inside.txt"},
        // Reaching nothing, or outside the roots: left alone.
        {"dangling", "dangling", none, none},
        {"loop", "loop", "loop/x", "loop/x"},
        {"out", "out", out, out},
    };
    for (const Shape &s : shapes)
        std::filesystem::create_symlink(s.text, root / s.at);
    std::filesystem::create_symlink(absolute, outside / "in");
    return shapes;
}

// How many of the shapes a pass rewrites.
inline std::size_t rewritten(const std::vector<Shape> &shapes)
{
    return std::size_t(
        std::count_if(shapes.begin(), shapes.end(), [](const Shape &s) { return s.text != s.fixed; }));
}

// What each link reaches now (followed to the end): device and inode, or nothing.
inline std::map<std::string, std::optional<std::pair<dev_t, ino_t>>>
reached(const std::filesystem::path &root, const std::vector<Shape> &shapes, bool after)
{
    std::map<std::string, std::optional<std::pair<dev_t, ino_t>>> out;
    for (const Shape &s : shapes) {
        struct stat st {};
        const auto path = root / (after ? s.after : s.at);
        out[s.text] = ::stat(path.c_str(), &st) == 0 ? std::optional(std::make_pair(st.st_dev, st.st_ino))
                                                     : std::nullopt;
    }
    return out;
}

// Every link has its fixed text, and reaches what it reached before the pass.
inline void expectFixed(const std::filesystem::path &root, const std::filesystem::path &outside,
                        const std::vector<Shape> &shapes,
                        const std::map<std::string, std::optional<std::pair<dev_t, ino_t>>> &before)
{
    for (const Shape &s : shapes) {
        SCOPED_TRACE(s.after);
        EXPECT_EQ(std::filesystem::read_symlink(root / s.after).native(), s.fixed);
    }
    EXPECT_EQ(reached(root, shapes, true), before);
    EXPECT_EQ(std::filesystem::read_symlink(outside / "in"), root / "real" / (nfd("실제") + ".txt"));
}

// Every entry below a folder by its relative path, with a link's text ("" for anything else).
inline std::map<std::string, std::string> tree(const std::filesystem::path &root)
{
    std::map<std::string, std::string> out;
    for (const std::string &entry : TestSupport::entriesBelow(root)) {
        std::error_code error;
        out[entry] = std::filesystem::read_symlink(root / entry, error).native();
    }
    return out;
}

// Gives every name below the root (the root's own kept) its composed spelling, deepest first,
// leaving the links' texts as they are: what a pass killed before it rewrote them leaves. With
// `only`, just that many names.
inline void composeNames(const std::filesystem::path &root, std::size_t only = SIZE_MAX)
{
    const std::set<std::string> entries = TestSupport::entriesBelow(root);
    std::vector<std::string> deepestFirst(entries.rbegin(), entries.rend());
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                     [](const std::string &a, const std::string &b) {
                         return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
                     });
    for (const std::string &entry : deepestFirst) {
        const std::filesystem::path path = root / entry;
        const std::string name = path.filename().native();
        if (only == 0)
            return;
        if (nfc(name) == name)
            continue;
        std::filesystem::rename(path, path.parent_path() / nfc(name));
        --only;
    }
}

} // namespace LinkShapes
