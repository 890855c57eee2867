#pragma once
// Screen units of the form: 15 twips to a pixel.
#include <QtGlobal>

inline constexpr int Twips_Per_Pixel = 15;

// Twips to whole pixels (nearest).
inline int Px(int twips) { return qRound(double(twips) / Twips_Per_Pixel); }
inline int Px(double twips) { return qRound(twips / Twips_Per_Pixel); }
// Pixels to twips.
inline int Tw(int pixels) { return pixels * Twips_Per_Pixel; }
