// TRegistry: reading values of a registry key (strings, integers, binary data and the names below).
#pragma once

#include "base/Exception.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    explicit TRegistry(HKEY rootKey = HKEY_CURRENT_USER) : FRootKey(rootKey) {}
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const noexcept { return FRootKey; }
    void SetRootKey(HKEY key) { CloseKey(); FRootKey = key; }
    // Opens a key below the root for reading; false when it does not exist.
    bool OpenKeyReadOnly(const String& key);
    void CloseKey() noexcept;
    bool KeyExists(const String& key) const;
    bool ValueExists(const String& name) const;
    // Values of the open key; a missing value or one of another type throws.
    String ReadString(const String& name) const;
    int32_t ReadInteger(const String& name) const;
    bool ReadBool(const String& name) const { return ReadInteger(name) != 0; }
    std::vector<uint8_t> ReadBinaryData(const String& name) const;
    std::vector<String> GetValueNames() const;
    std::vector<String> GetKeyNames() const;

private:
    DWORD ValueType(const String& name, DWORD* size) const;

    HKEY FRootKey;
    HKEY FCurrentKey = nullptr;
};
