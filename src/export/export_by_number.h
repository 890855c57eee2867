#pragma once
// The export by registration number DataExport "数据导出": the chosen
// closed-mine registrations go into a new database file made from the
// template (their rows of 登记, 停办, 报告, 质量, 资源储量 and 坐标) with the
// installation's province code.
#include <QString>
#include <QStringList>

#include "export/export_layout.h"

class Number_Chooser;
class QProgressBar;

// Fills an opened export file, table by table in the order of
// DJ_Record_Tables (services/record_tables.h): with `all` every row whose 登记号 begins with
// "3" of each table, ascending by 登记号; otherwise the rows of the given
// numbers, number by number in the given order. Throws Db_Error.
void Fill_Djh_Export(Export_File &file, const QStringList &numbers, bool all, QProgressBar *bar = nullptr);

class DataExport : public Export_Dialog {
    Q_OBJECT
public:
    explicit DataExport(QWidget *parent = nullptr);

    Number_Chooser *Chooser() const { return chooser_; }

protected:
    // The checks and the question, then the export file of the chosen numbers.
    void Export_Command() override;

private:
    // Fills the opened work file: the bar steps once per number (hidden
    // with a single number); with every offered number chosen each table
    // shows its own progress. Throws Db_Error.
    void Export_Data(Export_File &file);

    Number_Chooser *chooser_ = nullptr;
};
