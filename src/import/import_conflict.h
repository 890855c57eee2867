#pragma once
// The import that asks about registration numbers that exist already, and
// its prompt FrmMsgbox "数据导入提示": overwrite the registration, leave it
// out, or stop the run — once, or for the rest of the run.
//
// A run is one import that may call the asking table import for several
// tables; it starts with Start_Ask_Run() (Msg_Result 0, Skipped_DJH one
// empty entry). Questions are asked only while table 登记 is imported; a
// number left out there is left out of every table imported after it in
// the same run, and its existing rows stay.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct Xzq_Condition;

// The prompt's text, written just before the prompt opens.
extern QString Msg_Text;
// The answer to the last prompt, kept for the run:
//   0 覆盖, 1 覆盖 and no more questions, 2 不导入, 3 不导入 and no more
//   questions, 4 取消 (the run imports nothing more).
extern qint16 Msg_Result;
// The numbers left out in this run; one empty entry when none.
extern QStringList Skipped_DJH;

enum : qint16 {
    Msg_Overwrite = 0,
    Msg_Overwrite_All = 1,
    Msg_Skip = 2,
    Msg_Skip_All = 3,
    Msg_Cancel = 4,
};

// Starts a run: Msg_Result 0 and Skipped_DJH holding one empty entry.
void Start_Ask_Run();
// The import of all records starts its run by setting Msg_Result alone.
void Reset_Msg_Result();

// The prompt text for a number: "登记号【n】已经存在！" LF
// "覆盖：覆盖已有数据    不导入：不导入该数据" LF "取消：退出本次导入操作".
QString Conflict_Prompt_Text(const QString &djh);

// The prompt dialog. It exists for one question: shown modally, it sets
// Msg_Result from the button pressed and closes; closing it with the title
// bar's button leaves Msg_Result as it was.
class QKeyEvent;

class FrmMsgbox : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgbox(QWidget *parent = nullptr);

    QLabel *Label1() const { return label_; }
    QCheckBox *Check1() const { return check_; }
    // 0 "覆盖", 1 "不导入", 2 "取消".
    QPushButton *Command1(int index) const;
    void Command1_Click(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *label_ = nullptr;
    QCheckBox *check_ = nullptr;
    QPushButton *buttons_[3] = {nullptr, nullptr, nullptr};
};

// Shows FrmMsgbox for Msg_Text and waits for its answer. Tests replace the
// way it is shown (the replacement sets Msg_Result itself); an empty
// function puts the real dialog back.
void Show_FrmMsgbox(QWidget *parent = nullptr);
void Set_FrmMsgbox_Opener(std::function<void()> open);

// Where the asking import takes its selection from.
struct Ask_Import_Context {
    const Xzq_Condition *Region = nullptr;  // the region condition (none: every row)
    bool Stopped_Only = false;              // "仅停办登记": common tables only rows of numbers beginning with "3"
    QProgressBar *PBar = nullptr;
    QWidget *Parent = nullptr;  // owner of the prompt
};

// The asking import of one table from the source attached to DB_Conn by an
// Import_Run (import_source.h): the rows of the table in the region (a
// common table through the kind table `kindTable`), every field by the row
// copy rule, 登记号 included. Errors are shown in the error box and the
// import goes on with the next step.
void Import_Xzq_Join_Ask(const QString &table, const QString &kindTable, const Ask_Import_Context &context);
// The same with 停办 as the kind table.
void Import_Xzq_Table_Ask(const QString &table, const Ask_Import_Context &context);
