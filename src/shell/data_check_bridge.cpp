/*
 * Starts the external checker as a child process and, while a local event loop waits for it to
 * end, serves its requests to show a registration. Run_Data_Check keeps one Check_Run on its stack
 * and publishes it through g_run, which also marks a run in progress. In a check run the socket
 * listens before the process starts; a line with the run's token leads through Read to
 * Show_Checked_Registration, which loads the hand-back file into Check_Info and moves the main
 * window to its djh. Without the setter from Install_Data_Check_Bridge a request only reads the
 * file.
 */
#include "shell/data_check_bridge.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <memory>

#include "common/numbers.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/window_hooks.h"

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/types.h>
#endif

Check_Info_Record Check_Info;

const QString Check_Info_File_Name = QStringLiteral("checkinfodjk.xml");
const QString Data_Check_Program_Name = QStringLiteral("quarnel-check");
const char Data_Check_Token_Variable[] = "QUARNEL_CHECK_TOKEN";

namespace {

// Empty until Install_Data_Check_Bridge and again after Reset_Data_Check_Bridge; test it before
// calling, since calling an empty std::function throws.
Cur_DJH_Setter g_setCurDjh;

// ---------------------------------------------------------------------------
// The hand-back file as a small element tree, so that a file that is not
// well-formed is refused as a whole before any field is taken from it.

struct Xml_Element {
    QString name;
    QString text;  // the text of the element and of everything inside it
    QList<Xml_Element> children;

    // Looks at direct children only and gives the first of several with the same name. The pointer
    // points into this element's list, so it is valid only while the tree stays unchanged.
    const Xml_Element *Child(const QString &childName) const
    {
        for (const Xml_Element &c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
};

// Reads the element the reader stands on (its start tag just read).
bool Read_Element(QXmlStreamReader &xml, Xml_Element &element, int depth)
{
    // The root is read at depth 0, so depth 64 is still accepted and 65 refuses the whole file;
    // this bounds the recursion.
    if (depth > 64)
        return false;  // nothing this deep belongs in the file
    element.name = xml.name().toString();
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Xml_Element child;
            if (!Read_Element(xml, child, depth + 1))
                return false;
            // Adding the child's text here keeps document order: for <a>x<b>y</b>z</a> the text of
            // a becomes "xyz".
            element.text += child.text;
            element.children.append(std::move(child));
        } else if (token == QXmlStreamReader::Characters) {
            element.text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            return true;
        }
    }
    // Reached when the input ends or turns invalid before this element's end tag.
    return false;
}

// The document's root element; false when the file is missing, has no root
// element or is not well-formed.
bool Load_Document(const QString &path, Xml_Element &root)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    bool haveRoot = false;
    // Reading goes on past the root's end tag, so that malformed content after it also refuses the
    // file through hasError().
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (haveRoot || !Read_Element(xml, root, 0))
                return false;
            haveRoot = true;
        }
    }
    return haveRoot && !xml.hasError();
}

void Show_Read_Failure()
{
    Msg_Box(QStringLiteral("读取配置信息失败"), vbOKOnly + vbInformation, QStringLiteral("提示"));
}

// ---------------------------------------------------------------------------
// Who is on the other end of a connection.

#ifdef Q_OS_LINUX
qint64 Peer_Pid(const QLocalSocket *socket)
{
    // The kernel fills in the process at the other end of the socket, so the answer does not
    // depend on anything the peer sends. A failed query gives -1, which Is_Checker_Process
    // refuses.
    struct ucred cred {};
    socklen_t len = sizeof cred;
    const auto fd = socket->socketDescriptor();
    if (fd < 0 || getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return cred.pid;
}

qint64 Parent_Pid(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // "pid (command) state ppid ...": the command may hold blanks and ")".
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    // For "812 (a) b) S 640 ..." the text after the last ")" splits into "S", "640" and so on, so
    // index 1 is the parent's id.
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    bool ok = false;
    const qint64 ppid = fields.size() > 1 ? fields[1].toLongLong(&ok) : -1;
    return ok ? ppid : -1;
}

// The started checker itself, or a process it started.
bool Is_Checker_Process(qint64 peer, qint64 checker)
{
    if (peer <= 0 || checker <= 0)
        return false;
    // Climbs from the peer through its parents: with checker 500, a peer 523 started by 510,
    // itself started by 500, matches on the third pass. A failed lookup gives -1 and ends the
    // loop, as does process 1. A process whose parent has already ended no longer leads back to
    // the checker and is refused. The limit of 64 keeps the walk finite.
    for (int hops = 0; hops < 64 && peer > 1; ++hops) {
        if (peer == checker)
            return true;
        peer = Parent_Pid(peer);
    }
    return false;
}
#endif

// Draws from the system's random generator and returns two hex digits per byte, so the result has
// no blank or line break and fits into a request line or a socket name.
QByteArray Random_Hex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    auto *gen = QRandomGenerator::system();
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(gen->bounded(256));
    return raw.toHex();
}

