# The per-selection runner, caret movement, multi-cursor, word and line commands.
list(APPEND EDITOR_INPUT_CORE_SOURCES CaretPositions.cpp)
list(APPEND EDITOR_INPUT_SOURCES NotePad.Commands.cpp NotePad.Commands.Move.cpp NotePad.Commands.Lines.cpp)
