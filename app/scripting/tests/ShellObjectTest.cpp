// The shell object from real macros: relative names taken in the program's folder while the process's
// current folder never changes (also with a second run going on), files and folders made and deleted,
// the refusals of folder deletion, attributes, environment and key state, and programs started with
// and without waiting.
#include "ObjectRunFixture.h"

#include "app/scripting/ShellObject.h"
#include "engine/language/tests/TestFolder.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace {

// Runs JScript macros against the Shell object and checks the answers they leave in Status, then
// the files, message boxes and process state they leave behind. SetUp points ShellProgramFolder at
// one temporary folder and the process's current folder at another, so a relative name resolved
// against the wrong one gives a different answer. The longer macros collect their answers in an
// array and join them, so a value's position in the expected string is what ties it to its call.
// Both folders are state of the whole process, which is why TearDown puts them back.
String CurrentFolder()
{
    wchar_t buffer[MAX_PATH * 2] = {};
    ::GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
    return FromWStr(buffer);
}

// A JScript string literal of text.
String Js(const String& text)
{
    String quoted = u"\"";
    // Only backslash and quote are escaped, which is enough for a path: C:\a becomes "C:\\a". A
    // line break would pass through unchanged and end the literal.
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u"\"";
}

// Run is made public here because the timer callback calls it through a plain ShellObjectTest
// pointer, which protected access from the derived test class would not allow.
class ShellObjectTest : public ObjectRunFixture {
public:
    using ObjectRunFixture::Run;

protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        ShellProgramFolder = PathText(Program.Path());
        SavedCurrent = CurrentFolder();
        ::SetCurrentDirectoryW(Elsewhere.Path().wstring().c_str());
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryW(WStr(SavedCurrent));
        // Empty means the running program's own folder, so later tests do not inherit this test's
        // temporary one.
        ShellProgramFolder.clear();
        ObjectRunFixture::TearDown();
    }
    TestFolder Program, Elsewhere;
    String SavedCurrent;
};

TEST_F(ShellObjectTest, RelativeNamesMeanTheProgramFolderAndTheCurrentFolderNeverMoves)
{
    Program.Write("found.txt", "x");
    Elsewhere.Write("elsewhere.txt", "x");
    const String current = CurrentFolder();
    // A sampler watches the current folder through both runs.
    std::atomic<bool> done{false}, moved{false};
    // The flags are atomic because this thread shares them with the test. moved is never reset, so
    // a single deviating sample is enough to fail.
    std::thread sampler([&] {
        while (!done) {
            if (CurrentFolder() != current)
                moved = true;
            ::Sleep(0);
        }
    });
    // A second run, in another window, goes on while the first waits for its worker.
    TEditorForm* second = NewDocumentWindow();
    TChildForm* other = Windows->WindowOfDocument(second);
    // A timer callback is a plain function pointer, so the lambda cannot capture; these statics
    // carry the fixture and the window to it.
    static ShellObjectTest* self;
    static TChildForm* secondWindow;
    self = this;
    secondWindow = other;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        // The timer repeats every 10 ms until killed, so it is killed before this call; a run that
        // dispatches messages could otherwise start the callback again from inside itself.
        self->Run(u"for (var i = 0; i < 20; i++) Shell.FolderExists(\"sub\"); Status = \"second\";", ecJScript,
                  secondWindow);
    });
    const TMacroRunResult result = Run(
        u"var out = [];\n"
        u"for (var i = 0; i < 30; i++) { Shell.FileExists(\"found.txt\"); Sleep(2); }\n"
        u"out.push(Shell.FileExists(\"found.txt\"), Shell.FileExists(\"elsewhere.txt\"));\n"
        u"Shell.CreateFolder(\"sub\\\\deep\"); out.push(Shell.FolderExists(\"sub\\\\deep\"));\n"
        u"out.push(Shell.GetFileAttributes(\"found.txt\") & 0x10, Shell.GetFileAttributes(\"sub\") & 0x10);\n"
        u"Shell.DeleteFile(\"found.txt\"); out.push(Shell.FileExists(\"found.txt\"));\n"
        u"Shell.DeleteFolder(\"sub\", true); out.push(Shell.FolderExists(\"sub\"));\n"
        u"Status = out.join(\",\");",
        ecJScript, nullptr, true);
    PumpUntil([&] { return Status(other) == u"second"; });
    // Set only after both runs have ended, so the sampler covers them both; the join must come
    // before moved is read and the captured locals go.
    done = true;
    sampler.join();
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The bit 0x10 marks a directory: found.txt gives 0 and sub gives 16. Creating sub\deep also
    // had to make the missing parent sub.
    EXPECT_EQ(Status(), u"true,false,true,0,16,false,false");
    EXPECT_EQ(Status(other), u"second");
    EXPECT_FALSE(moved) << "the current folder changed meanwhile";
    EXPECT_EQ(CurrentFolder(), current);
}

