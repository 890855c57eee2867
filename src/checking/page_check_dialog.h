#pragma once
// The dialog "数据检查": the user names a registration database (by default
// the open one), starts the page-by-page check and opens its result file
// 数据检查结果.txt in the desktop's text viewer.
//
// The open database is read through DB_Conn when its path is kept in the
// path box; any other file through a read-only connection of the dialog's
// own, so the check never writes to a registration database.
#include <QDialog>

#include "db/database.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class DataCheck : public QDialog {
    Q_OBJECT
public:
    explicit DataCheck(QWidget *parent = nullptr);
    ~DataCheck() override;

    QLineEdit *Text1() const { return text1_; }                  // the path box
    QPushButton *Command3() const { return command3_; }          // "..."
    QPushButton *Command2(int i) const { return command2_[i]; }  // 0 开始, 1 退出, 2 浏览结果
    QProgressBar *PBar() const { return pbar_; }

    // Opens the dialog's own connection on the file and tells whether it is
    // a registration database: 1 it holds a table 停办, 0 it holds none,
    // -1 it cannot be opened or read. With 1 and 0 the connection stays open.
    qint16 Open_Check_DB(const QString &path);
    // The message for a file Open_Check_DB could not open.
    QString Open_Failure_Text(const QString &path) const;
    // The dialog's own connection (closed when there is none).
    const Connection &Check_Conn() const { return checkConn_; }
    // Whether the last start read through DB_Conn.
    bool Use_DB_Conn() const { return useDbConn_; }

    // The three buttons' shared click, by index, and the file chooser.
    void Command2_Click(int index);
    void Command3_Click();

private:
    void Start_Check();
    void View_Results();
    void Release_Check_Conn();
    bool Is_Open_Database(const QString &trimmedPath) const;
    Connection &Selected_Connection();
    void Info(const QString &text, const QString &title = QStringLiteral("提示"));

    QLineEdit *text1_ = nullptr;
    QPushButton *command3_ = nullptr;
    QPushButton *command2_[3] = {};
    QProgressBar *pbar_ = nullptr;
    Connection checkConn_;
    QString openCause_;  // why the last file could not be opened, when its error says so
    bool useDbConn_ = false;
};

// Registers the dialog with the main window as "DataCheck" (the hidden menu
// item 数据检查(&C) of 数据交换 opens it). Call once at start-up.
void Register_Page_Check_Dialog();
