/*
 * Holds the current knitting tension and converts tensions between the 90-character text record,
 * its separate fields and the per-inch gauge in g_KnitGauge. Reading knit.sys passes each record
 * through ParseTensionRecord, so only usable ones reach the caller's list. MakeTensionCurrent
 * checks nothing itself and relies on fields that have passed that test. Built-in tensions live in
 * a constant table and are left out when the file is written.
 */
#include "knit/knit_tension.h"

#include "shell/user_settings.h"

#include "platform/files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Starts equal to the third built-in tension, list index 2. The rest of the name field is zero
// bytes here, not blanks, so nameLength is 7 rather than 30.
KnitTension g_KnitGauge = {{'7', ' ', 'G', 'a', 'u', 'g', 'e'}, 7, 0, 8.0, 11.43};
const TensionFields g_BuiltInTensions[3] = {{"3 Gauge", 4.0, 6.15, kTensionUnitInch},
                                            {"5 Gauge", 6.15, 9.41, kTensionUnitInch},
                                            {"7 Gauge", 8.0, 11.43, kTensionUnitInch}};
int32_t g_KnitGaugeUnit = 0;
int32_t g_KnitGaugeCmStitches = 0;
int32_t g_KnitGaugeCmRows = 0;
int32_t g_TensionListIndex = 2;

namespace {

constexpr int32_t kCountWidth = 20;
constexpr double kCmPerInch = 2.54;
const char kVersion2[] = "2.00";
const char kVersion1[] = "1.00";

std::string Padded(const std::string& name) {
    std::string s = name.substr(0, kTensionNameLength);
    s.resize(kTensionNameLength, ' ');
    return s;
}

// The field's text read as a decimal number; no digits count as 0.
double FieldNumber(const std::string& record, int32_t at) {
    // Cutting the field out first keeps strtod from running on into the next one when a number
    // fills all 20 characters.
    std::string field = record.substr(size_t(at), kCountWidth);
    return std::strtod(field.c_str(), nullptr);
}

int IsUsableUnit(int32_t unit) {
    return unit == kTensionUnitInch || (unit >= 1 && unit <= kMaxTensionCm);
}

void AddUsable(const std::string& record, std::vector<std::string>* records) {
    TensionFields fields;
    if (ParseTensionRecord(record, &fields)) records->push_back(record);
}

} // namespace

int IsUsableTensionCount(double value) {
    // The cm gauge keeps whole counts as int32.
    if (!std::isfinite(value) || value <= 0.0 || value > double(INT32_MAX)) return 0;
    char text[400];
    return std::snprintf(text, sizeof text, "%-20.4f", value) == kCountWidth;
}

int FormatTensionRecord(const std::string& name, double stitches, double rows, int32_t unit,
                        std::string* record) {
    if (name.size() > size_t(kTensionNameLength)) return 0;
    char text[1024];
    int n = std::snprintf(text, sizeof text, "%-30s%-20.4f%-20.4f%-20d", name.c_str(), stitches,
                          rows, unit);
    // The widths pad but never cut, so one field that is too long makes the total exceed 90.
    if (n != kTensionRecordLength) return 0;
    record->assign(text, size_t(n));
    return 1;
}

int ParseTensionRecord(const std::string& record, TensionFields* fields) {
    if (record.size() != size_t(kTensionRecordLength)) return 0;
    // The number parsing and the name comparison work on C strings and would stop at a zero byte.
    if (record.find('\0') != std::string::npos) return 0;
    double stitches = FieldNumber(record, 30), rows = FieldNumber(record, 50);
    double unit = FieldNumber(record, 70);
    if (!IsUsableTensionCount(stitches) || !IsUsableTensionCount(rows)) return 0;
    // Tested as a double so that NaN, fractions and huge values are rejected before the cast; 11
    // passes here and fails in IsUsableUnit.
    if (unit != std::floor(unit) || unit < 1.0 || unit > kTensionUnitInch) return 0;
    if (!IsUsableUnit(int32_t(unit))) return 0;
    *fields = {record.substr(0, kTensionNameLength), stitches, rows, int32_t(unit)};
    return 1;
}

int TensionNamesEqual(const std::string& a, const std::string& b) {
    return strcasecmp(Padded(a).c_str(), Padded(b).c_str()) == 0;
}

int IsBuiltInTension(const std::string& name) {
    for (const TensionFields& t : g_BuiltInTensions)
        if (TensionNamesEqual(name, t.name)) return 1;
    return 0;
}

std::string KnitSysPath() {
    return UserFolderPath(g_UserName) + "knit.sys";
}

int ReadKnitSysFile(const std::string& path, std::vector<std::string>* records) {
    FILE* file = OpenRegularFileForReading(path.c_str());
    if (!file) return 0;
    char version[kKnitSysVersionLength + 1] = {};
    size_t got = std::fread(version, 1, kKnitSysVersionLength, file);
    int v2 = got == size_t(kKnitSysVersionLength) && std::strcmp(version, kVersion2) == 0;
    int v1 = got == size_t(kKnitSysVersionLength) && std::strcmp(version, kVersion1) == 0;
    size_t length = v2 ? kTensionRecordLength : kTensionOldRecordLength;
    char buffer[kTensionRecordLength];
    while ((v1 || v2) && std::fread(buffer, 1, length, file) == length) {
        std::string record(buffer, length);
        // Adds the unit field that version 1.00 lacks, bringing 70 characters to the 90 the parser
        // requires.
        if (v1) record += "12                  ";
        AddUsable(record, records);
    }
    std::fclose(file);
    return 1;
}

// Each record must be exactly 90 characters, because the reader steps by that length and one of
// another size would shift all that follow.
int WriteKnitSysFile(const std::string& path, const std::vector<std::string>& records) {
    std::string bytes(kVersion2);
    bytes.resize(kKnitSysVersionLength, '\0');
    for (const std::string& record : records)
        if (!IsBuiltInTension(record.substr(0, kTensionNameLength))) bytes += record;
    return ReplaceFileContents(path, bytes);
}

void MakeTensionCurrent(const TensionFields& t) {
    double stitches = t.stitches, rows = t.rows;
    g_KnitGaugeUnit = t.unit == kTensionUnitInch ? 0 : t.unit;
    if (g_KnitGaugeUnit) {
        // Taken before the conversion below overwrites the locals. The cast drops fractions, while
        // the per-inch value keeps them: 28.5 stitches per 10 cm stores 28 here and gives 28.5 /
        // 10 * 2.54 = 7.239 per inch.
        g_KnitGaugeCmStitches = int32_t(stitches);
        g_KnitGaugeCmRows = int32_t(rows);
        stitches = stitches / g_KnitGaugeUnit * kCmPerInch;
        rows = rows / g_KnitGaugeUnit * kCmPerInch;
    }
    std::string name = Padded(t.name);
    std::memcpy(g_KnitGauge.name, name.data(), kTensionNameLength);
    g_KnitGauge.nameLength = kTensionNameLength;
    g_KnitGauge.stitchesPerInch = stitches;
    g_KnitGauge.rowsPerInch = rows;
}
