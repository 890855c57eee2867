/*
 * Fills 32 text boxes from stored quality rows and writes changed lines back. Load_Kszl chooses
 * the mode, Read_Stored fetches its rows, and Show_Stored fills the boxes and keeps their texts
 * and row links in shown_ as a baseline. Check_Kszl_Input judges the lines against that baseline,
 * and Save_Kszl passes both on with Key(). The flag filling_ is raised while loads write to the
 * boxes, and switching the mode rewrites the shared codes Row_Ore_Type and Row_Ore_Grade. For
 * picking, Box_Activated places a button, Command2_Click opens a list and List1_Click writes the
 * choice into the box.
 */
#include "reserves/frm_kszl.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_look.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

constexpr int Dialog_Width = 6660, Dialog_Height = 5325;
constexpr int Line_Top = 1620, Line_Step = 270, Line_Height = 240;
constexpr int Column_Left[3] = {540, 2100, 3120};
constexpr int Column_Width[3] = {1515, 975, 1545};
constexpr int List_Width = 2060, List_Height = 1500;

const QString Name_Tip = QStringLiteral("组分名");
const QString Value_Tip = QStringLiteral("组分值");
const QString Unit_Tip = QStringLiteral("组分单位");

bool Is_Value_Box(int index) { return index >= 3 && index <= 30 && index % 3 == 0; }
bool Is_Name_Box(int index) { return index >= 2 && index <= 29 && index % 3 == 2; }
bool Is_Unit_Box(int index) { return index >= 4 && index <= 31 && index % 3 == 1; }

}  // namespace

FrmKszl::FrmKszl(const QString &djh, QWidget *parent)
    : Reserve_Input_Dialog(
        djh,
        {QStringLiteral("FrmKszl"), Caption_Text(), Dialog_Width, Dialog_Height, QStringLiteral("矿石主要组分含量输入"),
         QStringLiteral("如果为平均含量请在矿石类型描述、矿石品级描述中分别填写该矿产的矿石工业类型、"
                        "品级（牌号）描述信息。"),
         6165, QStringLiteral("矿石质量")},
        parent)
{
    Build_Controls();
    // Check1_Click sets the shared codes to 0 in average mode. These copies let it restore them,
    // and let Save_Kszl look for component rows under the original key.
    loadType_ = Row_Ore_Type;
    loadGrade_ = Row_Ore_Grade;
    shown_.assign(Kszl_Lines, Empty_Shown_Row(3));
    // A mean grid row (no codes, its cell marked) hands over the
    // descriptions of its run.
    if (Kszl_Result == Mean_Content_Text() && loadType_ == 0 && loadGrade_ == 0) {
        runKnown_ = true;
        runType_ = Row_Mean_Type;
        runGrade_ = Row_Mean_Grade;
    }
    // Comes last, because the load needs the controls, the sized shown_ and the run just taken
    // over; without that run Read_Stored would look up the first one.
    Load_Kszl();
}

