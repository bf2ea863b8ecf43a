// The text a row's line number shows for each numbering type.
#include "editor/view/LineNumberText.h"

#include <cstdlib>
#include <string>

String LineNumberText(int32_t number, uint8_t type, int32_t countBy, int32_t ref, bool last)
{
    if (type == 1 && ref != 0)
        number = std::abs(ref - number);
    // The caret's line and the last line always show their number.
    if (type == 2 && countBy != 0 && ref != 0 && number % countBy != 0 && !last) {
        if (countBy > 0)
            return String();
        return countBy % 2 == 0 && number % (countBy / 2) == 0 ? String(u"-") : String(u"\u00B7");
    }
    return Utf8ToString(std::to_string(number));
}
