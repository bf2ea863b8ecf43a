// Handle-check fixture: a function of our own named like a system call, allowed by name for this file
// (not refused), beside a handle closed by hand in the same file (refused).
void EndListing(TSearchRec& rec, HANDLE file)
{
    FindClose(rec);
    ::CloseHandle(file);
}
