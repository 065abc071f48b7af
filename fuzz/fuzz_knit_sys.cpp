// A knit.sys file: its usable records taken apart, made current and written back.
#include "support.h"

#include "knit/knit_tension.h"

#include <cmath>
#include <cstdlib>

// Takes a tension file through a round trip: the bytes are saved, read as records, parsed one by
// one, checked as the current gauge, formatted again and written back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzFolder() + "knit.sys";
    if (!WriteFuzzFile(path, data, size)) return 0;
    std::vector<std::string> records;
    ReadKnitSysFile(path, &records);
    for (const std::string& record : records) {
        TensionFields fields;
        // ReadKnitSysFile must hand over only records that parse, so a refusal here is a failure.
        if (!ParseTensionRecord(record, &fields)) std::abort();
        MakeTensionCurrent(fields);
        if (!std::isfinite(g_KnitGauge.stitchesPerInch) || g_KnitGauge.rowsPerInch <= 0)
            std::abort();
        std::string again;
        if (!FormatTensionRecord(fields.name, fields.stitches, fields.rows, fields.unit, &again))
            std::abort();
    }
    WriteKnitSysFile(path, records);
    return 0;
}
