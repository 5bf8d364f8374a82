// The EXIF reader on any bytes: never a read outside them; what it gives is a
// real date (or nothing) and an orientation of 0..8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "toolkit/core/Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read one byte past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    tk::TExifFacts f = tk::ReadExifFacts(bytes.data(), bytes.size());
    if (f.Orientation < 0 || f.Orientation > 8) std::abort();
    if (!f.DateTaken.empty() && f.DateTaken.size() != 19) std::abort();
    f = tk::ReadTiffExif(bytes.data(), bytes.size());
    if (f.Orientation < 0 || f.Orientation > 8) std::abort();
    return 0;
}
