// A document form in real windows beside the stand-ins of its editor window and main form, with the
// user's answers to the form's questions and save dialog given in advance.
#pragma once

#include "DocumentStandIns.h"
#include "app/common/FormLists.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/StatusBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The bytes of a file named as the program names it.
inline std::string FileBytes(const String& fileName) { return ReadAll(std::filesystem::path(fileName)); }

class DocumentFormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document as the open dispatcher makes it, in the window.
    TEditorForm* Open(const String& fileName = {}, TFileEncoding encoding = feNone);
    // A second document of the file, made as another instance makes its own (the open does not find
    // the first), in the window's list.
    TEditorForm* OpenAsAnotherInstance(const String& fileName);
    // Pumps messages until done() holds; false after a generous timeout.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    static void Pump();
    String File(const std::filesystem::path& relative, std::string_view bytes) const;
    TOptions& Options() { return Main_->Program.Options; }
    // How many times the plug-ins were handed an event.
    int Events(int32_t event) const
    {
        return static_cast<int>(std::count_if(Main_->PluginEvents.begin(), Main_->PluginEvents.end(),
                                              [event](const auto& e) { return e.first == event; }));
    }

    TComponent Root{nullptr};
    TestFolder Folder;
    std::unique_ptr<FakeMain> Main_;
    std::unique_ptr<FakeWindow> Window;
    std::unique_ptr<TEditorFormList> Forms, FormsByActivation;
    // The user's answers, in order; a question with none left is answered Cancel (and counted).
    std::deque<int> Answers;
    std::vector<String> Questions;
    std::vector<unsigned> QuestionFlags; // the MB_* flags of each question
    std::vector<String> Errors;
    std::deque<std::function<bool(TEditorForm&, TSaveAsChoice&)>> SaveAsAnswers;
    int SaveAsDialogs = 0;
    uint32_t Clock = 1000;
    std::vector<uint32_t> Sleeps;

private:
    // The program-wide hooks as they were before the case, put back after it: a hook a case sets (a
    // failing save, a clock) must not reach the cases after it.
    TDocumentUi SavedUi_;
};
