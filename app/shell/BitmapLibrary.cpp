// Finding and checking the bitmap-resource library.
#include "BitmapLibrary.h"

#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"

// Chooses the file by testing the disk on every call, and checks a loaded library by resource
// lookup alone, without loading any picture.
String BitmapLibraryPath()
{
    const String folder = ProgramFolder() + u"\\";
    const String mine = folder + u"myveskres.dll";
    return FileExistsSafe(mine) ? mine : folder + u"veskres.dll";
}

bool HasBitmaps(HMODULE library, std::initializer_list<int> ids)
{
    if (!library)
        return false;
    // An empty list passes for any non-null library.
    for (int id : ids)
        if (!::FindResourceW(library, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2))) // 2: RT_BITMAP
            return false;
    return true;
}
