// Whether a drive can be asked about its files without the system stopping the program to ask the user
// for a medium: the drive-readiness check in front of every existence test (FileExistsSafe).
#pragma once

// A backslash (a path without a drive letter, such as a UNC path) is always ready. A letter is ready
// when its drive reports a total size (a letter naming no drive, or a removable or CD drive without a
// medium, reports none) and, for a network or CD drive, when a search of its root finds an entry. The
// system's critical-error box is off while the drive is asked. Always true where there are no drive
// letters.
bool IsDriveReady(char16_t drive);

// While one lives, IsDriveReady asks the system about each drive letter once and answers from that
// after: a pass over thousands of paths (the history file's pruning) asked it for every path, and each
// answer costs the system a volume query. The thread that made it only; one made while another lives
// shares its answers, which hold until the outermost ends.
class TDriveReadyMemo {
public:
    TDriveReadyMemo() noexcept;
    ~TDriveReadyMemo();
    TDriveReadyMemo(const TDriveReadyMemo&) = delete;
    TDriveReadyMemo& operator=(const TDriveReadyMemo&) = delete;
};

#ifdef _WIN32
// What IsDriveReady asks the system about a drive, as seams: tests put a drive of their own in. root is
// "X:\", pattern "X:\*.*"; the drive type is a DRIVE_* value of GetDriveTypeW.
struct TDriveQueries {
    bool (*ReportsSize)(const wchar_t* root);
    unsigned (*DriveType)(const wchar_t* root);
    bool (*ListsAnEntry)(const wchar_t* pattern);
};
extern TDriveQueries DriveQueries;

// Fails critical errors (no "insert a disk" or "drive not ready" box) for the life of the object, and
// gives the process its earlier error mode back at its end.
class TNoCriticalErrorBoxes {
public:
    TNoCriticalErrorBoxes() noexcept;
    ~TNoCriticalErrorBoxes();
    TNoCriticalErrorBoxes(const TNoCriticalErrorBoxes&) = delete;
    TNoCriticalErrorBoxes& operator=(const TNoCriticalErrorBoxes&) = delete;

private:
    unsigned FOld;
};
#endif
