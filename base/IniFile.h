// INI files held whole in memory (TMemIniFile): read from UTF-8 at creation, written back whole by UpdateFile.
#pragma once

#include "FileReaders.h"
#include "StringList.h"

#include <functional>
#include <memory>
#include <string_view>
#include <string>

class TStream;

class TMemIniFile {
public:
    // Loads the file when it exists (UTF-8 with or without byte-order mark; UTF-16 with its mark); a missing
    // file gives an empty one. Raises EFOpenError when the file exists but cannot be read.
    explicit TMemIniFile(const String& fileName);
    ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    const String& FileName() const noexcept { return FFileName; }
    // Points the object at another file; with reload, its contents replace what is in memory.
    void Rename(const String& fileName, bool reload);

    String ReadString(StringView section, StringView ident, const String& defaultValue) const;
    void WriteString(const String& section, const String& ident, const String& value);
    // Decimal, or hexadecimal after "$" or after "0x"/"0X" when the value is longer than two characters;
    // anything else (empty, out of range, trailing text) gives the default.
    int ReadInteger(StringView section, StringView ident, int defaultValue) const;
    void WriteInteger(const String& section, const String& ident, int value);
    // Read as an integer, non-zero is true; written "1" or "0".
    bool ReadBool(StringView section, StringView ident, bool defaultValue) const;
    void WriteBool(const String& section, const String& ident, bool value);
    // Float text with "." as decimal separator; a value that does not parse gives the default.
    double ReadFloat(StringView section, StringView ident, double defaultValue) const;
    void WriteFloat(const String& section, const String& ident, double value);
    // Binary values: two hexadecimal digits a byte, written in upper case; reading stops at the first pair
    // that is not hexadecimal. Returns the bytes read (none when the key is missing).
    std::string ReadBinary(StringView section, StringView ident) const;
    void WriteBinary(const String& section, const String& ident, std::string_view bytes);
    // As ReadBinary / WriteBinary, through a stream (read: appended at the stream's position).
    int ReadBinaryStream(StringView section, StringView ident, TStream& value) const;
    void WriteBinaryStream(const String& section, const String& ident, TStream& value);

    // A section exists when it holds at least one key.
    bool SectionExists(StringView section) const;
    bool ValueExists(StringView section, StringView ident) const;
    // How many sections stand under the name: a file may hold a name twice, and lookups find the first.
    int SectionCount(StringView section) const;
    // Whether the image is what writing its keys one by one into an empty image gives: every name once,
    // every section holding lines and each line a "key=value" whose key stands once in it (any file
    // this program wrote). A copy key by key of such an image can share it instead.
    bool IsPlain() const;
    // Names of all sections, in file order.
    void ReadSections(TStringList& strings) const;
    // The same, each name handed to visit in turn without a copy of the list.
    void ForEachSection(const std::function<void(const String& section)>& visit) const;
    // Names of the keys of a section, in file order.
    void ReadSection(StringView section, TStringList& strings) const;
    // The section's lines "key=value", in file order.
    void ReadSectionValues(StringView section, TStringList& strings) const;
    void EraseSection(StringView section);
    // Erases every section for which erase is true, in one pass (erasing them one by one costs the
    // square of the sections); erase sees the file as it stood before the call.
    void EraseSections(const std::function<bool(const String& section)>& erase);
    void DeleteKey(StringView section, StringView ident);
    void Clear();

    // The whole contents as the lines UpdateFile writes, and back.
    void GetStrings(TStringList& list) const;
    void SetStrings(const TStringList& list);
    // The contents of a file's bytes (as the constructor reads them), replacing what is in memory. When
    // keep is given, each section is judged as soon as its lines are read and dropped unless kept, so
    // that a file grown with entries nobody reads back is never held whole.
    void SetBytes(std::string_view bytes, const std::function<bool(const TMemIniFile& ini, const String& section)>& keep = {});
    // The contents of another image, shared until either side changes (then the changed side copies).
    void Assign(const TMemIniFile& source);
    // The file's text as UpdateFile writes it, UTF-8 without the byte-order mark.
    std::string Utf8Text() const;

    // Writes the whole file, UTF-8 with a byte-order mark, into a new file that then replaces the old one:
    // false, with the old file untouched, when it cannot be written (read-only file, missing folder, ...).
    // readers: who may read the file written (the program's own files: its user only).
    [[nodiscard]] bool UpdateFile(TFileReaders readers = TFileReaders::AsBefore) const;

private:
    struct Section;
    struct Image;
    Section* FindSection(StringView name) const noexcept;
    // The image for a change: a copy of its own first when another object shares it.
    Image& Own();

    String FFileName;
    std::shared_ptr<Image> FImage;
};
