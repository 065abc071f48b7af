// UI texts with numbers or names put in: each "%d" or "%s" of the text, in order, takes the
// next value given; the text itself is never used as a printf format.
#pragma once

#include <initializer_list>
#include <string>

// A placeholder without a value left is dropped; "%%" is one '%'; any other '%' stays.
std::string FormatUiText(int number, std::initializer_list<std::string> values);
