# The own-drawn scroll bars and the UI Automation provider.
vesk_add_test(ScrollBarCoreTest LABEL engine-input
    SOURCES ScrollBarGeometryTest.cpp ScrollBarMarkerLayoutTest.cpp
    LIBS engine_input_core)