// Gathers the differences of all bytes instead of stopping at the first, so for equal lengths the
// running time does not tell how much of the token matched. A missing token is empty and fails on
// length.
bool Same_Secret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// ---------------------------------------------------------------------------
// One run of the checker.

class Check_Run : public QObject {
public:
    Check_Run() = default;
    // Covers the paths on which Run never reached its own Close; closing twice is harmless.
    ~Check_Run() override { Close(); }

    // Opens the run's private channel (check runs only).
    bool Open_Channel(QString *error)
    {
        // 32 random bytes become a token of 64 hex digits. An indicators run never comes here, so
        // its token_ stays empty and server_ null.
        token_ = Random_Hex(32);
        server_ = std::make_unique<QLocalServer>();
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        const QString name = QStringLiteral("quarnel-check-") + QString::fromLatin1(Random_Hex(16));
        if (!server_->listen(name)) {
            *error = server_->errorString();
            return false;
        }
        connect(server_.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
        return true;
    }
    QString Channel() const { return server_ ? server_->serverName() : QString(); }

    // Starts the checker and waits for it to end. False (with the reason)
    // when it could not be started.
    bool Run(const QString &program, const QStringList &args, QString *error)
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        process.setWorkingDirectory(Program_Folder());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A token inherited from the program's own environment is removed first, so an indicators
        // run passes none on.
        env.remove(QString::fromLatin1(Data_Check_Token_Variable));
        if (!token_.isEmpty())
            env.insert(QString::fromLatin1(Data_Check_Token_Variable), QString::fromLatin1(token_));
        process.setProcessEnvironment(env);

        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start();
        if (!process.waitForStarted()) {
            *error = process.errorString();
            return false;
        }
        // Must be set before the event loop runs: connections are accepted from that loop, and
        // Trusted_Peer refuses them while the id is 0.
        checkerPid_ = process.processId();
        // A very short run may already have finished while waiting for the start; its quit() would
        // then have come before exec(), and the loop would never end.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        crashed_ = process.exitStatus() == QProcess::CrashExit;
        Close();
        return true;
    }
    bool Crashed() const { return crashed_; }

