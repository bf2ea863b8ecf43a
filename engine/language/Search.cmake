# The search, spelling and romaji engines and the find-in-files worker.
target_sources(engine_language PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzySearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzyFolding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DictionaryPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HunSpell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Migemo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GrepPrefilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GrepReadAhead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GrepThread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GrepResults.cpp
)
