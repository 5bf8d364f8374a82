#pragma once
// The small files of the installation: descriptions with the About section, the
// arrow sound, the help file and the splash picture.
#include <cstdint>
#include <string>
#include <vector>

#include "Photo.h"

namespace mk {

// zelta.txt: the About section first, then a marker line "No:n" for every
// photograph in ascending order, each followed by its title and text. CR LF.
// The descriptions file: the About section, then the descriptions of the
// generated photographs, or `own` ("No:n" blocks) when the photographs are the
// installer's own pictures.
std::string DescriptionsText(const std::string& own = {});
// zelta.wav: a short, soft page-turn (PCM, 16 bits, mono, 22050 Hz).
std::vector<uint8_t> PageTurnWav();
// zelta.hlp: the help file (HTML, see the comment in Help.cpp for its layout).
std::string HelpHtml();
// LOGO.BMP: the splash picture, 333 x 106.
RgbImage SplashPicture();

} // namespace mk
