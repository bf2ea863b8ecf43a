# The editing commands' portable logic, natively and under Wine.
vesk_add_test(EditingCoreTest LABEL engine-input
    SOURCES CharConversionTest.cpp TabConversionTest.cpp BracketScanTest.cpp SelectionEditsTest.cpp
    LIBS engine_input_core)
