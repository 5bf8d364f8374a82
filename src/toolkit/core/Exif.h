#pragma once
// What a picture file says about the photograph in its EXIF block: when it was
// taken and which way up the camera was held. The block is found in the first
// bytes of a JPEG (APP1 "Exif"), PNG (eXIf chunk) or WebP (EXIF chunk) file, or
// given as a bare TIFF block. Every offset is checked against the bytes given,
// and the walk through the directories is bounded, so any input is safe.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tk {

struct TExifFacts {
    // "YYYY:MM:DD HH:MM:SS" from DateTimeOriginal (else DateTimeDigitized); empty
    // when the file does not say or the value is not a real date.
    std::string DateTaken;
    // 1..8 as the file gives it; 0 when absent or out of range.
    int Orientation = 0;
};

// How many leading bytes of a file are enough to find its EXIF block (a JPEG's
// segment holds at most 64 KB and comes first, after little else).
constexpr size_t ExifHeadBytes = 128 * 1024;

TExifFacts ReadExifFacts(const uint8_t* data, size_t size);
TExifFacts ReadTiffExif(const uint8_t* tiff, size_t size);

} // namespace tk
