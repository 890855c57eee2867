#pragma once
// The region export DataExportXzq "行政区数据导出": the registrations of one
// administrative region (or of all) and of the chosen kinds go into a new
// database file made from the template; with no region and all four kinds
// the registration database file is copied whole.
#include <QList>
#include <QString>

#include "export/export_layout.h"
#include "export/xzq_picker.h"

class QGroupBox;
class QProgressBar;

// One table fill of the export: `Table` receives its own rows when it is the
// kind table `Kind`, else its rows whose 登记号 is one of Kind's selected rows.
struct Xzq_Export_Step {
    QString Table;
    QString Kind;
    bool operator==(const Xzq_Export_Step &) const = default;
};

// The tables in the order they are filled: 登记 and 停办, the other kind
// tables (占用, 查明, 压覆), the common tables of 停办, then the common tables
// of 查明, 占用 and 压覆 in turn.
QList<Xzq_Export_Step> Xzq_Export_Plan(Xzq_Kinds kinds);

// The selection of one step on the source table (alias "s"), for
// Export_File::Copy_Rows. With 停办 alone the common tables take only
// numbers beginning with "3". A registration that stands in two kind
// tables has its common rows copied once, with the first kind of the plan.
Sql_Part Xzq_Export_Tail(const Xzq_Export_Step &step, const Xzq_Condition &cond, Xzq_Kinds kinds);

// Fills an opened export file by the plan. Throws Db_Error.
void Fill_Xzq_Export(Export_File &file, const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *bar = nullptr);

class DataExportXzq : public Export_Dialog {
    Q_OBJECT
public:
    explicit DataExportXzq(QWidget *parent = nullptr);

    Xzq_Picker *Picker() const { return picker_; }
    QGroupBox *Frame1() const { return frame1_; }

protected:
    // The checks and questions, then one of the two routes: the whole
    // registration database file (no region, all four kinds) or the work
    // file filled by the plan.
    void Export_Command() override;

private:
    Xzq_Picker *picker_ = nullptr;
    QGroupBox *frame1_ = nullptr;
};
