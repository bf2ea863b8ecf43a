// TDWriteContext: the private fonts of the folder "Fonts" beside the program as a DirectWrite
// collection, collections of given files, and the list of font families.
#include "DWriteInternal.h"

#include "editor/view/FontUtils.h"

#include <algorithm>

namespace {

// Hands a collection its files one by one.
class TFontFileEnumerator final : public TComObject<IDWriteFontFileEnumerator> {

public:
    explicit TFontFileEnumerator(const std::vector<TComRef<IDWriteFontFile>>& files) : FFiles(files) {}
    HRESULT STDMETHODCALLTYPE MoveNext(WINBOOL* hasCurrentFile) override
    {
        // FIndex starts at -1, so the first call lands on file 0; with two files the third call
        // reaches index 2 and reports no current file, still with S_OK.
        ++FIndex;
        *hasCurrentFile = FIndex < static_cast<int>(FFiles.size());
        return S_OK;
    }
    // The caller receives a counted reference of its own, which it must release; FFiles keeps
    // another.
    HRESULT STDMETHODCALLTYPE GetCurrentFontFile(IDWriteFontFile** fontFile) override
    {
        // Covers both a call before the first MoveNext and one after the last file.
        if (FIndex < 0 || FIndex >= static_cast<int>(FFiles.size())) {
            *fontFile = nullptr;
            return E_FAIL;
        }
        *fontFile = FFiles[static_cast<size_t>(FIndex)].Get();
        (*fontFile)->AddRef();
        return S_OK;
    }

private:
    std::vector<TComRef<IDWriteFontFile>> FFiles;
    int FIndex = -1;
};

} // namespace

HRESULT TFontCollectionLoader::CreateEnumeratorFromKey(IDWriteFactory*, const void*, UINT32,
                                                       IDWriteFontFileEnumerator** enumerator)
{
    *enumerator = new TFontFileEnumerator(FFiles);
    return S_OK;
}

HRESULT MakeFontCollection(std::vector<TComRef<IDWriteFontFile>> files, TComRef<IDWriteFontCollection>& collection)
{
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory)
        return E_FAIL;
    auto* loader = new TFontCollectionLoader(std::move(files));
    // The factory accepts a loader in CreateCustomFontCollection only while it is registered, so
    // registration brackets that call.
    HRESULT hr = factory->RegisterFontCollectionLoader(loader);
    if (SUCCEEDED(hr)) {
        const uint32_t key = 0; // the loader ignores its key
        hr = factory->CreateCustomFontCollection(loader, &key, sizeof(key), collection.Put());
        factory->UnregisterFontCollectionLoader(loader);
    }
    loader->Release();
    return hr;
}

void TDWriteContext::LoadPrivateFonts()
{
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory)
        return;
    std::vector<TComRef<IDWriteFontFile>> files;
    for (const String& path : FontFilesIn(ProgramFontsFolder())) {
        TComRef<IDWriteFontFile> file;
        if (SUCCEEDED(factory->CreateFontFileReference(WStr(path), nullptr, file.Put())))
            files.push_back(file); // a file DirectWrite cannot reference is left out
    }
    // With no usable file FPrivateFonts is left as it was, and GetFontFamilies skips it if it is
    // null.
    if (!files.empty())
        MakeFontCollection(std::move(files), FPrivateFonts);
}

// Rebuilds the list on each call and returns a reference to the member, so a later call changes
// what an earlier caller still holds. The list is empty if there is no factory or no user locale.
const std::vector<String>& TDWriteContext::GetFontFamilies()
{
    FFamilies.clear();
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    IDWriteFactory* factory = GetDWriteFactory();
    if (!factory || !::GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH))
        return FFamilies;
    TComRef<IDWriteFontCollection> system;
    factory->GetSystemFontCollection(system.Put(), FALSE);
    for (IDWriteFontCollection* collection : {system.Get(), FPrivateFonts.Get()}) {
        if (!collection)
            continue;
        for (UINT32 i = 0, n = collection->GetFontFamilyCount(); i < n; ++i) {
            TComRef<IDWriteFontFamily> family;
            TComRef<IDWriteLocalizedStrings> names;
            if (FAILED(collection->GetFontFamily(i, family.Put())) || FAILED(family->GetFamilyNames(names.Put())))
                continue;
            UINT32 index = 0;
            BOOL exists = FALSE;
            // A family without a name in the user's locale goes by its first listed name.
            if (FAILED(names->FindLocaleName(locale, &index, &exists)) || !exists)
                index = 0;
            wchar_t name[257] = {};
            // A name that does not fit in 256 characters with its terminator fails here, and its
            // family is left out.
            if (FAILED(names->GetString(index, name, 256)))
                continue;
            FFamilies.push_back(FromWStr(name));
        }
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first; a family
    // both installed and private then appears once.
    std::sort(FFamilies.begin(), FFamilies.end());
    FFamilies.erase(std::unique(FFamilies.begin(), FFamilies.end()), FFamilies.end());
    return FFamilies;
}
