// Windows' own words for an error code, made fit to print. Free of Windows,
// so the host build tests it.
#pragma once

#include <string>

namespace probe {

// A message as FormatMessageW returns it with FORMAT_MESSAGE_IGNORE_INSERTS
// (the probe never lets Windows read inserts it was not given): each insert
// %1 to %99, with or without a !printf format!, becomes `insert`, or is
// dropped with the space before it when `insert` is empty; %% is a percent
// sign, %n a line break, %0 the end, and the result is one line without
// trailing blanks. "Bad EXE format for %1." reads "Bad EXE format for
// sysfacts.dll." or "Bad EXE format for.".
std::u16string fillInserts(const std::u16string& message, const std::u16string& insert);

}  // namespace probe