void FrmKszl::Build_Controls()
{
    auto *shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid #808080; }"));
    shape->setGeometry(Px(510), Px(1230), Px(4185), Px(3105));
    const QString heads[3] = {Name_Tip, Value_Tip, Unit_Tip};
    for (int c = 0; c < 3; ++c) {
        QLabel *head = Add_Label(this, heads[c], Column_Left[c], 1320, Column_Width[c], 240);
        head->setAlignment(Qt::AlignCenter);
    }

    for (int i = 0; i < 2; ++i) {
        auto *desc = new QPlainTextEdit(this);
        desc->setObjectName(QStringLiteral("Kn4Data_%1").arg(i));
        desc->setToolTip(i == 0 ? QStringLiteral("矿石类型") : QStringLiteral("矿石品级"));
        desc->setTabChangesFocus(true);
        desc->setGeometry(Px(4890), Px(i == 0 ? 2370 : 3420), Px(1395), Px(660));
        desc->hide();
        desc->installEventFilter(this);
        connect(desc, &QPlainTextEdit::textChanged, this, [this, i] { Box_Changed(i); });
        desc_[i] = desc;
        boxes_[i] = desc;
        label3_[i] = Add_Label(this, i == 0 ? QStringLiteral("矿石类型描述：") : QStringLiteral("矿石品级描述："), 4890,
                               i == 0 ? 2070 : 3150, 1395, 240);
        label3_[i]->hide();
    }
    for (int line = 1; line <= Kszl_Lines; ++line) {
        for (int c = 0; c < 3; ++c) {
            const int index = 3 * line - 1 + c;
            auto *box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("Kn4Data_%1").arg(index));
            box->setToolTip(heads[c]);
            box->setFrame(false);
            box->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; "
                                              "border-bottom: 1px solid #c0c0c0; }"));
            if (c == 2)
                box->setAlignment(Qt::AlignCenter);
            box->setGeometry(Px(Column_Left[c]), Px(Line_Top + (line - 1) * Line_Step), Px(Column_Width[c]),
                             Px(Line_Height));
            box->installEventFilter(this);
            connect(box, &QLineEdit::textChanged, this, [this, index] { Box_Changed(index); });
            boxes_[index] = box;
        }
    }

    check1_ = new QCheckBox(QStringLiteral("平均含量"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(Px(4830), Px(1380), Px(1275), Px(270));
    // The clicked signal does not fire for setChecked, so Load_Kszl can set the box without
    // starting a second read; it calls Check1_Click itself when the state changes.
    connect(check1_, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    Add_Command_Buttons(4740, {2820, 4050, 5280}, 4905);

    command2_ = new QPushButton(QStringLiteral("▼"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setAutoDefault(false);
    command2_->setFocusPolicy(Qt::NoFocus);
    command2_->resize(Px(315), Px(285));
    command2_->hide();
    connect(command2_, &QPushButton::clicked, this, &FrmKszl::Command2_Click);

    for (int i = 0; i < 2; ++i)
        lists_[i] = Make_Pick_List(this, QStringLiteral("List1"), i, [this](int k) { List1_Click(k); });

    // Descriptions first, then the lines box by box, then the rest.
    QWidget *previous = desc_[0];
    auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(desc_[1]);
    for (int i = 2; i < Box_Count; ++i)
        chain(boxes_[i]);
    for (QPushButton *b : command1_)
        chain(b);
    chain(check1_);
}

QWidget *FrmKszl::Kn4Data(int i) const { return i >= 0 && i < Box_Count ? boxes_[i] : nullptr; }

// The descriptions keep their line breaks as CR LF, as the program's other
// multi-line boxes store them.
QString FrmKszl::Box_Text(int i) const
{
    if (i < 2)
        return desc_[i]->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The cast holds because Build_Controls puts a QLineEdit at each index from 2 up. The index is
    // not tested, so callers must stay within 0 to 31.
    return static_cast<QLineEdit *>(boxes_[i])->text();
}

void FrmKszl::Set_Box_Text(int i, const QString &text)
{
    if (i < 2)
        desc_[i]->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else
        static_cast<QLineEdit *>(boxes_[i])->setText(text);
}

bool FrmKszl::Mean_Mode() const { return check1_->isChecked(); }

// The save button's enabled state is the only record of unsaved changes, so enabling or disabling
// it also changes this answer.
bool FrmKszl::Changed() const { return command1_[0]->isEnabled(); }

Row_Key FrmKszl::Key() const
{
    Row_Key key = Handed_Over_Key();
    key.Mean_Type = runType_;
    key.Mean_Grade = runGrade_;
    return key;
}

QStringList FrmKszl::Line_Texts(int line) const
{
    return {Box_Text(3 * line - 1), Box_Text(3 * line), Box_Text(3 * line + 1)};
}

bool FrmKszl::Line_Untouched(int line) const { return shown_[line - 1].Untouched(Line_Texts(line)); }

// Takes the texts from the boxes, not from the database, so that later comparisons set box text
// against box text. The Rowid that ties a line to its stored row stays untouched.
void FrmKszl::Remember_Shown()
{
    for (int line = 1; line <= Kszl_Lines; ++line) {
        const QStringList texts = Line_Texts(line);
        for (int k = 0; k < 3; ++k)
            shown_[line - 1].Boxes[k].texts = QStringList{texts[k]};
    }
    shownDescriptions_ = {Box_Text(0), Box_Text(1)};
}

int FrmKszl::Index_Of(QObject *box) const
{
    for (int i = 0; i < Box_Count; ++i)
        if (boxes_[i] == box)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------

void FrmKszl::Load_Kszl()
{
    // Stays up until Show_Stored is done. Check1_Click also looks at it, and leaves reading the
    // rows to this method.
    filling_ = true;
    for (int i = 0; i < Box_Count; ++i)
        Set_Box_Text(i, QString());
    // Both codes at 0 mean average content, with the check box set and locked. Codes 0 and 2, for
    // example, start unchecked in component mode.
    const bool noCodes = Row_Ore_Type == 0 && Row_Ore_Grade == 0;
    const bool was = check1_->isChecked();
    check1_->setChecked(noCodes);
    check1_->setEnabled(!noCodes);
    if (was != noCodes)
        Check1_Click();

    Stored_Quality stored;
    const bool read = Read_Stored(stored);
    Show_Stored(stored);
    filling_ = false;
    command1_[0]->setEnabled(false);
    // Deleting needs rows that were read. Stored component rows lock the check box, while an empty
    // component mode leaves it open for a switch to average content.
    if (!read || storedCount_ == 0) {
        command1_[1]->setEnabled(false);
    } else {
        if (!check1_->isChecked())
            check1_->setEnabled(false);
        command1_[1]->setEnabled(true);
    }
}

bool FrmKszl::Read_Stored(Stored_Quality &stored)
{
    try {
        // Average content without a run handed over shows the first run of
        // the mineral and object, if any.
        if (Mean_Mode() && !runKnown_) {
            Row_Key key = Handed_Over_Key();
            runKnown_ = First_Mean_Run(*DB_Conn, djh_, key);
            runType_ = key.Mean_Type;
            runGrade_ = key.Mean_Grade;
        }
        // In average mode without a run there is nothing to read by, so the result is empty and no
        // query is made.
        stored = Mean_Mode() && !runKnown_ ? Stored_Quality() : Read_Quality_Rows(*DB_Conn, djh_, Key(), Mean_Mode());
        loadFailed_ = false;
    } catch (const Db_Error &e) {
        // Rows that could not be shown are never replaced: the dialog
        // cannot save or delete until a read succeeds.
        stored = Stored_Quality();
        loadFailed_ = true;
        Show_Db_Error(e);
    }
    storedCount_ = int(stored.Lines.size());
    return !loadFailed_;
}

void FrmKszl::Show_Stored(const Stored_Quality &stored)
{
    // The flag is put back to what it was, not cleared, because Load_Kszl calls with it up and
    // Check1_Click with it down.
    const bool was = filling_;
    filling_ = true;
    const int shown = std::min(storedCount_, Kszl_Lines);
    for (int n = 1; n <= Kszl_Lines; ++n) {
        const Quality_Line *line = n <= shown ? &stored.Lines[n - 1] : nullptr;
        Set_Box_Text(3 * n - 1, line ? line->Name : QString());
        Set_Box_Text(3 * n, line ? line->Value : QString());
        Set_Box_Text(3 * n + 1, line ? line->Unit : QString());
        shown_[n - 1] = line ? stored.Rows[n - 1] : Empty_Shown_Row(3);
    }
    QString type, grade;
    if (shown > 0) {
        // The descriptions of the last row read.
        type = stored.Lines[shown - 1].Type;
        grade = stored.Lines[shown - 1].Grade;
    }
    // An empty description shows the code instead, so in average mode, where the codes are 0, the
    // box reads "0". Save_Kszl allows for this when it settles the run.
    Set_Box_Text(0, type.isEmpty() ? QString::number(Row_Ore_Type) : type);
    Set_Box_Text(1, grade.isEmpty() ? QString::number(Row_Ore_Grade) : grade);
    filling_ = was;
    // Must follow the last Set_Box_Text, or the baseline would hold the previous texts and
    // unedited lines would count as changed.
    Remember_Shown();
}

void FrmKszl::Check1_Click()
{
    const bool mean = check1_->isChecked();
    for (int i = 0; i < 2; ++i) {
        label3_[i]->setVisible(mean);
        desc_[i]->setVisible(mean);
    }
    // Average mode is expressed by both codes being 0. A row handed over with type 12 and grade 3
    // changes to 0 and 0 when checked, and back to 12 and 3 when unchecked.
    if (mean) {
        Row_Ore_Type = 0;
        Row_Ore_Grade = 0;
    } else {
        Row_Ore_Type = loadType_;
        Row_Ore_Grade = loadGrade_;
        const bool was = filling_;
        filling_ = true;
        Set_Box_Text(0, QString::number(Row_Ore_Type));
        Set_Box_Text(1, QString::number(Row_Ore_Grade));
        filling_ = was;
    }
    if (filling_)
        return;  // the load reads the rows itself
    // A save replaces the stored rows of the mode now chosen, so the boxes
    // show them: the mean rows of the mineral and object, or the row's
    // component rows. With none stored the lines keep what was typed.
    Stored_Quality stored;
    if (!Read_Stored(stored)) {
        command1_[0]->setEnabled(false);
        command1_[1]->setEnabled(false);
        return;
    }
    // Boxes just filled from stored rows have nothing to save. Otherwise the save button keeps its
    // state for the lines already typed, and shown_ is renewed so that no line still points at a
    // row of the other mode.
    if (storedCount_ > 0) {
        Show_Stored(stored);
        command1_[0]->setEnabled(false);
    } else {
        // Nothing stored in this mode: the lines are new ones.
        shown_.assign(Kszl_Lines, Empty_Shown_Row(3));
    }
    command1_[1]->setEnabled(storedCount_ > 0);
}

bool FrmKszl::Check_Kszl_Input()
{
    if (Mean_Mode() && VB_Trim(Box_Text(0)).isEmpty() && VB_Trim(Box_Text(1)).isEmpty())
        Msg_Box(QStringLiteral("请填写平均组分含量描述信息：矿石类型/矿石品级！"), vbInformation, Reserves_Title());
    // A line the user did not change goes back as stored, however its boxes
    // show it (a stored 0 or Null shows as an empty value box): only changed
    // lines must be complete, only changed values numbers.
    for (int line = 1; line <= Kszl_Lines; ++line) {
        if (Line_Untouched(line))
            continue;
        // A line may be full (0) or wholly empty (3). A name and value without a unit give 1, a
        // name alone gives 2, and both are refused.
        int empty = 0;
        for (int c = 0; c < 3; ++c)
            empty += Box_Text(3 * line - 1 + c).isEmpty() ? 1 : 0;
        if (empty != 0 && empty != 3) {
            Msg_Box(QStringLiteral("请将第%1组数据填写完整！").arg(line), vbInformation, Reserves_Title());
            return false;
        }
    }
    // A value that is no number would be lost by the database: refuse it
    // before anything is replaced.
    for (int line = 1; line <= Kszl_Lines; ++line) {
        const QString value = Box_Text(3 * line);
        // The 1 picks the value column of the shown row. The first bad value stops the save and
        // gets the focus, whereas Check_Kszl_Numeric only informs during typing.
        if (!shown_[line - 1].Untouched(1, value) && !VB_Trim(value).isEmpty() && !Is_Numeric(value)) {
            Msg_Box(Numeric_Message(), vbInformation, Reserves_Title());
            boxes_[3 * line]->setFocus();
            return false;
        }
    }
    return Stored_Rows_Fit(Kszl_Lines,
                           QStringLiteral("该矿石已存有%1组组分含量数据，本窗口只能显示前%2组，不能保存！"));
}

void FrmKszl::Save_Kszl()
{
    const bool mean = Mean_Mode();
    std::vector<Quality_Line> lines;
    // Empty lines go along too, so that lines and shown_ match by position. Type and Grade stay
    // blank because the descriptions are passed separately.
    for (int line = 1; line <= Kszl_Lines; ++line)
        lines.push_back({Box_Text(3 * line - 1), Box_Text(3 * line), Box_Text(3 * line + 1), {}, {}});
    const bool descriptionsChanged = Box_Text(0) != shownDescriptions_[0] || Box_Text(1) != shownDescriptions_[1];
    bool rowsShown = false;
    for (const Shown_Row &row : shown_)
        rowsShown = rowsShown || row.Rowid != 0;
    int written = 0;
    try {
        // A failure returns before any state changes, so the save button stays enabled and the
        // same texts can be saved again.
        written = Save_Quality_Rows(*DB_Conn, djh_, Key(), mean, lines, shown_, Box_Text(0), Box_Text(1),
                                    descriptionsChanged, Row_Order_Base);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    storedCount_ = written;
    if (mean) {
        // The run is now the one the rows carry; the mineral rows dialog
        // takes its descriptions back.
        if (descriptionsChanged || !rowsShown) {
            // A stored run with an empty type shows "0" in its box. If nobody edits it, runType_
            // stays empty; taking "0" from the box would make Key() name a different run at the
            // next read.
            runType_ = Box_Text(0);
            runGrade_ = Box_Text(1);
        }
        runKnown_ = true;
        Row_Mean_Type = runType_;
        Row_Mean_Grade = runGrade_;
    }
    shownDescriptions_ = {Box_Text(0), Box_Text(1)};
    // With nothing stored the row shows no mark.
    Kszl_Result = written == 0 ? QString() : mean ? Mean_Content_Text() : Has_Data_Text();
    // Rows stored in one mode fix the mode, as they do when the dialog opens.
    bool switchable = written == 0 && !(loadType_ == 0 && loadGrade_ == 0);
    if (switchable) {
        try {
            // Uses the codes kept at load, because the shared ones are 0 in average mode.
            // Component rows under this key keep the check box locked, and so does a failed query.
            const Row_Key typed{Row_Mineral_Code, Row_Stat_Object, loadType_, loadGrade_};
            switchable = Read_Quality_Rows(*DB_Conn, djh_, typed, false).Lines.empty();
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
            switchable = false;
        }
    }
    check1_->setEnabled(switchable);
    command1_[0]->setEnabled(false);
    command1_[1]->setEnabled(true);
}

void FrmKszl::Delete_Kszl()
{
    const QString question =
        Mean_Mode() ? QStringLiteral("确定要删除平均组分含量数据吗？") : QStringLiteral("确定要删除组分含量数据吗？");
    if (Msg_Box(question, vbQuestion + vbOKCancel, Reserves_Title()) == vbCancel)
        return;
    try {
        Delete_Quality_Rows(*DB_Conn, djh_, Key(), Mean_Mode(), Row_Order_Base);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    Kszl_Result.clear();
    // Reading again empties the boxes and renews shown_ and storedCount_. In average mode
    // runKnown_ stays true, so the read asks for the deleted run and does not move to another.
    Load_Kszl();
    command1_[0]->setEnabled(false);
    command1_[1]->setEnabled(false);
}

void FrmKszl::Box_Changed(int index)
{
    if (Box_Edited())
        Check_Kszl_Numeric(index);
}

void FrmKszl::Check_Kszl_Numeric(int index)
{
    // A final point is let pass because typing "12.5" goes through "12.", which would otherwise
    // bring up the message halfway.
    const QString text = Box_Text(index);
    if (VB_Trim(text).isEmpty() || text.endsWith(QLatin1Char('.')))
        return;
    if (!Is_Value_Box(index))
        return;
    if (!Is_Numeric(text))
        Msg_Box(Numeric_Message(), vbInformation, Reserves_Title());
}

// ---------------------------------------------------------------------------
// Pick lists

void FrmKszl::Box_Activated(int index)
{
    // The name list for box 5 needs a name in box 2, the line above. A unit needs the name of its
    // own line, so box 7 looks at box 5. Boxes 2 and 4 have no condition, and value boxes get no
    // button.
    bool show = false;
    if (Is_Name_Box(index))
        show = index == 2 || !Box_Text(index - 3).isEmpty();
    else if (Is_Unit_Box(index))
        show = index == 4 || !Box_Text(index - 2).isEmpty();
    if (!show) {
        command2_->hide();
        return;
    }
    const QRect box = boxes_[index]->geometry();
    command2_->move(box.right() + 1 - command2_->width(), box.center().y() - command2_->height() / 2);
    command2_->setToolTip(boxes_[index]->toolTip());
    // List1_Click reads the tag to know which box to fill, and Command2_Click reads the tooltip to
    // know which list to open, so both must be set on each move.
    command2_->setProperty("tag", index);
    command2_->raise();
    command2_->show();
}

void FrmKszl::Command2_Click()
{
    int i;
    int left;
    if (command2_->toolTip() == Name_Tip) {
        i = 0;
        left = Column_Left[0];
    } else if (command2_->toolTip() == Unit_Tip) {
        i = 1;
        left = Column_Left[2];
    } else {
        return;
    }
    QListWidget *list = lists_[i];
    int top = command2_->geometry().bottom() + 1;
    // Opens upwards when the list would pass the lower edge of the dialog, where a child widget is
    // cut off.
    if (top + Px(List_Height) > height())
        top = command2_->y() - Px(List_Height) - Px(100);
    list->setGeometry(Px(left), top, Px(List_Width), Px(List_Height));
    list->raise();
    list->show();
    // The focus is needed for closing: eventFilter hides the list when it loses it.
    list->setFocus();
    Load_Kszl_List(i);
}

void FrmKszl::Load_Kszl_List(int index)
{
    QListWidget *list = lists_[index];
    list->clear();
    list->addItem(QString());
    try {
        if (index == 0) {
            Recordset rs =
                DB_Conn->Query(QStringLiteral("SELECT DISTINCT 矿产代码, 品质, 品质名 FROM cb04 WHERE 矿产代码 = ?"),
                               {Row_Mineral_Code});
            // List1_Click relies on the full-width bracket written here to separate the two parts
            // again.
            for (; !rs.Eof(); rs.Move_Next())
                list->addItem(Get_Field_Str(rs.Field(QStringLiteral("品质"))) + QStringLiteral("（")
                              + Get_Field_Str(rs.Field(QStringLiteral("品质名"))) + QStringLiteral("）"));
        } else {
            Recordset rs =
                DB_Conn->Query(QStringLiteral("SELECT DISTINCT 矿产代码, 品质单位名 FROM cb04 WHERE 矿产代码 = ?"),
                               {Row_Mineral_Code});
            for (; !rs.Eof(); rs.Move_Next())
                list->addItem(Get_Field_Str(rs.Field(QStringLiteral("品质单位名"))));
        }
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void FrmKszl::List1_Click(int index)
{
    QListWidget *list = lists_[index];
    const QListWidgetItem *item = list->currentItem();
    const int target = command2_->property("tag").toInt();
    if (item && target >= 2 && target < Box_Count) {
        QString text = item->text();
        // An entry "A（B）" puts only "A" into the box. Unit entries are taken whole, even with a
        // bracket in them.
        if (index == 0) {
            const int paren = text.indexOf(QStringLiteral("（"));
            if (paren >= 0)
                text = text.left(paren);
        }
        Set_Box_Text(target, text);
    }
    list->hide();
}

// ---------------------------------------------------------------------------
// Keys and clicks

bool FrmKszl::eventFilter(QObject *watched, QEvent *event)
{
    const int index = Index_Of(watched);
    if (index >= 0) {
        // A click in a box that already has the focus brings no FocusIn, so the press is needed to
        // bring the button back.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
            Box_Activated(index);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Swallowed because QDialog would close on Escape.
            if (key->key() == Qt::Key_Escape)
                return true;
            // The descriptions keep these keys for editing several lines. In the one-line boxes
            // they walk the tab order, and Enter does not reach a default button.
            if (index >= 2) {
                switch (key->key()) {
                case Qt::Key_Up: focusNextPrevChild(false); return true;
                case Qt::Key_Down:
                case Qt::Key_Return:
                case Qt::Key_Enter: focusNextPrevChild(true); return true;
                default: break;
                }
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    for (QListWidget *list : lists_)
        if (watched == list && event->type() == QEvent::FocusOut)
            list->hide();
    return QDialog::eventFilter(watched, event);
}

void FrmKszl::Hide_Pick_Lists()
{
    command2_->hide();
    for (QListWidget *list : lists_)
        list->hide();
}
