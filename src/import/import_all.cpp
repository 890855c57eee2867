#include "import/import_all.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

#include "import/import_conflict.h"
#include "import/import_source.h"
#include "import/import_source_banner.h"
#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/region_sql.h"
#include "shell/window_hooks.h"

DataImportAll::DataImportAll(QWidget *parent) : Import_Source_Dialog(parent)
{
    parts_ = Begin_Import_Dialog(
        this, QStringLiteral("DataImportAll"), QStringLiteral("全部导入"), QStringLiteral("Quarnel数据全部追加导入"),
        QStringLiteral("请指定导入数据库文件路径，然后进行数据导入。导入时保持原登记号不变，重复数据不予导入，"
                       "其余数据全部追加至当前数据库中。可用以进行数据库合并等。"),
        QStringLiteral("Frame1_0"));
    auto *group = new QButtonGroup(this);
    const QString captions[2] = {QStringLiteral("仅停办登记"), QStringLiteral("查明、占用、停办、压覆全部登记")};
    auto *optionRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        option1_[i] = new QRadioButton(captions[i], parts_.Frame1);
        option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(option1_[i], i);
        optionRow->addWidget(option1_[i]);
    }
    optionRow->addStretch(1);
    option1_[0]->setChecked(true);
    parts_.Frame1_Layout->addLayout(optionRow);
    Finish_Import_Dialog(
        this, parts_, QSize(480, 290), QStringLiteral("数据库追加导入..."), true, [this] { Command4_Click(); },
        [this](int index) { Command2_Click(index); });
}

DataImportAll::~DataImportAll() = default;

void DataImportAll::Command4_Click()
{
    QString path = parts_.Text1->text();
    if (Choose_Source_File(this, Import_Kind::All, path, Source_Conn))
        parts_.Text1->setText(path);
}

void DataImportAll::Command2_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    if (!Check_Import_Source(Import_Kind::All, parts_.Text1->text(), Source_Conn))
        return;
    // The database as its own source would only add again what it holds.
    if (Refuse_Source_In_Use(parts_.Text1->text()))
        return;
    // A source without a table the import reads is refused before anything is written.
    if (!Check_Source_Tables(Source_Conn, Run_Kinds() + Common_Tables()))
        return;
    if (!Confirm_Leave_Shown_DJ())
        return;
    if (!Run_Import(Source_Conn, parts_.Text1->text(), parts_.PBar, [this] { Import_All(); }))
        return;
    Finish_Import(Import_Kind::All, Source_Conn, outcome_);
}

void DataImportAll::Import_All()
{
    Reset_Msg_Result();
    Import_All_Data();
}

QStringList DataImportAll::Run_Kinds() const
{
    return Xzq_Kind_Tables(option1_[1]->isChecked() ? Xzq_Kinds::All_Four : Xzq_Kinds::Stopped_Only);
}

