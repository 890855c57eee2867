/*
 * Edits a grid of reserve codes and amounts, seven lines in three categories, and keeps it in step
 * with the stored rows. Load_Zycl fills the boxes and records their texts in shown_, the baseline
 * that tells edited boxes from untouched ones; Set_Zycl_Units then disables amounts without a
 * unit. Check_Zycl_Input tests the lines, partly against a separate statistics database, and
 * Save_Zycl writes them through Save_Reserve_Rows. A code box hands its focus to a button whose
 * tag names the box: Command5_Click opens the category's list, and List2_Click writes the code and
 * sometimes its partner.
 */
#include "reserves/frm_zycl.h"

#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_look.h"
#include "reserves/zycl_compare.h"
#include "services/access_databases.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

constexpr int Dialog_Width = 7005, Dialog_Height = 6060;
constexpr int Frame_Left = 240, Frame_Top = 1170, Frame_Width = 6510, Frame_Height = 4330;
// Inside the frame: the heads, then the seven lines, 480 twips apart.
constexpr int Lines_Left = 150, Lines_Top = 850, Line_Step = 480;
// One category is 735 + 1335 = 2070 wide. Three of them with a margin of 150 on both sides give
// 6510, the frame's width, so a change here has to be carried over to Frame_Width.
constexpr int Code_Width = 735, Amount_Width = 1335, Category_Width = Code_Width + Amount_Width;
constexpr int List_Width = 1245, List_Height = 600;

int Line_Of(int index) { return index / Zycl_Boxes_Per_Line + 1; }
int K_Of(int index) { return index % Zycl_Boxes_Per_Line; }
int Index_At(int line, int k) { return Zycl_Boxes_Per_Line * (line - 1) + k; }

}  // namespace

// The list number is also the category number, 0 to 2, and is not tested. The lists offer the
// codes in the order given here.
const QStringList &FrmZycl::Type_Codes(int list)
{
    static const QStringList codes[3] = {{QStringLiteral("111"), QStringLiteral("121"), QStringLiteral("122")},
                                         {QStringLiteral("111b"), QStringLiteral("121b"), QStringLiteral("122b"),
                                          QStringLiteral("2M11"), QStringLiteral("2M21"), QStringLiteral("2M22")},
                                         {QStringLiteral("2S11"), QStringLiteral("2S21"), QStringLiteral("2S22"),
                                          QStringLiteral("331"), QStringLiteral("332"), QStringLiteral("333"),
                                          QStringLiteral("334")}};
    return codes[list];
}

// Pairs a code with its "b" form in both directions: "121" gives "121b" and "122b" gives "122".
// Other codes, such as "2M11", give an empty string, which List2_Click takes as no partner.
QString FrmZycl::Partner_Code(const QString &code)
{
    for (const char *c : {"111", "121", "122"}) {
        const QString reserve = QString::fromLatin1(c);
        if (code == reserve)
            return reserve + QLatin1Char('b');
        if (code == reserve + QLatin1Char('b'))
            return reserve;
    }
    return QString();
}

FrmZycl::FrmZycl(const QString &djh, QWidget *parent)
    : Reserve_Input_Dialog(
        djh,
        {QStringLiteral("FrmZycl"), Caption_Text(), Dialog_Width, Dialog_Height,
         QStringLiteral("资源储量类型编码及数量输入"),
         QStringLiteral("填写该矿种各矿石类型、品级（牌号）的储量、基础储量、资源量中各类型编码及数量。"), 6300,
         QStringLiteral("资源储量")},
        parent)
{
    Build_Controls();
    Load_Zycl();
    Set_Zycl_Units();
}

// Defined here, where Connection is a complete type, as deleting it through the unique_ptr tjk_
// requires.
FrmZycl::~FrmZycl() = default;

