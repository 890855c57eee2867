/*
 * Drives a page-by-page data check from a path box. Choosing a file with "..." tests it at once
 * through Open_Check_DB, and "开始" tests it anew, since the path may have been typed by hand.
 * Start_Check then sets useDbConn_, and from there on Selected_Connection decides which connection
 * is read. Page_Checker reads through it, writes its findings to a Check_Result_Writer and moves
 * the progress bar. The result button appears once that file has been closed without error, and
 * View_Results opens the same file.
 */
#include "checking/page_check_dialog.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "checking/page_check.h"
#include "common/paths.h"
#include "common/text.h"
#include "db/access_file.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/viewer.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

DataCheck::DataCheck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataCheck"));
    Make_Fixed_Dialog(this, QStringLiteral("数据检查"), 6795, 3735);
    const Dialog_Banner banner = Place_Dialog_Banner(this, 6795, QStringLiteral("Quarnel数据检查"),
                                                     Shell_Icon(QStringLiteral("check.png")), 615);
    banner.Title->setObjectName(QStringLiteral("Label1(2)"));

    auto *hint = new QLabel(
        QStringLiteral("请先指定检查数据库路径，缺省为本机数据库。主要检查指定的Quarnel基本数据项是否填写。"), this);
    hint->setObjectName(QStringLiteral("Label2(1)"));
    hint->setWordWrap(true);
    hint->setGeometry(Twips_Rect(480, 750, 5880, 450));

    auto *frame = new QGroupBox(QStringLiteral("检查数据库路径"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(Twips_Rect(480, 1290, 5880, 885));
    text1_ = new QLineEdit(frame);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(Twips_Rect(180, 390, 5160, 330));
    command3_ = new QPushButton(QStringLiteral("..."), frame);
    command3_->setObjectName(QStringLiteral("Command3"));
    command3_->setGeometry(Twips_Rect(5385, 390, 330, 330));

    pbar_ = new QProgressBar(this);
    pbar_->setObjectName(QStringLiteral("PBar"));
    pbar_->setGeometry(Twips_Rect(480, 2325, 5880, 255));
    pbar_->setTextVisible(false);
    pbar_->hide();

    Place_Button_Rule(this, 6795, 2760);

    const char *captions[3] = {"开  始", "退  出", "浏览结果"};
    // The positions follow the button index, not the order on screen: from left to right the row
    // reads 2 (480), 0 (3675), 1 (5235).
    const int lefts[3] = {3675, 5235, 480};
    for (int i = 0; i < 3; ++i) {
        command2_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        command2_[i]->setObjectName(QStringLiteral("Command2(%1)").arg(i));
        command2_[i]->setGeometry(Twips_Rect(lefts[i], 3135, 1125, 375));
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter typed in the
        // path box could press one of them.
        command2_[i]->setAutoDefault(false);
        connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    command3_->setAutoDefault(false);
    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // There is nothing to look at until a check has run to its end; Start_Check shows the button
    // then.
    command2_[2]->hide();

    Apply_Dialog_Convention(this, QStringLiteral("数据检查..."), QStringLiteral("CHECK"));
    // The open database's path, as the status bar shows it.
    const Main_Window_Face *main = Main_Face();
    text1_->setText(main ? main->Panel_Text(2) : DB_Full_Path());
}

DataCheck::~DataCheck() { Release_Check_Conn(); }

void DataCheck::Info(const QString &text, const QString &title) { Msg_Box(text, vbOKOnly + vbInformation, title); }

void DataCheck::Release_Check_Conn()
{
    // May be called at any time and more than once. The empty Connection assigned afterwards
    // leaves no handle of the old file in the member.
    if (checkConn_.Is_Open())
        checkConn_.Close();
    checkConn_ = Connection();
}

// Plain string equality, so case and spelling count: another spelling of the same file is read
// through the dialog's own connection.
bool DataCheck::Is_Open_Database(const QString &trimmedPath) const { return trimmedPath == DB_Full_Path(); }

// Valid only after Start_Check has set useDbConn_ for the path at hand. It returns the member
// itself, so a later Open_Check_DB is seen through the same reference.
Connection &DataCheck::Selected_Connection() { return useDbConn_ ? *DB_Conn : checkConn_; }

qint16 DataCheck::Open_Check_DB(const QString &path)
{
    try {
        // Read-only: the file under check is never written. An Access file
        // is read through a converted copy; opened before the previous
        // connection is let go, the same copy serves again.
        Connection fresh = Open_Readable_Database(path);
        Release_Check_Conn();
        checkConn_ = fresh;
        // Listing the tables stands inside the try: a file that opens but cannot be read also ends
        // as -1, with its connection released.
        return checkConn_.Tables().contains(QStringLiteral("停办"), Qt::CaseSensitive) ? 1 : 0;
    } catch (const Db_Error &e) {
        Release_Check_Conn();
        openCause_ = Open_Error_Names_Its_Cause(path, e) ? e.Description : QString();
        return -1;
    }
}

// Call it right after a -1 for the same path, because openCause_ belongs to the last failed
// opening. The Access text goes first, then the cause, then the general sentence.
QString DataCheck::Open_Failure_Text(const QString &path) const
{
    if (Is_Access_File(path))
        return Access_Unreadable_Text(path);
    if (!openCause_.isEmpty())
        return openCause_;
    return QStringLiteral("指定的数据库文件打开出现错误,请检查是否允许打开该数据库！");
}

void DataCheck::Command2_Click(int index)
{
    switch (index) {
    case 0: Start_Check(); break;
    case 1: close(); break;
    case 2: View_Results(); break;
    default: break;
    }
}

void DataCheck::Start_Check()
{
    const QString typed = text1_->text();
    // The trimmed text serves the empty test and the comparison with the open database; the
    // existence test, the opening and the report's path line take the text as typed.
    const QString path = VB_Trim(typed);
    if (path.isEmpty()) {
        Info(QStringLiteral("请先指定检查数据库文件名！"));
        text1_->setFocus();
        return;
    }
    if (!File_Exist(typed)) {
        Info(QStringLiteral("指定的数据库文件不存在，请重新选择！"));
        text1_->setFocus();
        return;
    }
    // The open database needs no connection of its own and skips the kind test; its tables are
    // looked at below like those of any other file.
    useDbConn_ = Is_Open_Database(path);
    if (!useDbConn_) {
        const qint16 kind = Open_Check_DB(typed);
        if (kind == 0) {
            Info(QStringLiteral("指定的数据库文件非停办矿产登记数据库,请重新选择！"));
            text1_->setFocus();
            return;
        }
        if (kind == -1) {
            Info(Open_Failure_Text(typed));
            return;
        }
    }

    bool hasTb = false;
    qint32 count = 0;
    Count_Check_Records(Selected_Connection(), QStringLiteral("停办"), hasTb, count);
    if (!hasTb) {
        bool hasDj = false;
        Count_Check_Records(Selected_Connection(), QStringLiteral("登记"), hasDj, count);
        if (!hasDj) {
            Info(QStringLiteral("所查数据库没有“Quarnel”数据,请填写!"), QStringLiteral("结果"));
            // A button left from an earlier run would offer results that do not belong to the
            // database just named.
            command2_[2]->hide();
        }
        return;
    }

    if (!useDbConn_)
        Open_Check_DB(typed);
    Check_Result_Writer out;
    // The result file is opened before the first page is checked, so a file that is locked or
    // read-only is reported without a long run first.
    if (!out.Open(Check_Result_File())) {
        Msg_Box(QStringLiteral("无法建立检查结果文件“") + Check_Result_File()
                    + QStringLiteral("”，请检查该文件是否被占用或只读！"),
                vbOKOnly + vbCritical, QStringLiteral("错误"));
        return;
    }
    out.Write(QStringLiteral("路径：") + typed);
    out.Write(QString());
    {
        // The block ends the checker, which was given the writer and the bar, before the bar is
        // hidden and the file closed.
        Page_Checker checker(Selected_Connection(), out, pbar_);
        checker.Run_All_Pages();
    }
    pbar_->hide();
    // Closing can still fail; then neither the success message nor the result button appears.
    if (!out.Close())
        return;  // the error box has said why
    Info(QStringLiteral("数据检查完成！"));
    command2_[2]->show();
}

void DataCheck::View_Results()
{
    const QString file = Check_Result_File();
    if (!Open_In_Viewer(file))
        Msg_Box(QStringLiteral("无法打开检查结果文件“") + file + QStringLiteral("”。"), vbOKOnly + vbExclamation,
                QStringLiteral("提示"));
}

void DataCheck::Command3_Click()
{
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Open;
    request.title = QStringLiteral("选择检查数据库文件");
    request.filter = QStringLiteral("MS Access Files(*.mdb)|*.mdb");
    request.initialPath = Get_File_Name(text1_->text());
    const QString chosen = Show_File_Dialog(request, this);
    if (chosen.isEmpty())
        return;  // cancelled
    if (!File_Exist(chosen)) {
        Info(QStringLiteral("文件不存在,请重新选择！"));
        return;
    }
    // The box takes the path before the file is tested, so a rejected choice stays there to be
    // seen and corrected.
    text1_->setText(chosen);
    // The open database is read through DB_Conn, so a connection kept from an earlier choice is
    // let go.
    if (Is_Open_Database(VB_Trim(chosen))) {
        Release_Check_Conn();
        return;
    }
    switch (Open_Check_DB(chosen)) {
    case 0:
        Info(QStringLiteral("指定的数据库文件非固体登记数据库,请重新选择！"));
        text1_->setFocus();
        break;
    case -1: Info(Open_Failure_Text(chosen)); break;
    default:
        // The start opens it anew; an Access file's converted copy is kept
        // for it, so that the file is not converted twice.
        if (!Is_Access_File(chosen))
            Release_Check_Conn();
        break;
    }
}

void Register_Page_Check_Dialog() { Register_Modal_Dialog<DataCheck>(QStringLiteral("DataCheck")); }
