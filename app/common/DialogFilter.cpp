// The file-dialog filter of the modes.
#include "DialogFilter.h"

#include "CommandLine.h"
#include "app/common/ShellTexts.h"

// Builds the filter text of the file dialogs and maps between its entries and the stored option.
// Entries run in a fixed order, the modes, the optional user filter, then all files, and the
// mapping functions rely on it by counting back from the end.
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
        // The sentinel test lets the first of several modes with the same caption win.
        if (index == 0x7FFFFFFF && LowerAscii(mode.Caption) == wanted)
            index = count;
    }
    if (!userFilter.empty()) {
        String custom = ShellTexts::CustomFilter; // "%s" twice: the user's masks
        // The search resumes behind the inserted masks, so a "%s" inside them is not expanded
        // again.
        for (size_t at = custom.find(u"%s"); at != String::npos; at = custom.find(u"%s", at + userFilter.size())) {
            custom.replace(at, 2, userFilter);
        }
        filter += custom + u"|";
        ++count;
    }
    filter += ShellTexts::AllFilesFilter;
    ++count;
}

int PreselectedFilter(int32_t filterIndex, bool hasCustomFilter, int modeEntry, int count)
{
    switch (filterIndex) {
    case 0: return modeEntry;
    case 1: return hasCustomFilter ? count - 1 : modeEntry;
    case 2: return count;
    default: return 0;
    }
}

int32_t FilterIndexAfterSave(int chosen, int count)
{
    // With three modes and a user filter count is 5: entries 1 to 3 give 0, 4 gives 1, 5 gives 2.
    if (chosen >= 1 && chosen <= count - 2)
        return 0;
    return chosen == count - 1 ? 1 : 2;
}
