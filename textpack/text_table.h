// The UI text table of the language module, generated from texts.txt.
#pragma once

constexpr int kTextTableSize = 1525;
extern const char* const kTextTable[kTextTableSize];
