#include "import/import_by_number.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

#include <optional>

#include "common/numbers.h"
#include "export/number_chooser.h"
#include "import/import_source.h"
#include "import/import_source_banner.h"
#include "platform/msgbox.h"
#include "records/djh_number.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/region_sql.h"
#include "shell/window_hooks.h"

namespace {

const QString Tip_Title = QStringLiteral("提示");
const QString Djh = QStringLiteral("登记号");

// Work tables of one import, in the connection's temporary schema.
const QString Choice_Table = QStringLiteral("temp.import_choice");  // the chosen numbers
const QString Rows_Table = QStringLiteral("temp.import_rows");      // the numbers the 登记 rows are stored under
const QString Pairs_Table = QStringLiteral("temp.import_pairs");    // source number -> stored number

QString Json_Of(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Pairs of texts as one JSON array of two-element arrays, for json_each.
QString Json_Pairs(const QList<QVariant> &first, const QStringList &second)
{
    QJsonArray out;
    for (int i = 0; i < first.size() && i < second.size(); ++i)
        out.append(QJsonArray{QJsonValue::fromVariant(first[i]), second[i]});
    return Json_Of(out);
}

qint16 Serial_Of(const QString &djh) { return qint16(Round_Even(Val(djh.right(3)))); }

// The renumbering of one import, worked out without a query per number:
// the numbers in 登记 when the import starts, the numbers it has stored,
// and for each ten-character prefix the number that the store's serial
// lookup finds first (the highest last three characters, compared as
// text). Gives what DJH_Exists and Get_Max_DJH_Serial would give after
// every row stored so far. A number of which any record table holds rows
// (orphan 质量 or 资源储量 rows without their 登记 row included) counts as
// taken, so that no registration is stored mixed with rows already there.
class Number_Plan {
public:
    explicit Number_Plan(Connection &db) : db_(db)
    {
        for (Recordset r = db.Query(QStringLiteral("SELECT \"登记号\" FROM main.\"登记\"")); !r.Eof(); r.Move_Next()) {
            const QString djh = r.Value(0).toString();
            existing_.insert(djh);
            QString &top = dbTop_[djh.left(10)];
            if (top.isEmpty() || djh.right(3) > top.right(3))
                top = djh;
        }
        QStringList others;
        for (const QStringList *tables : {&All_Kind_Tables(), &Common_Tables()})
            for (const QString &t : *tables)
                if (t != QStringLiteral("登记"))
                    others << QStringLiteral("SELECT \"登记号\" FROM main.%1").arg(Sql_Name(t));
        for (Recordset r = db.Query(others.join(QStringLiteral(" UNION "))); !r.Eof(); r.Move_Next())
            existing_.insert(r.Value(0).toString());
    }

    // The number `djh` is stored under; empty when its prefix has no free
    // serial left (999 taken), as a fourth digit would not fit 登记号.
    QString New_Number(const QString &djh)
    {
        if (!existing_.contains(djh) && !stored_.contains(djh))
            return djh;
        const QString prefix = djh.left(10);
        const QString dbTop = dbTop_.value(prefix), storedTop = storedTop_.value(prefix);
        qint16 serial = 0;
        if (!dbTop.isEmpty() && (storedTop.isEmpty() || dbTop.right(3) >= storedTop.right(3)))
            // A top number of another length gets the store's own warning.
            serial = dbTop.size() == 13 ? Serial_Of(dbTop) : Get_Max_DJH_Serial(db_, prefix);
        else if (!storedTop.isEmpty())
            serial = Serial_Of(storedTop);
        // A serial held by rows outside 登记 is passed over.
        for (++serial; serial <= 999; ++serial) {
            const QString number = prefix + Format_Number(serial, QStringLiteral("000"));
            if (!existing_.contains(number) && !stored_.contains(number))
                return number;
        }
        return QString();
    }

    void Stored(const QString &number)
    {
        stored_.insert(number);
        QString &top = storedTop_[number.left(10)];
        if (top.isEmpty() || number.right(3) > top.right(3))
            top = number;
    }

private:
    Connection &db_;
    QSet<QString> existing_, stored_;
    QHash<QString, QString> dbTop_, storedTop_;
};

// A table copy of this import: the chosen rows, 登记号 given by the import.
Table_Copy Number_Copy(const QString &table, const QString &where, const QString &keyJoin, const QString &keySql,
                       QProgressBar *bar)
{
    Table_Copy copy;
    copy.Table = table;
    copy.From = Import_Source_Table(table) + QStringLiteral(" AS s");
    copy.Where = where;
    copy.Order_By = QStringLiteral("s.rowid");
    copy.First_Field = 1;
    copy.Key_Join = keyJoin;
    copy.Key_Sql = keySql;
    // A refused row keeps its registration out; the run reports it at the end.
    copy.On_Failure = Row_Failure::Refuse_Row;
    copy.PBar = bar;
    return copy;
}

QString No_Serial_Text(const QString &djh)
{
    return QStringLiteral("登记号前十位[") + djh.left(10) + QStringLiteral("]下的流水号已用到999,无法重新编号");
}

// The 登记号 of a row as text, when it has 13 characters.
bool Full_Number(const Recordset &row, QString &djh)
{
    if (!row.Has_Field(Djh))
        return false;
    djh = Get_Field_Str(row.Field(Djh));
    return djh.size() == 13;
}

}  // namespace

DataImport::DataImport(QWidget *parent) : Import_Source_Dialog(parent)
{
    parts_ = Begin_Import_Dialog(
        this, QStringLiteral("DataImport"), QStringLiteral("数据导入"), QStringLiteral("Quarnel数据导入"),
        QStringLiteral("请先指定导入数据库文件路径，然后选择登记号进行数据导入。所选数据将追加至数据库中，"
                       "如已选登记号在数据库中已经存在，则导入时将对其重新编号。"),
        QStringLiteral("Frame1"));
    chooser_ = new Number_Chooser(Chooser_Kind::Import, this);
    chooser_->setObjectName(QStringLiteral("Frame2"));
    parts_.Body->addWidget(chooser_, 1);
    Finish_Import_Dialog(
        this, parts_, QSize(520, 560), QStringLiteral("数据库导入..."), false, [this] { Command4_Click(); },
        [this](int index) { Command2_Click(index); });
    if (QCheckBox *check = Check1())
        connect(check, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    chooser_->Set_Opening_Buttons();
}

DataImport::~DataImport() = default;

QCheckBox *DataImport::Check1() const { return chooser_->Check1(); }

void DataImport::Fill_Offered(bool all)
{
    List_All_Numbers = all;
    if (all)
        chooser_->Fill_Source_All_Djh_List1(Source_Conn);
    else
        chooser_->Fill_Source_Djh_List1(Source_Conn);
}

void DataImport::Command4_Click()
{
    QString path = parts_.Text1->text();
    if (!Choose_Source_File(this, Import_Kind::By_Number, path, Source_Conn))
        return;
    parts_.Text1->setText(path);
    // A new source always offers its closed-mine numbers first.
    Fill_Offered(false);
    if (QCheckBox *check = Check1())
        check->setEnabled(true);
}

void DataImport::Check1_Click()
{
    if (!Source_Conn.Is_Open() && !Reopen_Source(Import_Kind::By_Number, parts_.Text1->text(), Source_Conn))
        return;
    const QCheckBox *check = Check1();
    Fill_Offered(check && check->isChecked());
}

bool DataImport::Get_Where_Djh()
{
    Import_Where.clear();
    chosen_.clear();
    if (chooser_->Chosen_Count() == 0)
        return false;
    if (chooser_->All_Chosen()) {
        if (!List_All_Numbers)
            Import_Where = QStringLiteral("substr(s.\"登记号\",1,1) = '3'");
        return true;
    }
    chosen_ = chooser_->Chosen_Numbers();
    Import_Where = QStringLiteral("s.\"登记号\" IN (SELECT djh FROM %1)").arg(Choice_Table);
    return true;
}

void DataImport::Command2_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    if (!Check_Import_Source(Import_Kind::By_Number, parts_.Text1->text(), Source_Conn))
        return;
    if (Msg_Box(QStringLiteral("确定要导入数据吗?"), vbOKCancel + vbQuestion, Tip_Title) != vbOK)
        return;
    // A source without a table the import reads is refused before anything is
    // written, as by the other imports (a source without 登记 offers no
    // numbers to choose, which would otherwise hide why).
    if (!Check_Source_Tables(Source_Conn, Import_Tables()))
        return;
    if (!Get_Where_Djh()) {
        Msg_Box(QStringLiteral("未指定任何导入数据,请先设置！"), vbInformation, Tip_Title);
        return;
    }
    if (!Confirm_Leave_Shown_DJ())
        return;
    if (!Run_Import(Source_Conn, parts_.Text1->text(), parts_.PBar, [this] { Import_Data(); }))
        return;
    Finish_Import(Import_Kind::By_Number, Source_Conn, outcome_);
}

QStringList DataImport::Run_Kinds() const
{
    const QCheckBox *check = Check1();
    return check && check->isChecked() ? Kind_Tables_Stopped_First() : QStringList{QStringLiteral("停办")};
}

QStringList DataImport::Import_Tables() const { return Registration_Tables_Of(Run_Kinds()); }

void DataImport::Import_Data()
{
    Old_DJH_List.clear();
    New_DJH_List.clear();
    pairs_.clear();
    refused_.clear();
    Refusals_Of_Run refusals(refusals_, outcome_);
    Connection &db = *DB_Conn;
    for (const QString &t : {Choice_Table, Rows_Table, Pairs_Table})
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    db.Execute(QStringLiteral("CREATE TABLE %1 (djh TEXT PRIMARY KEY)").arg(Choice_Table));
    db.Execute(QStringLiteral("CREATE TABLE %1 (old TEXT PRIMARY KEY, new TEXT)").arg(Rows_Table));
    db.Execute(QStringLiteral("CREATE TABLE %1 (old TEXT PRIMARY KEY, new TEXT)").arg(Pairs_Table));
    if (!chosen_.isEmpty())
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (djh) SELECT value FROM json_each(?)").arg(Choice_Table),
                   {Json_Of(QJsonArray::fromStringList(chosen_))});

