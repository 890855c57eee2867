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
extern const QString Xml_Db_Kind;      // "MDB"
extern const QString Xml_System_Code;  // "DJK"
extern const QString Xml_Tables;       // "登记;停办;报告;质量;资源储量;坐标"
extern const QString Xml_Query;        // "select * from _0_ where 登记号= '_1_'"
extern const QString Xml_Key;          // "登记号;DJH;'"
// "Stelvik;停办登记;;;;;;;;DJH;" + number + ";"
QString Xml_Header(const QString &djh);
// The XML file proposed on opening: the program folder, "/", the date as
// "2009年3月5日" and ".xml".
QString Default_Xml_File(const QDate &today);

// What the two dialogs share: the banner, the path frame with its box Text1
// and its "..." button, the rule and the buttons Command2(0) (the task) and
// Command2(1) "退出", which closes the dialog.
class Xml_Dialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command2(int i) const { return command2_[i]; }
    void Command2_Click(int index);

protected:
    struct Look {
        QString name, caption, title, explanation, frame, task, status;
        int width, height;
    };
    Xml_Dialog(QWidget *parent, const Look &look);
    // The task of Command2(0).
    virtual void Run() = 0;
    // The "..." button.
    virtual void Browse() = 0;

    QLineEdit *text1_ = nullptr;
    QPushButton *browse_ = nullptr;
    QPushButton *command2_[2] = {};
};

class DataXmlExport : public Xml_Dialog {
    Q_OBJECT
public:
    explicit DataXmlExport(QWidget *parent = nullptr);

    QPushButton *Command3() const { return browse_; }  // "..."
    Number_Chooser *Chooser() const { return chooser_; }

    void Command3_Click() { Browse(); }
    void Export_Xml();

private:
    void Run() override;
    void Browse() override;
    Number_Chooser *chooser_ = nullptr;
};

class XMLImport : public Xml_Dialog {
    Q_OBJECT
public:
    explicit XMLImport(QWidget *parent = nullptr);

    QPushButton *Command4() const { return browse_; }  // "..."

    void Command4_Click() { Browse(); }
    void Import_Xml(const QString &path);

private:
    void Run() override;
    void Browse() override;
};

// Registers "DataXmlExport" and "xmlimport" with the main window (menu
// 数据交换: 按登记号数据导出XML and 导入XML数据). Call once at start-up.
void Register_Xml_Dialogs();
