// TImageList: ImageList_* with a grey copy drawn from each image on black and on white.
#include "ImageList.h"

#include "Canvas.h"
#include "GdiHandle.h"
#include "UserHandle.h"
#include "Graphics.h"
#include "base/Exception.h"

#include <utility>
#include <vector>

// Keeps one system image list, created on demand, and a grey copy derived from it. Handle and
// Count first run a pending OnFill, so indexes refer to the filled list. Every operation that
// alters the pictures ends in Changed, which drops the grey copy before telling OnChange;
// DisabledHandle builds it again when next asked. Both lists belong to this object and are
// destroyed with it.
TImageList::TImageList(TComponent* owner, int width, int height) : TComponent(owner), FWidth(width), FHeight(height) {}

TImageList::~TImageList()
{
    if (FGrey)
        ::ImageList_Destroy(FGrey);
    if (FHandle)
        ::ImageList_Destroy(FHandle);
}

void TImageList::Fill()
{
    if (!OnFill)
        return;
    const auto fill = std::move(OnFill);
    // Cleared before the call, because the callback's own Add comes back here through Handle and
    // would run it again. A moved-from std::function has no guaranteed state, hence the explicit
    // nullptr. A callback that throws is not tried again.
    OnFill = nullptr;
    fill(*this);
}

HIMAGELIST TImageList::Handle()
{
    // The callback usually creates the list itself by adding to it; Recreate serves the case where
    // nothing was added.
    Fill();
    if (!FHandle)
        Recreate();
    return FHandle;
}

// Leaves an empty list. On failure FHandle is null, so the destroyed list is not destroyed twice.
// The grey copy stays, so a caller replacing an existing list must call Changed.
void TImageList::Recreate()
{
    if (FHandle)
        ::ImageList_Destroy(FHandle);
    FHandle = ::ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 4, 4);
    if (!FHandle)
        throw Exception(u"ImageList_Create failed");
}

void TImageList::SetSize(int width, int height)
{
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    // A fill still pending is dropped, not run later into the list of the new size.
    OnFill = nullptr;
    Recreate();
    Changed();
}

int TImageList::Count() const noexcept
{
    if (OnFill) {
        // The function is noexcept, so an exception leaving the callback would end the program.
        try {
            const_cast<TImageList*>(this)->Fill();
        } catch (...) {
            // A list that could not be filled counts what it has.
        }
    }
    return FHandle ? ::ImageList_GetImageCount(FHandle) : 0;
}

void TImageList::Changed()
{
    // Dropped before OnChange runs, so a handler that draws a disabled image gets a copy of the
    // new pictures.
    if (FGrey) {
        ::ImageList_Destroy(FGrey);
        FGrey = nullptr;
    }
    if (OnChange)
        OnChange(*this);
}

int TImageList::Add(HBITMAP image, HBITMAP mask)
{
    // Handle runs a pending fill first, so the new image comes after the filled ones and the index
    // stays right.
    const int index = ::ImageList_Add(Handle(), image, mask);
    Changed();
    return index;
}

int TImageList::AddMasked(HBITMAP image, TColor transparent)
{
    const int index = ::ImageList_AddMasked(Handle(), image, ColorToRGB(transparent));
    Changed();
    return index;
}

int TImageList::AddIcon(HICON icon)
{
    const int index = ::ImageList_AddIcon(Handle(), icon);
    Changed();
    return index;
}

void TImageList::Delete(int index)
{
    // Fill rather than Handle: the index must refer to the filled list, but a list that does not
    // exist need not be created just to remove from it.
    Fill();
    if (FHandle && ::ImageList_Remove(FHandle, index))
        Changed();
}

void TImageList::Move(int curIndex, int newIndex)
{
    // Count also runs the pending fill, and a count above zero means FHandle exists for the calls
    // below.
    const int count = Count();
    if (curIndex == newIndex || curIndex < 0 || newIndex < 0 || curIndex >= count || newIndex >= count)
        return;
    // Through icons (image and mask): swapping inside the list is not reliable everywhere.
    const TIconHandle moving(::ImageList_GetIcon(FHandle, curIndex, ILD_NORMAL));
    if (!moving)
        return;
    // Each slot takes its neighbour's image on the way to newIndex, and the saved one goes in
    // last. Moving 0 to 2 in A B C D: slot 0 gets B, slot 1 gets C, slot 2 gets A, giving B C A D.
    const int step = newIndex > curIndex ? 1 : -1;
    for (int i = curIndex; i != newIndex; i += step)
        if (const TIconHandle next(::ImageList_GetIcon(FHandle, i + step, ILD_NORMAL)); next)
            ::ImageList_ReplaceIcon(FHandle, i, next.Get());
    ::ImageList_ReplaceIcon(FHandle, newIndex, moving.Get());
    Changed();
}

