// The reading of an Access file in a process of its own: the reader
// program, started afresh for each file, bounded, watched and ended by the
// program that started it; and the reader's side of it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include "db/access_file.h"
#include "db/access_reading.h"
#include "db/database_files.h"

namespace {

// The conversion runs in the reader program, beside the executable: libmdb
// can crash or loop on a damaged file, and that must not take the program
// with it. The reader is spawned afresh (posix_spawn, no copy of the
// program that goes on to run code of its own): a copy of the threaded
// program that went on to run Qt, SQLite and libmdb could wait for ever on
// a lock another thread held at the copy. It is called as
//   quarnel-access-reader <Access file> <copy to write> <memory room> <file size bound> <program's pid>
// writes the copy and reports on its standard output, one line a message:
//   "P <done> <total>"   rows copied so far, also while it reads on
//   "E <text>"           why the file cannot be read (newlines as \x1f)
//   "C <counted> <read> <table>"  at the end, a table that gave fewer rows
//                        than counted (newlines as \x1f)
// Its error output, libmdb's complaints, comes on a second pipe.
constexpr char Reader_Name[] = "quarnel-access-reader";

void Write_Line(int fd, const QByteArray &line)
{
    const QByteArray data = line + '\n';
    qsizetype at = 0;
    while (at < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + at, size_t(data.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

// Newlines of a text sent on the pipe, and back.
QByteArray Line_Text(const QString &text) { return text.toUtf8().replace('\n', '\x1f'); }
QString Text_Of_Line(QByteArray line) { return QString::fromUtf8(line.replace('\x1f', '\n')); }

// How long a reading may go without reporting (Set_Access_Stall_Seconds).
int &Stall_Seconds()
{
    static int seconds = 15;
    return seconds;
}

// The folder of the reader program (Set_Access_Reader_Folder).
QString &Reader_Folder()
{
    static QString folder;
    return folder;
}

// Room for reading a file beyond what the reader holds when the reading
// starts: libmdb's pages and buffers, the columns' buffers, SQLite's cache.
// An OLE value is read whole, so the file's own size counts too.
constexpr qint64 Reading_Memory = qint64(1) << 30;
// The copy can be larger than the Access file (a yes/no value takes a bit
// there and up to two bytes in the copy, a Chinese character two bytes
// there and three here), but not without bound.
constexpr qint64 Copy_Size_Factor = 16;
constexpr qint64 Copy_Size_Room = qint64(256) << 20;

// ---------------------------------------------------------------------------
// The program's side.

// Spawns the reader with the arguments `argv`: in a process group of its
// own (what it may start ends with it), no signal blocked nor ignored, its
// input /dev/null, its output and error output the two pipes, and nothing
// else of the program open in it. Returns its pid, or 0 when it cannot be
// started.
pid_t Spawn_Reader(char *const argv[], int reports, int complaints)
{
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&files, reports, 1);
    ::posix_spawn_file_actions_adddup2(&files, complaints, 2);
    ::posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &files, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&files);
    return error == 0 ? pid : 0;
}

// What libmdb writes to stderr while it reads a file: its only word on a
// page it could not read (past the end of a truncated file) or could not
// make sense of. It is read as it comes and only the first such complaint
// is kept: a damaged file can make the reader repeat one without end.
class Reader_Complaints {
public:
    void Take(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] == '\n')
                Line_Ended();
            else if (line_.size() < 512)
                line_ += data[i];
        }
    }
    // The first complaint that tells of a page that was not read whole.
    QString Fatal()
    {
        Line_Ended();
        return fatal_;
    }

private:
    void Line_Ended()
    {
        if (fatal_.isEmpty()) {
            const QString text = QString::fromLocal8Bit(line_).trimmed();
            for (const char *sign : {"beyond EOF", "reading page", "Unrecognized format"})
                if (text.contains(QLatin1String(sign)))
                    fatal_ = text;
        }
        line_.clear();
    }
    QByteArray line_;
    QString fatal_;
};

