#pragma once
// Screen units of the form: 15 twips to a pixel.
#include <QRect>
#include <QtGlobal>

inline constexpr int Twips_Per_Pixel = 15;

// Twips to whole pixels (nearest).
inline int Px(int twips) { return qRound(double(twips) / Twips_Per_Pixel); }
inline int Px(double twips) { return qRound(twips / Twips_Per_Pixel); }
// Pixels to twips.
inline int Tw(int pixels) { return pixels * Twips_Per_Pixel; }

// A rectangle given in twips, in pixels: each of its four numbers apart.
inline QRect Twips_Rect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
