// libFuzzer entry point of the Jet reader: each input is the bytes of a
// file, read in this process the way the reader's child process reads one
// (the tables, then every row of each), which must refuse or read it
// without a crash or a sanitizer report.
#include "platform/jet/jet_pages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    std::unique_ptr<tw::jet::pages::Reader> reader = tw::jet::pages::Reader::openBytes(bytes, &error);
    if (!reader)
        return 0;
    std::vector<tw::jet::Table> tables;
    if (!reader->readTables(&tables, &error))
        return 0;
    for (const tw::jet::Table &t : tables) {
        qint64 values = 0;
        reader->readRows(
            t.name,
            [&](tw::jet::Row &&row) {
                values += row.size();
                return values < 1000000;
            },
            &error);
    }
    return 0;
}
