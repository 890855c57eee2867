// Stand-in for the external data checker. It does what the environment tells
// it, so that one program plays every checker the tests need.
//
//   FAKE_CHECKER_LOG      file to which it appends "arg:<n>:<text>" for each
//                         argument, "token:<text>" and "reply:<text>" lines
//   FAKE_CHECKER_ACTIONS  steps separated by ";":
//     xml:<djh>            write checkinfodjk.xml naming <djh> (one DJK entry)
//     xmlbad               write a checkinfodjk.xml that is not well-formed
//     show                 send "SHOW <token>" on the channel it was given
//     show-token:<t>       the same with the token <t> (empty: no token)
//     show-channel:<name>  send the right request to another channel
//     sleep:<ms>           wait
//     wait-file:<path>     wait until the file exists (at most a minute, so
//                          that a test that never makes it does not hang)
//     crash                end abnormally
//     exit:<n>             end with exit code n
//
// The channel is the last argument of a check run; the program folder the
// eighth (check) or the fifth (indicators).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>

#include <cstdlib>

namespace {

QString g_log;

void Log(const QString &line)
{
    if (g_log.isEmpty())
        return;
    QFile f(g_log);
    if (f.open(QIODevice::Append))
        f.write((line + QLatin1Char('\n')).toUtf8());
}

QString Folder(const QStringList &args)
{
    if (!args.isEmpty() && args[0] == QLatin1String("check") && args.size() > 7)
        return args[7];
    if (args.size() > 4)
        return args[4];
    return QString();
}

void Write_File(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void Send(const QString &channel, const QByteArray &request)
{
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(5000)) {
        Log(QStringLiteral("reply:unconnected"));
        return;
    }
    socket.write(request);
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(10000))
        reply += socket.readAll();
    Log(QStringLiteral("reply:") + QString::fromUtf8(reply.trimmed()));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    g_log = qEnvironmentVariable("FAKE_CHECKER_LOG");
    const QByteArray token = qgetenv("QUARNEL_CHECK_TOKEN");
    for (int i = 0; i < args.size(); ++i)
        Log(QStringLiteral("arg:%1:%2").arg(i).arg(args[i]));
    Log(QStringLiteral("token:") + QString::fromLatin1(token));

    const QString channel = args.isEmpty() ? QString() : args.last();
    const QString folder = Folder(args);
    const QStringList steps = qEnvironmentVariable("FAKE_CHECKER_ACTIONS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString value = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("xml")) {
            const QString xml =
                QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSoures>\n"
                    "  <DataSoure><systype>DJK</systype><nd>2024</nd><djh>%1</djh><kqbh/><ssksbh/><ksbh/>"
                    "<fieldname>采矿权人</fieldname><tablename>登记</tablename></DataSoure>\n</DataSoures>\n")
                    .arg(value);
            Write_File(folder + QStringLiteral("/checkinfodjk.xml"), xml.toUtf8());
        } else if (verb == QLatin1String("xmlbad")) {
            Write_File(folder + QStringLiteral("/checkinfodjk.xml"), "<DataSoures><DataSoure>");
        } else if (verb == QLatin1String("show")) {
            Send(channel, "SHOW " + token + "\n");
        } else if (verb == QLatin1String("show-token")) {
            Send(channel, value.isEmpty() ? QByteArray("SHOW\n") : "SHOW " + value.toLatin1() + "\n");
        } else if (verb == QLatin1String("show-channel")) {
            Send(value, "SHOW " + token + "\n");
        } else if (verb == QLatin1String("sleep")) {
            QThread::msleep(value.toULong());
        } else if (verb == QLatin1String("wait-file")) {
            const QDeadlineTimer deadline(60000);
            while (!QFile::exists(value) && !deadline.hasExpired())
                QThread::msleep(20);
        } else if (verb == QLatin1String("crash")) {
            std::abort();
        } else if (verb == QLatin1String("exit")) {
            return value.toInt();
        }
    }
    return 0;
}
