# Tests of the search, spelling and romaji engines and the find-in-files worker.
vesk_add_test(SearchTest LABEL engine-language
    SOURCES SearchTest.cpp FuzzySearchTest.cpp
    LIBS engine_language)

# Spelling and romaji search run against Debian's en_US dictionary and Migemo dictionaries, laid out
# beside the test program as they lie beside Vesk (Dicts, dict/utf-8); the code page 932 conversion
# tables go to migemo-cp932 for the tests that build a code page 932 dictionary folder of their own.
vesk_add_test(SpellTest LABEL engine-language
    SOURCES HunSpellTest.cpp MigemoTest.cpp $<TARGET_OBJECTS:vesk_test_folder>
    LIBS engine_language)
vesk_copy_regex_libraries(SpellTest)
set(_migemo_tables han2zen.dat hira2kata.dat roma2hira.dat zen2han.dat)
list(TRANSFORM _migemo_tables PREPEND /usr/share/cmigemo/utf-8/ OUTPUT_VARIABLE _migemo_utf8)
list(TRANSFORM _migemo_tables PREPEND /usr/share/cmigemo/cp932/ OUTPUT_VARIABLE _migemo_cp932)
add_custom_command(TARGET SpellTest POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:SpellTest>/Dicts
            $<TARGET_FILE_DIR:SpellTest>/dict/utf-8 $<TARGET_FILE_DIR:SpellTest>/migemo-cp932
    COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/hunspell/en_US.aff /usr/share/hunspell/en_US.dic
            $<TARGET_FILE_DIR:SpellTest>/Dicts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_migemo_utf8} /usr/share/cmigemo/utf-8/migemo-dict
            $<TARGET_FILE_DIR:SpellTest>/dict/utf-8
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_migemo_cp932} $<TARGET_FILE_DIR:SpellTest>/migemo-cp932
    VERBATIM)
if(VESK_WINDOWS)
  add_custom_command(TARGET SpellTest POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VESK_DEPS_DIR}/windows/libhunspell.dll
              ${VESK_DEPS_DIR}/windows/migemo.dll $<TARGET_FILE_DIR:SpellTest>
      VERBATIM)
endif()

vesk_add_test(GrepThreadTest LABEL engine-language
    SOURCES GrepThreadTest.cpp GrepResultsTest.cpp GrepPrefilterTest.cpp $<TARGET_OBJECTS:vesk_test_folder>
    LIBS engine_language)
vesk_copy_regex_libraries(GrepThreadTest)
