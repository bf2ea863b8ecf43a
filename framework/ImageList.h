// TImageList: pictures of one size in a system image list: added from bitmaps with a mask or a
// transparent colour (0xFF00FF for the tool-bar bitmaps), or from icons; drawn normally or, for
// disabled commands, from a grey copy made when first needed.
#pragma once

#include "Component.h"
#include "base/GraphicsTypes.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>

class TCanvas;

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner, int width = 16, int height = 16);
    ~TImageList() override;

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // A new size empties the list.
    void SetSize(int width, int height);
    int Count() const noexcept;
    HIMAGELIST Handle();

    // A bitmap as wide as several images adds them all; returns the index of the first, or -1.
    int Add(HBITMAP image, HBITMAP mask);
    int AddMasked(HBITMAP image, TColor transparent);
    int AddIcon(HICON icon);
    void Delete(int index);
    void Clear();
    // Moves an image to another index; the images between shift by one towards its old place.
    void Move(int curIndex, int newIndex);
    // Appends a copy of an image of the list; the new index, or -1.
    int AddCopy(int index);

    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);
    void Draw(HDC dc, int x, int y, int index, bool enabled = true);
    // The grey copy of the list, in step with it.
    HIMAGELIST DisabledHandle();

    std::function<void(TImageList& sender)> OnChange;
    // Puts the pictures in when the list is first used (counted, drawn, its handle asked for or
    // changed), so pictures nobody shows are never made. It runs once; a new size drops it.
    std::function<void(TImageList& sender)> OnFill;

private:
    void Fill();
    void Changed();
    void Recreate();

    int FWidth;
    int FHeight;
    HIMAGELIST FHandle = nullptr;
    HIMAGELIST FGrey = nullptr; // nullptr until asked for, and again after every change
};
