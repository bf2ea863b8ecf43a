// The file queries that need nothing of the system beyond the C++ library.
#include "FileAccess.h"

#include "LongPath.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool EndsWithTmp(StringView name)
{
    if (name.size() < 4)
        return false;
    const StringView ext = name.substr(name.size() - 4);
    return ext[0] == u'.' && (ext[1] | 0x20) == u't' && (ext[2] | 0x20) == u'm' && (ext[3] | 0x20) == u'p';
}

// "vsk" and eight hexadecimal digits (our writer's new files), or "rf" and one to eight (those of the
// system's replace), then ".tmp"; letters in either case.
bool IsReplacementLeftover(StringView name)
{
    if (!EndsWithTmp(name))
        return false;
    const auto prefixed = [&](StringView prefix, size_t minDigits, size_t maxDigits) {
        if (name.size() < prefix.size() + minDigits + 4 || name.size() > prefix.size() + maxDigits + 4)
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if ((name[i] | 0x20) != prefix[i])
                return false;
        for (size_t i = prefix.size(); i < name.size() - 4; ++i)
            if (!IsHex(name[i]))
                return false;
        return true;
    };
    return prefixed(u"vsk", 8, 8) || prefixed(u"rf", 1, 8);
}

} // namespace

std::function<void(const String& path, const String& newFile)> OnReplacementWritten;

int RemoveLeftoverReplacementFiles(const String& folder, std::chrono::seconds minAge)
{
    namespace fs = std::filesystem;
    if (folder.empty())
        return 0;
    int removed = 0;
    try {
        std::error_code ec;
        const auto oldest = fs::file_time_type::clock::now() - minAge;
        for (fs::directory_iterator it(fs::path(SystemPathName(folder)), ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            if (!IsReplacementLeftover(path.filename().u16string()))
                continue;
            std::error_code fileEc;
            const fs::file_status status = fs::symlink_status(path, fileEc);
            if (fileEc || !fs::is_regular_file(status) ||
                (status.permissions() & fs::perms::owner_write) == fs::perms::none)
                continue;
            const auto written = fs::last_write_time(path, fileEc);
            if (fileEc || written > oldest)
                continue;
            // A file open in another process (a save still going on) refuses to be removed on Windows.
            if (fs::remove(path, fileEc) && !fileEc)
                ++removed;
        }
    } catch (...) {
        // A clean-up: whatever it cannot do stays as it was.
    }
    return removed;
}