// Reads what is there on a pipe that does not block (up to a bound, so
// that the reading is also watched while it writes without pause); false
// when it has closed.
bool Read_Pipe(int fd, const std::function<void(const char *, qsizetype)> &take)
{
    char buffer[4096];
    for (int i = 0; i < 256; ++i) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        if (n == 0)
            return false;
        take(buffer, n);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The reader's side.

// The part file of the reading in this reader, removed when the program
// goes away under it.
char g_part_file[4096];

void On_Program_Gone(int)
{
    ::unlink(g_part_file);
    ::_exit(3);
}

// What the reader's address space holds now, in bytes.
qint64 Virtual_Size()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Bounds of the reader, taken before it opens the file, so that a file
// that sends libmdb into a loop cannot take the machine's memory or disk:
// it ends with the program that started it (`program`), its memory
// (`memoryRoom` beyond what it holds now) and the files it writes
// (`fileBound`) are limited, and it leaves no core dump. The memory is
// measured here, in the reader itself: what a process holds at its start
// depends on how it was built.
void Bound_Reader(pid_t program, const QString &part, qint64 memoryRoom, qint64 fileBound)
{
    std::snprintf(g_part_file, sizeof g_part_file, "%s", QFile::encodeName(part).constData());
    // The program's death comes as SIGTERM, or first as SIGPIPE: its end
    // closes the pipes before the signal is sent, and a reader writing
    // without pause writes into a closed pipe before it arrives.
    struct sigaction gone {};
    gone.sa_handler = On_Program_Gone;
    ::sigaction(SIGTERM, &gone, nullptr);
    ::sigaction(SIGPIPE, &gone, nullptr);
    sigset_t deaths;
    ::sigemptyset(&deaths);
    ::sigaddset(&deaths, SIGTERM);
    ::sigaddset(&deaths, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &deaths, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != program)
        On_Program_Gone(0);  // gone before the line above

    if (const qint64 held = Virtual_Size(); held > 0) {
        const rlimit memory{rlim_t(held + memoryRoom), rlim_t(held + memoryRoom)};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit files{rlim_t(fileBound), rlim_t(fileBound)};
    ::setrlimit(RLIMIT_FSIZE, &files);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with an error
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
}

}  // namespace

void Set_Access_Stall_Seconds(int seconds) { Stall_Seconds() = seconds; }

void Set_Access_Reader_Folder(const QString &folder) { Reader_Folder() = folder; }

QString Access_Reader_Path()
{
    QString folder = Reader_Folder();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).absoluteFilePath(QLatin1String(Reader_Name));
}

