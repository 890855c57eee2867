#pragma once
// What the user sees of the conversion of an Access file: the progress bar
// shown while a file of many rows is converted, and the question put when
// tables give fewer rows than their stored counts.

// Rows from which a conversion shows its progress bar.
constexpr long long Access_Progress_Bar_Rows = 2000;

// Makes every later conversion of an Access file report to a progress bar.
void Install_Access_Progress_Bar();

// Makes every later conversion ask the user, when tables of sound pages
// give fewer rows than counted, whether to keep the copy; the Access file
// stays untouched either way.
void Install_Access_Shortfall_Question();
