#include "export/export_by_number.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/paths.h"
#include "export/export_file.h"
#include "export/export_layout.h"
#include "export/number_chooser.h"
#include "platform/msgbox.h"
#include "shell/dialog_convention.h"

const QStringList &Djh_Export_Tables()
{
    static const QStringList tables{QStringLiteral("登记"), QStringLiteral("停办"), QStringLiteral("报告"),
                                    QStringLiteral("质量"), QStringLiteral("资源储量"), QStringLiteral("坐标")};
    return tables;
}

void Fill_Djh_Export(Export_File &file, const QStringList &numbers, bool all, QProgressBar *bar)
{
    const QStringList &tables = Djh_Export_Tables();
    if (all) {
        const Sql_Part tail{QStringLiteral(" WHERE substr(s.\"登记号\",1,1) = '3' ORDER BY s.\"登记号\", s.rowid"), {}};
        for (const QString &table : tables)
            file.Copy_Rows(table, tail, bar);
        return;
    }
    // The chosen numbers, in their order, as a table of the work connection:
    // each table then takes its rows of all of them in one statement.
    Connection &work = file.Work();
    work.Execute(QStringLiteral("CREATE TEMP TABLE chosen_numbers (seq INTEGER PRIMARY KEY, djh TEXT NOT NULL)"));
    for (const QString &djh : numbers)
        work.Execute(QStringLiteral("INSERT INTO temp.chosen_numbers (djh) VALUES (?)"), {djh});
    work.Execute(QStringLiteral("CREATE INDEX temp.chosen_numbers_djh ON chosen_numbers (djh)"));
    const Sql_Part tail{QStringLiteral(" JOIN temp.chosen_numbers AS c ON c.djh = s.\"登记号\" ORDER BY c.seq, s.rowid"),
                        {}};
    for (int i = 0; i < tables.size(); ++i) {
        file.Copy_Rows(tables[i], tail);
        if (bar && bar->isVisible()) {
            bar->setValue(int(qint64(bar->maximum() - 1) * (i + 1) / tables.size()));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    work.Execute(QStringLiteral("DROP TABLE temp.chosen_numbers"));
}

// ---------------------------------------------------------------------------

DataExport::DataExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataExport"));
    Make_Fixed_Dialog(this, QStringLiteral("数据导出"), 7110, 6030);
    Add_Export_Banner(this, 7110, QStringLiteral("Quarnel数据导出"),
                      QStringLiteral("请先指定数据库导出文件路径，然后选择登记号进行数据导出。"),
                      Twips_Rect(300, 690, 6615, 255));
    const Export_Path_Frame path = Add_Export_Path_Frame(this, Twips_Rect(780, 1050, 5595, 675));
    text1_ = path.Text1;
    command3_ = path.Command3;

    chooser_ = new Number_Chooser(Chooser_Kind::Export, this);
    chooser_->setObjectName(QStringLiteral("Frame1"));
    chooser_->setGeometry(Twips_Rect(780, 1800, 5595, 3300));

    pbar_ = Add_Progress_Bar(this, Twips_Rect(780, 5160, 5535, 165));
    Place_Button_Rule(this, 7110, 5430);
    command2_[0] = Add_Button(this, QStringLiteral("Command2_0"), QStringLiteral("导出"), Twips_Rect(3240, 5610, 1125, 285));
    command2_[1] = Add_Button(this, QStringLiteral("Command2_1"), QStringLiteral("退出"), Twips_Rect(5190, 5610, 1125, 285));

    connect(command3_, &QPushButton::clicked, this, &DataExport::Command3_Click);
    connect(command2_[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(command2_[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });

    Apply_Dialog_Convention(this, QStringLiteral("数据库导出..."), QStringLiteral("EXPORT"));
    text1_->setText(Default_Export_Path());
    chooser_->Fill_Djh_List1();
    chooser_->Set_Opening_Buttons();
}

void DataExport::Command3_Click() { Choose_Export_File(this, text1_); }

void DataExport::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    Export_Command();
}

void DataExport::Export_Command()
{
    const QString title = QStringLiteral("提示");
    const QString target = text1_->text().trimmed();
    if (target.isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导出文件名！"), vbInformation, title);
        text1_->setFocus();
        return;
    }
    if (chooser_->Chosen_Count() == 0) {
        Msg_Box(QStringLiteral("请先指定导出数据登记号！"), vbInformation, title);
        return;
    }
    if (!Export_Folder_Exists(target, text1_))
        return;
    const QString question = File_Exist(target) ? QStringLiteral("文件已经存在,是否覆盖?") : QStringLiteral("确定要导出数据吗?");
    if (Msg_Box(question, vbYesNo + vbQuestion, title) != vbYes)
        return;
    if (Refuse_Export_Target(target))
        return;

    Export_File file;
    if (!file.Make_Work_File())
        return;
    const bool written = Export_Data(file) && file.Copy_Out(target);
    file.Delete_Work_File();
    if (written)
        Msg_Box(QStringLiteral("数据导出完成！"), vbInformation, title);
}

bool DataExport::Export_Data(Export_File &file)
{
    const int n = chooser_->Chosen_Count();
    const bool all = chooser_->All_Chosen();
    try {
        file.Open();
        if (!all && n - 1 > 0) {
            pbar_->setRange(0, qMin(n - 1, 32767));
            pbar_->setValue(0);
            pbar_->show();
        }
        Fill_Djh_Export(file, all ? QStringList() : chooser_->Chosen_Numbers(), all, pbar_);
        pbar_->hide();
        file.Finish();
        return true;
    } catch (const Db_Error &e) {
        pbar_->hide();
        Show_Export_Error(e);
        file.Abandon();
        return false;
    }
}
