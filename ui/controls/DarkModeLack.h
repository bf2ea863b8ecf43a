// What keeps the dark app theme from this system, for the option that offers it to say why.
#pragma once

// Nothing, a release before Windows 10 1809, or a uxtheme.dll without the dark-mode entry points (Wine
// has none of them). Loads the library for the question when the layer is not loaded, and leaves the
// layer as it found it.
enum class TDarkModeLack { None, OldSystem, NoEntryPoints };
TDarkModeLack DarkModeLack();
