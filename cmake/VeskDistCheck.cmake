# Checks the ready-to-run folder after its build: every file the program loads or opens at run time
# is there. Run as: cmake -DVESK_DIST_DIR=<dist/Vesk> -P VeskDistCheck.cmake
# A run started from a folder without one of them fails late and in the user's face (the preview
# cannot start without the browser loader, the romaji search without its dictionaries, ...), and so
# does a copy without the notices of the outside parts it carries (Licenses).
set(shipped
    Vesk.exe veskcfg.dll veskres.dll WebView2Loader.dll Plugins/Vistel.dll
    onig.dll onigmo.dll libhunspell.dll migemo.dll tidy.dll
    Dicts/en_US.aff Dicts/en_US.dic
    dict/utf-8/migemo-dict dict/cp932/migemo-dict
    Help.html Licenses/Vistel/PCRE2-LICENCE.txt
    Licenses/Oniguruma.txt Licenses/Onigmo.txt Licenses/Hunspell.txt Licenses/C-Migemo.txt
    Licenses/Migemo-dictionary.txt Licenses/HTML-Tidy.txt Licenses/nlohmann-json.txt
    Licenses/MinGW-w64-runtime.txt Licenses/English-word-list.txt Licenses/Adwaita-icons.txt
    Licenses/Versions.txt)
set(missing)
foreach(file IN LISTS shipped)
  if(NOT EXISTS "${VESK_DIST_DIR}/${file}")
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " text)
  message(FATAL_ERROR "The ready-to-run folder ${VESK_DIST_DIR} lacks: ${text}")
endif()
# The versions file names the source package each outside library was built from.
file(READ "${VESK_DIST_DIR}/Licenses/Versions.txt" versions)
foreach(library onig.dll onigmo.dll libhunspell.dll migemo.dll tidy.dll Vistel.dll)
  if(NOT versions MATCHES "${library} \\([^)]+\\)[ \t]+[a-z0-9.+-]+ [0-9][^ \n]*")
    message(FATAL_ERROR "${VESK_DIST_DIR}/Licenses/Versions.txt names no source for ${library}")
  endif()
endforeach()
