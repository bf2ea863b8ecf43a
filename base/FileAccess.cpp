// The file queries that need nothing of the system beyond the C++ library.
#include "FileAccess.h"

#include "LongPath.h"

#include <filesystem>
#include <system_error>

bool FileExistsSafe(const String& fileName)
{
    if (fileName.empty())
        return false;
    // A drive that is not ready (no medium, a lost share) makes the query fail with an error instead of
    // answering; that counts as absent, and no system error box comes up for it.
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(SystemPathName(fileName)), ec);
    if (ec)
        return false;
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::function<void(const String& path, const String& newFile)> OnReplacementWritten;
