/*
 * Copies the rows of chosen registration numbers into an export file. Export_Command checks
 * target, choice and folder, asks the user, and passes Write_Export a callback that fills the
 * file. The callback sets up the progress bar and goes table by table, either filtering on the
 * number's first character or joining a temporary table of the chosen numbers.
 */
#include "export/export_by_number.h"

#include <QApplication>
#include <QProgressBar>

#include "common/paths.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "services/record_tables.h"

void Fill_Djh_Export(Export_File &file, const QStringList &numbers, bool all, QProgressBar *bar)
{
    const QStringList &tables = DJ_Record_Tables();
    if (all) {
        const Sql_Part tail{QStringLiteral(" WHERE substr(s.\"登记号\",1,1) = '3' ORDER BY s.\"登记号\", s.rowid"), {}};
        for (const QString &table : tables)
            file.Copy_Rows(table, tail, bar);
        return;
    }
    // The chosen numbers, in their order, as a table of the work connection:
    // each table then takes its rows of all of them in one statement.
    Connection &work = file.Work();
    // SQLite numbers `seq` itself as rows are added (1, 2, 3), so ordering by it gives back the
    // order of `numbers`. A number listed twice would have its rows copied twice.
    work.Execute(QStringLiteral("CREATE TEMP TABLE chosen_numbers (seq INTEGER PRIMARY KEY, djh TEXT NOT NULL)"));
    for (const QString &djh : numbers)
        work.Execute(QStringLiteral("INSERT INTO temp.chosen_numbers (djh) VALUES (?)"), {djh});
    // Lets each table's join find a number without scanning the whole list.
    work.Execute(QStringLiteral("CREATE INDEX temp.chosen_numbers_djh ON chosen_numbers (djh)"));
    const Sql_Part tail{
        QStringLiteral(" JOIN temp.chosen_numbers AS c ON c.djh = s.\"登记号\" ORDER BY c.seq, s.rowid"), {}};
    for (int i = 0; i < tables.size(); ++i) {
        file.Copy_Rows(tables[i], tail);
        if (bar && bar->isVisible()) {
            // Progress goes by tables here, scaled to a range set by numbers: with maximum 9 and
            // six tables, the third gives 8 * 3 / 6 = 4 and the last 8.
            bar->setValue(int(qint64(bar->maximum() - 1) * (i + 1) / tables.size()));
            // Repaints the bar while clicks and keys wait, so that no second export can start in
            // the middle of this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // The name must be free again before another fill on the same connection.
    work.Execute(QStringLiteral("DROP TABLE temp.chosen_numbers"));
}

// ---------------------------------------------------------------------------

// The frames are as wide as the number chooser needs for its two lists.
DataExport::DataExport(QWidget *parent)
    : Export_Dialog(parent, {QStringLiteral("DataExport"), QStringLiteral("数据导出"), 7200, 6435,
                             QStringLiteral("请先指定数据库导出文件路径，然后选择登记号进行数据导出。"),
                             Twips_Rect(300, 690, 6600, 255), 450, 6300, 1050, 5580, QStringLiteral("数据库导出...")})
{
    chooser_ = new Number_Chooser(Chooser_Kind::Export, this);
    chooser_->setObjectName(QStringLiteral("Frame1"));
    chooser_->setGeometry(Twips_Rect(450, 1800, 6300, 3705));
    chooser_->Fill_Djh_List1();
    chooser_->Set_Opening_Buttons();
}

void DataExport::Export_Command()
{
    const QString title = QStringLiteral("提示");
    const QString target = Export_Target();
    if (target.isEmpty())
        return;
    if (chooser_->Chosen_Count() == 0) {
        Msg_Box(QStringLiteral("请先指定导出数据登记号！"), vbInformation, title);
        return;
    }
    if (!Export_Folder_Exists(target, Text1()))
        return;
    const QString question =
        File_Exist(target) ? QStringLiteral("文件已经存在,是否覆盖?") : QStringLiteral("确定要导出数据吗?");
    if (Msg_Box(question, vbYesNo + vbQuestion, title) != vbYes)
        return;
    Write_Export(target, [this](Export_File &file) { Export_Data(file); });
}

void DataExport::Export_Data(Export_File &file)
{
    const int n = chooser_->Chosen_Count();
    const bool all = chooser_->All_Chosen();
    QProgressBar *bar = PBar();
    if (!all && n - 1 > 0) {
        bar->setRange(0, qMin(n - 1, 32767));
        bar->setValue(0);
        bar->show();
    }
    // With `all` the list is not read, so it is left empty.
    Fill_Djh_Export(file, all ? QStringList() : chooser_->Chosen_Numbers(), all, bar);
}
