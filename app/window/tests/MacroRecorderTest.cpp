// Recording commands as script statements: the generic line byte for byte, and the recording's life.
#include "app/window/MacroRecorder.h"

#include "app/window/ActionTable.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(const String& s) { return StringToUtf8(s); }

TEST(MacroRecorderTest, GenericCommandLineIsByteExact) {
    struct Case { int32_t Id; const char* Hint; const char* Expected; };
    const Case cases[] = {
        {2064, "上書き保存|ファイルを保存します。", "editor.ExecuteCommandByID(2064); // 上書き保存"},
        {2186, "whole hint", "editor.ExecuteCommandByID(2186); // whole hint"},  // no "|": copied whole
        {2240, "", "editor.ExecuteCommandByID(2240); // "},                      // the blank after "//" stays
        {2271, "a|b|c", "editor.ExecuteCommandByID(2271); // a"},                // up to the first "|"
        {2167, "\"q\" \\ 'x'", "editor.ExecuteCommandByID(2167); // \"q\" \\ 'x'"}, // a comment: nothing escaped
    };
    for (const Case& c : cases) EXPECT_EQ(Bytes(FormatRecordedCommand(c.Id, U(c.Hint))), c.Expected);
    // The rows' own hints: what a recording of File > Save and of a box-extend key writes.
    const TActionDef* save = FindActionDefByName(u"FileSaveAction");
    EXPECT_EQ(Bytes(FormatRecordedCommand(save->CommandId, save->Hint)),
              "editor.ExecuteCommandByID(2064); // 上書き保存");
    const TActionDef* box = FindActionDefByName(u"EditPageUpExtendBoxAction");
    EXPECT_EQ(Bytes(FormatRecordedCommand(box->CommandId, box->Hint)),
              "editor.ExecuteCommandByID(2830); // 1 ページ上まで列を選択");
}

TEST(MacroRecorderTest, RecordsOnlyWhileRecording) {
    TMacroRecorder recorder;
    recorder.RecordMacroLine(u"document.Undo();");
    recorder.RecordCommand(2064, u"上書き保存|x");
    EXPECT_TRUE(recorder.RecordedLines().empty());

    recorder.Start();
    EXPECT_TRUE(recorder.Recording());
    recorder.RecordMacroLine(u"document.Undo();");
    recorder.RecordCommand(2064, u"上書き保存|x");
    recorder.RecordMacroLine(u"editor.NewFile();\r\neditor.FindInFiles();"); // one entry may hold two statements
    ASSERT_EQ(recorder.RecordedLines().size(), 3u);

    String quickMacro = u"old", macroFile = u"C:\\m.js";
    recorder.Stop(quickMacro, macroFile);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_TRUE(recorder.RecordedLines().empty());
    EXPECT_EQ(Bytes(quickMacro), "document.Undo();\r\neditor.ExecuteCommandByID(2064); // 上書き保存\r\n"
                                 "editor.NewFile();\r\neditor.FindInFiles();\r\n");
    EXPECT_TRUE(macroFile.empty());

    // Starting again empties what a previous recording left; stopping with nothing recorded keeps
    // the recorded macro and its file.
    recorder.RecordedLines().push_back(u"stale;");
    recorder.Start();
    EXPECT_TRUE(recorder.RecordedLines().empty());
    quickMacro = u"kept";
    macroFile = u"C:\\kept.js";
    recorder.Stop(quickMacro, macroFile);
    EXPECT_EQ(quickMacro, u"kept");
    EXPECT_EQ(macroFile, u"C:\\kept.js");

    // Closing the window drops a recording's lines.
    recorder.Start();
    recorder.RecordMacroLine(u"x;");
    recorder.Abandon();
    EXPECT_FALSE(recorder.Recording());
    EXPECT_TRUE(recorder.RecordedLines().empty());
}

TEST(MacroRecorderTest, TwoWindowsRecordApart) {
    TMacroRecorder first, second;
    first.Start();
    second.Start();
    first.RecordMacroLine(u"a;");
    second.RecordMacroLine(u"b;");
    EXPECT_EQ(first.RecordedLines(), std::vector<String>{u"a;"});
    EXPECT_EQ(second.RecordedLines(), std::vector<String>{u"b;"});
}

} // namespace
