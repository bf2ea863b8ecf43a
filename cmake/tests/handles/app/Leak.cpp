// Handle-check fixture: a handle closed by hand (refused).
void Leak(HANDLE event)
{
    ::CloseHandle(event);
}
