// Handle-check fixture: a test may close what it opened by hand (allowed).
void LeakTest(HDC dc) { ::DeleteDC(dc); }
