#include "import/delete_by_region_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/database.h"
#include "form/form_globals.h"
#include "import/delete_by_region.h"
#include "navigation/navigator.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

namespace {
constexpr int Dialog_Width = 6720;
constexpr int Dialog_Height = 3420;
const QString Title_Tip = QStringLiteral("提示");
}  // namespace

DBDelete::DBDelete(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DBDelete"));
    Make_Fixed_Dialog(this, QStringLiteral("数据删除"), Dialog_Width, Dialog_Height);

    label1_2_ = Place_Dialog_Banner(this, Dialog_Width, QStringLiteral("按行政区数据删除"),
                                    Shell_Icon(QStringLiteral("delete.png")), 690)
                    .Title;
    label1_2_->setObjectName(QStringLiteral("Label1_2"));
    label2_1_ = new QLabel(QStringLiteral("按行政区代码删除数据。"), this);
    label2_1_->setObjectName(QStringLiteral("Label2_1"));
    label2_1_->setGeometry(Twips_Rect(780, 735, 5160, 270));

    frame1_ = new QGroupBox(QStringLiteral("行政区选择及删除内容设置"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Twips_Rect(780, 1020, 5160, 1440));
    picker_ = new Xzq_Picker(this, frame1_, QPoint(2730, 1290));
    picker_->Hide_Tree_On_Click(frame1_);
    picker_->Hide_Tree_On_Click(label1_2_);
    picker_->Hide_Tree_On_Click(label2_1_);
    connect(picker_, &Xzq_Picker::Kind_Clicked, this, [this] { picker_->Fill_Used_Xzq_Picker(); });

    Place_Button_Rule(this, Dialog_Width, 2580);
    const QString captions[2] = {QStringLiteral("删除"), QStringLiteral("退出")};
    for (int i = 0; i < 2; ++i) {
        command2_[i] = Add_Button(this, QStringLiteral("Command2_%1").arg(i), captions[i],
                                  Twips_Rect(3600 + 1245 * i, 2760, 1095, 375));
        connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // The tree lies over the buttons when shown; keep it on top.
    picker_->TreeView2()->raise();

    Apply_Dialog_Convention(this, QStringLiteral("数据库删除（按行政区）..."));
    picker_->Fill_Used_Xzq_Picker();
}

void DBDelete::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    // The tree fill lets events through; a second press meanwhile waits for
    // nothing and must not start a second deletion.
    if (busy_)
        return;
    const Xzq_Condition cond = picker_->Condition();
    if (cond.Is_Empty()) {
        Msg_Box(QStringLiteral("请先选择行政区！"), vbInformation, Title_Tip);
        return;
    }
    // A code without a level would select nothing sensible; refuse it before
    // asking, so no question leads to a deletion that cannot run.
    if (!Xzq_Condition_Usable(cond)) {
        Show_Error_Box(5, QStringLiteral("DBDelete"), Xzq_Code_Refusal_Text(cond));
        return;
    }
    const QString name = picker_->Name_Box()->text();
    if (Msg_Box(QStringLiteral("确定要删除【") + name + QStringLiteral("】行政区数据吗?"), vbOKCancel + vbQuestion,
                Title_Tip)
        != vbOK)
        return;
    if (!Confirm_Leave_Shown_DJ())
        return;

    busy_ = true;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Delete_Xzq_Data();
        QApplication::restoreOverrideCursor();
    } catch (const Db_Error &e) {
        busy_ = false;
        Show_Db_Error(e);  // restores the cursor
        return;
    }
    busy_ = false;
    Msg_Box(QStringLiteral("【") + name + QStringLiteral("】行政区数据删除完成！"), vbInformation, Title_Tip);
    picker_->Fill_Used_Xzq_Picker();
    Forget_Deleted_Current_Registration();
    if (Form_Open[1])
        cobNavigate_Click();
}

// A number another kind row still holds keeps its common rows: they are that
// registration's, which the user did not choose.
void DBDelete::Delete_Xzq_Data()
{
    ::Delete_Xzq_Data(*DB_Conn, picker_->Condition(), picker_->Kinds(), false, QString(), true);
}

void Show_DBDelete()
{
    DBDelete dialog(Main_Window_Widget());
    dialog.exec();
}
