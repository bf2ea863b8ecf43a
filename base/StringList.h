// String lists: sorted or not, with objects (integers) beside the strings, name/value lines, comma and
// delimited text, and UTF-8 files; TStringListEx splits its name/value lines at the last separator.
#pragma once

#include "Persistent.h"

#include <cstdint>
#include <vector>

class TStream;

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// What Add does on a sorted list with a string that is already there.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TPersistent {
public:
    TStringList() = default;
    TStringList(const TStringList& other) : TPersistent(other) { Assign(other); }
    TStringList& operator=(const TStringList& other)
    {
        Assign(other);
        return *this;
    }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Strings(i) raises EStringListError "List index out of bounds (i)" outside 0..Count-1.
    const String& Strings(int index) const;
    const String& operator[](int index) const { return Strings(index); }
    // Not allowed on a sorted list (EStringListError).
    void SetStrings(int index, const String& s);
    intptr_t Objects(int index) const;
    void SetObjects(int index, intptr_t object);

    // The index of the new (or, when duplicates are ignored, the existing) string; -1 never.
    int Add(const String& s) { return AddObject(s, 0); }
    // The same, taking the string over.
    int Add(String&& s);
    int AddObject(const String& s, intptr_t object);
    void AddStrings(const TStringList& strings);
    // Not allowed on a sorted list.
    void Insert(int index, const String& s) { InsertObject(index, s, 0); }
    void InsertObject(int index, const String& s, intptr_t object);
    void Delete(int index);
    void Clear() noexcept { FItems.clear(); }
    void Move(int curIndex, int newIndex);
    void Exchange(int index1, int index2);

    // The list's own comparison: case-insensitive unless CaseSensitive (UTF-16 units after case mapping).
    int CompareStrings(StringView a, StringView b) const noexcept;
    // The first string equal to s (binary search on a sorted list), or -1.
    int IndexOf(StringView s) const;
    int IndexOfObject(intptr_t object) const noexcept;
    // Binary search of a sorted list: true when found; index is the first match or where s belongs.
    bool Find(StringView s, int& index) const;
    void Sort();
    // Sorts with a comparison of two indexes (negative, zero, positive); an unsorted list stays unsorted.
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    bool Sorted() const noexcept { return FSorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates() const noexcept { return FDuplicates; }
    void SetDuplicates(TDuplicates value) noexcept { FDuplicates = value; }

    // Name/value lines "name" separator "value": the name is the text before the first separator.
    char16_t NameValueSeparator() const noexcept { return FNameValueSeparator; }
    void SetNameValueSeparator(char16_t c) noexcept { FNameValueSeparator = c; }
    // The name of a line; empty for a line without separator.
    virtual String Names(int index) const;
    // The first line whose name equals name (list comparison), or -1; lines without separator never match.
    virtual int IndexOfName(StringView name) const;
    virtual String ValueFromIndex(int index) const;
    // A non-empty value sets the line (index -1 appends one); an empty value deletes the line.
    virtual void SetValueFromIndex(int index, const String& value);
    String Values(StringView name) const;
    // An empty value deletes the line of that name; otherwise sets or appends "name=value".
    void SetValues(const String& name, const String& value);

    // Every line followed by CR LF.
    String Text() const;
    // Splits at CR LF, LF or CR; a line break at the end adds no empty line.
    void SetText(StringView text);

    // Comma text: items joined by ",", an item holding a space, a control character, a comma or a double
    // quote enclosed in double quotes with inner quotes doubled; a single empty item is written "".
    String CommaText() const;
    // Splits at commas and at unquoted blanks; a quoted item runs to its closing quote.
    void SetCommaText(StringView text);

    char16_t Delimiter() const noexcept { return FDelimiter; }
    void SetDelimiter(char16_t c) noexcept { FDelimiter = c; }
    char16_t QuoteChar() const noexcept { return FQuoteChar; }
    void SetQuoteChar(char16_t c) noexcept { FQuoteChar = c; }
    // Strict: only the delimiter separates items (blanks stay in them) and only it and the quote make an
    // item quoted when written.
    bool StrictDelimiter() const noexcept { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) noexcept { FStrictDelimiter = value; }
    String DelimitedText() const;
    void SetDelimitedText(StringView text);

    // Text of a file or stream: UTF-8 (with or without byte-order mark) or UTF-16 with its mark.
    // LoadFromFile raises EFOpenError when the file cannot be read.
    void LoadFromFile(const String& fileName);
    void LoadFromStream(TStream& stream);
    // UTF-8 with a byte-order mark; the file is replaced whole (EFCreateError when it cannot be written).
    void SaveToFile(const String& fileName) const;
    void SaveToStream(TStream& stream) const;
    // Lines from bytes in the encodings LoadFromFile accepts.
    void SetTextBytes(std::string_view bytes);

    // Copies strings, objects and the list's settings from another TStringList.
    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;

protected:
    struct Item {
        String S;
        intptr_t Object = 0;
    };
    void CheckIndex(int index) const;
    // The line's separator position, npos without one.
    size_t SeparatorPos(int index) const;

    std::vector<Item> FItems;

private:
    void SortItems();

    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    char16_t FNameValueSeparator = u'=';
    char16_t FDelimiter = u',';
    char16_t FQuoteChar = u'"';
    bool FStrictDelimiter = false;
};

// A string list whose name/value lines split at the LAST separator, so that names may hold the separator;
// IndexOfName still compares the text before the first separator (or the whole line without one).
class TStringListEx : public TStringList {
public:
    // The text before the last separator; the whole line when it has none.
    String Names(int index) const override;
    int IndexOfName(StringView name) const override;
    // The text after the last separator; empty for index < 0 and for a line without one.
    String ValueFromIndex(int index) const override;
    // A non-empty value: name part + separator + value (index < 0 appends a line first); an empty value
    // leaves the name part alone on the line.
    void SetValueFromIndex(int index, const String& value) override;
};
