// The options dialog's place between openings.
#include "plugins/preview/OptionsModel.h"

namespace vistel {

String LastOptionsPage;
int32_t LastOptionsNode = -1;

} // namespace vistel
