# The own-drawn scroll bars (TNotePadEx) with their overlay core and markers, and the UI Automation
# provider of the editor control.
list(APPEND ENGINE_INPUT_CORE_SOURCES ScrollBarGeometry.cpp ScrollBarMarkerLayout.cpp)
list(APPEND ENGINE_INPUT_SOURCES
    NotePad.Input.Uia.cpp
    NotePadEx.cpp
    NotePadEx.Paint.cpp
    OverlayScrollBars.cpp
    ScrollBarTheme.cpp
    UIAutomation.cpp
)
