/*
 * Runs the settings dialog for the province code, the registration database and the statistics
 * database. The tabs hold proposed values: the choosing handlers test a file and put its path into
 * a box, while the shared connection and paths are reassigned here only when Command2_Click(0)
 * applies them. Applying checks the province code first, then switches or keeps the registration
 * database, then stores the statistics database; a refusal on the way leaves the dialog open. The
 * main window's tag carries state from one opening of the dialog to the next.
 */
#include "shell/frm_para.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "common/numbers.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/text.h"
#include "db/access_file.h"
#include "db/database.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "services/access_databases.h"
#include "services/database_file.h"
#include "services/db_connection.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/program_files.h"
#include "services/settings.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

namespace {

const QString Access_Filter = QStringLiteral("MS Access Files(*.mdb)|*.mdb");
const QString Province_Separator = QStringLiteral("   ");
const QString Registration_Table = QStringLiteral("查明");

const QString Msg_Open_Failed = QStringLiteral("指定的数据库文件打开出现错误,请检查是否允许打开该数据库！");
const QString Msg_DB_Open_Error = QStringLiteral("数据库打开错误！请确认连接的数据库是否为登记库或是否已打开！");
const QString Msg_Older =
    QStringLiteral("当前连接的数据库词表比最新发布的旧！请先使用数据库升级转换模块来升级数据库！再启动此系统");

// Positions inside a tab page are given from the tab control's top edge,
// which includes its row of tabs.
constexpr int Tab_Header_Twips = 360;
QRect Tab_Twips(int left, int top, int width, int height)
{
    // A top of 660 twips from the control's edge becomes 660 - 360 = 300 inside the page.
    return Twips_Rect(left, top - Tab_Header_Twips, width, height);
}

QString Main_Tag()
{
    // The tag holds the path of a database that was switched to without being made the default.
    // Without a main window it reads as empty.
    Main_Window_Face *w = Main_Face();
    return w ? w->Tag() : QString();
}

void Set_Main_Tag(const QString &tag)
{
    if (Main_Window_Face *w = Main_Face())
        w->Set_Tag(tag);
}

// The statistics database as the dialog shows it: empty when not set.
QString Current_Tjk_Text()
{
    // A folder without a file name, or the reverse, counts as not set. Command2_Click compares the
    // box with this result, so an unset database and an empty box are equal and raise no question.
    if (VB_Trim(TJK_Path).isEmpty() || VB_Trim(TJK_File).isEmpty())
        return {};
    return TJK_Full_Path();
}

// A database tab: its label, the read-only two-line path box and the "..."
// button that alone changes the box.
QWidget *Path_Page(const QString &label, const QString &boxName, const QString &buttonName, QPlainTextEdit *&box,
                   QPushButton *&button)
{
    // Made without a parent: addTab takes the page over in the constructor. The box and the button
    // go back through the reference parameters into the dialog's members.
    auto *page = new QWidget;
    auto *caption = new QLabel(label, page);
    caption->setGeometry(Tab_Twips(330, 450, 3000, 255));
    box = new QPlainTextEdit(page);
    box->setObjectName(boxName);
    box->setReadOnly(true);
    // A path may have no blank to break at, so it wraps at any character; with the scroll bars
    // off, the rest of a long line would be out of sight.
    box->setWordWrapMode(QTextOption::WrapAnywhere);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setGeometry(Tab_Twips(330, 750, 4155, 525));
    button = new QPushButton(QStringLiteral("..."), page);
    button->setObjectName(buttonName);
    button->setGeometry(Tab_Twips(4530, 750, 330, 285));
    return page;
}

QString Path_Text(const QPlainTextEdit *box) { return box->toPlainText(); }

}  // namespace

FrmPara_Form_Hooks &FrmPara_Hooks()
{
    // One shared instance, made on first use and returned by reference, so that hooks set by one
    // caller are seen by the next.
    static FrmPara_Form_Hooks hooks;
    return hooks;
}

// ---------------------------------------------------------------------------
// The statistics database tests.

