#pragma once
// A printer surface for layout tests: it prints nothing and records every
// call that changes it or draws, with its arguments and the state at the
// call. Its metrics are fixed: a character is FontSize x 10 twips wide
// (Chinese and other non-ASCII characters twice that) and a line
// FontSize x 20 twips high, whatever the font; 600 dots per inch.
// Besides the calls it keeps what lands on the paper: every printed line of
// text with its bounds and the box it was printed in (Set_Text_Cell), and
// every ruled line (Line, and the four edges of an unfilled Box).
// Painter() paints into a QPicture per page, which tests can replay.
#include <QLineF>
#include <QList>
#include <QPicture>
#include <QSet>

#include <memory>

#include "platform/printer_surface.h"

struct Printer_Call {
    QString op;         // "Print", "Print_Inline", "Line", "Box", "Fill_Box", "NewPage", "EndDoc",
                        // "KillDoc", "Painter", or the property set: "FontName", "FontSize", "FontBold",
                        // "FontItalic", "FontUnderline", "ForeColor", "FillColor", "DrawWidth",
                        // "CurrentX", "CurrentY", "PaperSize", "Orientation"
    QVariantList args;  // the call's arguments (texts, twips, colours, codes)
    // The surface's state when the call was made.
    double x = 0, y = 0;
    Font_Spec font;
    QColor color;
    int drawWidth = 1;
    int job = 0;   // 1 for the first print job, 2 for the next, ...; 0 outside a job
    int page = 0;  // page within the job, 0 outside a job
    // "Print(登记书) @ 1088,1560 宋体 12 bold" and the like, for failure messages.
    QString Describe() const;
};

// Where the job and page of a mark on the paper.
struct Paper_Place {
    int job = 0;   // 1 for the first print job, ...
    int page = 0;  // page within the job
    bool operator==(const Paper_Place &) const = default;
};

// One line of text on the paper.
struct Printed_Line {
    QString text;
    QRectF bounds;  // its top-left corner, printed width and line height
    QRectF cell;    // the box it was printed in; empty when it stands free
    Font_Spec font;
    Paper_Place place;
    // "登记书 [1088,1560 480x240] in [1088,1560 8946x292] job 1 page 1", for failure messages.
    QString Describe() const;
};

// A ruled line on the paper.
struct Ruled_Line {
    QLineF line;
    Paper_Place place;
};

class Recording_Surface : public Printer_Surface {
public:
    explicit Recording_Surface(const QString &deviceName = QStringLiteral("测试打印机"));
    ~Recording_Surface() override;

    const QList<Printer_Call> &Calls() const { return calls_; }
    // Only the calls of one kind, in order.
    QList<Printer_Call> Calls(const QString &op) const;
    // The texts printed (Print and Print_Inline), in order.
    QStringList Printed_Texts() const;
    // Every non-empty line of text that reached the paper, and every ruled
    // line, in order.
    const QList<Printed_Line> &Text_Lines() const { return textLines_; }
    const QList<Ruled_Line> &Rules() const { return rules_; }
    // Forgets the calls, texts and rules recorded so far.
    void Clear_Calls();

    int Jobs_Ended() const { return jobsEnded_; }
    int Jobs_Killed() const { return jobsKilled_; }
    // Pages of every ended job, in order (pages per job).
    QList<int> Job_Pages() const { return jobPages_; }
    // What was painted through Painter(): one picture per page of the
    // current or last job.
    const QList<QPicture> &Pictures() const { return pictures_; }

    // Test controls: paper codes and orientations the device refuses, and
    // whether the spooler can open it by name (Printer_Exists), and whether a
    // job can be started.
    void Refuse_Paper(int code) { refusedPaper_.insert(code); }
    void Refuse_Orientation(int code) { refusedOrientation_.insert(code); }
    void Set_Openable(bool on) { openable_ = on; }
    bool Openable() const { return openable_; }
    void Set_Job_Fails(bool on) { jobFails_ = on; }

    static constexpr double Resolution = 600;

protected:
    bool Begin_Job() override;
    void Begin_Next_Page() override;
    void End_Job() override;
    void Abort_Job() override;
    QPainter *Job_Painter() override;
    double Dots_Per_Inch() const override { return Resolution; }
    bool Accepts_Paper(int code) const override;
    bool Accepts_Orientation(int code) const override;
    double Measure_Line(const Font_Spec &font, const QString &line) const override;
    double Measure_Line_Height(const Font_Spec &font) const override;
    void Out_Text(QPointF topLeft, const QString &line) override;
    void Out_Line(QPointF from, QPointF to, const QColor &color) override;
    void Out_Rect(const QRectF &rect, const QColor &color, bool filled) override;
    void Note(const QString &op, const QVariantList &args) override;

private:
    void End_Picture();
    Paper_Place Place() const { return {jobsStarted_, Page()}; }

    QList<Printer_Call> calls_;
    QList<Printed_Line> textLines_;
    QList<Ruled_Line> rules_;
    QSet<int> refusedPaper_;
    QSet<int> refusedOrientation_;
    bool openable_ = true;
    bool jobFails_ = false;
    int jobsStarted_ = 0;
    int jobsEnded_ = 0;
    int jobsKilled_ = 0;
    QList<int> jobPages_;
    int pagesInJob_ = 0;
    QList<QPicture> pictures_;
    std::unique_ptr<QPicture> picture_;
    std::unique_ptr<QPainter> painter_;
};
