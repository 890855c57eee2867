#pragma once
// The dialog DataImportAll "全部导入": every record of another registration
// database appended to the registration database with its number kept. A
// registration one of whose rows the registration database refuses (a
// number it holds already, for instance), or that the file holds without its
// 登记 row or without a kind row, comes in with none of its rows; the
// numbers left out are told together when the run is done, with how many
// registrations came in. The database itself is refused as its source.
#include <QHash>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "import/import_source.h"
#include "import/import_source_banner.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class DataImportAll : public Import_Source_Dialog {
    Q_OBJECT
public:
    explicit DataImportAll(QWidget *parent = nullptr);
    ~DataImportAll() override;

    // 0 "仅停办登记", 1 "查明、占用、停办、压覆全部登记".
    QRadioButton *Option1(int index) const { return index == 0 || index == 1 ? option1_[index] : nullptr; }

    void Command4_Click();
    void Command2_Click(int index);

    void Import_All();
    void Import_All_Data();
    // Appends the source's rows of `table`; for a common table only those
    // whose 登记号 has a row in the source's kind table `kindTable` and in no
    // kind table before it in the run. During a run, a refused row leaves
    // its registration out whole; any other failure is thrown.
    void Import_All_Table(const QString &table, const QString &kindTable);

    // The kind tables a run reads: 停办, or the four.
    QStringList Run_Kinds() const;

    // What the last run imported and left out.
    const Import_Outcome &Outcome() const { return outcome_; }

private:
    QRadioButton *option1_[2] = {nullptr, nullptr};
    QStringList kinds_;                                  // the kind tables of the run
    Registration_Refusals *refusals_ = nullptr;          // the run's, while it runs
    const QHash<QString, long long> *counts_ = nullptr;  // rows of each copy ("table/kind"), while they hold
    bool numbered_ = false;  // the run's numbers, with their kinds, are in Run_Numbers::Table()
    Import_Outcome outcome_;
};
