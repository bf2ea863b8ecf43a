// What the plug-in host's tests share: the test plug-ins beside the test program, the log and result
// files they write, and reading those back.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The folder of the test program, with a trailing backslash.
inline String TestFolder()
{
    wchar_t path[MAX_PATH]{};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    String folder(reinterpret_cast<const char16_t*>(path));
    return folder.substr(0, folder.find_last_of(u'\\') + 1);
}

inline String TestPluginPath(const char16_t* name) { return TestFolder() + name; }

inline std::string ReadUtf8(const String& path)
{
    std::ifstream file(reinterpret_cast<const wchar_t*>(path.c_str()), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> ReadLines(const String& path)
{
    std::vector<std::string> lines;
    std::istringstream text(ReadUtf8(path));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

inline void WriteUtf8(const String& path, const std::string& text)
{
    std::ofstream file(reinterpret_cast<const wchar_t*>(path.c_str()), std::ios::binary | std::ios::trunc);
    file << text;
}

inline void SetEnv(const wchar_t* name, const String& value)
{
    ::SetEnvironmentVariableW(name, reinterpret_cast<const wchar_t*>(value.c_str()));
}

// A fresh file in the temporary folder for one of the plug-in's outputs.
inline String FreshTempFile(const char16_t* name)
{
    wchar_t folder[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, folder);
    const String path = String(reinterpret_cast<const char16_t*>(folder)) + name;
    ::DeleteFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
    return path;
}
