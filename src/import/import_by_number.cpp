#include "import/import_by_number.h"

#include "common/numbers.h"
#include "export/number_chooser.h"
#include "import/import_source.h"
#include "import/import_source_banner.h"
#include "platform/msgbox.h"
#include "records/djh_number.h"
#include "shell/dialog_convention.h"
#include "shell/field_conversion.h"
#include "shell/globals.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString Tip_Title = QStringLiteral("提示");
const QString Djh = QStringLiteral("登记号");

// Work tables of one import, in the connection's temporary schema.
const QString Choice_Table = QStringLiteral("temp.import_choice");  // the chosen numbers
const QString Rows_Table = QStringLiteral("temp.import_rows");      // 登记 rows of the source and their numbers
const QString Pairs_Table = QStringLiteral("temp.import_pairs");    // source number -> stored number

QString Src(const QString &table)
{
    return Import_Source_Alias() + QStringLiteral(".\"") + table + QLatin1Char('"');
}

void Error_Box(const Db_Error &e) { Show_Error_Box(e.Number, e.Source, e.Description); }

QString Json_Of(const QJsonArray &array) { return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)); }

QString Renumbered(const QString &prefix, int serial)
{
    return prefix + Format_Number(serial + 1, QStringLiteral("000"));
}

// The renumbering of one import decided ahead of the rows being written:
// the numbers in 登记 now, the numbers the import stores, and the highest
// serial of each prefix found the way the store looks for it (by the text of
// the last three characters).
class Number_Plan {
public:
    explicit Number_Plan(Connection &db) : db_(db)
    {
        const Recordset rs = db.Query(QStringLiteral("SELECT \"登记号\" FROM main.\"登记\""));
        for (Recordset r = rs; !r.Eof(); r.Move_Next()) existing_.insert(r.Value(0).toString());
    }

    QString New_Number(const QString &djh)
    {
        if (!existing_.contains(djh) && !stored_.contains(djh)) return djh;
        const QString prefix = djh.left(10);
        auto top = dbTop_.constFind(prefix);
        if (top == dbTop_.constEnd()) {
            const QVariant v = db_.Scalar(QStringLiteral("SELECT \"登记号\" FROM main.\"登记\" WHERE substr(\"登记号\",1,10) = ? "
                                                         "ORDER BY substr(\"登记号\",-3) DESC LIMIT 1"),
                                          {prefix});
            top = dbTop_.insert(prefix, v.isNull() ? QString() : v.toString());
        }
        const QString storedTop = storedTop_.value(prefix);
        int serial = 0;
        if (!top->isEmpty() && (storedTop.isEmpty() || top->right(3) >= storedTop))
            serial = Get_Max_DJH_Serial(db_, prefix);  // also warns about a malformed number, as the store does
        else if (!storedTop.isEmpty())
            serial = int(Round_Even(Val(storedTop)));
        return Renumbered(prefix, serial);
    }

    void Stored(const QString &number)
    {
        stored_.insert(number);
        const QString prefix = number.left(10), last = number.right(3);
        if (last > storedTop_.value(prefix)) storedTop_.insert(prefix, last);
    }

private:
    Connection &db_;
    QSet<QString> existing_, stored_;
    QHash<QString, QString> dbTop_, storedTop_;
};

} // namespace

