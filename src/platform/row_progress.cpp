/*
 * Moves a progress bar from inside a running statement. The constructor hooks a callback into the
 * connection, Step() counts its calls and repaints at block ends, and the destructor unhooks it.
 */
#include "platform/row_progress.h"

#include <QProgressBar>

#include "db/database.h"
#include "db/row_step.h"

Row_Progress::Row_Progress(Connection &conn, QProgressBar *bar, long long total, int last, Unit unit)
    : conn_(conn), bar_(bar), total_(qMax(1LL, total)), start_(bar ? bar->value() : 0), last_(last)
{
    // About two hundred steps a statement at most: each repaints the bar.
    block_ = qMax(256LL, total_ / 200);
    next_ = block_;
    // Made also without a bar: the statement names row_step() all the same.
    if (!bar_) {
        conn_.Set_Row_Step({});
    } else if (unit == Unit::Rows) {
        conn_.Set_Row_Step([this] { Step(); });
    } else {
        conn_.Set_Row_Step([this] {
            const QByteArrayView number = Row_Step_Text();
            // number_ starts empty, so the count test lets a first row with an empty number
            // through.
            if (count_ > 0 && number == number_)
                return;
            number_ = number.toByteArray();
            if (count_ == 0 && !bar_->isVisible()) {
                bar_->show();
                bar_->repaint();
            }
            Step();
        });
    }
}

Row_Progress::~Row_Progress()
{
    try {
        // The callback holds `this` and must not outlive it; an exception may not leave a
        // destructor.
        conn_.Set_Row_Step({});
    } catch (...) {
    }
}

QString Row_Progress::Wrap(const QString &expr) { return QStringLiteral("row_step(%1)").arg(expr); }

void Row_Progress::Step()
{
    if (++count_ < next_)
        return;
    next_ += block_;
    const long long done = qMin(count_, total_);
    // From 10 to 90 over 1000 rows, the second block ends at row 512 and gives 10 + 80 * 512 /
    // 1000 = 50.
    const int value = int(start_ + (qint64(last_) - start_) * done / total_);
    if (value != bar_->value()) {
        bar_->setValue(value);
        bar_->repaint();
    }
}
