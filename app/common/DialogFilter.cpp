// The file-dialog filter of the modes.
#include "DialogFilter.h"

#include "CommandLine.h"
#include "app/common/ShellTexts.h"

String ModeFilterString(const TModeFilterEntry& mode)
{
    if (mode.Extensions.empty())
        return mode.Caption + u" (*.*)|*.*";
    String masks;
    for (const String& extension : mode.Extensions) {
        if (!masks.empty())
            masks += u';';
        masks += u"*." + extension;
    }
    return mode.Caption + u" (" + masks + u")|" + masks;
}

void BuildFileDialogFilter(String& filter, int& index, int& count, const String& modeName,
                           const std::vector<TModeFilterEntry>& modes, const String& userFilter)
{
    filter.clear();
    index = 0x7FFFFFFF;
    count = 0;
    const String wanted = LowerAscii(modeName);
    for (const TModeFilterEntry& mode : modes) {
        filter += ModeFilterString(mode) + u"|";
        ++count;
        if (index == 0x7FFFFFFF && LowerAscii(mode.Caption) == wanted)
            index = count;
    }
    if (!userFilter.empty()) {
        String custom = ShellTexts::CustomFilter; // "%s" twice: the user's masks
        for (size_t at = custom.find(u"%s"); at != String::npos; at = custom.find(u"%s", at + userFilter.size())) {
            custom.replace(at, 2, userFilter);
        }
        filter += custom + u"|";
        ++count;
    }
    filter += ShellTexts::AllFilesFilter;
    ++count;
}
