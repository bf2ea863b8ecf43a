// TRegistry: RegOpenKeyExW and RegQueryValueExW for reading.
#include "Registry.h"
#include "RegistryKey.h"

#include <utility>

// Reads the values and subkey names of one open key at a time. OpenKeyReadOnly starts from the
// root key and must succeed before the read methods can return data; without an open key they
// throw, and the enumerations return empty lists. The typed readers first ask ValueType for type
// and size, then query the data itself.
bool TRegistry::OpenKeyReadOnly(const String& key)
{
    // Closed before the attempt, so after a failure no key is open, not even the former one.
    CloseKey();
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(FRootKey, WStr(key), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    FCurrentKey = opened;
    return true;
}

void TRegistry::CloseKey() noexcept
{
    const TRegistryKey key(std::exchange(FCurrentKey, nullptr)); // closes it
}

// Looks below the open key, or below the root when none is open, and leaves the open key as it
// was.
bool TRegistry::KeyExists(const String& key) const
{
    TRegistryKey opened;
    return ::RegOpenKeyExW(FCurrentKey ? FCurrentKey : FRootKey, WStr(key), 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
}

// Passing no data buffer makes the query report only type and size. REG_NONE stands for a missing
// value as well as for one stored with that type.
DWORD TRegistry::ValueType(const String& name, DWORD* size) const
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    if (!FCurrentKey || ::RegQueryValueExW(FCurrentKey, WStr(name), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
        return REG_NONE;
    if (size)
        *size = bytes;
    return type;
}

bool TRegistry::ValueExists(const String& name) const
{
    DWORD type = REG_NONE;
    // Asked directly, not through ValueType, so a value stored as REG_NONE counts as existing.
    return FCurrentKey &&
           ::RegQueryValueExW(FCurrentKey, WStr(name), nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
}

String TRegistry::ReadString(const String& name) const
{
    DWORD size = 0;
    const DWORD type = ValueType(name, &size);
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(u"Invalid data type for '" + name + u"'");
    // The size is in bytes. Eight bytes give 4 + 1 characters; an odd size such as 5 gives 2 + 1,
    // which still holds all the bytes.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = size;
    if (::RegQueryValueExW(FCurrentKey, WStr(name), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        throw ERegistryException(u"Failed to get data for '" + name + u"'");
    // The stored text may or may not end with its zero.
    size_t n = bytes / sizeof(wchar_t);
    while (n > 0 && buffer[n - 1] == L'\0')
        --n;
    return FromWStr(buffer.data(), n);
}

int32_t TRegistry::ReadInteger(const String& name) const
{
    if (ValueType(name, nullptr) != REG_DWORD)
        throw ERegistryException(u"Invalid data type for '" + name + u"'");
    DWORD value = 0, bytes = sizeof(value);
    if (::RegQueryValueExW(FCurrentKey, WStr(name), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes) !=
        ERROR_SUCCESS)
        throw ERegistryException(u"Failed to get data for '" + name + u"'");
    // Values above the signed range wrap to negative: 0xFFFFFFFF reads as -1.
    return static_cast<int32_t>(value);
}

std::vector<uint8_t> TRegistry::ReadBinaryData(const String& name) const
{
    DWORD size = 0;
    if (ValueType(name, &size) == REG_NONE)
        throw ERegistryException(u"Failed to get data for '" + name + u"'");
    std::vector<uint8_t> data(size);
    DWORD bytes = size;
    // An empty value needs no second query and gives an empty vector.
    if (size && ::RegQueryValueExW(FCurrentKey, WStr(name), nullptr, nullptr, data.data(), &bytes) != ERROR_SUCCESS)
        throw ERegistryException(u"Failed to get data for '" + name + u"'");
    data.resize(bytes);
    return data;
}

std::vector<String> TRegistry::GetValueNames() const
{
    std::vector<String> names;
    if (!FCurrentKey)
        return names;
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        // The call overwrites length with the name's length, so the full capacity is set again for
        // each name.
        DWORD length = 16384;
        if (::RegEnumValueW(FCurrentKey, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(FromWStr(name, length));
    }
    return names;
}

std::vector<String> TRegistry::GetKeyNames() const
{
    std::vector<String> names;
    if (!FCurrentKey)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        // Any failure ends the list, the normal end of the enumeration included.
        if (::RegEnumKeyExW(FCurrentKey, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(FromWStr(name, length));
    }
    return names;
}
