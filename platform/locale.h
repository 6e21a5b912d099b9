// The system locale's name as the C library sees it: "ru_RU", "en_US", ...
#pragma once

#include <QString>

// From LC_ALL, LC_MESSAGES or LANG (the first that is set and not empty), cut at the
// first "." or "@"; "C" when none is set.
QString systemLocaleName();
