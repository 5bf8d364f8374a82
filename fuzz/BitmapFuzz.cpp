// The bitmap reader from any bytes: a refusal or a picture, never a crash. A
// picture saved and read again has the same size and pixels, and saves the same.
#include "FuzzSupport.h"
#include "toolkit/core/Errors.h"
#include "toolkit/ui/Bitmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    tk::Bitmap b;
    try {
        b.LoadFromBytes(fuzz::Bytes(in, size), "fuzz.bmp");
    } catch (const tk::EInOutError&) {
        fuzz::Check(b.Empty(), "a refused file changed the bitmap");
        return 0;
    }
    const std::vector<uint8_t> saved = b.SaveToBytes();
    tk::Bitmap again;
    again.LoadFromBytes(saved, "again.bmp"); // an error here is a finding too
    fuzz::Check(again.Width() == b.Width() && again.Height() == b.Height(), "the size changed");
    fuzz::Check(again.PixelFormat() == (b.PixelFormat() == tk::pf32bit ? tk::pf24bit : b.PixelFormat()),
                "the depth changed");
    fuzz::Check(again.Image() == b.Image(), "the pixels changed");
    fuzz::Check(again.SaveToBytes() == saved, "save, load, save is not stable");
    return 0;
}
