#include "control_items.h"

namespace {

// Searches string lists: FindPrefix and FindExact share FindFrom, which tries each text at most
// once, and SortedInsertIndex scans from the top.
template <class Match> int FindFrom(const std::vector<QString>& texts, int start, Match match) {
    int n = int(texts.size());
    if (n == 0) return -1;
    // With 3 items and start 2, `first` is 3 and the modulo below wraps it to 0; item 2 itself is
    // tried last.
    int first = start < 0 || start >= n ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        if (match(texts[size_t(i)])) return i;
    }
    return -1;
}

} // namespace

int SortedInsertIndex(const std::vector<QString>& texts, const QString& text) {
    int at = 0;
    while (at < int(texts.size()) &&
           QString::compare(texts[size_t(at)], text, Qt::CaseInsensitive) <= 0)
        ++at;
    return at;
}

int FindPrefix(const std::vector<QString>& texts, int start, const QString& prefix) {
    return FindFrom(texts, start,
                    [&](const QString& t) { return t.startsWith(prefix, Qt::CaseInsensitive); });
}

int FindExact(const std::vector<QString>& texts, int start, const QString& text) {
    return FindFrom(texts, start, [&](const QString& t) {
        return QString::compare(t, text, Qt::CaseInsensitive) == 0;
    });
}
