// The document form and its window as the document's searches see them, for the tests.
#pragma once

#include "app/document/DocumentSearch.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"

#include <functional>
#include <vector>

// The document form and its window as the searches see them, recording what they are told.
class TRecordingHost final : public TSearchHost {
public:
    explicit TRecordingHost(TFindPane& pane) : FPane(pane) {}
    TFindPane* NotePad() override { return &FPane; }
    TFindPane* ActiveNotePad() override { return &FPane; }
    TFindPane* SubNotePad() override { return Sub; }
    TMainState& SearchState() override { return State; }
    void BeginSearchProgress(bool, bool) override { ++Progress; }
    void UpdateSearchProgress(int32_t, int32_t) override {}
    void EndSearchProgress() override { --Progress; }
    bool SearchCancelled() override
    {
        if (DuringSearch)
            DuringSearch();
        return Cancelled;
    }
    void SetSearchCount(int32_t) override {}
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    void SetBusy(bool busy) override { Busy = busy; }
    void SetStatusMessage(const String& text) override
    {
        Message = text;
        ++Messages;
    }
    bool ScriptRunning() override { return false; }
    bool Recording() override { return IsRecording; }
    void RecordMacroLine(const String& line) override { Recorded.push_back(line); }
    void ShowWarning(const String& text) override { Warnings.push_back(text); }
    THunSpell* SpellChecker() override { return Speller; }

    TMainState State;
    TSearchSettings& Options = State.Settings.Search;
    TFindPane* Sub = nullptr;
    std::function<void()> DuringSearch; // run at each cancel test, while a search runs
    THunSpell* Speller = nullptr;
    bool Cancelled = false, Busy = false, IsRecording = false;
    int Progress = 0, Updates = 0, Messages = 0;
    String Message;
    std::vector<String> Recorded, Warnings;

private:
    TFindPane& FPane;
};
