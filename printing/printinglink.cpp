/*
 * Holds the one connection source shared by its callers; it starts empty.
 */
#include "printing/printinglink.h"

namespace tw::printing {

ConnectionSource &accountSetConnection()
{
    static ConnectionSource source;
    return source;
}

} // namespace tw::printing
