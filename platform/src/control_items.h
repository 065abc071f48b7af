// Internal: string lists shared by list boxes and combo boxes.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

constexpr int kItemDataRole = Qt::UserRole + 1;

// Where a string goes in a list sorted without regard to letter case: after its equals.
int SortedInsertIndex(const std::vector<QString>& texts, const QString& text);
// The first item after `start` (-1: from the top), wrapping round, that begins with
// `prefix` (FindPrefix) or equals `text` (FindExact), letter case ignored; -1 if none.
int FindPrefix(const std::vector<QString>& texts, int start, const QString& prefix);
int FindExact(const std::vector<QString>& texts, int start, const QString& text);
