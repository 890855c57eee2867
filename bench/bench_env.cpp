/*
 * Gives the benchmarks their common ground: command-line options, generated databases kept between
 * runs, counts and times of SQL statements, a thin layer over bare SQLite, and the real program
 * run in a temporary folder. The SQL trace reaches only connections opened after it is installed,
 * so Bench_App installs it before a benchmark opens a database. One Program_Env exists at a time;
 * Use builds it for a size from copies of the generated databases, Start and Open_Form bring up
 * the windows, and Shut_Down closes them before the folder goes. The trace totals, the data folder
 * and the environment are globals of the process.
 */
#include "bench_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "common/program_folder.h"
#include "coordinates/coord_globals.h"
#include "db/access_file.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "form/sketch_options.h"
#include "form/summary_table.h"
#include "generator.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "reserves/frm_edit.h"
#include "services/code_lookup.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/startup.h"
#include "window/main_window.h"

// ---------------------------------------------------------------------------
// Running the benchmarks

namespace {

// "1000,,50000," gives {1000, 50000}: empty parts are dropped, and an empty text gives an empty
// list. A part that does not begin with a number makes std::stoi throw.
std::vector<int> Parse_Sizes(const std::string &text)
{
    std::vector<int> sizes;
    std::size_t start = 0;
    // With <=, start may equal the length, as after a trailing comma; substr then gives an empty
    // part, find gives npos, and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty())
            sizes.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return sizes;
}

}  // namespace

// Each argument but the program name is offered to `own` first; what it refuses goes on to Google
// Benchmark. False means that arguments were left which neither side knows. The entries of `rest`
// point at the strings of argv, so argv must outlive them.
bool Split_Benchmark_Arguments(int argc, char **argv, const std::function<bool(const std::string &)> &own,
                               Benchmark_Arguments *out)
{
    out->rest.clear();
    for (int i = 0; i < argc; ++i)
        if (i == 0 || !own(argv[i]))
            out->rest.push_back(argv[i]);
    out->count = int(out->rest.size());
    // The list ends with a null pointer as argv does; it is added after the count is taken, so it
    // is not counted. Initialize then lowers the count by the flags it takes out.
    out->rest.push_back(nullptr);
    benchmark::Initialize(&out->count, out->rest.data());
    return !benchmark::ReportUnrecognizedArguments(out->count, out->rest.data());
}

// The sizes replace those already in the list, so a default given by the caller disappears and the
// last --sizes wins. "--sizes=" alone leaves the list empty, which the caller has to check for.
bool Take_Size_Option(const std::string &argument, std::vector<int> *sizes)
{
    if (argument.rfind("--sizes=", 0) == 0)
        *sizes = Parse_Sizes(argument.substr(8));
    else if (argument.rfind("--data=", 0) == 0)
        Set_Data_Folder(QString::fromStdString(argument.substr(7)));
    else
        return false;
    return true;
}

