#pragma once
// Gauss-Krüger plane coordinates (Krasovsky ellipsoid, 6°, 3° and 1.5°
// zones told apart by the size of Y) to longitude and latitude.
#include <QSet>
#include <QString>

#include <functional>

struct Lon_Lat {
    double lon = 0;
    double lat = 0;
};

// Receives the message for a point that lies in no projection zone.
using GK_Error_Sink = std::function<void(const QString &message)>;

// Whether a Y (easting with the zone number in front) lies in a projection
// zone: 6° zones above 11,000,000 and below 24,000,000, 3° zones from
// 24,000,000 to below 48,000,000, 1.5° zones above 48,000,000. The check of
// the grids refuses a plane point whose Y lies in none.
bool GK_Y_In_Zone(double Y);

// X is the northing, Y the easting with the zone number in front (metres).
// Both below 360: the point is already in degrees and comes back unchanged.
// A Y in no zone reports "错误坐标系统:X|Y" to onZoneError (nothing when it
// is empty) and the conversion still runs without the zone reduction; the
// result is then no valid position.
Lon_Lat GK_To_LonLat(double X, double Y, const GK_Error_Sink &onZoneError = {});

// The message for a point in no zone: "错误坐标系统:" X "|" Y.
QString GK_Zone_Error_Text(double X, double Y);

// Shows the zone message in a box with an OK button and the application's title.
void Show_GK_Zone_Error(const QString &message);

// Shows the zone message once for each point in no zone. The sketch is
// redrawn after every committed cell; without this a point in no zone would
// bring the box back at each redraw, while the user goes on typing other
// cells (the keys meant for them then go to the box). The caller starts each
// pass over the grids with Begin and hands Sink() to GK_To_LonLat. A point
// is reported when it is met in a pass and was not met in the pass before
// (at most one box a pass): a point left in the grids is not reported again,
// one taken out and entered again is.
class GK_Zone_Error_Once {
public:
    explicit GK_Zone_Error_Once(GK_Error_Sink show = Show_GK_Zone_Error);
    void Begin();
    GK_Error_Sink Sink();
    // Forgets what was complained about (the next message shows again).
    void Reset();

private:
    void Report(const QString &message);

    GK_Error_Sink show_;
    QSet<QString> met_;      // messages of the pass before
    QSet<QString> meeting_;  // messages of this pass
    bool shown_ = false;     // a box was shown in this pass
};