    // The numbers of the run: the chosen ones; with every offered number
    // chosen, also those of the source's kind rows under the same condition,
    // so that a registration without its 登记 row is named and not passed over.
    const QString where = Import_Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Import_Where;
    const QString numbersOf = QStringLiteral("SELECT s.\"登记号\" AS d, NULL AS k FROM %1 AS s%2");
    QList<Sql_Part> brought{{numbersOf.arg(Import_Source_Table(QStringLiteral("登记")), where), {}}};
    if (chosen_.isEmpty())
        for (const QString &k : Run_Kinds())
            brought.append({numbersOf.arg(Import_Source_Table(k), where), {}});
    const Run_Numbers gathered(brought);
    // Refused before anything is stored: a number without its 登记 row or its
    // kind row in the source, and a number the source holds twice in a table
    // of one row per registration (two 登记 rows, for instance), said to be
    // doubled in the file.
    refusals.Refuse_Incomplete(Run_Kinds(), Run_Numbers::Select(), {});
    refusals.Refuse_Doubled(Import_Tables(), Run_Numbers::Select(), {});
    for (const Import_Refusal &r : refusals.List())
        refused_.insert(r.Djh);

    for (const QString &t : Import_Tables())
        Import_Table(t);

    for (const QString &t : {Choice_Table, Rows_Table, Pairs_Table})
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    outcome_.Refused = refusals.List();
    for (auto it = pairs_.cbegin(); it != pairs_.cend(); ++it)
        if (!refused_.contains(it.key()))
            ++outcome_.Imported;
}