// Wall time with its fraction kept: 2,500,000 ns gives 2.5.
double Ms_Of(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// A count below one is raised to one, so "--rounds=0" still measures once. Without the prefix
// `rounds` stays as it was.
bool Take_Rounds_Option(const std::string &argument, int *rounds)
{
    if (argument.rfind("--rounds=", 0) != 0)
        return false;
    *rounds = std::max(1, std::stoi(argument.substr(9)));
    return true;
}

// Keeps the message box scope alive for as long as the Bench_App that holds it.
struct Bench_Boxes {
    MsgBox_Test::Scope scope;
};

Bench_App::Bench_App(char *program)
{
    // Qt reads the platform while QApplication is constructed, so it must be set before that. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life, hence members and not
    // locals.
    argv_[0] = program;
    app_ = std::make_unique<QApplication>(argc_, argv_);
    Init_Application_Look();
    // The Access reader program lies in the build's program folder, not
    // beside the benchmark.
    Set_Access_Reader_Folder(QStringLiteral(QUARNEL_PROGRAM_FOLDER));
    Quiet_Qt_Messages();
    Install_Sql_Trace();
    boxes_ = std::make_unique<Bench_Boxes>();
}

// Defaulted here, where Bench_Boxes is a complete type, so that its owner can delete it.
Bench_App::~Bench_App() = default;

// Registers `run` under name and size, such as "Open/50000", timed by the wall clock. The lambda
// copies `run` and `n` because the benchmark runs long after this call has returned.
benchmark::internal::Benchmark *Register_Sized(const std::string &name, int n,
                                               const std::function<void(benchmark::State &, int)> &run)
{
    return benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(),
                                        [run, n](benchmark::State &state) {
                                            // An exception ends this benchmark with its message as
                                            // the error, and the others still run.
                                            try {
                                                run(state, n);
                                            } catch (const Db_Error &e) {
                                                state.SkipWithError(e.Description.toStdString().c_str());
                                            } catch (const std::exception &e) {
                                                state.SkipWithError(e.what());
                                            }
                                        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// ---------------------------------------------------------------------------
// Generated databases

namespace {

QString g_dataFolder;

// Makes both databases of n registrations when needed and returns the path of one. They are made
// as a pair because the statistics database is generated from the registration database.
QString Generated(int n, bool stats)
{
    const QString folder = Data_Folder();
    QDir().mkpath(folder);
    const QString db = QStringLiteral("%1/djk-%2.mdb").arg(folder).arg(n);
    const QString tjk = QStringLiteral("%1/tjk-%2.mdb").arg(folder).arg(n);
    // A database made from an older template is made again.
    const QFileInfo templ(QStringLiteral(QUARNEL_TEMPLATE_FILE));
    const QFileInfo made(db);
    // Both files must exist, so a generation that ended after the first one is done again. The age
    // is checked on the registration database alone.
    if (!made.exists() || !QFile::exists(tjk) || made.lastModified() < templ.lastModified()) {
        Gen_Options o;
        o.count = n;
        // A fixed seed, so that the size is the only option that differs between databases.
        o.seed = 1;
        o.template_path = QUARNEL_TEMPLATE_FILE;
        o.output_path = db.toStdString();
        Gen_Summary s;
        std::string error;
        if (!Generate_Database(o, &s, &error)
            || !Generate_Statistics_Database(o.output_path, tjk.toStdString(), &error))
            throw std::runtime_error("cannot generate the database of " + std::to_string(n) + ": " + error);
    }
    return stats ? tjk : db;
}

}  // namespace

void Set_Data_Folder(const QString &folder) { g_dataFolder = folder; }

// The default folder lies beside the executable, and applicationDirPath needs the application
// object, so without Set_Data_Folder this may be called only once that object exists.
QString Data_Folder()
{
    return g_dataFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data") : g_dataFolder;
}

QString Database_File(int n) { return Generated(n, false); }
QString Statistics_File(int n) { return Generated(n, true); }

// ---------------------------------------------------------------------------
// SQL trace

namespace {

// Grows for the life of the process and is never reset; a measurement takes Sql_Now before and
// after and subtracts.
Sql_Totals g_totals;
// Switches only the entries per SQL text; the totals are counted either way.
bool g_report = false;
std::map<std::string, Sql_Entry> g_entries;
// When each running statement began. SQLite's own profile times have a
// resolution of a millisecond only, too coarse for single statements.
std::unordered_map<void *, std::chrono::steady_clock::time_point> g_started;

// SQLite calls this when a statement starts (x is its SQL) and when it finishes; p is the
// statement both times and pairs the two events. The time runs from start to finish, so it
// includes whatever the caller does between two rows.
int Trace(unsigned type, void *, void *p, void *x)
{
    if (type == SQLITE_TRACE_STMT) {
        const char *sql = static_cast<const char *>(x);
        // Trigger programs announce themselves as comments; they are part of their statement.
        if (sql && sql[0] == '-' && sql[1] == '-')
            return 0;
        ++g_totals.statements;
        g_started[p] = std::chrono::steady_clock::now();
    } else if (type == SQLITE_TRACE_PROFILE) {
        const auto it = g_started.find(p);
        // A finish without a recorded start adds no time.
        if (it == g_started.end())
            return 0;
        const long long ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - it->second).count();
        // A later statement may get the same address, so a finished one must not leave its start
        // behind.
        g_started.erase(it);
        g_totals.nanoseconds += ns;
        if (g_report) {
            const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(p));
            // The text still has its placeholders, so runs of one statement with different bound
            // values add up in one entry.
            Sql_Entry &e = g_entries[sql ? sql : "?"];
            ++e.runs;
            e.nanoseconds += ns;
        }
    }
    return 0;
}

// SQLite calls this for each connection as it opens, which puts the trace on connections the
// program opens itself.
int Trace_Entry(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, Trace, nullptr);
    return SQLITE_OK;
}

}  // namespace