    // Stops listening and drops every connection.
    void Close()
    {
        if (server_)
            server_->close();
        for (const QPointer<QLocalSocket> &s : std::as_const(sockets_))
            if (s) {
                s->abort();
                s->deleteLater();
            }
        sockets_.clear();
        waiting_.clear();
        checkerPid_ = 0;
    }

private:
    void Accept()
    {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            if (!Trusted_Peer(socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            sockets_.append(socket);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Data that arrived before readyRead was connected gives no signal of its own, so it
            // is read at once.
            if (socket->bytesAvailable() > 0)
                Read(socket);
        }
    }

    bool Trusted_Peer(QLocalSocket *socket) const
    {
        if (checkerPid_ <= 0)
            return false;  // the checker has ended: nobody may ask any more
#ifdef Q_OS_LINUX
        return Is_Checker_Process(Peer_Pid(socket), checkerPid_);
#else
        Q_UNUSED(socket);
        return true;  // the token alone decides
#endif
    }

    // Handles the complete lines of one connection, then those that had to wait. Showing a
    // registration can run a nested event loop, in which this function is entered again for this
    // or another socket; busy_ sends such calls to waiting_. A wrong verb or token drops the
    // connection without an answer.
    void Read(QLocalSocket *socket)
    {
        if (busy_) {
            // One request at a time: showing a registration may ask the user
            // a question; this connection is served when that is done.
            if (!waiting_.contains(socket))
                waiting_.append(socket);
            return;
        }
        // The socket may disconnect and be deleted during the nested event loop, so it is used
        // only through the guard, which then turns null.
        QPointer<QLocalSocket> guard(socket);
        while (guard && guard->state() == QLocalSocket::ConnectedState) {
            if (!guard->canReadLine()) {
                // An unfinished line of up to 4096 bytes waits for the next readyRead; a longer
                // one ends the connection, which bounds what is buffered.
                if (guard->bytesAvailable() > 4096)  // no request is that long
                    guard->abort();
                break;
            }
            const QByteArray line = guard->readLine(4097).trimmed();
            // "SHOW abc" splits into the verb "SHOW" and the token "abc"; without a blank the
            // token is empty.
            const qsizetype blank = line.indexOf(' ');
            const QByteArray verb = blank < 0 ? line : line.left(blank);
            const QByteArray token = blank < 0 ? QByteArray() : line.mid(blank + 1);
            if (verb != "SHOW" || !Same_Secret(token, token_)) {
                guard->abort();
                break;
            }
            busy_ = true;
            Show_Checked_Registration();
            busy_ = false;
            if (!guard || guard->state() != QLocalSocket::ConnectedState)
                break;
            // The answer means that the request has been dealt with, not that a registration was
            // shown: an unreadable file or a refused change of registration also ends in "OK".
            guard->write("OK\n");
            guard->flush();
        }
        // Needed on leaving the loop, because the readyRead of a socket that was put off has
        // already fired and may not come again.
        Serve_Waiting();
    }

    void Serve_Waiting()
    {
        // Oldest first. Read calls this function again at its end, so an inner call may have
        // emptied the list by the time the condition is tested; sockets deleted meanwhile are
        // skipped.
        while (!waiting_.isEmpty() && !busy_) {
            QPointer<QLocalSocket> next = waiting_.takeFirst();
            if (next)
                Read(next);
        }
    }

    std::unique_ptr<QLocalServer> server_;
    QByteArray token_;
    qint64 checkerPid_ = 0;
    bool crashed_ = false;
    bool busy_ = false;
    QList<QPointer<QLocalSocket>> sockets_;
    QList<QPointer<QLocalSocket>> waiting_;
};

// Points to the Check_Run on Run_Data_Check's stack and is null outside a run, so it must be
// cleared before that function returns.
Check_Run *g_run = nullptr;

}  // namespace

// ---------------------------------------------------------------------------

bool Read_Check_Info(bool *foundDjk)
{
    if (foundDjk)
        *foundDjk = false;
    Xml_Element root;
    if (!Load_Document(Program_File(Check_Info_File_Name), root) || root.name != QLatin1String("DataSoures")) {
        Show_Read_Failure();
        return false;
    }
    for (const Xml_Element &entry : std::as_const(root.children)) {
        if (entry.name != QLatin1String("DataSoure"))
            continue;
        const Xml_Element *systype = entry.Child(QStringLiteral("systype"));
        if (!systype) {
            Show_Read_Failure();
            return false;
        }
        // Compared with its blanks: a systype laid out with line breaks around "DJK" does not
        // match and the entry is passed over.
        if (systype->text != QLatin1String("DJK"))
            continue;
        const Xml_Element *nd = entry.Child(QStringLiteral("nd"));
        // The range is tested before the conversion to qint16, so an nd such as 40000 is refused
        // and cannot wrap to a negative number.
        if (!nd || !Fits_Int16(Val(nd->text))) {
            Show_Read_Failure();
            return false;
        }
        Check_Info.nd = qint16(Round_Even(Val(nd->text)));
        // Pairs each element name with the member it fills. A missing element refuses the file,
        // while an empty one is accepted and stores an empty text.
        const std::pair<const char *, QString Check_Info_Record::*> texts[] = {
            {"djh", &Check_Info_Record::djh},
            {"kqbh", &Check_Info_Record::kqbh},
            {"ssksbh", &Check_Info_Record::ssksbh},
            {"ksbh", &Check_Info_Record::ksbh},
            {"fieldname", &Check_Info_Record::fieldname},
            {"tablename", &Check_Info_Record::tablename},
        };
        for (const auto &[name, field] : texts) {
            const Xml_Element *child = entry.Child(QString::fromLatin1(name));
            if (!child) {
                Show_Read_Failure();
                return false;
            }
            Check_Info.*field = child->text;
        }
        // The loop goes on after a match, so a later "DJK" entry overwrites this one.
        if (foundDjk)
            *foundDjk = true;
    }
    return true;
}

