/*
 * Keeps a list of font names as a compile-time array, which callers can walk with a range loop and
 * measure with std::size.
 */
#pragma once
// Every PostScript font name that the panels, the drawing kit and the designer ask for.
namespace zul::gfx::test {

// Being inline, the array is one object shared by all sources that include the header. Names are
// handed to fontNamed exactly as written, so the spelling matters: PostScript names have no
// spaces, and a style, where there is one, follows a hyphen. A name that is not found yields the
// caller's fallback font, not an error. The order is the order of the rows on the contact sheet,
// which fits its row height to the length: adding a name moves the rows closer together and needs
// no other change there.
inline constexpr const char* kFontNames[] = {"Futura-Medium",
                                             "Futura-Bold",
                                             "AvenirNext-UltraLight",
                                             "AvenirNext-Regular",
                                             "AvenirNext-Medium",
                                             "AvenirNext-DemiBold",
                                             "AvenirNext-Bold",
                                             "AvenirNext-Heavy",
                                             "AvenirNextCondensed-Medium",
                                             "AvenirNextCondensed-DemiBold",
                                             "AvenirNextCondensed-Bold",
                                             "HelveticaNeue-Medium",
                                             "HelveticaNeue-Bold",
                                             "HelveticaNeue-CondensedBold",
                                             "HelveticaNeue-CondensedBlack",
                                             "Menlo-Regular",
                                             "Menlo-Bold",
                                             "Didot",
                                             "Didot-Bold",
                                             "GillSans-SemiBold",
                                             "Optima-Bold",
                                             "Optima-ExtraBlack",
                                             "Papyrus",
                                             "Impact",
                                             "Rockwell-Bold",
                                             "AmericanTypewriter-Bold",
                                             "Copperplate-Bold",
                                             "Baskerville-BoldItalic",
                                             "SnellRoundhand-Black",
                                             "Zapfino",
                                             "MarkerFelt-Wide",
                                             "Chalkduster"};

}  // namespace zul::gfx::test