void Convert_Access_File(const QString &accessPath, const QString &sqlitePath, const Access_Progress &progress,
                         const Access_Shortfall_Question &question)
{
    // Written beside the target under a name of its own and moved into
    // place only when whole, so a failure leaves nothing at sqlitePath.
    const QString part = sqlitePath + QStringLiteral(".part");
    Remove_Database_File(part);
    const QString reader = Access_Reader_Path();
    const QString cannotStart = QStringLiteral("无法启动 Access 数据库的转换。");
    if (!QFileInfo(reader).isFile())
        throw Db_Error(Db_Err_General,
                       QStringLiteral("无法启动 Access 数据库的转换：找不到读取 Access 数据库的程序“%1”。")
                           .arg(QDir::toNativeSeparators(reader)));

    const qint64 accessSize = QFileInfo(accessPath).size();
    const QList<QByteArray> arguments = {QFile::encodeName(reader),
                                         QFile::encodeName(accessPath),
                                         QFile::encodeName(part),
                                         QByteArray::number(Reading_Memory + 2 * accessSize),
                                         QByteArray::number(Copy_Size_Factor * accessSize + Copy_Size_Room),
                                         QByteArray::number(::getpid())};
    std::vector<char *> argv;
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    int reports[2], complaints[2];
    if (::pipe2(reports, O_CLOEXEC) != 0)
        throw Db_Error(Db_Err_General, cannotStart);
    if (::pipe2(complaints, O_CLOEXEC) != 0) {
        ::close(reports[0]);
        ::close(reports[1]);
        throw Db_Error(Db_Err_General, cannotStart);
    }
    const pid_t pid = Spawn_Reader(argv.data(), reports[1], complaints[1]);
    ::close(reports[1]);
    ::close(complaints[1]);
    ::fcntl(reports[0], F_SETFL, O_NONBLOCK);
    ::fcntl(complaints[0], F_SETFL, O_NONBLOCK);
    if (pid <= 0) {
        ::close(reports[0]);
        ::close(complaints[0]);
        throw Db_Error(
            Db_Err_General,
            QStringLiteral("无法启动 Access 数据库的转换：无法运行程序“%1”。").arg(QDir::toNativeSeparators(reader)));
    }

    QByteArray pending, error;
    QList<Access_Row_Shortfall> shortfalls;
    Reader_Complaints complaint;
    qint64 done = 0, total = 0;
    bool cancelled = false, stuck = false, reporting = true, complaining = true;
    QElapsedTimer quiet;  // since the reader last reported
    quiet.start();
    const auto takeReports = [&](const char *data, qsizetype size) {
        quiet.restart();
        pending.append(data, size);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("P ")) {
                const QList<QByteArray> parts = line.mid(2).split(' ');
                done = parts.value(0).toLongLong();
                total = parts.value(1).toLongLong();
            } else if (line.startsWith("E ")) {
                error = line.mid(2).replace('\x1f', '\n');
            } else if (line.startsWith("C ")) {
                const QList<QByteArray> parts = line.mid(2).split(' ');
                const qsizetype name = 2 + parts.value(0).size() + 1 + parts.value(1).size() + 1;
                shortfalls << Access_Row_Shortfall{Text_Of_Line(line.mid(name)), parts.value(0).toLongLong(),
                                                   parts.value(1).toLongLong()};
            }
        }
    };
    const auto takeComplaints = [&](const char *data, qsizetype size) { complaint.Take(data, size); };
    while (reporting || complaining) {
        pollfd p[2] = {{reporting ? reports[0] : -1, POLLIN, 0}, {complaining ? complaints[0] : -1, POLLIN, 0}};
        const int ready = ::poll(p, 2, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            if (p[0].revents)
                reporting = Read_Pipe(reports[0], takeReports);
            if (p[1].revents)
                complaining = Read_Pipe(complaints[0], takeComplaints);
        }
        // Called also while nothing comes, so that a conversion stuck in a
        // damaged file can be given up.
        if (progress && !progress(done, total)) {
            cancelled = true;
            break;
        }
        // A reading that reports nothing for long is stuck in a damaged
        // file (libmdb can loop on one without end).
        if (reporting && quiet.elapsed() > qint64(Stall_Seconds()) * 1000) {
            stuck = true;
            break;
        }
    }
    if (cancelled || stuck)
        ::kill(-pid, SIGKILL);  // the reader's process group
    ::close(reports[0]);
    ::close(complaints[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool finished = !cancelled && !stuck && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const QString fatal = complaint.Fatal();
    if (!finished || !fatal.isEmpty()) {
        Remove_Database_File(part);
        if (cancelled)
            throw Db_Error(Db_Err_General,
                           QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(accessPath)));
        if (stuck)
            throw Access_Unreadable(accessPath, QStringLiteral("读取停滞不前（文件中的数据已损坏）。"));
        if (!error.isEmpty())
            throw Db_Error(Db_Err_Not_Database, QString::fromUtf8(error));
        if (!fatal.isEmpty())
            throw Access_Unreadable(accessPath, QStringLiteral("文件中有读不出的页（%1）。").arg(fatal));
        throw Access_Unreadable(accessPath, QStringLiteral("读取时出错（文件中的数据已损坏）。"));
    }
    if (!shortfalls.isEmpty() && !(question && question(accessPath, shortfalls))) {
        Remove_Database_File(part);
        if (question)
            throw Db_Error(Db_Err_General,
                           QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(accessPath)));
        QStringList lines;
        for (const Access_Row_Shortfall &s : shortfalls)
            lines << Access_Shortfall_Text(s);
        throw Access_Unreadable(accessPath, lines.join(QLatin1Char('\n')));
    }
    Remove_Database_File(sqlitePath);
    if (!QFile::rename(part, sqlitePath)) {
        Remove_Database_File(part);
        throw Db_Error(Db_Err_General, QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(sqlitePath)));
    }
}

int Access_Reader_Main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: %s <Access file> <copy to write> <memory room> <file size bound> <program's pid>\n",
                     Reader_Name);
        return 2;
    }
    const QString accessPath = QFile::decodeName(argv[1]);
    const QString part = QFile::decodeName(argv[2]);
    Bound_Reader(pid_t(QByteArray(argv[5]).toLongLong()), part, QByteArray(argv[3]).toLongLong(),
                 QByteArray(argv[4]).toLongLong());
    // The reports keep the standard output the program reads; libmdb's
    // dumps of pages it cannot parse, written there too, are no output of
    // ours.
    const int fd = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, 1);
    int code = 0;
    try {
        Connection out = Connection::Create(part);
        out.Execute_Script(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        const Access_Reading_Report report = [fd](qint64 done, qint64 total) {
            Write_Line(fd, "P " + QByteArray::number(done) + ' ' + QByteArray::number(total));
        };
        const QList<Access_Row_Shortfall> shortfalls = Read_Access_Tables(accessPath, out, report);
        out.Close();
        for (const Access_Row_Shortfall &s : shortfalls)
            Write_Line(fd, "C " + QByteArray::number(s.Counted) + ' ' + QByteArray::number(s.Read) + ' '
                               + Line_Text(s.Table));
    } catch (const Db_Error &e) {
        Write_Line(fd, "E " + Line_Text(e.Description));
        code = 1;
    } catch (...) {
        code = 2;
    }
    return code;
}
