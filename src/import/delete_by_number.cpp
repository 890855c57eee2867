#include "import/delete_by_number.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/database.h"
#include "export/number_chooser.h"
#include "form/new_tab.h"
#include "import/delete_by_region.h"
#include "import/region_code.h"
#include "navigation/navigator.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/dj_show.h"
#include "records/djh_number.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

void Delete_All_Djh(Connection &conn)
{
    // The offered numbers are those of 登记, so 登记 goes last: the other
    // tables find the registrations through it. A lone 停办 row or an orphan
    // 质量 row under a "3" number was never shown and is not touched.
    const QString offered = QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号,1,1) = '3'");
    const QStringList &tables = DJ_Record_Tables();
    for (const QString &table : tables.mid(1))
        conn.Execute(QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 IN (%2)").arg(table, offered));
    conn.Execute(QStringLiteral("DELETE FROM \"%1\" WHERE substr(登记号,1,1) = '3'").arg(tables.first()));
}

bool Delete_Registrations(const QStringList &numbers, bool all, const std::function<void()> &step)
{
    try {
        Connection conn = *DB_Conn;
        Transaction transaction(conn);
        // The whole-table deletion only while 登记 holds just the offered
        // numbers: a registration saved since the list was filled (leaving
        // the form window may save one) was not shown and must stay.
        if (all
            && conn.Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE substr(登记号,1,1) = '3'")).toLongLong()
                   == numbers.size()) {
            Delete_All_Djh(conn);
        } else {
            for (const QString &djh : numbers) {
                Delete_DJ_Rows(conn, djh);
                if (step)
                    step();
            }
        }
        transaction.Commit();
        return true;
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return false;
    }
}

DataDelete::DataDelete(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataDelete"));
    Make_Fixed_Dialog(this, QStringLiteral("数据删除"), 8400, 6300);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(
        Make_Dialog_Banner(this, QStringLiteral("Quarnel数据删除"), Shell_Icon(QStringLiteral("delete.png"))).Holder);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    chooser_ = new Number_Chooser(Chooser_Kind::Delete, this);
    body->addWidget(chooser_, 1);
    pbar_ = new QProgressBar(this);
    pbar_->setObjectName(QStringLiteral("PBar"));
    pbar_->setTextVisible(false);
    pbar_->setVisible(false);
    // Keeps its place while hidden, so the buttons do not jump.
    QSizePolicy keep = pbar_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    pbar_->setSizePolicy(keep);
    body->addWidget(pbar_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    commandDelete_ = new QPushButton(QStringLiteral("删除"), this);
    commandDelete_->setObjectName(QStringLiteral("CommandDelete"));
    commandOut_ = new QPushButton(QStringLiteral("退出"), this);
    commandOut_->setObjectName(QStringLiteral("CommandOut"));
    for (QPushButton *b : {commandDelete_, commandOut_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(commandDelete_, &QPushButton::clicked, this, &DataDelete::CommandDelete_Click);
    connect(commandOut_, &QPushButton::clicked, this, &DataDelete::CommandOut_Click);

    // The status text goes back to "待命..." on closing, as with every other
    // dialog, rather than leaving a finished task's text behind.
    Apply_Dialog_Convention(this, QStringLiteral("数据库删除..."));
    chooser_->Fill_Djh_List1();
    chooser_->Set_Opening_Buttons();
}

QListWidget *DataDelete::List1(int index) const { return chooser_->List1(index); }

QPushButton *DataDelete::Command1(int index) const { return chooser_->Command1(index); }

void DataDelete::CommandDelete_Click()
{
    if (Msg_Box(QStringLiteral("确定要删除？"), vbYesNo, QStringLiteral("提示")) != vbYes)
        return;
    const int chosen = chooser_->Chosen_Count();
    if (chosen == 0) {
        Msg_Box(QStringLiteral("请选择删除的登记号！"), vbInformation, QStringLiteral("提示"));
        return;
    }
    if (!Confirm_Leave_Shown_DJ())
        return;
    if (chosen >= 2) {
        pbar_->setMaximum(chosen - 1);
        pbar_->setValue(0);
        pbar_->setVisible(true);
    }
    const bool all = chooser_->All_Chosen();
    QElapsedTimer sincePaint;
    sincePaint.start();
    const bool done = Delete_Registrations(chooser_->Chosen_Numbers(), all, [this, &sincePaint] {
        if (pbar_->maximum() > pbar_->value() + 1)
            pbar_->setValue(pbar_->value() + 1);
        // Painting after every number would cost more than the deletion.
        if (sincePaint.elapsed() > 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint.restart();
        }
    });
    pbar_->setVisible(false);
    if (!done)
        return;  // nothing was deleted; the choice stays for another try
    Msg_Box(QStringLiteral("删除成功"), vbInformation, QStringLiteral("提示"));
    chooser_->Fill_Djh_List1();
    Show_Registrations_As_They_Now_Are();
}

void Show_Registrations_As_They_Now_Are()
{
    Forget_Deleted_Current_Registration();
    // The form window shows the result whether it was open or not.
    if (!NewTab_If_Loaded())
        if (Main_Window_Face *main = Main_Face())
            main->MENU_DJ_Click(0);
    cobNavigate_Click();
}

void Register_Chooser_Dialogs()
{
    Register_Modal_Dialog<DataDelete>(QStringLiteral("DataDelete"));
    Register_Modal_Dialog<DataModification>(QStringLiteral("DataModification"));
}
