#pragma once
// The system parameters dialog FrmPara "参数设置": the province code of the
// installation (参数表.省代码), the registration database the program works on
// (and whether it is also the one of later starts, djk.ini), and the
// statistics database (tjk.ini). It is the only place where the registration
// database is switched while the program runs.
//
// A switch opens the chosen file on a connection of its own first; the shared
// connection, DB_Path, DB_File and the status bar change only once that
// connection is open and holds a registration database, so a failed switch
// leaves the program on the database it had. A chosen database older than
// the template is refused with the version message; nothing changes.
#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class Connection;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class FrmPara : public QDialog {
public:
    // Tabs of SSTab1.
    enum Tab { Tab_Province = 0, Tab_Database = 1, Tab_Statistics = 2 };

    explicit FrmPara(QWidget *parent = nullptr);
    ~FrmPara() override;

    // Controls.
    QTabWidget *SSTab1() const { return tab_; }
    QLineEdit *Text1() const { return text1_; }          // province box
    QPushButton *Command1() const { return command1_; }  // "..." of the province box
    QListWidget *List1() const { return list1_; }        // province list (hidden until "...")
    QPlainTextEdit *Text2() const { return text2_; }     // registration database path
    QPushButton *Command3() const { return command3_; }  // "..." of the registration database
    QCheckBox *Check1() const { return check1_; }        // "设为默认数据库"
    QPlainTextEdit *txtTJK() const { return txtTJK_; }   // statistics database path
    QPushButton *Command4() const { return command4_; }  // "..." of the statistics database
    QPushButton *Command2(int index) const { return index == 0 ? ok_ : index == 1 ? exit_ : nullptr; }

    // Events.
    void Command1_Click();           // shows the province list below the box
    void List1_Click();              // copies the current item into the box
    void List1_DblClick();           // copies it and hides the list
    void Hide_List();                // the list loses the focus, a click elsewhere
    void Command3_Click();           // choosing a registration database
    void Command4_Click();           // choosing a statistics database
    void Command2_Click(int index);  // 0 "确 定" (apply and close), 1 "退  出"

    // The province code in the box: the leading number of its text, so the
    // name after the code does not count.
    double Province_Box_Code() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Load_Province_List();
    QString Get_Province_Name();
    bool Check_Province_Code();
    void Save_Province_Code();
    qint16 Is_Djk_Database(const QString &path);
    void Read_Para_Of_New_Db();
    bool Switch_Database(const QString &path);
    bool Make_Default_Ticked() const;
    void Close_Test_Connection();

    QTabWidget *tab_ = nullptr;
    QLineEdit *text1_ = nullptr;
    QPushButton *command1_ = nullptr;
    QListWidget *list1_ = nullptr;
    QPlainTextEdit *text2_ = nullptr;
    QPushButton *command3_ = nullptr;
    QCheckBox *check1_ = nullptr;
    QPlainTextEdit *txtTJK_ = nullptr;
    QPushButton *command4_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *exit_ = nullptr;
    // The registration database just chosen, open until the dialog closes.
    std::unique_ptr<Connection> testConn_;
};

// Shows the dialog modally over the main window and returns when it has
// closed (the menu item 参数设置, the toolbar's PARA, and the region pickers
// when no province code is set).
void Show_FrmPara();

// Registers the dialog with the main window as "FrmPara".
void Register_FrmPara();

// What the dialog needs of the registration form window, which lives in a
// later part of the program: whether it is open, and the rebuild of its
// navigator list from the database (Get_Data_All). After a database switch
// the dialog reads the province code again and rebuilds the list while the
// form window is open. Unset hooks count as a closed form window.
struct FrmPara_Form_Hooks {
    std::function<bool()> Form_Open;
    std::function<void()> Get_Data_All;
};
FrmPara_Form_Hooks &FrmPara_Hooks();

// The statistics database tests, each on a connection of its own that is
// closed before it returns.
// 1 when the file has a table KCL_KS or 矿山, 0 when it has neither, -1 when
// it cannot be opened or read.
qint16 Is_Tjk_Database(const QString &path);
// Whether KCL_SJKCS.BBH of the first row is recent enough; false when it
// cannot be read, has no row or is empty.
bool Check_Tjk_Version(const QString &path);
// The rule on a version text: not empty once trimmed of blanks, and not
// below "1.44" compared as text, character by character (1.5 and 2.0 pass,
// 1.43 and 1.100 do not).
bool Tjk_Version_Recent(const QString &bbh);
