#pragma once
// The dialog DataImport "数据导入": chosen registrations of another
// registration database appended to the registration database. A number
// that exists already is stored under its first ten characters and the next
// free serial, and its rows in the other tables follow it. A registration
// that cannot be stored (no serial left, a row the database refuses, its
// kind row missing from the file, or, with every number chosen, its 登记
// row) is left out whole and named, with why, in the completion box; a
// source missing a table the import reads is refused before anything is
// written.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "import/import_source.h"
#include "import/import_source_banner.h"

class Number_Chooser;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class DataImport : public Import_Source_Dialog {
    Q_OBJECT
public:
    explicit DataImport(QWidget *parent = nullptr);
    ~DataImport() override;

    // --- Controls -----------------------------------------------------------
    Number_Chooser *Chooser() const { return chooser_; }  // Frame2 with List1, Command1 and Check1
    QCheckBox *Check1() const;

    // --- Events -------------------------------------------------------------
    void Command4_Click();
    void Check1_Click();
    void Command2_Click(int index);

    // --- The import ---------------------------------------------------------
    // The condition on the source rows for the choice; false when nothing is
    // chosen.
    bool Get_Where_Djh();
    void Import_Data();
    void Import_Table(const QString &table);

    // The condition of the choice over the source table `s` ("" for every row).
    QString Import_Where;
    // The numbers of the 登记 rows stored by the current import, as read from
    // the source and as stored.
    QStringList Old_DJH_List;
    QStringList New_DJH_List;
    // Whether the offered list holds every number of the source (true) or
    // those of closed-mine registrations (false).
    bool List_All_Numbers = false;

    // The kind tables the import reads: 停办, and with Check1 查明, 占用, 压覆.
    QStringList Run_Kinds() const;
    // The tables the import reads, in its order.
    QStringList Import_Tables() const;
    // What the last import imported and left out.
    const Import_Outcome &Outcome() const { return outcome_; }

private:
    // Leaves the source number `djh` (stored as `stored`, when it was) out
    // of the run with its reason.
    void Refuse(const QString &djh, const QString &stored, const QString &why);
    void Fill_Offered(bool all);
    void Import_Dj_Table();
    void Import_Other_Table(const QString &table);

    Number_Chooser *chooser_ = nullptr;
    QStringList chosen_;                         // the chosen numbers when not every offered one is chosen
    QHash<QString, QString> pairs_;              // first pair of each source number
    QSet<QString> refused_;                      // source numbers left out of this import
    Registration_Refusals *refusals_ = nullptr;  // the run's, while it runs
    Import_Outcome outcome_;
};
