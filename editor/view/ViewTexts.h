// Texts that the editor control shows to the user.
#pragma once

// The question before a link that is not a web address goes to the shell; %s is the link.
inline constexpr const char16_t* OpenLinkQuestion =
    u"次のリンクはプログラムを起動したりファイルを開いたりする可能性があります。開きますか?\n\n%s";