void DataImport::Refuse(const QString &djh, const QString &stored, const QString &why)
{
    if (refused_.contains(djh))
        return;
    refused_.insert(djh);
    refusals_->Refuse(djh, stored, why);
}

void DataImport::Import_Table(const QString &table)
{
    if (table == QStringLiteral("登记"))
        Import_Dj_Table();
    else
        Import_Other_Table(table);
}

// 登记 decides every number. The numbers are worked out first, so that the
// rows can go in with one statement; should that statement fail, the rows go
// one by one and each number is worked out against the rows stored so far.
void DataImport::Import_Dj_Table()
{
    Connection &db = *DB_Conn;
    const QString table = QStringLiteral("登记");
    QStringList planOld, planNew;
    {
        // A source whose 登记 cannot be read ends the run: nothing is kept.
        Number_Plan numbers(db);
        const QString where = Import_Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Import_Where;
        Recordset rows = db.Query(QStringLiteral("SELECT s.\"登记号\" FROM %1 AS s%2 ORDER BY s.rowid")
                                      .arg(Import_Source_Table(table), where));
        for (; !rows.Eof(); rows.Move_Next()) {
            QString djh;
            if (!Full_Number(rows, djh) || refused_.contains(djh))
                continue;
            const QString stored = numbers.New_Number(djh);
            if (stored.isEmpty()) {
                Refuse(djh, QString(), No_Serial_Text(djh));
                continue;
            }
            numbers.Stored(stored);
            planOld << djh;
            planNew << stored;
        }
        // Each number once: a number the file holds twice is refused above.
        db.Execute(
            QStringLiteral("INSERT INTO %1 (old, new) SELECT json_extract(value,'$[0]'), json_extract(value,'$[1]') "
                           "FROM json_each(?)")
                .arg(Rows_Table),
            {Json_Pairs(QList<QVariant>(planOld.cbegin(), planOld.cend()), planNew)});
    }

    std::optional<Number_Plan> oneByOne;
    // Joined by number, not by row id, so that a source whose 登记 is a view
    // (which has no row ids) is read alike.
    Table_Copy copy =
        Number_Copy(table, Import_Where, QStringLiteral("JOIN %1 AS m ON m.old = s.\"登记号\"").arg(Rows_Table),
                    QStringLiteral("m.new"), parts_.PBar);
    copy.Row_Key = [&](const Recordset &row, QString &key) {
        if (!oneByOne)
            oneByOne.emplace(db);
        if (!Full_Number(row, key) || refused_.contains(key))
            return false;
        const QString djh = key;
        key = oneByOne->New_Number(djh);
        if (key.isEmpty()) {
            Refuse(djh, QString(), No_Serial_Text(djh));
            return false;
        }
        return true;
    };
    copy.Refused = [&](const Recordset &row, const Db_Error &e) {
        // Not stored, so nothing of it is in the database yet.
        Refuse(Get_Field_Str(row.Field(Djh)), QString(), Refusal_Reason(table, e));
    };
    copy.Row_Stored = [&](const Recordset &row, const QString &key) {
        oneByOne->Stored(key);
        Old_DJH_List << Get_Field_Str(row.Field(Djh));
        New_DJH_List << key;
    };
    const Table_Copy_Result result = Copy_Table(copy);
    if (!oneByOne && result.Stored > 0) {
        Old_DJH_List = planOld;
        New_DJH_List = planNew;
    }

    for (int i = 0; i < Old_DJH_List.size(); ++i)
        if (!pairs_.contains(Old_DJH_List[i]))
            pairs_.insert(Old_DJH_List[i], New_DJH_List[i]);
    // The first pair of a number counts, as a scan from the first entry finds it.
    db.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (old, new) SELECT json_extract(value,'$[0]'), "
                              "json_extract(value,'$[1]') FROM json_each(?) ORDER BY key")
                   .arg(Pairs_Table),
               {Json_Pairs(QList<QVariant>(Old_DJH_List.cbegin(), Old_DJH_List.cend()), New_DJH_List)});
}

// The other tables follow the pairs: a row whose registration was not stored
// by this import is left out.
void DataImport::Import_Other_Table(const QString &table)
{
    const QString notRefused = Registration_Refusals::Not_Refused(QStringLiteral("s.\"登记号\""));
    Table_Copy copy = Number_Copy(
        table, Import_Where.isEmpty() ? notRefused : QStringLiteral("(%1) AND %2").arg(Import_Where, notRefused),
        QStringLiteral("JOIN %1 AS p ON p.old = s.\"登记号\"").arg(Pairs_Table), QStringLiteral("p.new"), parts_.PBar);
    copy.Row_Key = [this](const Recordset &row, QString &key) {
        if (!Full_Number(row, key))
            return false;
        if (refused_.contains(key))
            return false;
        const auto it = pairs_.constFind(key);
        if (it == pairs_.constEnd())
            return false;
        key = *it;
        return true;
    };
    copy.Refused = [this, table](const Recordset &row, const Db_Error &e) {
        const QString djh = Get_Field_Str(row.Field(Djh));
        Refuse(djh, pairs_.value(djh), Refusal_Reason(table, e));
    };
    Copy_Table(copy);
}
