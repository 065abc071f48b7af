// Tensions: the machine gauge that gives knitted stitches their real proportions, the three
// built-in ones, and the user's own kept in knit.sys as fixed-width text records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kTensionNameLength = 30;
constexpr int32_t kTensionRecordLength = 90;
constexpr int32_t kTensionOldRecordLength = 70;
constexpr int32_t kKnitSysVersionLength = 10;
// The unit field's value for a tension counted per inch.
constexpr int32_t kTensionUnitInch = 12;
constexpr int32_t kMaxTensionCm = 10;

struct KnitTension {
    // Blank-padded from the tension list, with no terminator inside the field: nameLength says
    // how much of it is the name.
    char name[kTensionNameLength];
    int32_t nameLength;
    int32_t reverseJersey; // the stitch index painting writes: 0 jersey, 1 reverse jersey
    double stitchesPerInch;
    double rowsPerInch;
};

// A tension record taken apart: the name as stored (30 characters), counts per unit.
struct TensionFields {
    std::string name;
    double stitches;
    double rows;
    int32_t unit; // kTensionUnitInch or 1..kMaxTensionCm
};

extern KnitTension g_KnitGauge;
extern const TensionFields g_BuiltInTensions[3];
// The current tension's unit (0 per inch, N per N cm) and, per N cm, its whole counts.
extern int32_t g_KnitGaugeUnit;
extern int32_t g_KnitGaugeCmStitches;
extern int32_t g_KnitGaugeCmRows;
// The list position Change Tension selects when it opens.
extern int32_t g_TensionListIndex;

// "%-30s%-20.4f%-20.4f%-20d" into exactly 90 characters; 0 when a field would overflow its
// width (a name past 30 characters, a number of more than 20).
int FormatTensionRecord(const std::string& name, double stitches, double rows, int32_t unit,
                        std::string* record);
// 1 for a usable record: 90 characters without a zero byte, both counts finite, above 0 and
// within their fields, the unit 12 or 1 to 10. Nothing else may ever divide by them.
int ParseTensionRecord(const std::string& record, TensionFields* fields);
// A count as a tension may hold it: finite, above 0 and "%-20.4f" within 20 characters.
int IsUsableTensionCount(double value);
// The name padded with blanks to 30 characters equals a built-in one, ignoring letter case.
int IsBuiltInTension(const std::string& name);
// 1 when the first 30 characters of both, blank-padded, are equal ignoring letter case.
int TensionNamesEqual(const std::string& a, const std::string& b);

// "Users/<user>/knit.sys" of the current user.
std::string KnitSysPath();
// Appends the usable records of the file (version "2.00", or "1.00" given unit 12); a file of
// another version, a trailing partial record and unusable records add nothing. 0 when the
// file cannot be read.
int ReadKnitSysFile(const std::string& path, std::vector<std::string>* records);
// Rewrites the file as version "2.00" with the records that are not built in, through a
// temporary file renamed over it. 0 when the new file is not in place.
int WriteKnitSysFile(const std::string& path, const std::vector<std::string>& records);

// Makes a usable record the current tension: per N cm the whole counts are kept and the
// counts converted to per inch; the reverse-jersey flag stays.
void MakeTensionCurrent(const TensionFields& fields);