void Show_Checked_Registration()
{
    // A file that cannot be read, or that holds no "DJK" entry, names no
    // registration: showing the one of an earlier request instead (or a
    // new, empty one) would mislead.
    bool found = false;
    if (!Read_Check_Info(&found) || !found)
        return;
    if (!g_setCurDjh)
        return;
    // Asked before anything changes: on a refusal the current number and the window stay as they
    // were, though Check_Info already holds the new record.
    if (!Confirm_Leave_Shown_DJ())
        return;
    // Works on a copy, so the function being run stays alive even if the stored setter is replaced
    // during the call.
    const Cur_DJH_Setter set = g_setCurDjh;
    // Blanks around the number are dropped, and so are the tabs and line
    // breaks of a file laid out on several lines: no number holds them.
    set(Check_Info.djh.trimmed());
    // The number is set before the form window opens and the navigator is rebuilt, so both steps
    // find the new one.
    if (Main_Window_Face *w = Main_Face(); w && !w->Has_Form_Window())
        w->Toolbar_ButtonClick(QStringLiteral("NEW"));  // opens the form window
    // Fetched only after the window step, so a hook put in place by opening the form window is
    // found too.
    const auto rebuild = Form_Hooks().cobNavigate_Click;
    if (rebuild)
        rebuild();
}

QString Data_Check_Program() { return Program_File(Data_Check_Program_Name); }

// A code of 452100 gives "45"; one with a single digit gives just that digit.
QString Province_Prefix() { return QString::number(Province_Code).left(2); }

// The arguments are told apart by position, so the two empty texts in the check list must stay:
// they keep the folder, the prefix and the channel in the eighth to tenth places.
QStringList Data_Check_Arguments(int mode, const QString &name, const QString &channel)
{
    if (mode == 1)
        return {QStringLiteral("check"),
                QStringLiteral("0"),
                QStringLiteral("1"),
                name,
                DB_Full_Path(),
                QString(),
                QString(),
                Program_Folder(),
                Province_Prefix(),
                channel};
    if (mode == 2)
        return {QStringLiteral("indicators"), QStringLiteral("0"), QStringLiteral("1"), name, Program_Folder()};
    return {};
}

bool Data_Check_Running() { return g_run != nullptr; }

QString Data_Check_Channel() { return g_run ? g_run->Channel() : QString(); }

void Run_Data_Check(int mode, const QString &name)
{
    if (mode != 1 && mode != 2)
        return;
    // The window keeps answering during a run, so the command can be given again while the first
    // call is still waiting; only one run may exist at a time.
    if (g_run) {
        Msg_Box(Data_Check_Busy_Text(), vbOKOnly + vbInformation, QStringLiteral("提示"));
        return;
    }
    const QString program = Data_Check_Program();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        Msg_Box(QStringLiteral("没有安装数据检查组件（程序文件夹中没有 %1），无法执行此操作。")
                    .arg(Data_Check_Program_Name),
                vbOKOnly + vbInformation, QStringLiteral("提示"));
        return;
    }

    Check_Run run;
    QString error;
    // Opened before the start because the channel's name is one of the checker's arguments.
    if (mode == 1 && !run.Open_Channel(&error)) {
        Msg_Box(QStringLiteral("无法建立与数据检查组件的通信通道：") + error, vbOKOnly + vbExclamation,
                QStringLiteral("错误"));
        return;
    }
    g_run = &run;
    const bool started = run.Run(program, Data_Check_Arguments(mode, name, run.Channel()), &error);
    // Cleared before the messages below, so Data_Check_Running() already gives false while one of
    // them is open.
    g_run = nullptr;
    if (!started)
        Msg_Box(QStringLiteral("数据检查组件无法启动：") + error, vbOKOnly + vbExclamation, QStringLiteral("错误"));
    else if (run.Crashed())
        Msg_Box(QStringLiteral("数据检查组件异常结束。"), vbOKOnly + vbExclamation, QStringLiteral("错误"));
}

void Install_Data_Check_Bridge(Cur_DJH_Setter setCurDjh)
{
    g_setCurDjh = std::move(setCurDjh);
    Set_Data_Check_Runner(&Run_Data_Check);
}

void Reset_Data_Check_Bridge()
{
    // The runner given to the main window stays in place; only the record and the setter are
    // reset.
    Check_Info = Check_Info_Record{};
    g_setCurDjh = nullptr;
}
