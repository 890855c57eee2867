/*
 * Copies one table's rows from the attached source into the open database, asking through a modal
 * prompt what to do with numbers that 登记 already holds. Import and prompt talk through three
 * globals: the import writes Msg_Text, the button handler writes Msg_Result, and the import reads
 * it as soon as the prompt returns. Skipped_DJH carries refused numbers from the 登记 pass to later
 * tables. So Start_Ask_Run comes first, then 登记, then the tables that depend on its answers.
 */
#include "import/import_conflict.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "import/import_source.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/djh_number.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/region_sql.h"
#include "shell/dialog_convention.h"

QString Msg_Text;
qint16 Msg_Result = 0;
QStringList Skipped_DJH = {QString()};

void Start_Ask_Run()
{
    Msg_Result = 0;
    Skipped_DJH = QStringList{QString()};
}

// Skipped_DJH is left as it is, so numbers already noted there still count as left out.
void Reset_Msg_Result() { Msg_Result = 0; }

QString Conflict_Prompt_Text(const QString &djh)
{
    const QChar lf(10);
    return QStringLiteral("登记号【") + djh + QStringLiteral("】已经存在！") + lf
           + QStringLiteral("覆盖：覆盖已有数据    不导入：不导入该数据") + lf
           + QStringLiteral("取消：退出本次导入操作");
}

// ---------------------------------------------------------------------------

namespace {
// A box placed in twips, made taller when its text needs more room; returns
// how much taller.
int Place_Growing(QWidget *w, const QRect &twips)
{
    // Only the height can grow; position and width stay as given. A 20-pixel box whose text needs
    // 26 becomes 26 high and returns 6.
    QRect r = twips;
    r.setHeight(qMax(r.height(), w->sizeHint().height()));
    w->setGeometry(r);
    return r.height() - twips.height();
}
}  // namespace

// Msg_Text is read once, while the label is built, so it must be set before construction.
FrmMsgbox::FrmMsgbox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmMsgbox"));
    setWindowTitle(QStringLiteral("数据导入提示"));
    setModal(true);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(Twips_Rect(360, 270, 480, 480));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Px(480), Px(480)));

    // The twips fit the three lines in a small system font; a larger screen
    // font pushes the check box and the buttons down instead of cutting a line.
    label_ = new QLabel(Msg_Text, this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setWordWrap(false);
    int down = Place_Growing(label_, Twips_Rect(1200, 180, 4335, 705));

    check_ = new QCheckBox(QStringLiteral("导入过程中不再提示"), this);
    check_->setObjectName(QStringLiteral("Check1"));
    // The growth adds up: if the label grew by 6 and the check box by 4, the buttons move down by
    // 10.
    down += Place_Growing(check_, Twips_Rect(1260, 900, 2535, 225).translated(0, down));

    const QString captions[3] = {QStringLiteral("覆盖"), QStringLiteral("不导入"), QStringLiteral("取消")};
    const int lefts[3] = {1920, 3090, 4260};
    int bottom = 0;
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Place_Growing(b, Twips_Rect(lefts[i], 1320, 945, 285).translated(0, down));
        bottom = b->geometry().bottom();
        // QDialog would otherwise let Enter press a button; with both settings off, an answer
        // takes a click or the Space key.
        b->setAutoDefault(false);
        b->setDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons_[i] = b;
    }
    setFixedSize(Px(5835), bottom + Px(150));
    // The check box was created before the buttons, so the order is set by hand: 覆盖, 不导入, check
    // box, 取消.
    setTabOrder(buttons_[0], buttons_[1]);
    setTabOrder(buttons_[1], check_);
    setTabOrder(check_, buttons_[2]);
    Center_On_Screen(this);
}

QPushButton *FrmMsgbox::Command1(int index) const { return index >= 0 && index < 3 ? buttons_[index] : nullptr; }

