/*
 * Builds the two dialogs that write one registration to an XML file and read such a file into the
 * database. A shared base lays out the path frame, the "..." button and the task and exit buttons,
 * and sends clicks to the derived dialog's Browse and Run. Browse only settles the path in the
 * box; Run checks the input, asks where needed and makes the exchange call. That call reports
 * through a result string, which is turned into a message here. Both directions use the same table
 * list and key files and read the database path afresh for each call.
 */
#include "export/xml_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/dates.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "export/export_layout.h"
#include "export/number_chooser.h"
#include "export/xml_exchange.h"
#include "form/form_globals.h"
#include "navigation/navigator.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "services/program_files.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

const QString Xml_Db_Kind = QStringLiteral("MDB");
const QString Xml_System_Code = QStringLiteral("DJK");
// The kind table 停办 and the five common tables, separated by semicolons. Export and import pass
// this same text, so a change here affects both directions.
const QString Xml_Tables = QStringLiteral("登记;停办;报告;质量;资源储量;坐标");
// Handed to exporttoxml with the markers _0_ and _1_ still in it; nothing here fills them in.
const QString Xml_Query = QStringLiteral("select * from _0_ where 登记号= '_1_'");
const QString Xml_Key = QStringLiteral("登记号;DJH;'");

// The number is the last field and is closed by a semicolon: for 3101 the text ends in
// "DJH;3101;". The run of semicolons in the middle holds empty fields, so removing one would shift
// the position of everything after it.
QString Xml_Header(const QString &djh)
{
    return QStringLiteral("Stelvik;停办登记;;;;;;;;DJH;") + djh + QLatin1Char(';');
}

// The name depends on the day alone, so a second export on the same day is offered the same file,
// and the overwrite question appears if it is still there.
QString Default_Xml_File(const QDate &today)
{
    return Program_Folder() + QLatin1Char('/') + Chinese_Date_Text(today) + QStringLiteral(".xml");
}

namespace {

const QString Tip = QStringLiteral("提示");

// Width of the path frame (and of the chooser under it), centred in the dialog.
constexpr int Frame_Width = 5595;

// Holds the wait cursor for the length of a block. Qt stacks override cursors, so each set needs
// its restore; the destructor makes it on every way out of the block.
struct Wait_Cursor {
    Wait_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wait_Cursor() { QApplication::restoreOverrideCursor(); }
};

// Prefers the file the open connection really uses and falls back to the configured path when
// there is no connection or it is closed. The null test must stay in front of Is_Open.
QString Db_Path_For_Exchange() { return DB_Conn && DB_Conn->Is_Open() ? DB_Conn->Path() : DB_Full_Path(); }

// The file dialog of "...": save or open, with the XML filter, proposing the
// name in the path box. Empty when cancelled.
QString Choose_Xml_File(QDialog *dialog, File_Dialog_Kind kind, const QString &title, const QLineEdit *box)
{
    File_Dialog_Request request;
    request.kind = kind;
    request.title = title;
    // Label and pattern are separated by the bar: the user sees "XML(*.xml)", and "*.xml" does the
    // filtering.
    request.filter = QStringLiteral("XML") + QStringLiteral("(*.xml)|*.xml");
    request.initialPath = Get_File_Name(box->text());
    return Show_File_Dialog(request, dialog);
}

// The arguments both exchange calls take from the program's state.
struct Exchange_Place {
    // The initialisers run whenever an Exchange_Place is made, so an object made just before the
    // call carries the current database and folder. One kept for longer could go stale.
    QString connection = Db_Path_For_Exchange();
    QString folder = Program_Folder();
    QString keyFile = Program_File(Xml_Key_File_Name);
    QString valueFile = Program_File(Xml_Value_File_Name);
};

}  // namespace

// ---------------------------------------------------------------------------

