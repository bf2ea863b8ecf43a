// Finding the dictionary files of the spelling and romaji libraries, and naming them to those libraries.
#pragma once

#include "base/String.h"

#include <string>

// A path as the outside libraries open it (with the C library's fopen): on Windows its short form in the
// ANSI code page, so that a folder name the code page cannot hold still opens; elsewhere UTF-8.
std::string LibraryFilePath(const String& path);

// The folder that holds the dictionary folders ("Dicts", "dict"): the program's folder unless tests
// point it somewhere else (an empty folder restores the program's).
String DictionaryBaseFolder();
void SetDictionaryBaseFolder(const String& folder);
