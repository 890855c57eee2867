#pragma once
// The progress bar shown while an Access file of many rows is converted.

// Rows from which a conversion shows its progress bar.
constexpr long long Access_Progress_Bar_Rows = 2000;

// Makes every later conversion of an Access file report to a progress bar.
void Install_Access_Progress_Bar();
