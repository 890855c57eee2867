#include "printing/frm_print_many.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

#include "db/database.h"
#include "form/new_tab.h"
#include "navigation/navigator.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "printing/frm_print_select.h"
#include "printing/print_pages.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"

FrmPrintMany::FrmPrintMany(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrintMany"));
    setWindowTitle(QStringLiteral("批量打印"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(6345 / 15, 5340 / 15);

    auto *layout = new QVBoxLayout(this);
    Add_Page_Choice(this, layout, check1_);
    for (QCheckBox *box : check1_)
        connect(box, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    auto *options = new QHBoxLayout;
    check5_ = new QCheckBox(QStringLiteral("打印全部"), this);
    auto *odd = new QCheckBox(QStringLiteral("打印奇数页"), this);
    auto *even = new QCheckBox(QStringLiteral("打印偶数页"), this);
    odd->setEnabled(false);
    even->setEnabled(false);
    check2_ = new QCheckBox(QStringLiteral("打印登记号"), this);
    check2_->setChecked(Print_DJH);
    for (QCheckBox *c : {check5_, odd, even, check2_})
        options->addWidget(c);
    layout->addLayout(options);
    connect(check2_, &QCheckBox::clicked, this, [this] { Print_DJH = check2_->isChecked(); });
    connect(check5_, &QCheckBox::clicked, this, [this] {
        const bool on = check5_->isChecked();
        for (QCheckBox *c : check1_) {
            if (c->isChecked() != on) {
                c->setChecked(on);
                Check1_Click();
            }
        }
    });

    auto *numbers = new QGroupBox(QStringLiteral("选择登记号"), this);
    auto *lists = new QHBoxLayout(numbers);
    list1_ = new QListWidget(numbers);
    list2_ = new QListWidget(numbers);
    for (QListWidget *l : {list1_, list2_})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QVBoxLayout;
    const char *moveText[4] = {">", "<", ">>", "<<"};
    const char *moveTip[4] = {"添加", "删除", "全部添加", "全部删除"};
    for (int i = 0; i < 4; ++i) {
        command3_[i] = new QPushButton(QString::fromUtf8(moveText[i]), numbers);
        command3_[i]->setToolTip(QString::fromUtf8(moveTip[i]));
        moves->addWidget(command3_[i]);
    }
    lists->addWidget(list1_);
    lists->addLayout(moves);
    lists->addWidget(list2_);
    layout->addWidget(numbers);
    connect(command3_[0], &QPushButton::clicked, this, [this] { Move_Selected(list1_, list2_); });
    connect(command3_[1], &QPushButton::clicked, this, [this] { Move_Selected(list2_, list1_); });
    connect(command3_[2], &QPushButton::clicked, this, [this] { Move_All(list1_, list2_); });
    connect(command3_[3], &QPushButton::clicked, this, [this] { Move_All(list2_, list1_); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    command1_ = new QPushButton(QStringLiteral("打 印"), this);
    command1_->setToolTip(QStringLiteral("打印"));
    command2_ = new QPushButton(QStringLiteral("取 消"), this);
    command2_->setToolTip(QStringLiteral("取消"));
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    layout->addLayout(buttons);
    connect(command1_, &QPushButton::clicked, this, [this] { Print_Batch(); });
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);

    Apply_Dialog_Convention(this, QStringLiteral("打印登记书选择..."), QStringLiteral("PRINT"));
    Fill_List1();
}

void FrmPrintMany::CloseRs(Recordset &rs) { rs = Recordset(); }

void FrmPrintMany::Fill_List1()
{
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;
    try {
        Recordset rs = DB_Conn->Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号, 1, 1) = ? "
                                                     "AND 登记号 IS NOT NULL ORDER BY 登记号"),
                                      {QStringLiteral("3")});
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next())
            list1_->addItem(rs.Value(0).toString());
        CloseRs(rs);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void FrmPrintMany::Move_Selected(QListWidget *from, QListWidget *to)
{
    // The selected numbers go over from the last one up. Both lists are
    // filled in one go: taking items out one by one from the middle of a
    // long list costs the square of its length.
    // The selection is read once by its ranges: asking each item whether it
    // is selected searches every range again.
    std::vector<char> selected(size_t(from->count()), 0);
    for (const QItemSelectionRange &range : from->selectionModel()->selection())
        for (int i = range.top(); i <= range.bottom(); ++i)
            if (i >= 0 && i < from->count())
                selected[size_t(i)] = 1;
    QStringList moved, kept;
    const int current = from->currentRow();
    int currentAfter = -1;  // the row of the current number among those kept
    int keptBelow = -1;     // the first number kept below a moved current one
    for (int i = 0; i < from->count(); ++i) {
        if (selected[size_t(i)]) {
            moved.prepend(from->item(i)->text());
            continue;
        }
        if (i <= current)
            currentAfter = int(kept.size());
        else if (keptBelow < 0)
            keptBelow = int(kept.size());
        kept << from->item(i)->text();
    }
    if (moved.isEmpty())
        return;
    // A moved current number hands on to the nearest number kept above it,
    // else to the nearest below, as when items are taken out one by one.
    if (current >= 0 && currentAfter < 0)
        currentAfter = keptBelow;
    if (current < 0)
        currentAfter = -1;
    const int shown = from->verticalScrollBar()->value();
    from->clear();
    from->addItems(kept);
    if (currentAfter >= 0)
        from->setCurrentRow(currentAfter, QItemSelectionModel::NoUpdate);
    from->verticalScrollBar()->setValue(shown);
    to->addItems(moved);
}

void FrmPrintMany::Move_All(QListWidget *from, QListWidget *to)
{
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->item(i)->text());
    from->clear();
}

void FrmPrintMany::Check1_Click() { check2_->setEnabled(check1_[0]->isChecked()); }

void FrmPrintMany::Print_Batch()
{
    if (list2_->count() == 0) {
        Msg_Box(QStringLiteral("没有选择登记号!"), vbInformation, QStringLiteral("提示"));
        return;
    }
    if (!Ready_To_Print(check1_))
        return;
    // The batch shows other registrations in the form window: edits of the
    // one shown are saved or dropped first, as when the navigator leaves it.
    if (!Confirm_Leave_DJ()) {
        Restore_Paper();
        return;
    }
    const QString shown = Cur_DJH;
    bool printed = true;
    QStringList files;
    const int count = list2_->count();
    for (int i = 0; i < count; ++i) {
        if (list2_->count() == 0)
            break;
        list2_->setCurrentRow(i);
        const QString djh = list2_->item(i)->text();
        if (NewTab *form = NewTab_If_Loaded()) {
            if (QTreeWidget *tree = form->TvmDataList()) {
                tree->clear();
                auto *node = new QTreeWidgetItem(tree, QStringList{djh});
                tree->setCurrentItem(node);
                TvmDataList_NodeClick(node);
            }
        }
        // On the PDF printer each registration's pages make one file named after it.
        Print_Output output(djh);
        printed = Print_DJ_Pages();
        const QString file = output.Finish();
        if (!file.isEmpty())
            files << file;
        // The printer refused or failed: the next registrations would fare alike.
        if (!printed)
            break;
    }
    Restore_Paper();
    // The navigator is built again and shows the registration shown before the batch.
    if (NewTab_If_Loaded()) {
        Cur_DJH = shown;
        cobNavigate_Click();
    }
    if (!printed)
        return;
    Report_Output_Done(files.isEmpty() ? QString()
                                       : QStringLiteral("PDF 文件保存在：")
                                             + QDir::toNativeSeparators(QFileInfo(files.last()).absolutePath()));
}
