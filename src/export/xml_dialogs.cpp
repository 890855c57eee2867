#include "export/xml_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/dates.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "export/number_chooser.h"
#include "export/xml_exchange.h"
#include "form/form_globals.h"
#include "navigation/navigator.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/dialog_convention.h"
#include "shell/globals.h"
#include "shell/main_window.h"

const QString Xml_Db_Kind = QStringLiteral("MDB");
const QString Xml_System_Code = QStringLiteral("DJK");
const QString Xml_Tables = QStringLiteral("登记;停办;报告;质量;资源储量;坐标");
const QString Xml_Query = QStringLiteral("select * from _0_ where 登记号= '_1_'");
const QString Xml_Key = QStringLiteral("登记号;DJH;'");

QString Xml_Header(const QString &djh) { return QStringLiteral("Stelvik;停办登记;;;;;;;;DJH;") + djh + QLatin1Char(';'); }

QString Default_Xml_File(const QDate &today)
{
    return Program_Folder() + QLatin1Char('/') + Chinese_Date_Text(today) + QStringLiteral(".xml");
}

namespace {

const QString Tip = QStringLiteral("提示");
const QString Xml_Filter = QStringLiteral("XML(*.xml)|*.xml");

// The white banner with the bold title and an icon, and the explanation under it.
void Add_Banner(QDialog *dialog, QVBoxLayout *layout, const QString &title, const QString &explanation)
{
    const Dialog_Banner banner = Make_Dialog_Banner(dialog, title, Shell_Icon(QStringLiteral("export.png")));
    banner.Title->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(banner.Holder);
    auto *label = new QLabel(explanation, dialog);
    label->setObjectName(QStringLiteral("Label3"));
    label->setWordWrap(true);
    layout->addWidget(label);
}

// The path frame: a box and the "..." button.
QGroupBox *Path_Frame(QDialog *dialog, const QString &caption, QLineEdit *&box, QPushButton *&button,
                      const QString &buttonName)
{
    auto *frame = new QGroupBox(caption, dialog);
    auto *row = new QHBoxLayout(frame);
    box = new QLineEdit(frame);
    box->setObjectName(QStringLiteral("Text1"));
    button = new QPushButton(QStringLiteral("..."), frame);
    button->setObjectName(buttonName);
    button->setFixedWidth(32);
    row->addWidget(box, 1);
    row->addWidget(button);
    return frame;
}

void Add_Buttons(QDialog *dialog, QVBoxLayout *layout, QPushButton *buttons[2], const QString &task)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    buttons[0] = new QPushButton(task, dialog);
    buttons[1] = new QPushButton(QStringLiteral("退出"), dialog);
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        row->addWidget(buttons[i]);
    }
    layout->addLayout(row);
}

void Fix_Size(QDialog *dialog, int widthTwips, int heightTwips)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    const QSize least = dialog->layout()->minimumSize();
    dialog->setFixedSize(qMax(widthTwips / 15, least.width()), qMax(heightTwips / 15, least.height()));
}

struct Wait_Cursor {
    Wait_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wait_Cursor() { QApplication::restoreOverrideCursor(); }
};

QString Db_Path_For_Exchange() { return DB_Conn && DB_Conn->Is_Open() ? DB_Conn->Path() : DB_Full_Path(); }

} // namespace

// ---------------------------------------------------------------------------
// DataXmlExport

DataXmlExport::DataXmlExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataXmlExport"));
    setWindowTitle(QStringLiteral("数据导出XML"));
    auto *layout = new QVBoxLayout(this);
    Add_Banner(this, layout, QStringLiteral("Quarnel数据导出XML"),
               QStringLiteral("请先指定数据库导出XML文件路径，然后选择登记号进行数据导出。"));
    layout->addWidget(Path_Frame(this, QStringLiteral("导出XML文件路径"), text1_, command3_, QStringLiteral("Command3")));
    chooser_ = new Number_Chooser(Chooser_Kind::Xml_Export, this);
    layout->addWidget(chooser_, 1);
    Add_Buttons(this, layout, command2_, QStringLiteral("导出"));
    Fix_Size(this, 7200, 5265);

    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    for (int i = 0; i < 2; ++i) connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });

    Apply_Dialog_Convention(this, QStringLiteral("数据导出XML..."));
    text1_->setText(Default_Xml_File(QDate::currentDate()));
    chooser_->Fill_Djh_List1();
    chooser_->Set_Opening_Buttons();
}

void DataXmlExport::Command3_Click()
{
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Save;
    request.title = QStringLiteral("选择导出文件");
    request.filter = Xml_Filter;
    request.initialPath = Get_File_Name(text1_->text());
    const QString chosen = Show_File_Dialog(request, this);
    if (chosen.isEmpty()) return;
    if (File_Exist(chosen)) {
        if (Msg_Box(QStringLiteral("文件已经存在,是否覆盖?"), vbYesNo + vbQuestion, Tip) != vbYes) return;
        if (!QFile::remove(chosen)) return;
    }
    text1_->setText(chosen);
}

