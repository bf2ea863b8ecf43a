// TOnigmoRegEx: the default engine.
#include "OnigmoRegEx.h"

#include "OnigLibrary.h"

// Ties the shared engine to the process-wide Onigmo object, which LibraryAvailable loads on
// demand.
TOnigmoRegEx::TOnigmoRegEx() : OnigBinding(OnigmoLibrary()) {}

String TOnigmoRegEx::GetAboutText() { return OnigmoLibrary().AboutText(); }

bool TOnigmoRegEx::LibraryAvailable() { return OnigmoLibrary().Load(); }
