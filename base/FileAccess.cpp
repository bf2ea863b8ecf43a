// The file queries that need nothing of the system beyond the C++ library.
#include "FileAccess.h"

#include "LongPath.h"
#include "Md5.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsLowerHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

constexpr size_t NonceDigits = 16, CheckDigits = 8;

// The digits that prove a nonce was named by this program: the start of a digest over it and a text of
// the program's own, so that no name a user or another program chooses passes by chance (one in four
// thousand million), and no name passes for having the right shape.
String CheckDigitsOf(StringView nonce)
{
    std::string bytes = "Vesk: a file being saved, ";
    for (const char16_t c : nonce)
        bytes += static_cast<char>(c);
    return Md5Hex(bytes).substr(0, CheckDigits);
}

} // namespace

String ReplacementFileName(uint64_t nonce)
{
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    String hex(NonceDigits, u'0');
    for (size_t i = NonceDigits; i-- > 0; nonce >>= 4)
        hex[i] = Digits[nonce & 15];
    return u"vsk-" + hex + u"-" + CheckDigitsOf(hex) + u".tmp";
}

bool IsReplacementFileName(StringView name)
{
    // "vsk-", the nonce, "-", its check digits, ".tmp": exactly as ReplacementFileName writes them.
    constexpr size_t Length = 4 + NonceDigits + 1 + CheckDigits + 4;
    if (name.size() != Length || name.substr(0, 4) != u"vsk-" || name[4 + NonceDigits] != u'-' ||
        name.substr(Length - 4) != u".tmp")
        return false;
    const StringView nonce = name.substr(4, NonceDigits), check = name.substr(5 + NonceDigits, CheckDigits);
    for (const StringView digits : {nonce, check})
        for (const char16_t c : digits)
            if (!IsLowerHex(c))
                return false;
    return check == StringView(CheckDigitsOf(nonce));
}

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
            if (!IsReplacementFileName(path.filename().u16string()))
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