// The tick turns an answer into its lasting form: 不导入 gives 2 without it and 3 with it. It has no
// effect on 取消.
void FrmMsgbox::Command1_Click(int index)
{
    const bool ticked = check_->isChecked();
    switch (index) {
    case 0: Msg_Result = ticked ? Msg_Overwrite_All : Msg_Overwrite; break;
    case 1: Msg_Result = ticked ? Msg_Skip_All : Msg_Skip; break;
    default: Msg_Result = Msg_Cancel; break;
    }
    // Every button closes with the accepted result, 取消 included; callers must look at Msg_Result,
    // not at the dialog's return code.
    accept();
}

void FrmMsgbox::keyPressEvent(QKeyEvent *event)
{
    // No button is the cancel button, so Escape answers nothing; closing the
    // prompt unanswered would keep the earlier answer.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {
std::function<void()> &Opener()
{
    // Created on first use, so an opener can be set at any point of program start.
    static std::function<void()> open;
    return open;
}
}  // namespace

void Set_FrmMsgbox_Opener(std::function<void()> open) { Opener() = std::move(open); }

void Show_FrmMsgbox(QWidget *parent)
{
    // The replacement must have set Msg_Result by the time it returns, because the import acts on
    // it at once.
    if (Opener()) {
        Opener()();
        return;
    }
    FrmMsgbox box(parent);
    box.exec();
}

// ---------------------------------------------------------------------------

namespace {

}  // namespace