void DataXmlExport::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    if (text1_->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导出文件名！"), vbInformation, Tip);
        text1_->setFocus();
        return;
    }
    if (chooser_->Chosen_Count() == 0) {
        Msg_Box(QStringLiteral("请先指定导出数据登记号！"), vbInformation, Tip);
        return;
    }
    const QString question = File_Exist(text1_->text()) ? QStringLiteral("文件已经存在,是否覆盖?")
                                                        : QStringLiteral("确定要导出数据吗?");
    if (Msg_Box(question, vbYesNo + vbQuestion, Tip) == vbYes) Export_Xml();
}

void DataXmlExport::Export_Xml()
{
    QString djh = chooser_->Chosen_Numbers().value(0);
    QString path = text1_->text();
    QString result = QStringLiteral("1");
    {
        Wait_Cursor wait;
        exporttoxml(Xml_Owner_hWnd, Db_Path_For_Exchange(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, path,
                    Program_File(QStringLiteral("key.sys")), Program_File(QStringLiteral("value.sys")), Xml_Tables,
                    Xml_Query, djh, Xml_Header(djh), result);
    }
    if (result == QLatin1String("1")) {
        Msg_Box(QStringLiteral("导出成功！"), vbInformation, Tip);
    } else if (result == QString(QLatin1Char(Xml_Result_Db_Error))) {
        Show_Error_Box(Xml_Last_Error_Number(), Db_Error_Source, Xml_Last_Error());
    } else {
        // The reason goes under the message, so that a refused file or number
        // can be put right.
        QString text = QStringLiteral("导出失败！");
        if (!Xml_Last_Error().isEmpty()) text += QStringLiteral("\n\n") + Xml_Last_Error();
        Msg_Box(text, vbInformation, Tip);
    }
}

// ---------------------------------------------------------------------------
// XMLImport

XMLImport::XMLImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("XMLImport"));
    setWindowTitle(QStringLiteral("导入XML数据"));
    auto *layout = new QVBoxLayout(this);
    Add_Banner(this, layout, QStringLiteral("QuarnelXML数据全部追加导入"),
               QStringLiteral("请指定导入XML文件路径，然后进行数据导入。"));
    layout->addWidget(Path_Frame(this, QStringLiteral("导入XML文件路径"), text1_, command4_, QStringLiteral("Command4")));
    text1_->setEnabled(false);  // only the file dialog fills it
    layout->addStretch();
    Add_Buttons(this, layout, command2_, QStringLiteral("导入"));
    Fix_Size(this, 7650, 2775);

    connect(command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });
    for (int i = 0; i < 2; ++i) connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });

    Apply_Dialog_Convention(this, QStringLiteral("XML数据追加导入..."));
}

void XMLImport::Command4_Click()
{
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Open;
    request.title = QStringLiteral("选择导入文件");
    request.filter = Xml_Filter;
    request.initialPath = Get_File_Name(text1_->text());
    const QString chosen = Show_File_Dialog(request, this);
    if (chosen.isEmpty()) return;
    if (File_Exist(chosen))
        text1_->setText(chosen);
    else
        Msg_Box(QStringLiteral("文件不存在,请重新选择！"), vbInformation, Tip);
}

void XMLImport::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    // Without a file there is nothing to read; say so instead of calling.
    if (text1_->text().isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导入XML文件！"), vbInformation, Tip);
        return;
    }
    Import_Xml(text1_->text());
}

void XMLImport::Import_Xml(const QString &pathText)
{
    QString path = pathText;
    QString result = QStringLiteral("1");
    {
        Wait_Cursor wait;
        xmlimport(Xml_Owner_hWnd, Db_Path_For_Exchange(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, path,
                  Program_File(QStringLiteral("key.sys")), Program_File(QStringLiteral("value.sys")), Xml_Tables,
                  Xml_Key, result);
    }
    // The import writes all or nothing; each outcome is reported, so a refused
    // file is never taken for an imported one.
    switch (result.isEmpty() ? Xml_Result_Bad_File : result.at(0).toLatin1()) {
    case Xml_Result_Ok:
        Msg_Box(QStringLiteral("数据导入完成！"), vbInformation, Tip);
        // The registration list shows the new numbers, as after the other imports.
        if (Form_Open[1]) cobNavigate_Click();
        break;
    case Xml_Result_Bad_File:
        Msg_Box(QStringLiteral("导出失败，XML文件不合法或已损坏，请重新选择！ ")
                    + (Xml_Last_Error().isEmpty() ? QString() : QStringLiteral("\n\n") + Xml_Last_Error()),
                vbOKOnly, Tip);
        break;
    case Xml_Result_Db_Error:
        Show_Error_Box(Xml_Last_Error_Number(), Db_Error_Source, Xml_Last_Error());
        break;
    default:
        Msg_Box(QStringLiteral("XML数据未导入：") + Xml_Last_Error(), vbInformation, Tip);
        break;
    }
}

// ---------------------------------------------------------------------------

void Register_Xml_Dialogs()
{
    Register_Command(QStringLiteral("DataXmlExport"), [] {
        DataXmlExport dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
    Register_Command(QStringLiteral("xmlimport"), [] {
        XMLImport dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
}
