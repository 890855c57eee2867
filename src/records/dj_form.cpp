/*
 * Holds the pointer through which the store reaches the loaded form window, and reads and writes
 * that window's data boxes as plain text. Setting a form drops the kept coordinate texts and,
 * unless it is null, plugs in the record commands. Multi-line text passes through a pair of
 * converters, so the editors work with LF while callers of Box_Text get CR LF.
 */
#include "records/dj_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "records/dj_commands.h"
#include "records/record_globals.h"

namespace {
// Not owned: the form is created and destroyed elsewhere, and its destructor clears this pointer.
DJ_Form *g_form = nullptr;
}

DJ_Form::~DJ_Form()
{
    // A form destroyed after another has been set must not unregister its successor.
    if (g_form == this)
        g_form = nullptr;
}

void Set_DJ_Form(DJ_Form *form)
{
    g_form = form;
    // Kept coordinate texts belong to the grids of the window that showed them.
    Coord_Kept = {};
    if (form)
        Install_Record_Hooks();
}
DJ_Form *Current_DJ_Form() { return g_form; }

namespace {

// Stored texts end their lines with CR LF; the multi-line editors use LF.
QString Stored_Lines(QString text)
{
    // Pairs are reduced to LF first; otherwise the next step would turn "a\r\nb" into "a\r\r\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString Editor_Lines(QString text)
{
    // Pairs go first, so that "a\r\nb\rc" gives "a\nb\nc" and not an extra empty line after a.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString Box_Text(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return Stored_Lines(plain->toPlainText());
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return Stored_Lines(rich->toPlainText());
    // A user property of another type, such as a check box's bool, is not converted and reads as
    // "".
    if (box) {
        const QMetaProperty user = box->metaObject()->userProperty();
        if (user.isValid() && user.metaType().id() == QMetaType::QString)
            return user.read(box).toString();
    }
    return {};
}

// Multi-line text may not read back identically: "a\nb" set here comes back from Box_Text as
// "a\r\nb".
void Set_Box_Text(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(Editor_Lines(text));
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->setPlainText(Editor_Lines(text));
    else if (box) {
        const QMetaProperty user = box->metaObject()->userProperty();
        if (user.isValid() && user.metaType().id() == QMetaType::QString)
            user.write(box, text);
    }
}

QString Box_Column(const QWidget *box) { return box ? box->toolTip() : QString(); }

int Find_Box(const QList<QWidget *> &boxes, const QString &column)
{
    // The match is exact and case-sensitive. An empty column name would match a null box or one
    // without a tool tip.
    for (int i = 0; i < boxes.size(); ++i)
        if (Box_Column(boxes[i]) == column)
            return i;
    return -1;
}

QString DJ_Table_Of_Array(const QString &array)
{
    if (array == QLatin1String("Kn1Data"))
        return QStringLiteral("登记");
    if (array == QLatin1String("Kn2Data"))
        return QStringLiteral("停办");
    if (array == QLatin1String("Kn3Data"))
        return QStringLiteral("报告");
    if (array == QLatin1String("Kn6Data"))
        return QStringLiteral("坐标");
    return {};
}

const QStringList &DJ_Date_Columns()
{
    static const QStringList columns = {
        QStringLiteral("填表日期"), QStringLiteral("核实日期"),     QStringLiteral("初审日期"),
        QStringLiteral("审定日期"), QStringLiteral("投产日期"),     QStringLiteral("停办日期"),
        QStringLiteral("截止日期"), QStringLiteral("报告提交日期"), QStringLiteral("评审日期"),
        QStringLiteral("备案日期"),
    };
    return columns;
}

bool Is_DJ_Date_Column(const QString &column) { return DJ_Date_Columns().contains(column); }

void Busy_Pointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void Normal_Pointer()
{
    // Qt stacks override cursors, so one restore would leave the hourglass on after nested
    // Busy_Pointer calls.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