void FrmZycl::Build_Controls()
{
    auto *frame = new QGroupBox(QStringLiteral("资源储量"), this);
    frame->setObjectName(QStringLiteral("Frame6"));
    frame->setGeometry(Px(Frame_Left), Px(Frame_Top), Px(Frame_Width), Px(Frame_Height));
    const QString heads[3] = {QStringLiteral("储量"), QStringLiteral("基础储量"), QStringLiteral("资源量")};
    for (int c = 0; c < 3; ++c) {
        const int left = Lines_Left + c * Category_Width;
        QLabel *head = Add_Label(frame, heads[c], left, 330, Category_Width, 220);
        head->setAlignment(Qt::AlignCenter);
        QLabel *code = Add_Label(frame, QStringLiteral("编码 "), left, 580, Code_Width, 220);
        code->setAlignment(Qt::AlignCenter);
        QLabel *amount = Add_Label(frame, QStringLiteral("数 量"), left + Code_Width, 580, Amount_Width, 220);
        amount->setAlignment(Qt::AlignCenter);
    }
    const QString style = QStringLiteral("QLineEdit { background: white; border: 1px solid #a0a0a0; }"
                                         "QLineEdit:disabled { background: #ece9d8; }");
    for (int i = 0; i < Box_Count; ++i) {
        const int line = Line_Of(i), k = K_Of(i), category = k / 3;
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("Kn5Data_%1").arg(i));
        box->setToolTip(Reserve_Line_Fields()[k]);
        box->setFrame(false);
        box->setStyleSheet(style);
        const int left = Lines_Left + category * Category_Width;
        const int top = Lines_Top + (line - 1) * Line_Step;
        if (Is_Code_Box(k)) {
            box->setMaxLength(4);
            box->setAlignment(Qt::AlignCenter);
            box->setGeometry(Px(left), Px(top), Px(Code_Width), Px(top + Line_Step) - Px(top));
        } else {
            // The two amounts share a line's height, the first in the upper half and the second
            // 240 lower. Heights are differences of converted positions, so rounding leaves no
            // gaps, and the extra pixel lets neighbouring borders overlap.
            const int half = k % 3 == 1 ? 0 : Line_Step / 2;
            box->setGeometry(Px(left + Code_Width) - 1, Px(top + half) - (half ? 1 : 0), Px(Amount_Width) + 1,
                             Px(top + half + Line_Step / 2) - Px(top + half) + (half ? 1 : 0));
        }
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { Box_Changed(i); });
        boxes_[i] = box;
    }

    Add_Command_Buttons(Frame_Top + Frame_Height + 60, {3060, 4290, 5520}, Frame_Top + Frame_Height + 140);

    command5_ = new QPushButton(QStringLiteral("▼"), this);
    command5_->setObjectName(QStringLiteral("Command5"));
    QFont tiny = Reserves_Font();
    tiny.setPointSizeF(6);
    command5_->setFont(tiny);
    command5_->setAutoDefault(false);
    command5_->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    command5_->resize(Px(165), Px(195));
    command5_->hide();
    command5_->installEventFilter(this);
    connect(command5_, &QPushButton::clicked, this, &FrmZycl::Command5_Click);

    for (int i = 0; i < 3; ++i)
        lists_[i] = Make_Pick_List(this, QStringLiteral("List2"), i, [this](int k) { List2_Click(k); });

    // Tab order and Move_From both use Tab_Chain, so the Tab key and the arrow keys walk the same
    // path.
    const QList<QWidget *> chain = Tab_Chain();
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QList<QWidget *> FrmZycl::Tab_Chain() const
{
    QList<QWidget *> chain{command1_[0], command1_[1]};
    for (QLineEdit *box : boxes_)
        chain << box;
    chain << command1_[2];
    return chain;
}

int FrmZycl::Index_Of(QObject *box) const
{
    for (int i = 0; i < Box_Count; ++i)
        if (boxes_[i] == box)
            return i;
    return -1;
}

