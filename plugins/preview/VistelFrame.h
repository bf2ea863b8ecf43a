// The plug-in's side of the host: one frame per editor window, which opens, closes and re-docks the
// preview window in a side bar and passes the host's events to it, and the eight exports over the
// frame list.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace vistel {

class TMainForm;

class TVistelFrame {
public:
    explicit TVistelFrame(HWND window) : FWindow(window) {}
    ~TVistelFrame();
    TVistelFrame(const TVistelFrame&) = delete;
    TVistelFrame& operator=(const TVistelFrame&) = delete;

    void OnCommand(HWND window);
    BOOL QueryStatus(HWND window, BOOL* checked);
    void OnEvents(HWND window, UINT event, LPARAM lParam);
    LRESULT PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void Open();
    void Close();
    void DestroyPreview();
    void Idle();
    void ReadSettings();
    void WriteSettings();
    bool ShowProperties();

    HWND FWindow;
    std::unique_ptr<TMainForm> FPreview;
    int32_t FBarID = 0;
    bool FOpenStartup = false;
    int32_t FBarPos = 2;
    String FModeName;

private:
    bool ModeListed(const String& mode) const;
    void ClearOpenStartup();
};

class TFrameList {
public:
    TVistelFrame* Find(HWND window) const;
    void Add(std::unique_ptr<TVistelFrame> frame) { FFrames.push_back(std::move(frame)); }
    void Remove(TVistelFrame* frame);
    int Count() const noexcept { return static_cast<int>(FFrames.size()); }
    // Frees every frame, the last first.
    void Clear();
    ~TFrameList() { Clear(); }

private:
    std::vector<std::unique_ptr<TVistelFrame>> FFrames;
};

// The frame list: made on HE_CREATE, freed on HE_CLOSE; null before and after.
extern std::unique_ptr<TFrameList> Frames;

// The exports' bodies.
void VistelOnCommand(HWND window);
BOOL VistelQueryStatus(HWND window, BOOL* checked);
void VistelOnEvents(HWND window, UINT event, LPARAM lParam);
LRESULT VistelPluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace vistel
