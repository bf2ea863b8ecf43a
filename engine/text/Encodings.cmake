# The file encodings: detection, the Japanese codecs, the file reader, the loader and the saver.
target_sources(engine_text PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FileEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EncodingDetection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JapaneseCodecs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFileReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utf8Units.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadTextFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaveTextFile.cpp
)