// The save button's enabled state is the only record of unsaved changes, so enabling or disabling
// it also changes this answer.
bool FrmZycl::Changed() const { return command1_[0]->isEnabled(); }

std::vector<Reserve_Line> FrmZycl::Lines() const
{
    // Returns all seven lines, blank ones and disabled boxes included, so that each line keeps the
    // position of its entry in shown_.
    std::vector<Reserve_Line> lines(Zycl_Lines);
    for (int i = 0; i < Box_Count; ++i)
        lines[Line_Of(i) - 1][K_Of(i)] = boxes_[i]->text();
    return lines;
}

bool FrmZycl::Box_Untouched(int i) const { return shown_[Line_Of(i) - 1].Untouched(K_Of(i), boxes_[i]->text()); }

// ---------------------------------------------------------------------------

void FrmZycl::Load_Zycl()
{
    // Marks the changes that follow as the program's own, until the last box is filled.
    filling_ = true;
    for (QLineEdit *box : boxes_)
        box->clear();
    std::vector<Reserve_Line> rows;
    std::vector<Shown_Row> shown;
    try {
        rows = Read_Reserve_Rows(*DB_Conn, djh_, Handed_Over_Key(), &shown);
        loadFailed_ = false;
    } catch (const Db_Error &e) {
        // Rows that could not be shown are never replaced: the dialog
        // cannot save or delete.
        loadFailed_ = true;
        Show_Db_Error(e);
    }
    // Counts all rows read, even beyond the seven lines: 9 stored rows give 9 here while 7 are
    // shown. After a failed read rows is empty, so the count is 0 and deleting is off.
    storedCount_ = int(rows.size());
    shown_.assign(Zycl_Lines, Empty_Shown_Row(Zycl_Boxes_Per_Line));
    for (int n = 1; n <= std::min(storedCount_, Zycl_Lines); ++n) {
        shown_[n - 1] = shown[n - 1];
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            QLineEdit *box = boxes_[Index_At(n, k)];
            const QString &text = rows[n - 1][k];
            // The box's length limit is for typing: a longer stored code
            // is shown and saved back whole, not cut to the limit.
            if (text.size() > box->maxLength())
                box->setMaxLength(int(text.size()));
            box->setText(text);
            // Keeps the text as the box returns it, so that Box_Untouched compares box text with
            // box text even if the edit line altered what it was given.
            shown_[n - 1].Boxes[k].texts = QStringList{box->text()};
        }
    }
    filling_ = false;
    command1_[0]->setEnabled(false);
    command1_[1]->setEnabled(storedCount_ > 0);
}