void Install_Sql_Trace()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // sqlite3_auto_extension takes a function without parameters but calls it with the full
    // extension signature, hence the cast. Connections already open stay untraced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(Trace_Entry));
}

Sql_Totals Sql_Now() { return g_totals; }

void Set_Sql_Report(bool on) { g_report = on; }

// The swap empties the collected entries, so each report covers the time since the one before.
std::map<std::string, Sql_Entry> Take_Sql_Report()
{
    std::map<std::string, Sql_Entry> out;
    out.swap(g_entries);
    return out;
}

// ---------------------------------------------------------------------------
// Bare SQLite

Bare_Db::Bare_Db(const QString &path)
{
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    // Waits up to three seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 3000);
}

Bare_Db::~Bare_Db()
{
    // Statements go first: sqlite3_close_v2 keeps a connection alive while any of its statements
    // is left.
    for (sqlite3_stmt *s : statements_)
        sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

void Bare_Db::Exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message belongs to SQLite and must be freed, so it is copied before the throw.
        const std::string m = err ? err : "";
        sqlite3_free(err);
        throw std::runtime_error(std::string(sql) + ": " + m);
    }
}

// The statement belongs to this Bare_Db, which finalizes it in its destructor; callers reset it
// and never finalize it. SQLITE_PREPARE_PERSISTENT tells SQLite that it will be kept and run many
// times.
sqlite3_stmt *Bare_Db::Prepare(const std::string &sql)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    statements_.push_back(s);
    return s;
}

// Runs the statement to its end and returns the number of rows. Parameters must be bound anew
// before each call, since they are cleared at the end.
int Bare_Db::Read_All(sqlite3_stmt *stmt)
{
    int rows = 0;
    int rc;
    const int columns = sqlite3_column_count(stmt);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is read in its stored type, so no conversion is measured, and
            // DoNotOptimize keeps the compiler from dropping the unused reads. NULLs and blobs are
            // not fetched.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(stmt, c)); break;
            default: break;
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sqlite3_sql(stmt)) + ": " + sqlite3_errmsg(db_));
    // A reset alone keeps the bound values; clearing them turns a forgotten parameter into NULL
    // instead of the value of the last run.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
}

// Like Read_All, but rows are stepped over without reading their columns.
void Bare_Db::Run(sqlite3_stmt *stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sqlite3_sql(stmt)) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// The index counts from 1 and the length is in bytes of UTF-8. SQLITE_TRANSIENT makes SQLite copy
// the text, because the byte array ends with this function.
void Bind_Text(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray b = text.toUtf8();
    sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------------------
// The program

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
// Owned through Shut_Down alone, which deletes it before it removes g_folder.
Program_Env *g_env = nullptr;

// The parts of the program plug into each other at start, as the program does.
void Plug_In_Once()
{
    // The hooks outlast a Program_Env, so a change of size must not attach them a second time.
    static bool done = false;
    if (done)
        return;
    done = true;
    Set_End_Program_Action([] {});
    Install_Form_Window();
    Attach_Navigator();
    Attach_Summary_Table();
    Attach_Sketch();
    Attach_Reserves_Editor();
    // No dialog may block a measurement: boxes are recorded and get their default answer.
    MsgBox_Test::Begin();
}

// Runs before each start-up and after each stop, so that nothing of one run or size carries over
// into the next.
void Reset_Program_Globals()
{
    Reset_Shell_Globals();
    Reset_Records_Globals();
    Reset_Navigation_Globals();
    Reset_Form_Globals();
    Reset_Coordinates_Globals();
    Reset_Code_Lookup_Globals();
}

// Chooses the two registrations from the sorted candidates at fixed fractions of the list: of 12
// candidates, a is the one at index 6 and b the one at index 4. a_index is the number of
// registrations beginning with "3" that sort before a, which is its position counted from 0.
Picked Pick(const QString &path)
{
    Bare_Db db(path);
    // Of the same make at every size (one mineral, two quality rows, two
    // reserve rows), so that a registration's own statements and widgets
    // cost the same in every database.
    sqlite3_stmt *s = db.Prepare("SELECT t.登记号 FROM 停办 AS t WHERE t.矿区编号 <> '' AND t.所属矿山编号 IS NOT NULL "
                                 "AND t.行政区代码 % 100 <> 0 AND substr(t.登记号, 1, 1) = '3' "
                                 "AND EXISTS (SELECT 1 FROM cb08 WHERE cb08.DM = t.行政区代码) "
                                 "AND (SELECT count(*) FROM 质量 AS q WHERE q.登记号 = t.登记号) = 2 "
                                 "AND (SELECT count(*) FROM 资源储量 AS r WHERE r.登记号 = t.登记号) = 2 "
                                 "AND (SELECT count(DISTINCT q.矿产代码) FROM 质量 AS q WHERE q.登记号 = t.登记号) = 1 "
                                 "ORDER BY t.登记号");
    QStringList all;
    while (sqlite3_step(s) == SQLITE_ROW)
        all << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_reset(s);
    if (all.size() < 3)
        throw std::runtime_error("too few registrations in " + path.toStdString());
    Picked p;
    p.a = all[all.size() / 2];
    p.b = all[all.size() / 3];
    sqlite3_stmt *i = db.Prepare("SELECT count(*) FROM 登记 WHERE substr(登记号, 1, 1) = '3' AND 登记号 < ?");
    Bind_Text(i, 1, p.a);
    if (sqlite3_step(i) == SQLITE_ROW)
        p.a_index = sqlite3_column_int(i, 0);
    sqlite3_reset(i);
    return p;
}

}  // namespace

