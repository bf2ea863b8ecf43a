// The icon of a document's tab: the shell's icon for the file type, drawn once per extension into
// the window's four image lists.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <thread>
#include <vector>

// What the tab icons need of one of the window's image lists.
class TTabImageList {
public:
    virtual int32_t ImageWidth() const = 0;
    virtual int32_t ImageHeight() const = 0;
    // Adds a 32-bit bitmap of the list's size whose pixels of maskColor are transparent; the new
    // image's index.
    virtual int32_t AddMasked(HBITMAP bitmap, COLORREF maskColor) = 0;
    // Appends a copy of the list's own image 0.
    virtual void AddCopyOfFirst() = 0;

protected:
    ~TTabImageList() = default;
};

// The window's image lists by size and the image index stored per file extension.
class TTabIcons {
public:
    TTabIcons(TTabImageList& small, TTabImageList& medium, TTabImageList& large, TTabImageList& extraLarge) noexcept
        : FSmall(small), FMedium(medium), FLarge(large), FExtraLarge(extraLarge) {}

    // The image index of the file's type, -1 for an empty name or when the shell has no icon. An
    // extension (with its dot; none for a name without one) is drawn only the first time.
    int32_t ImageIndexOf(const String& fileName);

private:
    TTabImageList& FSmall;
    TTabImageList& FMedium;
    TTabImageList& FLarge;
    TTabImageList& FExtraLarge;
    std::map<String, int32_t> FIndexByExtension; // upper-cased extension
};

inline constexpr COLORREF TabIconMaskColor = 0xFF00FF;

class TImageList;

// The tab icons' view of one of the class library's image lists.
class TImageListTabImages final : public TTabImageList {
public:
    explicit TImageListTabImages(TImageList& list) noexcept : FList(list) {}
    int32_t ImageWidth() const override;
    int32_t ImageHeight() const override;
    int32_t AddMasked(HBITMAP bitmap, COLORREF maskColor) override;
    // An empty list gets a blank image, so that every list still gains one image per extension.
    void AddCopyOfFirst() override;

private:
    TImageList& FList;
};

// The names whose types the shell is asked about ahead of the first tab: the program's arguments that
// carry an extension, one per extension (as the tab icons keep them), at most four.
std::vector<String> ShellIconWarmUpNames(const std::vector<String>& arguments);

// The shell's first icon look-up of a run reads the type's registry entries and loads its icon file,
// under Wine a tenth of a second or more, which the first tab otherwise waits for between the file's
// read and its first paint. This asks the same questions on a thread of its own while the start goes
// on, so the tab's own look-up finds the shell's icon cache filled. Joined at destruction.
class TShellIconWarmUp {
public:
    explicit TShellIconWarmUp(std::vector<String> fileNames);
    ~TShellIconWarmUp();
    TShellIconWarmUp(const TShellIconWarmUp&) = delete;
    TShellIconWarmUp& operator=(const TShellIconWarmUp&) = delete;

private:
    std::thread FThread;
};