qint16 Is_Tjk_Database(const QString &path)
{
    // Gives 1 when either table is found, 0 when the file opens but has neither, and -1 when it
    // cannot be opened or read. Command4_Click picks its message by these values.
    try {
        Connection conn = Open_Statistics_Database(path);
        // Table names compare without regard to letter case, as the
        // statements that read them do: an Access file may name them either way.
        const bool found = conn.Has_Table(QStringLiteral("KCL_KS")) || conn.Has_Table(QStringLiteral("矿山"));
        conn.Close();
        return found ? 1 : 0;
    } catch (const Db_Error &) {
        return -1;
    }
}

bool Tjk_Version_Recent(const QString &bbh)
{
    const QString version = VB_Trim(bbh);
    // The comparison is by text, character by character: "1.44" and "1.5" pass, "1.43" does not. A
    // blank version is refused.
    return !version.isEmpty() && version.compare(QStringLiteral("1.44"), Qt::CaseSensitive) >= 0;
}

bool Check_Tjk_Version(const QString &path)
{
    try {
        Connection conn = Open_Statistics_Database(path);
        const Recordset rs = conn.Query(QStringLiteral("SELECT BBH FROM KCL_SJKCS "));
        // A table without rows gives an empty version, which Tjk_Version_Recent refuses.
        const QString bbh = rs.Eof() ? QString() : Get_Field_Str(rs.Field(QStringLiteral("BBH")));
        conn.Close();
        return Tjk_Version_Recent(bbh);
    } catch (const Db_Error &) {
        // A version that cannot be read counts as too old. Command4_Click asks for it only after
        // Is_Tjk_Database has returned 1.
        return false;
    }
}

// ---------------------------------------------------------------------------
// The dialog.

