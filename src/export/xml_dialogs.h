#pragma once
// The two XML dialogs of the 数据交换 menu:
//  - DataXmlExport "数据导出XML": one registration, picked with the number
//    chooser, is written to an XML file;
//  - XMLImport "导入XML数据": the registrations of an XML file are added to
//    the registration database.
// Each makes one call into the XML exchange (export/xml_exchange.h).
#include <QDate>
#include <QDialog>
#include <QString>

class Number_Chooser;
class QLineEdit;
class QPushButton;

// What both dialogs hand the exchange.
extern const QString Xml_Db_Kind;       // "MDB"
extern const QString Xml_System_Code;   // "DJK"
extern const QString Xml_Tables;        // "登记;停办;报告;质量;资源储量;坐标"
extern const QString Xml_Query;         // "select * from _0_ where 登记号= '_1_'"
extern const QString Xml_Key;           // "登记号;DJH;'"
// "Stelvik;停办登记;;;;;;;;DJH;" + number + ";"
QString Xml_Header(const QString &djh);
// The XML file proposed on opening: the program folder, "/", the date as
// "2009年3月5日" and ".xml".
QString Default_Xml_File(const QDate &today);

class DataXmlExport : public QDialog {
    Q_OBJECT
public:
    explicit DataXmlExport(QWidget *parent = nullptr);

    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command3() const { return command3_; }        // "..."
    QPushButton *Command2(int i) const { return command2_[i]; } // 0 "导出", 1 "退出"
    Number_Chooser *Chooser() const { return chooser_; }

    void Command3_Click();
    void Command2_Click(int index);
    void Export_Xml();

private:
    QLineEdit *text1_ = nullptr;
    QPushButton *command3_ = nullptr;
    QPushButton *command2_[2] = {};
    Number_Chooser *chooser_ = nullptr;
};

class XMLImport : public QDialog {
    Q_OBJECT
public:
    explicit XMLImport(QWidget *parent = nullptr);

    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command4() const { return command4_; }        // "..."
    QPushButton *Command2(int i) const { return command2_[i]; } // 0 "导入", 1 "退出"

    void Command4_Click();
    void Command2_Click(int index);
    void Import_Xml(const QString &path);

private:
    QLineEdit *text1_ = nullptr;
    QPushButton *command4_ = nullptr;
    QPushButton *command2_[2] = {};
};

// Registers "DataXmlExport" and "xmlimport" with the main window (menu
// 数据交换: 按登记号数据导出XML and 导入XML数据). Call once at start-up.
void Register_Xml_Dialogs();
