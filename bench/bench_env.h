#pragma once
// What the benchmarks of the main road share: the generated databases, a
// program folder holding one of them, the program plugged together as it
// runs (main window, form window, navigator, record store), a count of the
// SQL statements every connection runs, and bare SQLite statements on the
// same file for the floors.
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// ---------------------------------------------------------------------------
// Running the benchmarks

// The options of every benchmark program: "--sizes=1000,10000,50000" into
// *sizes and "--data=FOLDER" (Set_Data_Folder). False for another argument.
bool Take_Size_Option(const std::string &argument, std::vector<int> *sizes);
// The time `run` takes, in ms.
double Ms_Of(const std::function<void()> &run);

// Runs the measurements of a program without Google Benchmark's runner and
// shuts the program environment down after them: 0, or 1 with "failed: …"
// on standard error when they threw.
int Run_Measurements(const std::function<void()> &run);

// "--rounds=R" (at least 1) into *rounds. False for another argument.
bool Take_Rounds_Option(const std::string &argument, int *rounds);

// The application a benchmark program without Google Benchmark's runner
// measures in: Qt's offscreen platform unless QT_QPA_PLATFORM names
// another, the program's look, Qt's chatter quiet, every SQL statement
// traced, message boxes answered by the test seam.
class Bench_App {
public:
    explicit Bench_App(char *program);
    ~Bench_App();
    Bench_App(const Bench_App &) = delete;
    Bench_App &operator=(const Bench_App &) = delete;

private:
    int argc_ = 1;
    char *argv_[2] = {};
    std::unique_ptr<class QApplication> app_;
    std::unique_ptr<struct Bench_Boxes> boxes_;
};
// The arguments of a benchmark program: each one that `own` takes is the
// program's own, the rest go to Google Benchmark and stay in `rest` (with
// the program's name first) for QApplication. False when Google Benchmark
// does not know one of them.
struct Benchmark_Arguments {
    std::vector<char *> rest;
    int count = 0;
};
bool Split_Benchmark_Arguments(int argc, char **argv, const std::function<bool(const std::string &)> &own,
                               Benchmark_Arguments *out);
// Registers the benchmark "name/n" running run(state, n), timed in
// milliseconds of real time; a database error or another exception fails it.
benchmark::internal::Benchmark *Register_Sized(const std::string &name, int n,
                                               const std::function<void(benchmark::State &, int)> &run);

// ---------------------------------------------------------------------------
// Generated databases

// Folder of the generated databases (created when missing).
void Set_Data_Folder(const QString &folder);
QString Data_Folder();
// The registration database of n registrations and its statistics database,
// generated (seed 1) when missing. Throws std::runtime_error on failure.
QString Database_File(int n);
QString Statistics_File(int n);

// ---------------------------------------------------------------------------
// SQL statements run on every connection (installed before the first
// connection opens): how many, and how long SQLite took for them.

struct Sql_Totals {
    long long statements = 0;
    long long nanoseconds = 0;
};
void Install_Sql_Trace();
Sql_Totals Sql_Now();
// Per statement text: runs and nanoseconds, while the report is on.
struct Sql_Entry {
    long long runs = 0;
    long long nanoseconds = 0;
};
void Set_Sql_Report(bool on);
std::map<std::string, Sql_Entry> Take_Sql_Report();

// ---------------------------------------------------------------------------
// The program on one database

// Registrations of the database that the benchmarks work on: filed under a
// county, in a mining area with a mine number, so that every navigator mode
// shows them, and of the same make in every database (one mineral, two
// quality and two reserve rows). A sorts in the middle of the list, B at a
// third of it.
struct Picked {
    QString a, b;
    int a_index = 0;  // A's position in the list of the mode "登记号"
};

class Program_Env {
public:
    // The environment of n registrations: a fresh program folder with a copy
    // of the database, tjk.ini naming the statistics database and view.ini
    // asking for names. The program's parts are plugged in once per process.
    static Program_Env &Use(int n);
    static void Shut_Down();  // closes everything (end of the run)

    int N() const { return n_; }
    const Picked &Registrations() const { return picked_; }
    QString Folder() const;
    QString Database_Path() const;

    // Start-up up to the shown main window; and back (windows gone, database closed).
    bool Start();
    void Stop();
    bool Started() const;
    // Started, with the form window loaded and shown; the navigator in the
    // mode "登记号" on registration A (unless `fresh` is false and the form
    // window is already loaded).
    void Open_Form(bool fresh = true);
    void Close_Form();
    bool Form_Open() const;

    // The navigator's mode by name, chosen without running its rebuild.
    void Set_Mode_Silently(const QString &mode);
    QTreeWidget *List() const;
    QTreeWidgetItem *Node_Of(const QString &djh) const;

    // Message boxes shown since the last Clear_Boxes, as text lines.
    QStringList Boxes() const;
    void Clear_Boxes();

private:
    explicit Program_Env(int n);
    ~Program_Env();
    void Prepare_Folder();

    int n_;
    QString folder_;
    Picked picked_;
};

// Drops the offscreen platform's chatter about size hints.
void Quiet_Qt_Messages();

// Lets Qt run what was posted (layouts, paints, deferred deletes).
void Settle();

// ---------------------------------------------------------------------------
// Bare SQLite on the same file, for the floors

class Bare_Db {
public:
    explicit Bare_Db(const QString &path);
    ~Bare_Db();
    Bare_Db(const Bare_Db &) = delete;
    Bare_Db &operator=(const Bare_Db &) = delete;

    sqlite3 *Handle() const { return db_; }
    void Exec(const char *sql);
    // A prepared statement kept for the life of the connection.
    sqlite3_stmt *Prepare(const std::string &sql);
    // Binds the texts/values, steps through every row reading every column
    // (as the data layer reads them), resets; returns the rows.
    int Read_All(sqlite3_stmt *stmt);
    void Run(sqlite3_stmt *stmt);  // steps to the end, resets

private:
    sqlite3 *db_ = nullptr;
    std::vector<sqlite3_stmt *> statements_;
};

void Bind_Text(sqlite3_stmt *stmt, int index, const QString &text);