void DataImportAll::Import_All_Data()
{
    kinds_ = Run_Kinds();
    Refusals_Of_Run refusals(refusals_, outcome_);
    // What the table copies read of the run, forgotten however the run ends.
    const auto forget = qScopeGuard([this] {
        counts_ = nullptr;
        numbered_ = false;
    });

    // The numbers the run brings: those of its kind tables, and those of the
    // 登记 rows without any kind row, which come in only to be refused.
    // Each number goes with the first of its kinds in the run.
    const Run_Numbers gathered(Run_Numbers::Of_Kinds(kinds_, {})
                               << Sql_Part{Source_Lone_Dj_Numbers(kinds_ == QStringList{QStringLiteral("停办")}), {}});
    const QString numbers = Run_Numbers::Select();
    // Refused whole before any of their rows is added: a registration the
    // source holds without its 登记 row or its kind row, a number the source
    // holds twice in a table of one row per registration, and a number of
    // which the database holds rows in any record table (orphan 质量 or
    // 资源储量 rows included), which the source's rows would otherwise join.
    refusals.Refuse_Incomplete(kinds_, numbers, {});
    refusals.Refuse_Doubled(kinds_ + Common_Tables(), numbers, {});
    refusals.Refuse_Held(kinds_, numbers, {});

    // The rows of each copy, counted before it while nothing is refused: a
    // kind table's rows, and a common table's in one pass, grouped by the
    // kind that brings each number (a kind table keeps one row a number,
    // as a source holding one twice has been refused).
    QHash<QString, long long> counts;
    if (!Registration_Refusals::Any()) {
        Table_Copy rows;
        for (const QString &k : kinds_) {
            rows.From = Import_Source_Table(k) + QStringLiteral(" AS s");
            counts.insert(k + QLatin1Char('/') + k, Count_Selection(rows, QString()).value(QString()));
        }
        for (const QString &t : Common_Tables()) {
            rows.From = Import_Source_Table(t) + QStringLiteral(" AS s JOIN ") + Run_Numbers::Table()
                        + QStringLiteral(" AS n ON n.d = s.\"登记号\"");
            const QHash<QString, long long> byKind = Count_Selection(rows, QStringLiteral("n.k"));
            for (const QString &k : kinds_)
                counts.insert(t + QLatin1Char('/') + k, byKind.value(k));
        }
        counts_ = &counts;
    }
    numbered_ = true;
    for (const QString &k : kinds_)
        Import_All_Table(k, k);
    for (const QString &k : kinds_)
        for (const QString &t : Common_Tables())
            Import_All_Table(t, k);

    outcome_.Imported = Run_Numbers::Not_Refused_Count();
    outcome_.Refused = refusals.List();
}

void DataImportAll::Import_All_Table(const QString &table, const QString &kindTable)
{
    // Only the record tables are copied; their names enter the statements.
    if (!Registration_Record_Tables().contains(table) || !Is_Kind_Table(kindTable))
        return;
    Table_Copy copy;
    copy.Table = table;
    QStringList where;
    if (table == kindTable) {
        copy.From = Import_Source_Table(table) + QStringLiteral(" AS s");
        copy.Order_By = QStringLiteral("s.rowid");
    } else if (numbered_) {
        // During a run each number carries the first of its kinds in the run
        // (a number the source holds twice in a kind table is refused): a
        // common row comes through that kind alone, once.
        copy.From = Import_Source_Table(table) + QStringLiteral(" AS s");
        copy.Order_By = QStringLiteral("s.rowid");
        where << QStringLiteral("s.\"登记号\" IN (SELECT d FROM %1 WHERE k = ?)").arg(Run_Numbers::Table());
        copy.Params << kindTable;
    } else {
        // Every pairing of a row with a kind row of the same number, as a join gives them.
        copy.From = QStringLiteral("%1 AS s JOIN %2 AS k ON s.\"登记号\" = k.\"登记号\"")
                        .arg(Import_Source_Table(table), Import_Source_Table(kindTable));
        copy.Order_By = QStringLiteral("s.rowid, k.rowid");
        // A number of two kinds brings its common rows once, through the
        // first of its kinds in the run.
        for (const QString &earlier : kinds_) {
            if (earlier == kindTable)
                break;
            where << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS e WHERE e.\"登记号\" = s.\"登记号\")")
                         .arg(Import_Source_Table(earlier));
        }
    }
    Registration_Refusals *refusals = refusals_;
    if (refusals) {
        where << Registration_Refusals::Not_Refused(QStringLiteral("s.\"登记号\""));
        copy.Row_Key = [refusals](const Recordset &row, QString &) {
            return !refusals->Is_Refused(Get_Field_Str(row.Field(QStringLiteral("登记号"))));
        };
        copy.Refused = [refusals, table](const Recordset &row, const Db_Error &e) {
            const QString djh = Get_Field_Str(row.Field(QStringLiteral("登记号")));
            refusals->Refuse(djh, djh, Refusal_Reason(table, e));
        };
    }
    copy.Where = where.join(QStringLiteral(" AND "));
    // A count made before the run refused anything (the copies before this
    // one may have refused rows).
    if (counts_ && !Registration_Refusals::Any())
        copy.Known_Rows = counts_->value(table + QLatin1Char('/') + kindTable);
    copy.On_Failure = Row_Failure::Refuse_Row;
    copy.PBar = parts_.PBar;
    Copy_Table(copy);
}
