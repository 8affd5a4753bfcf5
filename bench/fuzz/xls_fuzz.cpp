// libFuzzer entry point of the workbook reader: each input is the bytes of
// a file handed to xls::readWorkbookData, which must refuse or read it
// without a crash or a sanitizer report.
#include "platform/xls/workbook.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)tw::xls::readWorkbookData(bytes);
    return 0;
}