void FrmZycl::Set_Zycl_Units()
{
    bool found = false;
    QString metal, ore;
    try {
        // The units depend on the mineral and the statistical object together, and only the first
        // matching row is used.
        Recordset rs = DB_Conn->Query(
            QStringLiteral("SELECT 金属量单位, 矿石量单位 FROM cb06 WHERE 矿产代码 = ? AND 统计对象 = ?"),
            {Row_Mineral_Code, int(Row_Stat_Object)});
        if (!rs.Eof()) {
            found = true;
            metal = Get_Field_Str(rs.Field(0));
            ore = Get_Field_Str(rs.Field(1));
        }
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    // The first amount of a category needs a metal unit and the second an ore unit. Without a row,
    // or after a failed query, both are disabled and only the code boxes stay open.
    for (int i = 0; i < Box_Count; ++i) {
        const int k = K_Of(i);
        bool enabled = true;
        if (k % 3 == 1)
            enabled = found && !metal.isEmpty();
        else if (k % 3 == 2)
            enabled = found && !ore.isEmpty();
        boxes_[i]->setEnabled(enabled);
    }
}

// Offers only codes not yet used in the category's own column, which is list * 3, so 0, 3 or 6.
// With "121" in any line the first list shows 111 and 122. One removal is enough because a list
// holds each code once.
void FrmZycl::Refresh_Zycl_Type_Lists()
{
    for (int list = 0; list < 3; ++list) {
        QStringList codes = Type_Codes(list);
        for (int line = 1; line <= Zycl_Lines; ++line)
            codes.removeOne(boxes_[Index_At(line, list * 3)]->text().trimmed());
        lists_[list]->clear();
        lists_[list]->addItems(codes);
    }
}

void FrmZycl::Box_Changed(int index)
{
    if (Box_Edited())
        Check_Zycl_Numeric(index);
}

void FrmZycl::Check_Zycl_Numeric(int index)
{
    const QString text = boxes_[index]->text();
    if (VB_Trim(text).isEmpty())
        return;
    // Lets half-typed numbers such as "-" or "12." pass without a message. Check_Amounts has no
    // such exception and judges the finished text before a save.
    if (text.startsWith(QLatin1Char('-')) || text.endsWith(QLatin1Char('.')))
        return;
    if (Is_Code_Box(K_Of(index)))
        return;
    if (!Is_Numeric(text))
        Msg_Box(Numeric_Message(), vbInformation, Reserves_Title());
}

// ---------------------------------------------------------------------------
// Code pick lists

void FrmZycl::Code_Box_Focused(int index)
{
    QLineEdit *box = boxes_[index];
    // The box lives inside the frame but the button is a child of the dialog, so the position has
    // to be converted to dialog coordinates.
    const QPoint topRight = box->mapTo(this, QPoint(box->width(), 0));
    command5_->move(topRight.x() - command5_->width(), topRight.y());
    command5_->setProperty("tag", index);
    command5_->raise();
    command5_->show();
    // From here the button has the focus and not the box, so eventFilter must handle the box's
    // keys on the button. The tag set above tells it which box is meant.
    command5_->setFocus();
}

void FrmZycl::Hide_Pick_Lists()
{
    for (QListWidget *list : lists_)
        list->hide();
    command5_->hide();
}

void FrmZycl::Command5_Click()
{
    for (QListWidget *list : lists_)
        list->hide();
    const int index = command5_->property("tag").toInt();
    // Code boxes have k 0, 3 or 6, which gives list 0, 1 or 2.
    const int list = K_Of(index) / 3;
    openList_ = list;
    // Rebuilt at each opening, because codes typed or picked since the last time change what is
    // still free.
    Refresh_Zycl_Type_Lists();
    QLineEdit *box = boxes_[index];
    const QPoint below = box->mapTo(this, QPoint(0, box->height()));
    lists_[list]->setGeometry(below.x(), below.y(), Px(List_Width), Px(List_Height));
    lists_[list]->raise();
    lists_[list]->show();
    lists_[list]->setFocus();
}

void FrmZycl::List2_Click(int list)
{
    const QListWidgetItem *item = lists_[list]->currentItem();
    // Read before Hide_Pick_Lists and the focus move below, since focusing another code box gives
    // the button a new tag.
    const int index = command5_->property("tag").toInt();
    if (item && index >= 0 && index < Box_Count) {
        const QString code = item->text();
        boxes_[index]->setText(code);
        // Only the first two categories have partners. A pick from list 0 looks for its partner in
        // column 3, and a pick from list 1 in column 0.
        const QString partner = list < 2 ? Partner_Code(code) : QString();
        if (!partner.isEmpty()) {
            const int k = list == 0 ? 3 : 0;
            bool present = false;
            for (int line = 1; line <= Zycl_Lines; ++line)
                present = present || boxes_[Index_At(line, k)]->text() == partner;
            if (!present) {
                QLineEdit *target = boxes_[Index_At(Line_Of(index), k)];
                if (!target->text().isEmpty()) {
                    target = nullptr;
                    for (int line = 1; line <= Zycl_Lines && !target; ++line)
                        if (boxes_[Index_At(line, k)]->text().isEmpty())
                            target = boxes_[Index_At(line, k)];
                }
                if (target)
                    target->setText(partner);
            }
        }
    }
    Hide_Pick_Lists();
    // Typing goes on in the amounts of the code just picked.
    if (index >= 0 && index < Box_Count)
        Move_From(boxes_[index], true);
}

// ---------------------------------------------------------------------------
// Saving

bool FrmZycl::Check_Amounts()
{
    const std::vector<Reserve_Line> lines = Lines();
    for (int line = 1; line <= Zycl_Lines; ++line) {
        const Reserve_Line &values = lines[line - 1];
        if (!Line_Has_Code(values))
            continue;  // not written
        for (int k = 0; k < Zycl_Boxes_Per_Line; ++k) {
            // A box the user did not change is not written (a disabled box
            // never is): what it holds stays as stored.
            if (Is_Code_Box(k) || Box_Untouched(Index_At(line, k)) || VB_Trim(values[k]).isEmpty()
                || Is_Numeric(values[k]))
                continue;
            Msg_Box(Numeric_Message(), vbInformation, Reserves_Title());
            // A disabled box cannot take the focus, so the message alone has to do then.
            if (boxes_[Index_At(line, k)]->isEnabled())
                boxes_[Index_At(line, k)]->setFocus();
            return false;
        }
    }
    return true;
}

bool FrmZycl::Check_Zycl_Input()
{
    // The tests that need only this dialog's data come first, so the statistics database is opened
    // only for lines that have passed them.
    if (!Stored_Rows_Fit(Zycl_Lines, QStringLiteral("该矿石已存有%1行资源储量数据，本窗口只能显示前%2行，不能保存！")))
        return false;
    // An amount that is no number would be lost by the database.
    if (!Check_Amounts())
        return false;
    // The question claims a difference: it is asked only when the lines were
    // compared with the statistics database and one was not found there.
    if (Compare_Zycl_TJK() == Zycl_Comparison::Differs
        && Msg_Box(QStringLiteral("当前登记号对应储量数据与储量库不一致，是否继续?"), vbInformation + vbYesNo,
                   Reserves_Title())
               == vbNo)
        return false;
    // Gathers all failures into one message, so the user sees them together instead of one at each
    // attempt.
    const QStringList failures = Base_Reserve_Failures(Lines());
    if (!failures.isEmpty()) {
        Msg_Box(failures.join(QStringLiteral("\r\n")), vbExclamation, Reserves_Title());
        return false;
    }
    // At least one box must hold more than blanks; otherwise the input is refused without a
    // message.
    for (QLineEdit *box : boxes_)
        if (!VB_Trim(box->text()).isEmpty())
            return true;
    return false;
}

bool FrmZycl::Open_TJK_Connection(const QString &path)
{
    // Failure to open is reported only by the return value. Compare_Zycl_TJK then treats the
    // comparison as not made, and the save goes on without the question.
    try {
        tjk_ = std::make_unique<Connection>(Open_Statistics_Database(path));
        return true;
    } catch (const Db_Error &) {
        tjk_.reset();
        return false;
    }
}

Zycl_Comparison FrmZycl::Compare_Zycl_TJK()
{
    // Each way out before the comparison returns Not_Made, so Check_Zycl_Input asks its question
    // only after an actual comparison.
    if (djh_.size() != 13)
        return Zycl_Comparison::Not_Made;
    if (TJK_Path.isEmpty() && TJK_File.isEmpty())
        return Zycl_Comparison::Not_Made;  // no statistics database configured
    if (!Open_TJK_Connection(TJK_Full_Path()))
        return Zycl_Comparison::Not_Made;
    Zycl_Comparison found = Zycl_Comparison::Not_Made;
    try {
        found = Reserves_Match_Statistics(*DB_Conn, *tjk_, djh_, Handed_Over_Key(), Row_Combo_Code, Row_Combo_Name,
                                          Lines(), QDate::currentDate().year());
    } catch (const Db_Error &e) {
        Msg_Box(e.Description, vbInformation, Reserves_Title());
        // An error during the comparison is shown but does not stop the save.
        found = Zycl_Comparison::Not_Made;
    }
    // Reached after success and after a caught error alike, so the connection lasts for a single
    // comparison.
    tjk_->Close();
    tjk_.reset();
    return found;
}

void FrmZycl::Save_Zycl()
{
    int written = 0;
    // An error returns before any state changes, so the save button stays enabled and the same
    // lines can be saved again.
    try {
        written = Save_Reserve_Rows(*DB_Conn, djh_, Handed_Over_Key(), Lines(), shown_, Row_Combo_Name, Row_Combo_Code,
                                    Row_Order_Base);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    storedCount_ = written;
    // With nothing stored the row shows no mark.
    Zycl_Result = written > 0 ? Has_Data_Text() : QString();
    command1_[0]->setEnabled(false);
    command1_[1]->setEnabled(true);
}

void FrmZycl::Delete_Zycl()
{
    if (Msg_Box(QStringLiteral("确定要删除资源储量数据吗？"), vbQuestion + vbOKCancel, Reserves_Title()) == vbCancel)
        return;
    try {
        Delete_Reserve_Rows(*DB_Conn, djh_, Handed_Over_Key());
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    storedCount_ = 0;
    // The boxes keep their texts; a later save adds their rows anew.
    shown_.assign(Zycl_Lines, Empty_Shown_Row(Zycl_Boxes_Per_Line));
    Zycl_Result.clear();
    // The texts still in the boxes count as no change until the user edits one of them.
    command1_[0]->setEnabled(false);
    command1_[1]->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Keys and clicks

void FrmZycl::Move_From(QWidget *from, bool forward)
{
    const QList<QWidget *> chain = Tab_Chain();
    // A widget outside the chain, such as the list button, has no place to start from. That is why
    // callers pass the text box and not the button.
    const int at = chain.indexOf(from);
    if (at < 0)
        return;
    const int n = int(chain.size());
    for (int step = 1; step < n; ++step) {
        // In C++ the remainder of a negative number is negative, so n is added before the second
        // one. Going back from position 0 of 66 gives -1, then 65, the last widget. The loop skips
        // disabled and hidden widgets and leaves the focus alone if no other can take it.
        QWidget *w = chain[((at + (forward ? step : -step)) % n + n) % n];
        if (w->isEnabled() && w->isVisible()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool FrmZycl::eventFilter(QObject *watched, QEvent *event)
{
    const int index = Index_Of(watched);
    if (index >= 0) {
        if (event->type() == QEvent::FocusIn) {
            // Only code boxes have a pick list; entering an amount box takes the button away.
            if (Is_Code_Box(K_Of(index)))
                Code_Box_Focused(index);
            else
                command5_->hide();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Escape: return true;
            case Qt::Key_Up: Move_From(boxes_[index], false); return true;
            case Qt::Key_Down:
            case Qt::Key_Return:
            case Qt::Key_Enter: Move_From(boxes_[index], true); return true;
            default: break;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == command5_ && event->type() == QEvent::KeyPress) {
        // The button stands in for its code box.
        const int served = command5_->property("tag").toInt();
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Backtab: Move_From(boxes_[served], false); return true;
        // Tab is caught because the button is not in Tab_Chain; Qt would otherwise go on from the
        // button's own place in the tab order instead of from its code box.
        case Qt::Key_Down:
        case Qt::Key_Tab: Move_From(boxes_[served], true); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4: Command5_Click(); return true;
        case Qt::Key_Escape: return true;
        default: break;
        }
    }
    for (QListWidget *list : lists_) {
        if (watched != list)
            continue;
        // Losing the focus closes the list together with its button. Escape is swallowed, so it
        // closes neither the list nor the dialog.
        if (event->type() == QEvent::FocusOut)
            Hide_Pick_Lists();
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
