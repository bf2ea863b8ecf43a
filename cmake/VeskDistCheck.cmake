# Checks the ready-to-run folder after its build: every file the program loads or opens at run time
# is there. Run as: cmake -DVESK_DIST_DIR=<dist/Vesk> -P VeskDistCheck.cmake
# A run started from a folder without one of them fails late and in the user's face (the preview
# cannot start without the browser loader, the romaji search without its dictionaries, ...).
set(shipped
    Vesk.exe veskcfg.dll veskres.dll WebView2Loader.dll Plugins/Vistel.dll
    onig.dll onigmo.dll libhunspell.dll migemo.dll tidy.dll
    Dicts/en_US.aff Dicts/en_US.dic
    dict/utf-8/migemo-dict dict/cp932/migemo-dict
    Help.html Licenses/Vistel/PCRE2-LICENCE.txt)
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