// Decides once per number, at its first row, whether to import it; existing rows are deleted there
// and the source rows inserted one by one. Tables other than 登记 are replaced without a question,
// except for numbers in Skipped_DJH.
void Import_Xzq_Join_Ask(const QString &table, const QString &kindTable, const Ask_Import_Context &context)
{
    // A cancel outlasts the call: later tables of the same run return here until Msg_Result is
    // reset.
    if (Msg_Result == Msg_Cancel)
        return;
    // Only the record tables are imported; their names enter the statements.
    if (!Registration_Record_Tables().contains(table) || !Is_Kind_Table(kindTable))
        return;
    Connection &db = *DB_Conn;
    const Xzq_Condition none;
    const Xzq_Condition &cond = context.Region ? *context.Region : none;

    // The selection: a kind table by its own region code; a common table
    // through the kind table, ordered so that the rows of one number follow
    // each other.
    QString sql;
    QVariantList params;
    // For a kind table, kindTable and Stopped_Only play no part in the selection.
    if (Is_Kind_Table(table)) {
        const Sql_Part w = Xzq_Kind_Rows_Where(cond, table, QStringLiteral("s"));
        sql = QStringLiteral("SELECT s.* FROM %1 AS s%2").arg(Import_Source_Table(table), w.Text);
        params = w.Params;
    } else {
        const Sql_Part sub = Xzq_Djh_Subquery(cond, kindTable, Import_Source_Alias());
        sql = QStringLiteral("SELECT s.* FROM %1 AS s WHERE s.\"登记号\" IN (%2)%3 ORDER BY s.\"登记号\"")
                  .arg(Import_Source_Table(table), sub.Text,
                       context.Stopped_Only ? QStringLiteral(" AND substr(s.\"登记号\",1,1) = '3'") : QString());
        params = sub.Params;
    }

    Recordset rows;
    Row_Copy_Plan plan;
    try {
        rows = db.Query(sql, params);
        // Planned before anything is written, so a failure here leaves the table untouched.
        plan = Plan_Row_Copy(table, db.Columns(table), db.Columns(Import_Source_Alias() + QLatin1Char('.') + table));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    const int count = rows.Record_Count();
    if (count <= 0)
        return;

    QProgressBar *bar = context.PBar;
    if (bar) {
        bar->setMaximum(count);
        bar->show();
        bar->setValue(0);
    }
    const bool isDj = table == QStringLiteral("登记");
    QString previous;
    bool import = true;
    // A run may import 登记 more than once (once per kind table): the numbers
    // left out by an earlier pass are kept, and this pass's follow them.
    int skipIndex = Skipped_DJH.isEmpty() || Skipped_DJH.first().isEmpty() ? 0 : int(Skipped_DJH.size());
    int value = 0;
    for (rows.Move_First(); !rows.Eof(); rows.Move_Next()) {
        QString djh;
        try {
            djh = rows.Has_Field(QStringLiteral("登记号")) ? Get_Field_Str(rows.Field(QStringLiteral("登记号")))
                                                           : QString();
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
        }
        // Rows whose number is not 13 characters long, or could not be read, are passed over but
        // still counted for the bar.
        if (djh.size() == 13) {
            // For rows A, A, B the delete runs at the first A and at B. Repeating it at the second
            // A would remove the row just inserted, which is why equal numbers must be adjacent.
            if (djh != previous) {
                import = true;
                try {
                    if (isDj) {
                        if (DJH_Exists(db, djh)) {
                            Msg_Text = Conflict_Prompt_Text(djh);
                            // Answers 1 and 3 are reused without a prompt; after 0 or 2 the next
                            // conflict asks again.
                            if (Msg_Result != Msg_Overwrite_All && Msg_Result != Msg_Skip_All)
                                Show_FrmMsgbox(context.Parent);
                            switch (Msg_Result) {
                            case Msg_Overwrite:
                            case Msg_Overwrite_All:
                                // Only the 登记 row goes here; rows in other tables are replaced
                                // when their own pass comes.
                                db.Execute(QStringLiteral("DELETE FROM main.\"登记\" WHERE \"登记号\" = ?"), {djh});
                                break;
                            case Msg_Skip:
                            case Msg_Skip_All:
                                import = false;
                                // Brings the list to exactly skipIndex + 1 entries before writing.
                                // The first skipped number thus replaces the empty entry, and the
                                // second is appended.
                                while (Skipped_DJH.size() > skipIndex + 1)
                                    Skipped_DJH.removeLast();
                                while (Skipped_DJH.size() < skipIndex + 1)
                                    Skipped_DJH.append(QString());
                                Skipped_DJH[skipIndex] = djh;
                                ++skipIndex;
                                break;
                            default:
                                // Nothing is undone here: rows written before the cancel are left
                                // for the caller's transaction.
                                if (bar)
                                    bar->hide();
                                return;
                            }
                        }
                    } else {
                        // An empty first entry means no number was left out, so the search is not
                        // needed.
                        if (!Skipped_DJH.isEmpty() && !Skipped_DJH.first().isEmpty()) {
                            for (const QString &s : Skipped_DJH)
                                if (s == djh) {
                                    import = false;
                                    break;
                                }
                        }
                        if (import)
                            db.Execute(QStringLiteral("DELETE FROM main.\"%1\" WHERE \"登记号\" = ?").arg(table),
                                       {djh});
                    }
                } catch (const Db_Error &e) {
                    Show_Db_Error(e);
                }
            }
            // Later rows of the same number reuse the decision made at its first row.
            if (import) {
                try {
                    // The row's place is passed counting from 1, for date messages. A field that
                    // fails is reported and left out, and the rest of the row is still inserted.
                    const auto values =
                        Row_Copy_Values(plan, rows, value + 1, [](const Db_Error &e) { Show_Db_Error(e); });
                    Insert_Row(db, table, values);
                } catch (const Db_Error &e) {
                    Show_Db_Error(e);
                }
            }
        }
        previous = djh;
        // Skipped rows count too, so the bar ends at its maximum.
        ++value;
        if (bar)
            bar->setValue(value);
    }
    if (bar)
        bar->hide();
}

void Import_Xzq_Table_Ask(const QString &table, const Ask_Import_Context &context)
{
    // 停办 matters only when the table is a common one; a kind table is selected by its own region
    // code.
    Import_Xzq_Join_Ask(table, QStringLiteral("停办"), context);
}
