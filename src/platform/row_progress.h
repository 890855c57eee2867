#pragma once
// A progress bar that follows the rows of one long statement (a bulk copy of
// a table done as one INSERT ... SELECT): the statement passes a value of
// each row it writes through the connection's row_step()
// (Row_Progress::Wrap), which leaves the query plan as it is, and the bar moves
// in blocks of rows, repainted at once, since the statement does not return
// to the event loop until it is done.
#include <QByteArray>
#include <QString>

class Connection;
class QProgressBar;

class Row_Progress {
public:
    // What moves the bar: each row the statement writes, or each
    // registration: a row whose value passed through row_step() (its
    // registration number) differs from the row before, the statement's rows
    // coming grouped by number. Counting registrations, a hidden bar is shown
    // at the first row, so that a statement without rows leaves it hidden.
    enum class Unit { Rows, Registrations };

    // `bar` (may be null) shows its range already; the `total` rows (or
    // registrations) of the statement move it from its present value to
    // `last`.
    Row_Progress(Connection &conn, QProgressBar *bar, long long total, int last, Unit unit = Unit::Rows);
    ~Row_Progress();  // row_step() is a plain true again
    Row_Progress(const Row_Progress &) = delete;
    Row_Progress &operator=(const Row_Progress &) = delete;

    // A result column `expr` of the statement, passed through row_step().
    static QString Wrap(const QString &expr);

private:
    void Step();
    Connection &conn_;
    QProgressBar *bar_;
    long long total_, count_ = 0, block_, next_;
    int start_, last_;
    QByteArray number_;  // the registration of the last row (Unit::Registrations)
};
