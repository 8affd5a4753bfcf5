// libFuzzer entry point of the workbook reader, which must read or refuse
// any input without a crash, a sanitizer report or memory out of bounds.
// The first byte chooses what the rest is: odd, the bytes of a whole file;
// even, a workbook stream that is put into a sound compound file first (so
// that mutations reach the records instead of the container).
#include "platform/xls/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    (void)tw::xls::readWorkbookData((data[0] & 1) ? rest : tw::xls::compoundFileBytes(rest));
    return 0;
}