Xml_Dialog::Xml_Dialog(QWidget *parent, const Look &look) : QDialog(parent)
{
    setObjectName(look.name);
    Make_Fixed_Dialog(this, look.caption, look.width, look.height);
    Add_Export_Banner(this, look.width, look.title, look.explanation, Twips_Rect(300, 690, look.width - 585, 255));
    // Centres the frame by whole-number division: a width of 7200 gives (7200 - 5595) / 2 = 802,
    // and 7650 gives 1027. The buttons are placed from this same left edge, so they follow the
    // frame.
    const int left = (look.width - Frame_Width) / 2;
    const Export_Path_Frame path = Add_Export_Path_Frame(this, Twips_Rect(left, 1050, Frame_Width, 675));
    path.Frame->setTitle(look.frame);
    text1_ = path.Text1;
    browse_ = path.Command3;

    // The buttons hang from the bottom edge: a height of 5265 puts them at 4845 and the rule at
    // 4665, just below the export's chooser, which ends at 1800 + 2760 = 4560.
    const int buttonsTop = look.height - 420;
    Place_Button_Rule(this, look.width, buttonsTop - 180);
    command2_[0] =
        Add_Button(this, QStringLiteral("Command2_0"), look.task, Twips_Rect(left + 2460, buttonsTop, 1125, 285));
    command2_[1] = Add_Button(this, QStringLiteral("Command2_1"), QStringLiteral("退出"),
                              Twips_Rect(left + 4410, buttonsTop, 1125, 285));

    // The handlers run only on a click, when the derived dialog is complete, so Browse and Run
    // reach its own versions although they are connected in the base constructor.
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    for (int i = 0; i < 2; ++i)
        connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    Apply_Dialog_Convention(this, look.status);
}

void Xml_Dialog::Command2_Click(int index)
{
    if (index == 1)
        close();
    else
        Run();
}

// ---------------------------------------------------------------------------
// DataXmlExport

DataXmlExport::DataXmlExport(QWidget *parent)
    : Xml_Dialog(parent,
                 {QStringLiteral("DataXmlExport"), QStringLiteral("数据导出XML"), QStringLiteral("Quarnel数据导出XML"),
                  QStringLiteral("请先指定数据库导出XML文件路径，然后选择登记号进行数据导出。"),
                  QStringLiteral("导出XML文件路径"), QStringLiteral("导出"), QStringLiteral("数据导出XML..."), 7200,
                  5265})
{
    chooser_ = new Number_Chooser(Chooser_Kind::Xml_Export, this);
    chooser_->setObjectName(QStringLiteral("Frame1"));
    chooser_->setGeometry(Twips_Rect((7200 - Frame_Width) / 2, 1800, Frame_Width, 2760));
    // This dialog is smaller than the other number dialogs: smaller lists.
    for (int i = 0; i < 2; ++i)
        chooser_->List1(i)->setMinimumSize(120, 100);
    text1_->setText(Default_Xml_File(QDate::currentDate()));
    // The list must be filled before the opening state of the buttons is set, since filling alone
    // leaves them as they were when numbers are found.
    chooser_->Fill_Djh_List1();
    chooser_->Set_Opening_Buttons();
}

// The box takes the new path only after every step has passed; a cancel, a refusal or a failed
// delete leaves the earlier path standing.
void DataXmlExport::Browse()
{
    const QString chosen = Choose_Xml_File(this, File_Dialog_Kind::Save, QStringLiteral("选择导出文件"), text1_);
    if (chosen.isEmpty())
        return;
    if (File_Exist(chosen)) {
        // Overwriting deletes the file at once: never the database in use.
        if (Is_Database_In_Use(chosen)) {
            Msg_Box(QStringLiteral("不能覆盖正在使用的登记库文件！"), vbInformation, Tip);
            return;
        }
        if (Msg_Box(QStringLiteral("文件已经存在,是否覆盖?"), vbYesNo + vbQuestion, Tip) != vbYes)
            return;
        // A file that cannot be removed, for instance because another program holds it open, ends
        // the choice without a message.
        if (!QFile::remove(chosen))
            return;
    }
    text1_->setText(chosen);
}

void DataXmlExport::Run()
{
    if (text1_->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导出文件名！"), vbInformation, Tip);
        text1_->setFocus();
        return;
    }
    if (chooser_->Chosen_Count() == 0) {
        Msg_Box(QStringLiteral("请先指定导出数据登记号！"), vbInformation, Tip);
        return;
    }
    // A file that Browse has already removed gets the plain question here; one that exists at this
    // moment gets the overwrite question.
    const QString question =
        File_Exist(text1_->text()) ? QStringLiteral("文件已经存在,是否覆盖?") : QStringLiteral("确定要导出数据吗?");
    if (Msg_Box(question, vbYesNo + vbQuestion, Tip) == vbYes)
        Export_Xml();
}