void Quiet_Qt_Messages()
{
    // Being static, this takes the earlier handler on the first call only. A second call would
    // otherwise take the filter below for the earlier handler, and it would call itself without
    // end.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        // The offscreen platform says so for every window shown.
        if (message.contains(QLatin1String("propagateSizeHints")))
            return;
        if (previous)
            previous(type, context, message);
    });
}

void Settle()
{
    // processEvents by itself leaves objects released with deleteLater waiting, so their deletion
    // is sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

Program_Env::Program_Env(int n) : n_(n) { Prepare_Folder(); }

Program_Env::~Program_Env() { Stop(); }

// The same size gives back the same environment, with its database as earlier benchmarks left it;
// another size tears it down and builds a new one. References from earlier calls are then invalid.
Program_Env &Program_Env::Use(int n)
{
    if (g_env && g_env->n_ == n)
        return *g_env;
    // This also sets g_env to null, so if the constructor below throws, the next call starts anew.
    Shut_Down();
    Plug_In_Once();
    g_env = new Program_Env(n);
    return *g_env;
}

void Program_Env::Shut_Down()
{
    // The destructor closes the windows and the database, so it must run while the folder still
    // exists.
    delete g_env;
    g_env = nullptr;
    g_folder.reset();
}

QString Program_Env::Folder() const { return folder_; }
QString Program_Env::Database_Path() const { return folder_ + QStringLiteral("/djk.mdb"); }

// The program works on copies, so what a benchmark writes never reaches the generated files that
// later runs use again.
void Program_Env::Prepare_Folder()
{
    const QString db = Database_File(n_);
    const QString tjk = Statistics_File(n_);
    g_folder = std::make_unique<QTemporaryDir>();
    if (!g_folder->isValid())
        throw std::runtime_error("cannot make a program folder");
    folder_ = g_folder->path();
    if (!QFile::copy(db, Database_Path()) || !QFile::copy(tjk, folder_ + QStringLiteral("/tjk.mdb"))
        || !QFile::copy(QStringLiteral(QUARNEL_TEMPLATE_FILE), folder_ + QStringLiteral("/djk.sys")))
        throw std::runtime_error("cannot copy the databases into " + folder_.toStdString());
    // QFile::copy takes over the permissions too, and a read-only original would give a database
    // that cannot be written.
    for (const QString &f :
         {Database_Path(), folder_ + QStringLiteral("/tjk.mdb"), folder_ + QStringLiteral("/djk.sys")})
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    Write_Settings_Lines(folder_ + QStringLiteral("/tjk.ini"), {folder_, QStringLiteral("tjk.mdb")});
    Write_Settings_Lines(folder_ + QStringLiteral("/view.ini"), {QStringLiteral("1")});
    Set_Program_Folder(folder_);
    Reset_Program_Globals();
    picked_ = Pick(Database_Path());
}

// Does nothing when the program already runs. The folder and the globals are set again because
// Stop resets the globals. False when start-up ends with anything but Startup_Go_On; no main
// window is shown then.
bool Program_Env::Start()
{
    if (Started())
        return true;
    Set_Program_Folder(folder_);
    Reset_Program_Globals();
    if (Run_Startup() != Startup_Go_On)
        return false;
    Show_Main_Window();
    Settle();
    return true;
}

// Windows close before the connection, and the globals are reset last, when nothing is left that
// uses them. Each step checks what exists, so this may be called when nothing was started.
void Program_Env::Stop()
{
    Close_Form();
    if (Main_Window_If_Loaded()) {
        Destroy_Main_Window();
        Settle();
    }
    if (DB_Conn)
        DB_Conn->Close();
    Reset_Program_Globals();
}

bool Program_Env::Started() const { return Main_Window_If_Loaded() != nullptr && DB_Conn && DB_Conn->Is_Open(); }

// With `fresh` false an open form stays as it is, at whatever registration it shows; otherwise a
// new form is opened and placed on picked_.a.
void Program_Env::Open_Form(bool fresh)
{
    if (!Start())
        throw std::runtime_error("start-up failed: " + Boxes().join(QStringLiteral(" | ")).toStdString());
    if (Form_Open()) {
        if (!fresh)
            return;
        Close_Form();
    }
    Main_Window()->Toolbar_ButtonClick(QStringLiteral("NEW"));
    Settle();
    if (!Form_Open())
        throw std::runtime_error("the form window did not open");
    Cur_DJH = picked_.a;
    positionDJH(picked_.a);
    Settle();
}

void Program_Env::Close_Form()
{
    NewTab *form = NewTab_If_Loaded();
    if (!form)
        return;
    // Nothing unsaved: closing asks no question.
    Set_Toolbar_Button(QStringLiteral("SAVE"), false);
    TabMain *main = Main_Window_If_Loaded();
    // A form inside an MDI window is closed through that window; one without is deleted directly.
    if (QMdiSubWindow *sub = main ? main->Form_SubWindow() : nullptr)
        sub->close();
    else
        delete form;
    Settle();
    // If the form is still loaded after its events have run, it is deleted here, so that Form_Open
    // is false afterwards.
    if (NewTab *left = NewTab_If_Loaded())
        delete left;
}

bool Program_Env::Form_Open() const { return NewTab_If_Loaded() != nullptr; }

void Program_Env::Set_Mode_Silently(const QString &mode)
{
    NewTab *form = NewTab_If_Loaded();
    if (!form)
        return;
    QComboBox *selector = form->cobNavigate();
    // Blocks the selector's signals until the function returns, so the program does not react to
    // the change. A mode not in the list gives index -1, which leaves nothing selected.
    const QSignalBlocker block(selector);
    selector->setCurrentIndex(selector->findText(mode));
}

QTreeWidget *Program_Env::List() const
{
    NewTab *form = NewTab_If_Loaded();
    return form ? form->TvmDataList() : nullptr;
}

// Walks the whole tree and returns the first item whose first column is `djh`, or null. The cost
// grows with the list, so a lookup inside a timed section adds to the result.
QTreeWidgetItem *Program_Env::Node_Of(const QString &djh) const
{
    QTreeWidget *list = List();
    if (!list)
        return nullptr;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if ((*it)->text(0) == djh)
            return *it;
    return nullptr;
}

// One line a box, "title: text", with carriage returns turned into spaces.
QStringList Program_Env::Boxes() const
{
    QStringList out;
    for (const MsgBox_Test::Box &b : MsgBox_Test::Shown())
        out << b.title + QStringLiteral(": ") + QString(b.text).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

void Program_Env::Clear_Boxes() { MsgBox_Test::Clear(); }

// Returns the exit status for main: 0, or 1 after an exception, whose text goes to stderr.
int Run_Measurements(const std::function<void()> &run)
{
    int status = 0;
    try {
        run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    // Runs after a failure too. Nothing else deletes g_env, and its widgets must go while the
    // QApplication still exists.
    Program_Env::Shut_Down();
    return status;
}