FrmPara::FrmPara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPara"));
    setWindowTitle(QStringLiteral("参数设置"));
    // CustomizeWindowHint switches off the default title bar buttons, so the title and the close
    // button have to be named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Px(6735), Px(3735));

    // Banner.
    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("Picture1"));
    banner->setGeometry(0, 0, Px(6735), Px(585));
    banner->setAutoFillBackground(true);
    QPalette bannerPalette = banner->palette();
    bannerPalette.setColor(QPalette::Window, palette().color(QPalette::Base));
    banner->setPalette(bannerPalette);
    auto *heading = new QLabel(QStringLiteral("系统参数设置"), banner);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    heading->setFont(bold);
    heading->setGeometry(Twips_Rect(300, 120, 3000, 360));
    auto *picture = new QLabel(banner);
    picture->setPixmap(
        Shell_Icon(QStringLiteral("para.png")).scaled(Px(480), Px(480), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setGeometry(Twips_Rect(6135, 45, 480, 495));

    auto *hint = new QLabel(QStringLiteral("请设置所在省级行政区代码，在系统运行时将提高加载效率。"), this);
    hint->setObjectName(QStringLiteral("Label2(1)"));
    hint->move(Px(480), Px(630));
    // The label is placed without a layout, so it has to be sized to its text here or the sentence
    // could be cut off.
    hint->adjustSize();

    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("SSTab1"));
    tab_->setGeometry(Twips_Rect(840, 990, 5295, 1935));

    // Tab "省代码".
    auto *province = new QWidget;
    auto *label3 = new QLabel(QStringLiteral("省代码："), province);
    label3->setGeometry(Tab_Twips(400, 660, 1100, 255));
    text1_ = new QLineEdit(province);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(Tab_Twips(1500, 630, 2385, 285));
    command1_ = new QPushButton(QStringLiteral("..."), province);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(Tab_Twips(3885, 630, 330, 285));
    list1_ = new QListWidget(province);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setGeometry(Tab_Twips(1500, 915, 2715, 1000));
    // The list imitates a drop-down inside the page: Command1_Click shows it, and a loss of focus,
    // a press elsewhere or a double click hides it.
    list1_->hide();
    // The order of the addTab calls has to agree with Tab_Province and Tab_Statistics, which
    // select pages by index.
    tab_->addTab(province, QStringLiteral("省代码"));

    // Tab "数据库".
    QWidget *database = Path_Page(QStringLiteral("系统连接数据库："), QStringLiteral("Text2"),
                                  QStringLiteral("Command3"), text2_, command3_);
    check1_ = new QCheckBox(QStringLiteral("设为默认数据库"), database);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(Tab_Twips(330, 1380, 2400, 255));
    tab_->addTab(database, QStringLiteral("数据库"));

    // Tab "统计库".
    QWidget *statistics = Path_Page(QStringLiteral("统计数据库连接："), QStringLiteral("txtTJK"),
                                    QStringLiteral("Command4"), txtTJK_, command4_);
    tab_->addTab(statistics, QStringLiteral("统计库"));

    ok_ = new QPushButton(QStringLiteral("确 定"), this);
    ok_->setObjectName(QStringLiteral("Command2(0)"));
    ok_->setGeometry(Twips_Rect(3210, 3240, 1125, 285));
    exit_ = new QPushButton(QStringLiteral("退  出"), this);
    exit_->setObjectName(QStringLiteral("Command2(1)"));
    exit_->setGeometry(Twips_Rect(4860, 3240, 1125, 285));
    // Push buttons in a QDialog are auto-default, so Enter in the province box would otherwise
    // press one of them.
    for (QPushButton *b : {ok_, exit_, command1_, command3_, command4_})
        b->setAutoDefault(false);

    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(ok_, &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(exit_, &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(list1_, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    // The dialog's own mousePressEvent sees just the presses its children pass up. The tab bar
    // handles a left press itself, so it is watched here, and the list is watched for losing the
    // focus.
    list1_->installEventFilter(this);
    tab_->installEventFilter(this);
    tab_->tabBar()->installEventFilter(this);

    Apply_Dialog_Convention(this, QStringLiteral("参数设置..."), QStringLiteral("PARA"));
    // Comes last because it writes into widgets on all three pages.
    Form_Load();
}

// Covers a dialog destroyed without passing through done(); after done() there is nothing left to
// close.
FrmPara::~FrmPara() { Close_Test_Connection(); }

void FrmPara::Form_Load()
{
    text1_->clear();
    const QString name = Get_Province_Name();
    // Without a name for the code, or after a failed read, the box stays empty instead of showing
    // a bare number.
    if (!name.isEmpty())
        text1_->setText(QString::number(Province_Code) + Province_Separator + name);
    Load_Province_List();
    text2_->setPlainText(DB_Full_Path());
    check1_->setChecked(false);
    // On loading, the tick box is offered just when the tag equals the path shown, that is, when
    // this database was switched to earlier and not yet made the default.
    check1_->setHidden(Main_Tag() != Path_Text(text2_));
    txtTJK_->setPlainText(Current_Tjk_Text());
    tab_->setCurrentIndex(Tab_Statistics);
}

QString FrmPara::Get_Province_Name()
{
    try {
        const QVariant name =
            DB_Conn->Scalar(QStringLiteral("SELECT MC FROM cb08 WHERE DM = ?"), {QVariant(Province_Code)});
        // A null name and a failed read both come back empty; the failed read has shown its
        // message first.
        return name.isNull() ? QString() : name.toString();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return {};
    }
}

void FrmPara::Load_Province_List()
{
    list1_->clear();
    try {
        // A code such as 110000 is listed and 110100 is not. Codes left out here can still be
        // typed, since Check_Province_Code looks through the whole of cb08.
        const Recordset rs =
            DB_Conn->Query(QStringLiteral("SELECT DM, MC FROM cb08 WHERE substr(DM, -4) = '0000' ORDER BY DM"));
        for (Recordset r = rs; !r.Eof(); r.Move_Next())
            list1_->addItem(Get_Field_Str(r.Field(0)) + Province_Separator + Get_Field_Str(r.Field(1)));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

// The box may hold a bare number or a list entry. Val takes the leading number, so "110000", three
// blanks and a name give 110000.
double FrmPara::Province_Box_Code() const { return Val(text1_->text()); }

// Whether cb08 knows the code of the box (a city or county code as well).
// Throws Db_Error.
bool FrmPara::Check_Province_Code()
{
    // Errors are left to Command2_Click, so that a failed read is not mistaken for an unknown
    // code.
    const QVariant n =
        DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM cb08 WHERE DM = ?"), {QVariant(Province_Box_Code())});
    return n.toLongLong() > 0;
}

void FrmPara::Save_Province_Code()
{
    // Write_Province_Code is handed the connection but no code, so the global is set before the
    // call. If the write fails, the previous value returns, and the program does not go on with a
    // code that was not stored.
    const qint32 previous = Province_Code;
    Province_Code = qint32(Round_Even(Province_Box_Code()));
    try {
        Write_Province_Code(*DB_Conn);
    } catch (const Db_Error &e) {
        Province_Code = previous;
        Show_Db_Error(e);
    }
}

// Uses isHidden() and not isVisible(): the latter is also false while another tab is in front, and
// a tick made earlier would then be ignored.
bool FrmPara::Make_Default_Ticked() const { return !check1_->isHidden() && check1_->isChecked(); }

void FrmPara::Close_Test_Connection()
{
    // Resetting the pointer makes a repeated call harmless; done() and the destructor can both get
    // here.
    if (testConn_) {
        testConn_->Close();
        testConn_.reset();
    }
}

qint16 FrmPara::Is_Djk_Database(const QString &path)
{
    // An earlier candidate is closed first, so at most one test connection is held. It stays open
    // after a result of 1, for Read_Para_Of_New_Db; after 0 or -1 testConn_ is empty.
    Close_Test_Connection();
    try {
        auto conn = std::make_unique<Connection>(Connection::Open(path, true));
        if (!conn->Tables().contains(Registration_Table)) {
            conn->Close();
            return 0;
        }
        testConn_ = std::move(conn);
        return 1;
    } catch (const Db_Error &) {
        return -1;
    }
}

void FrmPara::Read_Para_Of_New_Db()
{
    // Works on the connection left by Is_Djk_Database and does nothing without one.
    if (!testConn_)
        return;
    try {
        const Recordset rs = testConn_->Query(QStringLiteral("select * from 参数表 "));
        // Puts the bare number in the box, without a name. A parameter table with no row leaves
        // the box as it was, and a failed read gives a message but does not stop Command3_Click
        // from accepting the file.
        if (!rs.Eof())
            text1_->setText(Num_Text(Val(Get_Field_Str(rs.Field(QStringLiteral("省代码"))))));
    } catch (const Db_Error &) {
        Msg_Box(QStringLiteral("取系统参数出错！"), vbCritical, QStringLiteral("错误"));
    }
}

// ---------------------------------------------------------------------------
// The province list.

void FrmPara::Command1_Click()
{
    const QRect box = text1_->geometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 twice. With the box
    // starting at 100 and the button ending at 279, the list is 279 - 100 + 1 = 180 wide and spans
    // both.
    list1_->setGeometry(box.left(), box.bottom() + 1, command1_->geometry().right() - box.left() + 1, Px(1000));
    list1_->show();
    list1_->raise();
    // The list needs the focus, because losing it is what makes eventFilter hide it again.
    list1_->setFocus();
}

void FrmPara::List1_Click()
{
    // With no entry current, the box keeps its text.
    if (QListWidgetItem *item = list1_->currentItem())
        text1_->setText(item->text());
}

void FrmPara::List1_DblClick()
{
    // A single click fills the box and leaves the list open; a double click closes it as well.
    List1_Click();
    Hide_List();
}

void FrmPara::Hide_List() { list1_->hide(); }

void FrmPara::mousePressEvent(QMouseEvent *event)
{
    Hide_List();
    QDialog::mousePressEvent(event);
}

bool FrmPara::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list1_ && event->type() == QEvent::FocusOut)
        Hide_List();
    else if ((watched == tab_ || watched == tab_->tabBar()) && event->type() == QEvent::MouseButtonPress)
        Hide_List();
    // The event is passed on after the list is hidden, so a press on a tab still changes the page.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Choosing the databases.

void FrmPara::Command3_Click()
{
    // A new file name may be typed: the database is then made from the template.
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Open;
    request.title = QStringLiteral("选择数据库");
    request.filter = Access_Filter;
    request.initialPath = Get_File_Name(Path_Text(text2_));
    QString path = Show_File_Dialog(request, this);
    if (path.isEmpty())
        return;
    // The program's own files are never the registration database: saves
    // would go into the template, an export would write over its work file.
    if (const QString kind = Program_File_Kind(path); !kind.isEmpty()) {
        Msg_Box(QStringLiteral("指定的文件“%1”是本系统的%2，不能作为登记数据库,请重新选择！").arg(path, kind),
                vbInformation, QStringLiteral("提示"));
        return;
    }
    // An Access file is never the registration database: a new database
    // converted from it is chosen in its place, used once the settings are
    // applied.
    if (File_Exist(path) && Is_Access_File(path)
        && (path = Convert_Access_Registration_Database(path, QStringLiteral("按“确定”后使用这个新数据库。")))
               .isEmpty())
        return;

    // A path returned by the conversion above passes this test like one that was picked. A newly
    // made database goes on to the same checks as an existing file.
    if (!File_Exist(path)) {
        if (Msg_Box(QStringLiteral("文件不存在,是否创建新数据库？"), vbYesNo + vbQuestion, QStringLiteral("提示"))
            != vbYes)
            return;
        if (!Create_Database_From_Template(path))
            return;
    }
    // Picking the database in use takes back an earlier choice: Command2_Click then finds equal
    // paths and switches nothing.
    if (path == DB_Full_Path()) {
        check1_->setChecked(false);
        check1_->hide();
        text2_->setPlainText(path);
        return;
    }
    // The box changes only for a result of 1; after the other results it keeps the path it had.
    switch (Is_Djk_Database(path)) {
    case 0:
        Msg_Box(QStringLiteral("指定的数据库文件非固体查明数据库,请重新选择！"), vbInformation, QStringLiteral("提示"));
        return;
    case 1:
        Read_Para_Of_New_Db();
        // The tick belongs to the file chosen before, so a new choice starts without it.
        check1_->setChecked(false);
        check1_->show();
        text2_->setPlainText(path);
        return;
    default: Msg_Box(Msg_Open_Failed, vbInformation, QStringLiteral("提示")); return;
    }
}

void FrmPara::Command4_Click()
{
    const QString path =
        Open_File_Dialog(QStringLiteral("选择统计库"), Access_Filter, Get_File_Name(Path_Text(txtTJK_)), this);
    if (path.isEmpty())
        return;

    // Accepted files return from inside the branches, so whatever reaches the end is a refusal
    // with its text set.
    QString refusal;
    if (!File_Exist(path)) {
        refusal = QStringLiteral("文件不存在,请重新选择！");
    } else if (path == TJK_Full_Path()) {
        // The database in use is accepted again without the table and version tests.
        txtTJK_->setPlainText(path);
        return;
    } else {
        switch (Is_Tjk_Database(path)) {
        case 0: refusal = QStringLiteral("指定的数据库文件非储量统计数据库,请重新选择！"); break;
        case 1:
            if (Check_Tjk_Version(path)) {
                txtTJK_->setPlainText(path);
                return;
            }
            refusal = QStringLiteral("指定的储量统计数据库版本太低，请先升级，再重新选择！");
            break;
        default: refusal = Is_Access_File(path) ? Access_Unreadable_Text(path) : Msg_Open_Failed; break;
        }
    }
    Msg_Box(refusal, vbInformation, QStringLiteral("提示"));
    // Unlike Command3_Click, a refusal here empties the box. If a statistics database was set,
    // applying then sees a difference and asks first.
    txtTJK_->clear();
}

// ---------------------------------------------------------------------------
// Applying.

// Switches the registration database to `path`. False when it did not
// happen; the program then goes on with the database it had.
bool FrmPara::Switch_Database(const QString &path)
{
    // The question, the version check, the trial opening and the check for unsaved edits all come
    // before DB_Conn and the paths are touched, so each of them can still stop the switch.
    if (Msg_Box(QStringLiteral("确定要修改系统连接的数据库吗？"), vbOKCancel + vbQuestion, QStringLiteral("重要提示"))
        != vbOK)
        return false;

    // An older database is refused here; the program keeps its database and
    // its settings files.
    if (Check_Import_Version(path) == Import_Version_Older) {
        Msg_Box(Msg_Older, vbOKOnly, QStringLiteral("提示"));
        return false;
    }

    // Opened on the side: the shared connection is replaced only by an open
    // registration database.
    Connection conn;
    bool opened = false;
    try {
        conn = Connection::Open(path);
        opened = conn.Tables().contains(Registration_Table);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    // Covers a failed opening, whose error was shown above, and a database that opened but lacks
    // the registration table.
    if (!opened) {
        conn.Close();
        Msg_Box(Msg_DB_Open_Error, vbExclamation, QStringLiteral("提示"));
        return false;
    }
    // The form shows the new database's registration afterwards: unsaved
    // edits are saved into the database they were loaded from, or dropped.
    if (!Confirm_Leave_Shown_DJ()) {
        conn.Close();
        return false;
    }
    // From here the switch is not undone. The steps below work through DB_Conn, so it is replaced
    // before they run.
    DB_Conn = std::make_unique<Connection>(conn);
    Use_Registration_Cache(*DB_Conn);
    // Both parts are set before DB_Full_Path() is shown in panel 2 and before the settings file is
    // written.
    DB_File = Get_File_Name(path);
    DB_Path = Database_Folder(path);
    if (Main_Window_Face *w = Main_Face())
        w->Set_Panel_Text(2, DB_Full_Path());

    // The code in the box goes into the new database. If this write fails, the old code returns
    // but the switch stands.
    Save_Province_Code();

    // Made the default: later starts use it. Otherwise the main window
    // remembers it, so that it can still be made the default this run.
    if (Make_Default_Ticked() && Write_Settings_File(Djk_Ini_Name, &Write_Djk_Ini))
        Set_Main_Tag(QString());
    else
        Set_Main_Tag(Path_Text(text2_));

    // A hook may be unset, so it is tested before it is called. The reload comes after DB_Conn was
    // replaced, so that an open form is filled from the new database.
    const FrmPara_Form_Hooks hooks = FrmPara_Hooks();
    if (hooks.Form_Open && hooks.Form_Open()) {
        Get_Sys_Para();
        if (hooks.Get_Data_All)
            hooks.Get_Data_All();
    }

    // The statistics database belongs with the registration database it was
    // chosen for: it has to be chosen again.
    txtTJK_->clear();
    // Cleared along with the box, and before the settings are written, so that the stored settings
    // lose the old choice too.
    TJK_File.clear();
    TJK_Path.clear();
    Write_Settings_File(Tjk_Ini_Name, &Write_Tjk_Ini);
    return true;
}

void FrmPara::Command2_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }

    bool known = false;
    // The code is checked before anything is applied. A failed read or an unknown code ends here,
    // with the databases and settings as they were.
    try {
        known = Check_Province_Code();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    if (!known) {
        Msg_Box(QStringLiteral("省代码填写错误！请重新填写！"), vbExclamation, QStringLiteral("提示"));
        // The user may be on another tab; the page has to be in front before its box can take the
        // focus.
        tab_->setCurrentIndex(Tab_Province);
        text1_->setFocus();
        return;
    }

    const QString dbPath = Path_Text(text2_);
    if (dbPath != DB_Full_Path()) {
        if (!Switch_Database(dbPath))
            return;
    } else {
        // The path has not changed, so the tick refers to a database switched to earlier. Once it
        // is written as the default, the cleared tag keeps the tick box hidden at the next
        // opening; if the write fails, the tag stays and the offer remains.
        if (Make_Default_Ticked() && Write_Settings_File(Djk_Ini_Name, &Write_Djk_Ini))
            Set_Main_Tag(QString());
        Save_Province_Code();
    }

    // Read after Switch_Database, which empties the box and the current values alike: after a
    // switch both sides are empty and no second question follows.
    const QString tjk = Path_Text(txtTJK_);
    if (tjk != Current_Tjk_Text()) {
        // The registration database and the province code are already applied here. Cancelling
        // keeps them and leaves the dialog open with the statistics database unchanged.
        if (Msg_Box(QStringLiteral("确定要修改统计库连接的数据库吗？"), vbOKCancel + vbQuestion,
                    QStringLiteral("重要提示"))
            != vbOK)
            return;
        TJK_File = Get_File_Name(tjk);
        TJK_Path = Database_Folder(tjk);
        Write_Settings_File(Tjk_Ini_Name, &Write_Tjk_Ini);
    }

    if (Main_Window_Face *w = Main_Face())
        w->Set_Panel_Text(2, DB_Full_Path());
    accept();
}

void FrmPara::done(int result)
{
    // Accepting, rejecting and the close button all pass through done(), so the test connection
    // releases its file as soon as the dialog ends.
    Hide_List();
    Close_Test_Connection();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------

void Show_FrmPara()
{
    // The dialog is local, so each call starts from a fresh Form_Load, and exec() blocks until it
    // is closed.
    FrmPara dialog(Main_Window_Widget());
    dialog.exec();
}

void Register_FrmPara()
{
    // The command has to be registered before it can be started by this name.
    Register_Command(QStringLiteral("FrmPara"), [] { Show_FrmPara(); });
}
