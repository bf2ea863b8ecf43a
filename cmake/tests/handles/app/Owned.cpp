// Handle-check fixture: handles owned by scope types, and names that only look like close calls (allowed).
// ::DeleteObject(brush) in a comment line is no call.
void Owned()
{
    const TKernelHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    TBrushHandle brush(::CreateSolidBrush(0));
    brush.Reset();
    MyFindClose(nullptr);
    interop->ReleaseDC(nullptr); // an object's member
}
