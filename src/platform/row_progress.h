#pragma once
// A progress bar that follows the rows of one long statement (a bulk copy of
// a table done as one INSERT ... SELECT): the statement passes each row
// through the connection's row_step() (Row_Progress::Join), and the bar moves
// in blocks of rows, repainted at once, since the statement does not return
// to the event loop until it is done.
#include <QString>

class Connection;
class QProgressBar;

class Row_Progress {
public:
    // `bar` (may be null) shows its range already; the `total` rows of the
    // statement move it from its present value to `last`.
    Row_Progress(Connection &conn, QProgressBar *bar, long long total, int last);
    ~Row_Progress();  // row_step() is a plain true again
    Row_Progress(const Row_Progress &) = delete;
    Row_Progress &operator=(const Row_Progress &) = delete;

    // The text to put after "FROM <table> AS <alias>" so that every row of
    // that table reaching the statement passes row_step().
    static QString Join(const QString &alias);

private:
    void Step();
    Connection &conn_;
    QProgressBar *bar_;
    long long total_, count_ = 0, block_, next_;
    int start_, last_;
};