void DataXmlExport::Export_Xml()
{
    // This chooser holds at most one chosen number, so the first entry is the whole choice. Run
    // has already turned away an empty list, for which value(0) would give an empty text.
    QString djh = chooser_->Chosen_Numbers().value(0);
    QString path = text1_->text();
    QString result = QStringLiteral("1");
    {
        // The inner block ends before the result is examined, so the normal cursor is back when a
        // message box opens.
        Wait_Cursor wait;
        const Exchange_Place place;
        exporttoxml(Xml_Owner_hWnd, place.connection, place.folder, Xml_Db_Kind, Xml_System_Code, path, place.keyFile,
                    place.valueFile, Xml_Tables, Xml_Query, djh, Xml_Header(djh), result);
    }
    if (result == QLatin1String("1")) {
        Msg_Box(QStringLiteral("导出成功！"), vbInformation, Tip);
    } else if (result == QString(QLatin1Char(Xml_Result_Db_Error))) {
        Show_Error_Box(Xml_Last_Error_Number(), Db_Error_Source, Xml_Last_Error());
    } else {
        // The reason goes under the message, so that a refused file or number
        // can be put right.
        QString text = QStringLiteral("导出失败！");
        if (!Xml_Last_Error().isEmpty())
            text += QStringLiteral("\n\n") + Xml_Last_Error();
        Msg_Box(text, vbInformation, Tip);
    }
}

// ---------------------------------------------------------------------------
// XMLImport

XMLImport::XMLImport(QWidget *parent)
    : Xml_Dialog(parent,
                 {QStringLiteral("XMLImport"), QStringLiteral("导入XML数据"),
                  QStringLiteral("QuarnelXML数据全部追加导入"),
                  QStringLiteral("请指定导入XML文件路径，然后进行数据导入。"), QStringLiteral("导入XML文件路径"),
                  QStringLiteral("导入"), QStringLiteral("XML数据追加导入..."), 7650, 2775})
{
    browse_->setObjectName(QStringLiteral("Command4"));
    text1_->setEnabled(false);  // only the file dialog fills it
}

void XMLImport::Browse()
{
    const QString chosen = Choose_Xml_File(this, File_Dialog_Kind::Open, QStringLiteral("选择导入文件"), text1_);
    if (chosen.isEmpty())
        return;
    if (File_Exist(chosen))
        text1_->setText(chosen);
    else
        Msg_Box(QStringLiteral("文件不存在,请重新选择！"), vbInformation, Tip);
}

void XMLImport::Run()
{
    // Without a file there is nothing to read; say so instead of calling.
    if (text1_->text().isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导入XML文件！"), vbInformation, Tip);
        return;
    }
    // Asked only once a file is known, and before the import starts; a refusal ends the run with
    // the database untouched.
    if (!Confirm_Leave_Shown_DJ())
        return;
    Import_Xml(text1_->text());
}

// Works like Export_Xml, but judges the result by its first character alone and has more outcomes
// to tell apart.
void XMLImport::Import_Xml(const QString &pathText)
{
    QString path = pathText;
    QString result = QStringLiteral("1");
    {
        Wait_Cursor wait;
        const Exchange_Place place;
        xmlimport(Xml_Owner_hWnd, place.connection, place.folder, Xml_Db_Kind, Xml_System_Code, path, place.keyFile,
                  place.valueFile, Xml_Tables, Xml_Key, result);
    }
    // The import writes all or nothing; each outcome is reported, so a refused
    // file is never taken for an imported one.
    switch (result.isEmpty() ? Xml_Result_Bad_File : result.at(0).toLatin1()) {
    case Xml_Result_Ok:
        Msg_Box(QStringLiteral("数据导入完成！"), vbInformation, Tip);
        // The registration list shows the new numbers, as after the other imports.
        if (Form_Open[1])
            cobNavigate_Click();
        break;
    // An empty result is sent here as well, because at(0) needs at least one character. The reason
    // is added after a blank line when there is one.
    case Xml_Result_Bad_File:
        Msg_Box(QStringLiteral("导出失败，XML文件不合法或已损坏，请重新选择！ ")
                    + (Xml_Last_Error().isEmpty() ? QString() : QStringLiteral("\n\n") + Xml_Last_Error()),
                vbOKOnly, Tip);
        break;
    case Xml_Result_Db_Error: Show_Error_Box(Xml_Last_Error_Number(), Db_Error_Source, Xml_Last_Error()); break;
    // Catches every remaining result character, so an unfamiliar code is still reported as not
    // imported.
    default: Msg_Box(QStringLiteral("XML数据未导入：") + Xml_Last_Error(), vbInformation, Tip); break;
    }
}

// ---------------------------------------------------------------------------

void Register_Xml_Dialogs()
{
    // Ties each name to its dialog class. The import's key is written in lower case, unlike its
    // object name XMLImport.
    Register_Modal_Dialog<DataXmlExport>(QStringLiteral("DataXmlExport"));
    Register_Modal_Dialog<XMLImport>(QStringLiteral("xmlimport"));
}
