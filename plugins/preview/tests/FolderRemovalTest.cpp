// Measuring and removing a folder tree: everything in it counts and goes, read-only and hidden files too;
// a link inside goes without what it leads to, and is never followed, not even round a loop.
#include "plugins/preview/FolderRemoval.h"

#include "base/tests/SymbolicLink.h"
#include "base/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(FolderRemoval, TheWholeTreeGoesButNothingALinkLeadsTo)
{
    TempFolder temp;
    const fs::path tree = temp.Path() / "WebView2";
    fs::create_directories(tree / "Default" / "Cache" / "deep");
    std::ofstream(tree / "Default" / "Preferences") << "{}";
    std::ofstream(tree / "Default" / "Cache" / "deep" / "data_1") << "x";
    std::ofstream(tree / ".hidden") << "x";
    const fs::path readOnly = tree / "Default" / "Locked";
    std::ofstream(readOnly) << "x";
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const fs::path outside = temp.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "kept") << "x";
#ifndef _WIN32
    // Links need rights a Windows account may lack; the POSIX build shows the rule.
    fs::create_directory_symlink(outside, tree / "Default" / "link");
    fs::create_symlink(outside / "kept", tree / "file-link");
#endif
    EXPECT_TRUE(vistel::RemoveFolderTree(tree.u16string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "kept")) << "a link's target is never removed";
    EXPECT_FALSE(vistel::RemoveFolderTree(tree.u16string())) << "a missing folder is not reported removed";
    EXPECT_FALSE(vistel::RemoveFolderTree(u""));
}

// The browser's data folder is measured at every start. Links are not followed: Wine lists a link to a
// folder as a folder, and two links back up the tree made a walk that never ended.
TEST(FolderRemoval, TheSizeCountsTheTreesOwnFilesAndStepsOverLinks)
{
    TempFolder temp;
    const fs::path tree = temp.Path() / "WebView2";
    fs::create_directories(tree / "Default" / "Cache");
    std::ofstream(tree / "Local State") << "abc";
    std::ofstream(tree / "Default" / "Cache" / "data_0") << "12345";
    const fs::path outside = temp.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "large") << std::string(1000, 'x');
    const fs::path links[] = {tree / "Default" / "up", tree / "Default" / "Cache" / "top", tree / "elsewhere"};
    ASSERT_TRUE(MakeSymbolicLink(links[0], tree.string(), true));
    ASSERT_TRUE(MakeSymbolicLink(links[1], tree.string(), true));
    ASSERT_TRUE(MakeSymbolicLink(links[2], outside.string(), true));

    EXPECT_EQ(vistel::FolderTreeSize(tree.u16string()), 8u) << "3 + 5 bytes, nothing through a link";
    EXPECT_EQ(vistel::FolderTreeSize((temp.Path() / "missing").u16string()), 0u);
    EXPECT_EQ(vistel::FolderTreeSize(u""), 0u);

    // The removal ends too, and takes nothing a link leads to. (Under Wine the Windows calls cannot
    // remove a link to a folder: the tree stays with its links, and the answer says so.)
    const bool removed = vistel::RemoveFolderTree(tree.u16string());
    EXPECT_TRUE(fs::exists(outside / "large"));
    EXPECT_FALSE(fs::exists(tree / "Local State"));
#ifndef _WIN32
    EXPECT_TRUE(removed);
#endif
    // (The test folder's own clean-up would go round a loop for ever.)
    if (!removed) {
        for (const fs::path& link : links)
            EXPECT_TRUE(RemoveSymbolicLink(link));
    }
}