DataImport::DataImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataImport"));
    setWindowTitle(QStringLiteral("数据导入"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    Add_Import_Banner(this, layout, QStringLiteral("Quarnel数据导入"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    label2_ = new QLabel(QStringLiteral("请先指定导入数据库文件路径，然后选择登记号进行数据导入。所选数据将追加至数据库中，"
                                        "如已选登记号在数据库中已经存在，则导入时将对其重新编号。"),
                         this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setWordWrap(true);
    body->addWidget(label2_);

    auto *frame1 = new QGroupBox(QStringLiteral("导入文件路径"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *pathRow = new QHBoxLayout(frame1);
    text1_ = new QLineEdit(frame1);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setEnabled(false);
    command4_ = new QPushButton(QStringLiteral("..."), frame1);
    command4_->setObjectName(QStringLiteral("Command4"));
    command4_->setAutoDefault(false);
    command4_->setFixedWidth(32);
    pathRow->addWidget(text1_, 1);
    pathRow->addWidget(command4_);
    body->addWidget(frame1);

    chooser_ = new Number_Chooser(Chooser_Kind::Import, this);
    chooser_->setObjectName(QStringLiteral("Frame2"));
    body->addWidget(chooser_, 1);

    pbar_ = new QProgressBar(this);
    pbar_->setObjectName(QStringLiteral("PBar"));
    pbar_->setTextVisible(false);
    pbar_->hide();
    body->addWidget(pbar_);
    layout->addLayout(body, 1);
    Add_Import_Buttons(this, layout, command2_);

    connect(command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(command2_[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(command2_[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    if (QCheckBox *check = Check1())
        connect(check, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    resize(520, 560);
    chooser_->Set_Opening_Buttons();
    Apply_Dialog_Convention(this, QStringLiteral("数据库导入..."), QStringLiteral("IMPORT"));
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
    QString path = text1_->text();
    if (!Choose_Source_File(this, Import_Kind::By_Number, path, Source_Conn)) return;
    text1_->setText(path);
    // A new source always offers its closed-mine numbers first.
    Fill_Offered(false);
    if (QCheckBox *check = Check1()) check->setEnabled(true);
}

void DataImport::Check1_Click()
{
    if (!Source_Conn.Is_Open() && !Reopen_Source(Import_Kind::By_Number, text1_->text(), Source_Conn)) return;
    const QCheckBox *check = Check1();
    Fill_Offered(check && check->isChecked());
}

bool DataImport::Get_Where_Djh()
{
    Import_Where.clear();
    chosen_.clear();
    if (chooser_->Chosen_Count() == 0) return false;
    if (chooser_->All_Chosen()) {
        if (!List_All_Numbers) Import_Where = QStringLiteral("substr(s.\"登记号\",1,1) = '3'");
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
    if (!Check_Import_Source(Import_Kind::By_Number, text1_->text(), Source_Conn)) return;
    if (Msg_Box(QStringLiteral("确定要导入数据吗?"), vbOKCancel + vbQuestion, Tip_Title) != vbOK) return;
    if (!Get_Where_Djh()) {
        Msg_Box(QStringLiteral("未指定任何导入数据,请先设置！"), vbInformation, Tip_Title);
        return;
    }
    if (!Make_Safety_Copy()) return;
    try {
        // One transaction: a run that cannot finish leaves the database as it was.
        Import_Run run(Source_Conn);
        Import_Data();
        run.Commit();
    } catch (const Db_Error &e) {
        pbar_->hide();
        Error_Box(e);
        return;
    }
    Finish_Import(Import_Kind::By_Number, Source_Conn);
}

void DataImport::Import_Data()
{
    Old_DJH_List.clear();
    New_DJH_List.clear();
    pairs_.clear();
    Connection &db = *DB_Conn;
    for (const QString &t : {Choice_Table, Rows_Table, Pairs_Table})
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    db.Execute(QStringLiteral("CREATE TABLE %1 (djh TEXT PRIMARY KEY)").arg(Choice_Table));
    db.Execute(QStringLiteral("CREATE TABLE %1 (rid INTEGER PRIMARY KEY, new TEXT)").arg(Rows_Table));
    db.Execute(QStringLiteral("CREATE TABLE %1 (old TEXT PRIMARY KEY, new TEXT)").arg(Pairs_Table));
    if (!chosen_.isEmpty())
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (djh) SELECT value FROM json_each(?)").arg(Choice_Table),
                   {Json_Of(QJsonArray::fromStringList(chosen_))});

    QStringList tables = {QStringLiteral("登记"), QStringLiteral("停办")};
    const QCheckBox *check = Check1();
    if (check && check->isChecked()) tables << QStringLiteral("查明") << QStringLiteral("占用") << QStringLiteral("压覆");
    tables << QStringLiteral("报告") << QStringLiteral("质量") << QStringLiteral("资源储量") << QStringLiteral("坐标");
    for (const QString &t : tables) Import_Table(t);

    for (const QString &t : {Choice_Table, Rows_Table, Pairs_Table})
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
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
    try {
        Number_Plan numbers(db);
        const QString where = Import_Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Import_Where;
        Recordset rows = db.Query(QStringLiteral("SELECT s.rowid, s.\"登记号\" FROM %1 AS s%2 ORDER BY s.rowid").arg(Src(table), where));
        QJsonArray rids, news;
        for (; !rows.Eof(); rows.Move_Next()) {
            const QString djh = Get_Field_Str(rows.Field(1));
            if (djh.size() != 13) continue;
            const QString stored = numbers.New_Number(djh);
            numbers.Stored(stored);
            rids.append(rows.Value(0).toLongLong());
            news.append(stored);
            planOld << djh;
            planNew << stored;
        }
        db.Execute(QStringLiteral("INSERT INTO %1 (rid, new) SELECT r.value, n.value FROM json_each(?) AS r "
                                  "JOIN json_each(?) AS n ON n.key = r.key")
                       .arg(Rows_Table),
                   {Json_Of(rids), Json_Of(news)});
    } catch (const Db_Error &e) {
        // The source's 登记 cannot be read: reported, and the copy below reports it as well.
        Error_Box(e);
        planOld.clear();
        planNew.clear();
    }

    bool oneByOne = false;
    Table_Copy copy;
    copy.Table = table;
    copy.From = Src(table) + QStringLiteral(" AS s");
    copy.Where = Import_Where;
    copy.Order_By = QStringLiteral("s.rowid");
    copy.First_Field = 1;
    copy.Key_Join = QStringLiteral("JOIN %1 AS m ON m.rid = s.rowid").arg(Rows_Table);
    copy.Key_Sql = QStringLiteral("m.new");
    copy.Row_Key = [&](const Recordset &row, QString &key) {
        oneByOne = true;
        if (!row.Has_Field(Djh)) return false;
        const QString djh = Get_Field_Str(row.Field(Djh));
        if (djh.size() != 13) return false;
        key = DJH_Exists(db, djh) ? Renumbered(djh.left(10), Get_Max_DJH_Serial(db, djh.left(10))) : djh;
        return true;
    };
    copy.Row_Stored = [&](const Recordset &row, const QString &key) {
        Old_DJH_List << Get_Field_Str(row.Field(Djh));
        New_DJH_List << key;
    };
    copy.On_Failure = Row_Failure::Report_And_Go_On;
    copy.PBar = pbar_;
    const Table_Copy_Result result = Copy_Table(copy);
    if (!oneByOne && result.Stored > 0) {
        Old_DJH_List = planOld;
        New_DJH_List = planNew;
    }

    for (int i = 0; i < Old_DJH_List.size(); ++i)
        if (!pairs_.contains(Old_DJH_List[i])) pairs_.insert(Old_DJH_List[i], New_DJH_List[i]);
    try {
        // The first pair of a number counts, as a scan from the first entry finds it.
        db.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (old, new) SELECT o.value, n.value FROM json_each(?) AS o "
                                  "JOIN json_each(?) AS n ON n.key = o.key ORDER BY o.key")
                       .arg(Pairs_Table),
                   {Json_Of(QJsonArray::fromStringList(Old_DJH_List)), Json_Of(QJsonArray::fromStringList(New_DJH_List))});
    } catch (const Db_Error &e) {
        Error_Box(e);
    }
}

// The other tables follow the pairs: a row whose registration was not stored
// by this import is left out.
void DataImport::Import_Other_Table(const QString &table)
{
    Table_Copy copy;
    copy.Table = table;
    copy.From = Src(table) + QStringLiteral(" AS s");
    copy.Where = Import_Where;
    copy.Order_By = QStringLiteral("s.rowid");
    copy.First_Field = 1;
    copy.Key_Join = QStringLiteral("JOIN %1 AS p ON p.old = s.\"登记号\"").arg(Pairs_Table);
    copy.Key_Sql = QStringLiteral("p.new");
    copy.Keep_Where = QStringLiteral("length(s.\"登记号\") = 13");
    copy.Row_Key = [this](const Recordset &row, QString &key) {
        if (!row.Has_Field(Djh)) return false;
        const QString djh = Get_Field_Str(row.Field(Djh));
        if (djh.size() != 13) return false;
        const auto it = pairs_.constFind(djh);
        if (it == pairs_.constEnd()) return false;
        key = *it;
        return true;
    };
    copy.On_Failure = Row_Failure::Report_And_Go_On;
    copy.PBar = pbar_;
    Copy_Table(copy);
}

