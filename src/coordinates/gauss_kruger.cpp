/*
 * Turns plane coordinates into degrees and keeps a repeated zone message from coming back at each
 * pass. GK_To_LonLat takes the zone number off Y, gets the footpoint latitude from X by a power
 * series, then corrects the latitude with even powers of y and finds the longitude offset from odd
 * ones. A Y outside the zones goes as text to the caller's sink, which can be that of
 * GK_Zone_Error_Once; it compares texts between two passes, so Begin has to open each pass.
 */
#include "coordinates/gauss_kruger.h"

#include <cmath>

#include "common/numbers.h"
#include "platform/msgbox.h"

namespace {

// Krasovsky ellipsoid and the constants the registration system has always
// used; the shortened π is kept so that stored bounds stay comparable.
constexpr double A = 6378245.0;
constexpr double E2 = 0.00669342162296594;
// Tied to E2 as E2 / (1 - E2); MERIDIAN_DIVISOR likewise is A * (1 - E2) rounded to three
// decimals, so the four must change together.
constexpr double EP2 = 0.00673852541468348;
constexpr double RHO = 206264.806247096;
constexpr double PI_SHORT = 3.141592653;
constexpr double MERIDIAN_DIVISOR = 6335552.717;

struct Term {
    int power;
    double coefficient;
};

// Footpoint latitude series, in the order the terms are added.
constexpr Term FOOTPOINT_TERMS[] = {
    {3, -0.0033467108148},      {5, 0.00068614287218},      {7, -0.000073761003681},   {9, 0.00000615383114},
    {11, -0.00000055763469681}, {15, -0.00000000581279726}, {17, 0.00000000060042761}, {19, -0.00000000006321107},
    {21, 0.00000000000675505},  {23, -0.00000000000072833}, {13, 0.00000005654530509},
};

}  // namespace

QString GK_Zone_Error_Text(double X, double Y)
{
    return QStringLiteral("错误坐标系统:") + Num_Text(X) + QLatin1Char('|') + Num_Text(Y);
}

void Show_GK_Zone_Error(const QString &message) { Msg_Box(message, vbOKOnly); }

bool GK_Y_In_Zone(double Y) { return Y > 11000000 && Y != 48000000; }

Lon_Lat GK_To_LonLat(double X, double Y, const GK_Error_Sink &onZoneError)
{
    // Degrees pass through with X as longitude and Y as latitude, although X is the northing of a
    // plane point.
    if (X < 360 && Y < 360)
        return {X, Y};

    double n = 0;
    double L0 = 0;
    double y = Y;
    if (!GK_Y_In_Zone(Y)) {
        if (onZoneError)
            onZoneError(GK_Zone_Error_Text(X, Y));
    } else if (Y > 48000000) {
        // Nine integer digits put the zone into the first three: 48500000 becomes 048500000.00, so
        // n = 48, L0 = 73.5 and y = 0.
        n = double(Round_Even(Val(Format_Number(Y, QStringLiteral("000000000.00")).left(3))));
        L0 = 1.5 * (n + 1);
        y = Y - n * 1000000 - 500000;
    } else if (Y >= 24000000 && Y < 48000000) {
        n = double(Round_Even(Val(Num_Text(Y).left(2))));
        L0 = 3 * n;
        y = Y - n * 1000000 - 500000;
    } else {
        // Y = 20500000 gives n = 20, L0 = 117 and y = 0; 39500000 in the 3° branch has the same
        // central meridian.
        n = double(Round_Even(Val(Num_Text(Y).left(2))));
        L0 = 6 * n - 3;
        y = Y - n * 1000000 - 500000;
    }

    const double beta = X / MERIDIAN_DIVISOR;
    double Bf = beta;
    for (const Term &term : FOOTPOINT_TERMS)
        Bf += term.coefficient * std::pow(beta, term.power);

    const double t = std::tan(Bf);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double cosB = std::cos(Bf);
    const double sinB = std::sin(Bf);
    const double eta2 = EP2 * cosB * cosB;  // η = √e'² · cos Bf
    const double W = std::sqrt(1 - E2 * sinB * sinB);
    const double M = A * (1 - E2) / (W * W * W);
    const double N = A / W;
    const double N3 = N * N * N;
    const double N5 = N3 * N * N;

    const double y2 = y * y;
    const double y3 = y2 * y;
    const double y4 = y2 * y2;
    const double y5 = y4 * y;
    const double y6 = y4 * y2;

    double latSec = Bf * 3600 * 180 / PI_SHORT;
    latSec -= RHO * t / (2 * M * N) * y2;
    latSec += RHO * t / (24 * M * N3) * (5 + 3 * t2 + eta2 - 9 * eta2 * t2) * y4;
    latSec -= RHO * t / (720 * M * N5) * (61 + 90 * t2 + 45 * t4) * y6;

    double dLonSec = RHO * y / (N * cosB);
    dLonSec -= RHO * (1 + 2 * t2 + eta2) / (6 * N3 * cosB) * y3;
    dLonSec += RHO * (5 + 28 * t2 + 24 * t4 + 6 * eta2 + 8 * eta2 * t2) / (120 * N5 * cosB) * y5;

    const double lonSec = L0 * 3600 + dLonSec;
    return {lonSec / 3600, latSec / 3600};
}

GK_Zone_Error_Once::GK_Zone_Error_Once(GK_Error_Sink show) : show_(std::move(show)) {}

void GK_Zone_Error_Once::Begin()
{
    met_ = std::move(meeting_);
    meeting_.clear();
    shown_ = false;
}

GK_Error_Sink GK_Zone_Error_Once::Sink()
{
    // The sink keeps a pointer to this object and must not outlive it.
    return [this](const QString &message) { Report(message); };
}

void GK_Zone_Error_Once::Reset()
{
    met_.clear();
    meeting_.clear();
    shown_ = false;
}

void GK_Zone_Error_Once::Report(const QString &message)
{
    const bool known = met_.contains(message) || meeting_.contains(message);
    // Noted even when no box follows: a second new message held back in this pass counts as known
    // in the next. Noting it before show_ also keeps a pass started while the box is open from
    // showing it again.
    meeting_.insert(message);
    if (known || shown_)
        return;
    shown_ = true;
    if (show_)
        show_(message);
}
