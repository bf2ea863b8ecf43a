// The window's key rules: single-key matching for the output bar, the arrows of vertical writing and
// the keys Alt hands to the editor.
#include "app/window/KeyRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds key codes to three stateless rules and compares the answers with tables or a plain range.
// A shortcut is a 16-bit value, with the modifier bits above the key code. A secondary shortcut is
// 32 bits wide, so that it can also hold a chord's prefix.
constexpr uint16_t Ctrl = 0x4000, Shift = 0x2000;
// The prefix fills the high half: Ctrl+K then A is 0x404B0041. A single key leaves that half zero,
// which is how the two kinds differ.
constexpr uint32_t Chord(uint16_t prefix, uint16_t key) { return (uint32_t{prefix} << 16) | key; }

TEST(KeyRulesTest, ASingleKeyIsTheOwnKeyWithoutPrefixOrASecondaryWithout)
{
    // A chord must match on neither of its halves. In the last row the pressed value 0 equals the
    // unset shortcut 0 and must still be refused.
    const struct {
        const char* Name;
        uint16_t ChordShortCut, ShortCut;
        std::vector<uint32_t> Secondary;
        uint16_t Value;
        bool Answers;
    } cases[] = {
        {"own key", 0, Ctrl | 'S', {}, Ctrl | 'S', true},
        {"other key", 0, Ctrl | 'S', {}, Ctrl | 'A', false},
        {"own key is a chord's second key", Ctrl | 'K', 'M', {}, 'M', false},
        {"chord prefix is no single key", Ctrl | 'K', 'M', {}, Ctrl | 'K', false},
        {"single secondary", 0, 0, {Ctrl | 'W'}, Ctrl | 'W', true},
        {"secondary chord's second key", 0, Shift | Ctrl | 'U', {Chord(Ctrl | 'K', Ctrl | 'U')}, Ctrl | 'U', false},
        {"secondary chord's prefix", 0, 0, {Chord(Ctrl | 'K', Ctrl | 'U')}, Ctrl | 'K', false},
        {"second of two secondaries", 0, 0, {Chord(Ctrl | 'K', 'A'), 0x75}, 0x75, true},
        {"no key at all", 0, 0, {}, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswersSingleKey(c.ChordShortCut, c.ShortCut, c.Secondary, c.Value), c.Answers) << c.Name;
}

TEST(KeyRulesTest, VerticalWritingTurnsEachArrowAQuarterOn)
{
    // Left (0x25) is checked as Down (0x28), and the other arrows each as the code one lower. 0x24
    // lies just below the arrows and must pass unchanged.
    const struct {
        uint16_t Pressed, Checked;
    } cases[] = {{0x25, 0x28}, {0x26, 0x25}, {0x27, 0x26}, {0x28, 0x27}, {0x24, 0x24}, {'A', 'A'}, {0x21, 0x21}};
    for (const auto& c : cases)
        EXPECT_EQ(VerticalArrowKey(c.Pressed), c.Checked) << c.Pressed;
    // Four turns bring every arrow back.
    for (uint16_t key = 0x25; key <= 0x28; ++key)
        EXPECT_EQ(VerticalArrowKey(VerticalArrowKey(VerticalArrowKey(VerticalArrowKey(key)))), key);
}

TEST(KeyRulesTest, AltHandsOnlyTheCaretKeysToTheEditor)
{
    // Sweeping all 256 codes also covers the neighbours 0x20 and 0x29, which must be refused.
    for (uint16_t key = 0; key < 256; ++key)
        EXPECT_EQ(IsAltNavigationKey(key), key >= 0x21 && key <= 0x28) << key;
}

} // namespace
