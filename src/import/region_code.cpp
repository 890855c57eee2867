/*
 * Shows a dialog that replaces one six-digit code in the column 行政区代码 by another, in one table or
 * in the tables of four kinds. Command1_Click drives the work: it requires a chosen field, lets
 * Check_Input test both codes against the database, asks Confirm_Leave_Shown_DJ, and then has
 * Replace_Xzqdm update the tables inside one transaction. The checks return a message text, with
 * an empty string meaning success. The radio buttons decide both where the old code is looked for
 * and where it is replaced, so these two choices must stay in step.
 */
#include "import/region_code.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/text.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "navigation/navigator.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "services/region_sql.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

namespace {

const QString Kind_Only = QStringLiteral("停办");

void Tell(const QString &text)
{
    Msg_Box(text, vbOKOnly, QStringLiteral("提示"));  // no icon
}

// Compares with '0' to '9' directly, because QChar::isDigit would also accept digits of other
// scripts. The later toLongLong conversions rely on this test: six such characters convert without
// error or overflow.
bool Six_Digits(const QString &code)
{
    if (code.size() != 6)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The hourglass while the codes are checked and replaced; messages are shown
// with the normal pointer.
struct Wait_Pointer {
    bool on = true;
    Wait_Pointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wait_Pointer() { Release(); }
    // Clearing `on` limits each object to one restore: after an explicit Release before a message
    // box, the destructor must not remove a pointer set by someone else.
    void Release()
    {
        // The error box restores every pointer itself.
        if (on && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        on = false;
    }
};

}  // namespace

DataModification::DataModification(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataModification"));
    Make_Fixed_Dialog(this, QStringLiteral("数据修改"), 6060, 3825);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(
        Make_Dialog_Banner(this, QStringLiteral("Quarnel数据修改"), Shell_Icon(QStringLiteral("sys.png"))).Holder);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(24, 10, 24, 4);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->addItem(Field_Xzqdm());
    // An empty combo box selects the first item added to it by itself; going back to -1 keeps
    // Field_Chosen false until the user picks the field.
    combo1_->setCurrentIndex(-1);
    txtReplaced_ = new QLineEdit(this);
    txtReplaced_->setObjectName(QStringLiteral("txtReplaced"));
    txtReplace_ = new QLineEdit(this);
    txtReplace_->setObjectName(QStringLiteral("txtReplace"));
    grid->addWidget(new QLabel(QStringLiteral("修改字段"), this), 0, 0);
    grid->addWidget(combo1_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("被替换内容"), this), 1, 0);
    grid->addWidget(txtReplaced_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("替换内容"), this), 2, 0);
    grid->addWidget(txtReplace_, 2, 1);
    option1_[0] = new QRadioButton(QStringLiteral("仅停办登记"), this);
    option1_[1] = new QRadioButton(QStringLiteral("查明、占用、停办、压覆全部登记"), this);
    for (int i = 0; i < 2; ++i) {
        option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        grid->addWidget(option1_[i], 3 + i, 0, 1, 2);
    }
    option1_[0]->setChecked(true);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch();
    const QString captions[2] = {QStringLiteral("确定"), QStringLiteral("退出")};
    for (int i = 0; i < 2; ++i) {
        command1_[i] = new QPushButton(captions[i], this);
        command1_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        command1_[i]->setAutoDefault(false);
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(command1_[i]);
    }
    layout->addLayout(buttons);

    connect(combo1_, &QComboBox::activated, this, [this] { Combo1_Click(); });
    txtReplaced_->installEventFilter(this);
    txtReplace_->installEventFilter(this);

    // The task text stays after closing, until another window changes it.
    Apply_Dialog_Convention(this, QStringLiteral("修改行政区代码..."), QString(), Task_Text_On_Close::Keep);
}

QRadioButton *DataModification::Option1(int index) const
{
    return index == 0 || index == 1 ? option1_[index] : nullptr;
}

QPushButton *DataModification::Command1(int index) const
{
    return index == 0 || index == 1 ? command1_[index] : nullptr;
}

bool DataModification::Field_Chosen() const { return combo1_->currentIndex() >= 0; }

QStringList DataModification::Chosen_Tables() const
{
    return Xzq_Kind_Tables(option1_[0]->isChecked() ? Xzq_Kinds::Stopped_Only : Xzq_Kinds::All_Four);
}

void DataModification::Combo1_Click()
{
    if (combo1_->currentText() == Field_Xzqdm()) {
        txtReplaced_->setMaxLength(6);
        txtReplace_->setMaxLength(6);
    }
}

