/*
 * Holds the one settings object, built with defaults on first use.
 */
#include "toolkit/core/FormatSettings.h"

namespace tk {

FormatSettings& Formats() {
    static FormatSettings settings;
    return settings;
}

} // namespace tk
