// The names of control characters.
#include "ControlCharNames.h"

// Turns a control code into its bracketed short name by direct lookup in two tables of 33 entries,
// whose last entries are the space and the no-break space.
const char16_t* const ControlCharNamesC0[33] = {
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US",  u"SP"};

const char16_t* const ControlCharNamesC1[33] = {
    u"PAD", u"HOP", u"BPH", u"NBH", u"IND", u"NEL", u"SSA", u"ESA",  u"HTS", u"HTJ", u"VTS",
    u"PLD", u"PLU", u"RI",  u"SS2", u"SS3", u"DCS", u"PU1", u"PU2",  u"STS", u"CCH", u"MW",
    u"SPA", u"EPA", u"SOS", u"SGCI", u"SCI", u"CSI", u"ST", u"OSC", u"PM",  u"APC", u"NBSP"};

String ControlCharName(char16_t code)
{
    const char16_t* name = u"";
    // The code is its own index here: 0x1B gives "[ESC]". The second table starts at 0x80, so 0x9B
    // becomes index 0x1B, "[CSI]".
    if (code <= 0x20)
        name = ControlCharNamesC0[code];
    else if (code >= 0x80 && code <= 0xA0)
        name = ControlCharNamesC1[code - 0x80];
    return String(u"[").append(name).append(u"]");
}
