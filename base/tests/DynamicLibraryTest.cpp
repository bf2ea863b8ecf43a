// Loading outside libraries by file name: success, missing file, missing function.
#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
const String kSystemFolder = u"";
const String kLibrary = u"kernel32.dll";
const char* kFunction = "GetTickCount";
#else
const String kSystemFolder = u"";
// The runtime name with its major version; plain libz.so usually comes only with zlib's
// development package.
const String kLibrary = u"libz.so.1";
const char* kFunction = "zlibVersion";
#endif

TEST(DynamicLibraryTest, LoadsAndResolvesFunctions)
{
    DynamicLibrary lib(kSystemFolder, kLibrary);
    EXPECT_TRUE(lib.Loaded());
    EXPECT_NE(lib.FindProc(kFunction), nullptr);
    // A missing name gives null from FindProc, while Proc throws for the same name just below.
    EXPECT_EQ(lib.FindProc("NoSuchFunctionAnywhere"), nullptr);
    try {
        (void)lib.Proc("NoSuchFunctionAnywhere");
        // FAIL returns from the test at once, so without a throw the move checks below don't run.
        FAIL() << "a missing function must throw";
    } catch (const EDLLLoadError& e) {
        EXPECT_NE(e.Message().find(u"NoSuchFunctionAnywhere"), String::npos);
        EXPECT_NE(e.Message().find(kLibrary), String::npos) << "the message names the file";
    }
    // Comes last because it empties lib, which must then report itself as not loaded.
    DynamicLibrary moved(std::move(lib));
    EXPECT_TRUE(moved.Loaded());
    EXPECT_FALSE(lib.Loaded());
}

TEST(DynamicLibraryTest, MissingFileFailsWithItsName)
{
    try {
        // Declared inside the try because the constructor itself must throw; the message has to
        // carry both folder and file name.
        DynamicLibrary lib(u"no-such-folder", u"vesk-missing.dll");
        FAIL() << "loading a missing file must throw";
    } catch (const EDLLLoadError& e) {
        EXPECT_NE(e.Message().find(u"vesk-missing.dll"), String::npos) << StringToUtf8(e.Message());
        EXPECT_NE(e.Message().find(u"no-such-folder"), String::npos);
    }
}

} // namespace
