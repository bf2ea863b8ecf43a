# Tests of the search, spelling and romaji engines and the find-in-files worker.
vesk_add_test(SearchTest LABEL engine-language
    SOURCES SearchTest.cpp FuzzySearchTest.cpp
    LIBS engine_language)
