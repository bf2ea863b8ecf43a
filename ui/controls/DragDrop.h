// OLE drag and drop between forms and other programs: TDragDropTarget makes one windowed control a
// drop target and reports dropped files, texts (also URLs and the URL of a dropped ".url" file) and
// file contents through events; TDragDropSource drags one existing file out. Neither is freed
// through COM reference counts: the owner frees them.
#pragma once

#include "base/String.h"
#include "framework/ComObject.h"
#include "framework/Component.h"

#include <windows.h>

#include <ole2.h>

#include <functional>
#include <memory>

class TMemoryStream;
class TStringList;
class TWinControl;

// X and Y are in the target control's client pixels.
using TDragDropFilesEvent = std::function<void(TWinControl& sender, int x, int y, TStringList& files)>;
using TDragDropTextEvent = std::function<void(TWinControl& sender, int x, int y, const String& text)>;
using TDragDropOverEvent = std::function<void(TWinControl& sender, int x, int y, bool& accept)>;
// The handler owns the stream; it is null when the dragged stream failed to read.
using TDragDropFileContentsEvent =
    std::function<void(TWinControl& sender, int x, int y, std::unique_ptr<TMemoryStream> fileContents)>;

class TCustomDragDropTarget : public TComponent, public TComUncounted<IDropTarget> {
public:
    explicit TCustomDragDropTarget(TComponent* owner);
    ~TCustomDragDropTarget() override;

    TWinControl* Target() const noexcept { return FTarget; }
    HWND TargetWindow() const noexcept { return FTargetWindow; }
    DWORD DropEffect() const noexcept { return FDropEffect; }
    // Whether the data being dragged over the target offers a file list.
    bool OffersFiles() const noexcept { return FOffersFiles; }

    TDragDropFilesEvent OnDragDropFiles;
    TDragDropTextEvent OnDragDropText;
    TDragDropOverEvent OnDragDropOver;
    TDragDropFileContentsEvent OnDragDropFileContents;
    // The drag left the target without a drop.
    std::function<void(TWinControl& sender)> OnDragDropLeave;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

protected:
    // Registers the control's window as a drop target (raises when that fails; Target stays null).
    void SetTarget(TWinControl* value);
    void Notification(TComponent* component) override;

private:
    POINT ClientPoint(POINTL point) const;
    // Reads one format; false when the data object did not deliver it.
    bool DropFormat(IDataObject& data, int format, int x, int y);

    TWinControl* FTarget = nullptr; // not owned
    HWND FTargetWindow = nullptr;
    DWORD FDropEffect = DROPEFFECT_NONE;
    bool FOffersFiles = false;
};

class TDragDropTarget : public TCustomDragDropTarget {
public:
    using TCustomDragDropTarget::TCustomDragDropTarget;
    using TCustomDragDropTarget::SetTarget;
};

class TDragDropSource : public TComponent, public TComUncounted<IDropSource> {
public:
    explicit TDragDropSource(TComponent* owner);

    // Drags the file out (copy); a name that is empty or does not exist starts nothing.
    void Execute(const String& fileName);

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
};

// The URL of an internet shortcut file (see InternetShortcutUrl); false when the file cannot be read
// or holds none. Nothing here opens the URL.
bool GetInternetShortcutUrl(const String& fileName, String& url);
// The shell's data object of one existing file, or null (the caller releases it).
IDataObject* GetFileDataObject(const String& fileName);
