// ShortenTabText.
#include "TabText.h"

namespace {

// Drops the last character, a surrogate pair as a whole.
void DropLast(String& s)
{
    // The string must not be empty; both loops in ShortenTabText check that first.
    s.pop_back();
    if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF)
        s.pop_back();
}

} // namespace

String ShortenTabText(const String& text, int width, const std::function<int(const String&)>& measure)
{
    static constexpr char16_t Marker[] = u" *";
    // Whatever follows the first " *" is dropped with it, and a plain " *" is put back as the
    // suffix.
    const size_t marker = text.find(Marker);
    String name = marker == String::npos ? text : text.substr(0, marker);
    const String suffix = marker == String::npos ? String() : String(Marker);
    // The extension: from the last "." with no "\" or ":" after it.
    String ext;
    // In "a.b\c" the dot belongs to a folder, so there is no extension.
    if (const size_t dot = name.rfind(u'.'); dot != String::npos && name.find_first_of(u"\\:", dot) == String::npos) {
        ext = name.substr(dot);
        name.erase(dot);
    }
    // The extension brings its own dot: "readme.txt *" first shortens to "readm...txt *".
    const String dots = ext.empty() ? u"..." : u"..";
    String result = name + ext + suffix;
    while (measure(result) > width && name.size() > 1) {
        DropLast(name);
        result = name + dots + ext + suffix;
    }
    // Once name and extension are used up, the result may still be wider than width.
    while (measure(result) > width && !ext.empty()) {
        DropLast(ext);
        result = name + dots + ext + suffix;
    }
    return result;
}