int TImageList::AddCopy(int index)
{
    const int added = Count();
    if (index < 0 || index >= added)
        return -1;
    // A blank slot at the end and the image copied into it (ILCF_MOVE copies; the source stays).
    if (::ImageList_SetImageCount(FHandle, static_cast<UINT>(added + 1))) {
        if (::ImageList_Copy(FHandle, added, FHandle, index, ILCF_MOVE)) {
            Changed();
            return added;
        }
        ::ImageList_SetImageCount(FHandle, static_cast<UINT>(added));
    }
    // Reached when the list could not grow or the copy failed; the count has been set back by
    // then, so no blank slot remains before the icon is added.
    const TIconHandle icon(::ImageList_GetIcon(FHandle, index, ILD_NORMAL));
    if (!icon)
        return -1;
    const int result = ::ImageList_AddIcon(FHandle, icon.Get());
    Changed();
    return result;
}

void TImageList::Clear()
{
    Fill();
    if (FHandle && ::ImageList_RemoveAll(FHandle))
        Changed();
}

// The result stays owned by this object and is valid only until the next change, so callers should
// ask again rather than keep it.
HIMAGELIST TImageList::DisabledHandle()
{
    if (FGrey)
        return FGrey;
    HIMAGELIST grey = ::ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, Count(), 4);
    if (!grey)
        throw Exception(u"ImageList_Create failed");
    // Each image drawn on black and on white: where the two differ the image lets the ground
    // through (transparent); elsewhere it is opaque and becomes its luminance.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = FWidth;
    // Negative height makes the rows run from the top down, the same order in which the mask rows
    // are written below.
    info.bmiHeader.biHeight = -FHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    const ScopedMemoryDC memory(ScopedWindowDC(nullptr).Get());
    const HDC dc = memory.Get();
    const size_t pixels = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    for (int i = 0; i < Count(); ++i) {
        uint32_t* grounds[2] = {};
        TBitmapHandle bitmaps[2];
        for (int g = 0; g < 2; ++g) {
            void* bits = nullptr;
            bitmaps[g].Reset(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
            grounds[g] = static_cast<uint32_t*>(bits);
            if (!bits)
                continue;
            std::fill(grounds[g], grounds[g] + pixels, g ? 0xFFFFFFu : 0u);
            ScopedSelectObject select(dc, bitmaps[g].Get());
            ::ImageList_Draw(FHandle, i, dc, 0, 0, ILD_NORMAL);
            ::GdiFlush();
        }
        if (!grounds[0] || !grounds[1])
            break;
        // CreateBitmap expects rows padded to 16 bits: a width of 16 takes 2 bytes a row, a width
        // of 17 takes 4.
        std::vector<uint8_t> maskBits(static_cast<size_t>((FWidth + 15) / 16 * 2) * static_cast<size_t>(FHeight), 0);
        const size_t stride = static_cast<size_t>((FWidth + 15) / 16 * 2);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const size_t p = static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x);
                // The top byte is cut off, as it holds no colour and could make equal pixels
                // differ.
                const uint32_t black = grounds[0][p] & 0xFFFFFF, white = grounds[1][p] & 0xFFFFFF;
                if (black != white) {
                    // The highest bit is the leftmost pixel: x = 10 sets 0x20 in the row's second
                    // byte. A set bit means transparent.
                    maskBits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                    // Masked pixels must be black, since drawing with a mask combines the image's
                    // colour with the ground.
                    grounds[0][p] = 0;
                    continue;
                }
                const uint32_t r = (black >> 16) & 0xFF, gr = (black >> 8) & 0xFF, b = black & 0xFF;
                // Luminance, lightened towards the face colour so the picture reads as unavailable.
                const uint32_t l = (r * 77 + gr * 151 + b * 28) >> 8;
                // The weights above add up to 256, so l stays within 0 to 255 and v within 96 to
                // 255: black becomes 96, white 96 + 159 = 255, pure red (l = 76) 143.
                const uint32_t v = 96 + l * 5 / 8;
                grounds[0][p] = (v << 16) | (v << 8) | v;
            }
        TBitmapHandle mask(::CreateBitmap(FWidth, FHeight, 1, 1, maskBits.data()));
        ::ImageList_Add(grey, bitmaps[0].Get(), mask.Get());
    }
    FGrey = grey;
    return FGrey;
}

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled)
{
    // Count runs the pending fill before FHandle is read below, so the first drawing already finds
    // the pictures.
    if (index < 0 || index >= Count())
        return;
    ::ImageList_Draw(enabled ? FHandle : DisabledHandle(), index, dc, x, y, ILD_NORMAL);
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled)
{
    Draw(canvas.Handle(), x, y, index, enabled);
}
