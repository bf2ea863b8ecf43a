// Removing a folder tree: everything in it goes, read-only and hidden files too, and a link inside goes
// without what it leads to.
#include "plugins/preview/FolderRemoval.h"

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
