// Themed scroll-bar parts at a window's DPI: the own-drawn bars (the editor's, the dark scroll box's)
// draw their parts through TThemeStyle, so they come out at the size of their monitor and from the
// dark scroll-bar theme while dark mode is active.
#pragma once

// Routes the own-drawn bars' part drawing through ThemeStyle().DrawElement. Called once at start;
// calling it again changes nothing.
void InstallThemedScrollBarParts();
