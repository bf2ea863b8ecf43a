// Handle-check fixture: a menu destroyed by hand in the second folder (refused).
void Menu(HMENU menu) { DestroyMenu(menu); }
