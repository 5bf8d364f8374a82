// The descriptions reader from any text: never a crash, never more than the
// buffer held, and line ends only as CR LF (a cut at the buffer's end aside).
#include <string_view>

#include "FuzzSupport.h"
#include "main/Descriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(in), size);
    for (int n : {0, 1, 2, 9, 10, 53, 54}) {
        std::string d = DescriptionFromText(text, n);
        fuzz::Check(d.size() <= MaxDescriptionLength, "a description longer than the buffer");
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i] == '\r') fuzz::Check(i + 1 == d.size() || d[i + 1] == '\n', "a lone CR");
            if (d[i] == '\n') fuzz::Check(i > 0 && d[i - 1] == '\r', "a lone LF");
        }
    }
    return 0;
}
