// Who may read a file the program writes (ReplaceFileContents), apart from the file functions so that
// the headers of its writers need no more.
#pragma once

enum class TFileReaders {
    AsBefore,  // as the old file: a file that was there keeps its permissions; a new one gets the folder's
    OwnerOnly, // the user the program runs as, and nobody else (the program's own files)
};
