/*
 * Hands out the version text the build defines as TW_VERSION.
 */
#include "platform/version.h"

namespace tw {
const char *programVersion() { return TW_VERSION; }
} // namespace tw