TEST_F(ShellObjectTest, TheProgramsOwnFolderIsTheDefault)
{
    // Undoes what SetUp set. The first name must be that of the test executable itself, so
    // renaming the target breaks this test.
    ShellProgramFolder.clear();
    const TMacroRunResult result = Run(u"Status = Shell.FileExists(\"ScriptObjectsTest.exe\") + \",\" + Shell.FileExists(\"no-such.exe\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"true,false");
}

TEST_F(ShellObjectTest, RunWaitsForTheExitCodeOrAnswersStillActive)
{
    // A program under the program folder, named relatively.
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    std::filesystem::create_directories(Program.Path() / "tools");
    // The copy gets a name of its own, so that starting it shows the relative path was taken from
    // the program folder and not found as the system's cmd.exe.
    std::filesystem::copy_file(std::filesystem::path(system) / "cmd.exe", Program.Path() / "tools" / "c2.exe");
    const std::filesystem::path work = Elsewhere.Path() / "work";
    std::filesystem::create_directories(work);
    const TMacroRunResult result = Run(
        u"var out = [];\n"
        u"out.push(Shell.Run(\"cmd.exe\", 0, true, \"/c exit 7\"));\n"
        u"out.push(Shell.Run(\"cmd.exe\", 0, false, \"/c exit 3\"));\n"
        u"out.push(Shell.Run(\"tools\\\\c2.exe\", 0, true, \"/c exit 5\"));\n"
        u"out.push(Shell.Run(\"cmd.exe\", 0, true, \"/c cd > here.txt\"));\n"
        u"out.push(Shell.Run(\"cmd.exe\", 0, true, \"/c cd > there.txt\", " + Js(PathText(work)) + u"));\n"
        u"out.push(Shell.Run(\"no-such-program.exe\"));\n"
        u"Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The waited runs give their exit codes 7 and 5, the one not waited for gives 259
    // (STILL_ACTIVE) instead of 3, the two cd commands give 0 and the missing program -1. The cd
    // commands are waited for, so their files are complete when checked.
    EXPECT_EQ(Status(), u"7,259,5,0,0,-1");
    // Without a folder the child starts in the program's folder; with one, there.
    EXPECT_TRUE(std::filesystem::exists(Program.Path() / "here.txt"));
    EXPECT_TRUE(std::filesystem::exists(work / "there.txt"));
    ASSERT_EQ(Boxes.size(), 1u) << "the missing program's box";
    EXPECT_EQ(BoxFlags[0], UINT(MB_OK | MB_ICONWARNING));
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    String expected = FromWStr(text);
    ::LocalFree(text);
    // System messages end with a line break, which the box text does not have.
    while (!expected.empty() && (expected.back() == u'\n' || expected.back() == u'\r' || expected.back() == u' '))
        expected.pop_back();
    EXPECT_EQ(Boxes[0], expected);
}

TEST_F(ShellObjectTest, DeleteFolderRefusesNothingAndRootsAndBoxesOtherFailures)
{
    Program.Write("full/a.txt", "x");
    const TMacroRunResult result = Run(
        u"var out = [];\n"
        u"function del(p, r) { try { Shell.DeleteFolder(p, r); out.push(\"ok\"); } catch (e) { out.push(\"error\"); } }\n"
        u"del(\"\", true); del(\"C:\\\\\", true); del(\"\\\\\", true); del(\"C:\", false);\n"
        u"del(\"full\", false); out.push(Shell.FolderExists(\"full\"));\n"
        u"del(\"full\", true); out.push(Shell.FolderExists(\"full\"));\n"
        u"try { Shell.CreateFolder(\"bad|name\"); out.push(\"made\"); } catch (e) { out.push(\"error\"); }\n"
        u"Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The four refusals raise script errors. Deleting the full folder without the recursive flag
    // raises none: it answers "ok" with the folder still there, and the failure shows only as a
    // box. With the flag the folder goes, and the bad name raises an error again.
    EXPECT_EQ(Status(), u"error,error,error,error,ok,true,ok,false,error");
    EXPECT_EQ(Boxes.size(), 1u) << "only the folder that is not empty gives a box";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("C:\\windows"))) << "nothing of the drive went";
}

TEST_F(ShellObjectTest, AttributesEnvironmentKeysAndKeepRunning)
{
    Program.Write("a.txt", "x");
    ::SetEnvironmentVariableW(L"VESK_SHELL_TEST", L"value");
    // The key table belongs to the calling thread. 0x80 means held down and 0x01 toggled on, which
    // the script sees as a negative state for shift and a set low bit for caps lock.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    keys[VK_CAPITAL] = 0x01;
    ::SetKeyboardState(keys);
    const TMacroRunResult result = Run(
        u"var out = [];\n"
        u"Shell.SetFileAttributes(\"a.txt\", 1); out.push(Shell.GetFileAttributes(\"a.txt\") & 1);\n"
        u"Shell.SetFileAttributes(\"a.txt\", 0x80); out.push(Shell.GetFileAttributes(\"missing.txt\"));\n"
        u"out.push(Shell.GetEnv(\"VESK_SHELL_TEST\"), \"[\" + Shell.GetEnv(\"VESK_NOT_SET_AT_ALL\") + \"]\");\n"
        u"out.push(Shell.GetKeyState(0x10) < 0, Shell.GetKeyState(0x14) & 1);\n"
        u"out.push(Shell.KeepRunning); Shell.KeepRunning = true; out.push(Shell.KeepRunning);\n"
        u"Status = out.join(\",\");");
    keys[VK_SHIFT] = 0;
    keys[VK_CAPITAL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_FALSE(result.HasError) << Describe(result);
    // The read-only bit reads back as 1, a missing file gives -1 and an unset variable an empty
    // string. The macro sets attributes 0x80 (normal) afterwards, as a read-only file would resist
    // deletion.
    EXPECT_EQ(Status(), u"1,-1,value,[],true,1,false,true");
}

} // namespace
