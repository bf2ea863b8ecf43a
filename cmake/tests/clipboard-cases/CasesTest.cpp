// Cases of a program whose clipboard cases are named in its registration; never compiled.
TEST_F(Clip, CopiesText) {}
TEST(Clip, Pastes) {}
TEST_F(Clip, Draws) {}