bool DataModification::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || (box != txtReplaced_ && box != txtReplace_))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Only character keys are filtered; moving keys (arrows, Delete, Home)
        // carry no text and pass.
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (combo1_->currentText() == Field_Xzqdm() && !text.isEmpty() && key->key() != Qt::Key_Backspace) {
            const QChar c = text.at(0);
            if (text.size() != 1 || c < QLatin1Char('0') || c > QLatin1Char('9')) {
                QApplication::beep();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Acts on the release because by then the typed character is in the box and can be
        // cleared. A held key also sends auto-repeat releases, and skipping them avoids a message
        // for each.
        if (!key->isAutoRepeat() && !Field_Chosen()) {
            box->clear();
            Tell(QStringLiteral("请先选择修改的字段"));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gives 1 when cb08 has the code, -2 when it has not, and -1 after a failed query, whose text is
// shown here. Check_Xzqdm accepts only 1, so a failure also rejects the code.
int DataModification::Exists_In_Cb08(const QString &code)
{
    try {
        const QVariant n =
            DB_Conn->Scalar(QStringLiteral("SELECT count(*) AS numCount FROM cb08 WHERE DM = ?"), {code.toLongLong()});
        return n.toLongLong() < 1 ? -2 : 1;
    } catch (const Db_Error &e) {
        Tell(e.Description);
        return -1;
    }
}

// The results are numbers that Exists_In_Djb adds up: 1 for found, -1 for no row, -2 for a failed
// query. Note that -2 means failure here, unlike in Exists_In_Cb08. The table name goes into the
// SQL text since an identifier cannot be a bound parameter.
int DataModification::Count_Xzqdm(const QString &code, const QString &table)
{
    try {
        const QVariant n =
            DB_Conn->Scalar(QStringLiteral("SELECT count(*) AS numCount FROM \"%1\" WHERE 行政区代码 = ?").arg(table),
                            {code.toLongLong()});
        return n.toLongLong() < 1 ? -1 : 1;
    } catch (const Db_Error &e) {
        Tell(e.Description);
        return -2;
    }
}

int DataModification::Exists_In_Djb(const QString &code)
{
    if (option1_[0]->isChecked())
        return Count_Xzqdm(code, Kind_Only) == 1 ? 1 : -1;
    int sum = 0;
    for (const QString &table : All_Kind_Tables())
        sum += Count_Xzqdm(code, table);
    // With four tables and no match the sum is 4 * -1 = -4, so the code counts as missing. One
    // match gives 1 - 3 = -2, and the code counts as present. The limit -4 depends on the number
    // of tables and on the values of Count_Xzqdm, so change them together.
    return sum <= -4 ? -1 : 1;
}

// Mode 1 is used for the new code, mode 2 for the old one. The plain text tests come first, so the
// database is asked only about codes of six digits.
QString DataModification::Check_Xzqdm(const QString &code, int mode)
{
    if (code.isEmpty())
        return QStringLiteral("替换的内容不能为空！");
    if (!Six_Digits(code))
        return QStringLiteral("行政区代码为6位有效数字！");
    if (mode == 1) {
        // The code is written as a number, so a leading zero would be lost: 012345 would become
        // 12345.
        if (code.startsWith(QLatin1Char('0')))
            return QStringLiteral("行政区代码首位不能为零！");
        if (code.endsWith(QLatin1Char('0')))
            return QStringLiteral("必须填写县级行政区代码！");
        if (Exists_In_Cb08(code) != 1)
            return QStringLiteral("行政区词表中不存在此行政区代码！");
    } else if (mode == 2) {
        if (Exists_In_Djb(code) == -1)
            return QStringLiteral("登记表表中不存在此行政区代码！");
    }
    return QString();
}

// The old code is checked first, and the first failure ends the check. The box at fault is emptied
// and gets the focus, ready for new input.
QString DataModification::Check_Input()
{
    QString message = Check_Xzqdm(VB_Trim(txtReplaced_->text()), 2);
    if (!message.isEmpty()) {
        txtReplaced_->clear();
        txtReplaced_->setFocus();
        return message;
    }
    message = Check_Xzqdm(VB_Trim(txtReplace_->text()), 1);
    if (!message.isEmpty()) {
        txtReplace_->clear();
        txtReplace_->setFocus();
        return message;
    }
    return QString();
}

bool DataModification::Replace_Xzqdm(const QString &newCode, const QString &oldCode)
{
    try {
        Connection conn = *DB_Conn;
        // Declared after conn, so it is destroyed before the connection object it was made from.
        // An exception from an update skips Commit and the function returns false.
        Transaction transaction(conn);
        // Table names are the program's own constants; both codes are parameters.
        for (const QString &table : Chosen_Tables())
            conn.Execute(QStringLiteral("UPDATE \"%1\" SET 行政区代码 = ? WHERE 行政区代码 = ?").arg(table),
                         {newCode.toLongLong(), oldCode.toLongLong()});
        transaction.Commit();
        return true;
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return false;
    }
}

void DataModification::Command1_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    if (index != 0)
        return;
    Wait_Pointer wait;
    if (!Field_Chosen()) {
        wait.Release();
        Tell(QStringLiteral("修改字段不能为空！"));
        return;
    }
    const QString message = Check_Input();
    if (!message.isEmpty()) {
        wait.Release();
        Tell(message);
        return;
    }
    wait.Release();
    // Asked before the update, so that a refusal leaves the tables as they are.
    if (!Confirm_Leave_Shown_DJ())
        return;
    Wait_Pointer replacing;
    if (!Replace_Xzqdm(VB_Trim(txtReplace_->text()), VB_Trim(txtReplaced_->text())))
        return;  // nothing changed; the dialog stays open
    replacing.Release();
    Tell(QStringLiteral("替换完成！"));
    if (Form_Open[1])
        cobNavigate_Click();
    close();
}
