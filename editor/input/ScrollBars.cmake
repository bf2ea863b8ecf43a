# The own-drawn scroll bars (TNotePadEx) over the class library's overlay core, their markers, and the
# UI Automation provider of the editor control.
list(APPEND EDITOR_INPUT_CORE_SOURCES ScrollBarMarkerLayout.cpp)
list(APPEND EDITOR_INPUT_SOURCES
    NotePad.Input.Uia.cpp
    NotePadEx.cpp
    NotePadEx.Paint.cpp
    UIAutomation.cpp
)
