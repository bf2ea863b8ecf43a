# Tests of the file encodings, the codecs, the loader and the saver.
vesk_add_test(EncodingTest LABEL engine-text
    SOURCES EncodingDetectionTest.cpp JapaneseCodecsTest.cpp TextFileTest.cpp EncodingFuzzTest.cpp FastScanTest.cpp
    LIBS engine_text)
