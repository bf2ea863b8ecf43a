// The texts the DirectWrite page rewrites: a fallback font's Unicode ranges and the OpenType feature
// lines, to and from the one line the user edits.
#pragma once

#include "base/String.h"

class TStringList;

// A ranges text as it is stored: "U+3000-303F, U+FF00, 90%" (upper-case digits, at least four; the
// scale only when it is not 100%). Anything the range reader cannot read is dropped.
String NormalizeUnicodeRanges(StringView text);
// The fallback entry "name|ranges" with its ranges rewritten from text; just the name when none remain.
String FallbackEntryWithRanges(StringView entry, StringView rangesText);
// The name and the ranges parts of a fallback entry (split at the first "|").
String FallbackEntryName(StringView entry);
String FallbackEntryRanges(StringView entry);

// The feature lines ("tag=value" or "tag") as one line: "\"liga\" 0, \"ss01\"".
String FontFeaturesToText(const TStringList& features);
// Replaces the lines by those the text gives: an item "tag value" sets that tag's line (or appends
// "tag=value"); an item "tag" is appended unless the same line is there. Quotes around a tag are removed.
void FontFeaturesFromText(StringView text, TStringList& features);
