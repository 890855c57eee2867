#include "checking/page_check.h"

#include <QHash>
#include <QProgressBar>
#include <QStringList>

#include <algorithm>
#include <optional>

#include "common/numbers.h"
#include "common/program_folder.h"
#include "common/text.h"
#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/program_files.h"

const QString Check_Result_File_Name = QStringLiteral("数据检查结果.txt");
QString Check_Result_File() { return Program_File(Check_Result_File_Name); }

const QString Cover_Page_Header = QStringLiteral("【封  页】");
const QString Page_One_Header = QStringLiteral("【第一页】");
const QString Audit_Page_Header = QStringLiteral("【审  核】");
const QString Coordinates_Page_Header = QStringLiteral("【坐  标】");

const QString Cover_Dj_Required = QStringLiteral("登记号,填表人,填表负责人,填表日期");
const QString Cover_Tb_Required = QStringLiteral("采矿权人,行政区代码");
const QString Page_One_Tb_Required =
    QStringLiteral("矿区名称,矿山名称,矿区编号,所属矿山编号,经济类型,县城名,方位,至县直距,投产日期,停办日期");
const QString Page_One_Bg_Required = QStringLiteral(
    "报告名称,报告提交日期,勘查单位,未用原因1码,未用原因2码,未用原因3码,评审机构,评审日期,评审结论,评估师,备案机关,"
    "备案日期");
const QString Audit_Zl_Required = QStringLiteral("组分名,组分值,组分单位");
const QString Audit_Dj_Required = QStringLiteral("登记号,审定意见,审定负责人,审定单位,审定日期");
const QString Coordinates_Required = QStringLiteral("登记号,矿权坐标,矿权面积,计算坐标,计算面积");

namespace {

const QString kDjh = QStringLiteral("登记号");
const QString kKcdm = QStringLiteral("矿产代码");
const QString kTjdx = QStringLiteral("统计对象");

// Only the registrations of closed mines are looked at.
const QString kKindCondition = QStringLiteral(" WHERE substr(\"登记号\",1,1)='3'");

Db_Error Runtime_Error(long number, const QString &description, const QString &column)
{
    Db_Error e(number, description + QStringLiteral("（") + column + QStringLiteral("）"), 0, column);
    e.Source = QStringLiteral("Quarnel");
    return e;
}

// A stored value compared with a number: nothing for Null; a text that is
// not a number cannot be compared and fails as a type mismatch.
std::optional<double> Number_Of(const Field &field)
{
    const QVariant &v = field.Value();
    if (v.isNull())
        return std::nullopt;
    if (Holds_Number(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString();
        if (Is_Numeric(text))
            return Val(text);
    }
    throw Runtime_Error(13, QStringLiteral("类型不匹配"), field.Name());
}

// Whether a stored number lies outside [low, high]; Null lies nowhere.
bool Outside(const Field &field, double low, double high)
{
    const std::optional<double> v = Number_Of(field);
    return v && (*v < low || *v > high);
}

// A stored value as a 32-bit whole number (halves to even); Null and texts
// that are no number fail.
qint32 Whole_Number(const Field &field)
{
    if (field.Is_Null())
        throw Runtime_Error(94, QStringLiteral("无效使用 Null"), field.Name());
    const double v = *Number_Of(field);
    if (!(v >= -2147483648.5 && v < 2147483647.5))
        throw Runtime_Error(6, QStringLiteral("溢出"), field.Name());
    return qint32(Round_Even(v));
}

// A type code: Null stays Null, anything else is its text.
std::optional<QString> Code_Of(const Field &field)
{
    if (field.Is_Null())
        return std::nullopt;
    return Get_Field_Str(field);
}

bool Is_True(const Field &field)
{
    const QVariant &v = field.Value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        return Is_Numeric(text) && Val(text) != 0;
    }
    return v.toDouble() != 0;
}

// Whether a value's text (Get_Field_Str) is empty, without making the text
// of a number, which is never empty.
bool Is_Empty_Text(const Field &field)
{
    const QVariant &v = field.Value();
    if (v.isNull())
        return true;
    if (Is_Memo_Type(field.Type()))
        return field.Actual_Size() == 0;
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString().isEmpty();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return false;
    default: return Get_Field_Str(field).isEmpty();
    }
}

// The same for a column of a walk's row, told from the stored value where
// that can tell (a long text is never made into a QString to be found full).
bool Is_Empty_Text(const Recordset &rows, int column)
{
    if (const std::optional<bool> empty = rows.Stored_Empty(column))
        return *empty;
    return Is_Empty_Text(rows.Field(column));
}

// The integer part of a number's text: what stands before the first ".".
QString Integer_Part(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

}  // namespace

// ---------------------------------------------------------------------------

void Count_Check_Records(Connection &conn, const QString &table, bool &hasRows, qint32 &count)
{
    hasRows = false;
    try {
        const QVariant n = conn.Scalar(QStringLiteral("SELECT count(*) FROM ") + Sql_Name(table) + kKindCondition);
        const qint32 found = n.isNull() ? 0 : qint32(n.toLongLong());
        if (found > 0) {
            hasRows = true;
            count = found;
        }
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

// ---------------------------------------------------------------------------

Check_Result_Writer::Check_Result_Writer() = default;

// Destroyed while open, the writer did not finish: QSaveFile discards what
// was written and the earlier result stays.
Check_Result_Writer::~Check_Result_Writer() = default;

bool Check_Result_Writer::Open(const QString &path)
{
    if (file_.isOpen())
        Close();
    file_.setFileName(path);
    failed_ = false;
    buffer_.clear();
    // Replaced through any link: never when it is the database in use.
    if (Is_Database_In_Use(path))
        return false;
    return file_.open(QIODevice::WriteOnly);
}

bool Check_Result_Writer::Is_Open() const { return file_.isOpen(); }

void Check_Result_Writer::Write(const QString &text, const char *lineEnd)
{
    if (!file_.isOpen())
        return;
    buffer_ += Result_File_Bytes(text);
    buffer_ += lineEnd;
    if (buffer_.size() >= 64 * 1024)
        Flush();
}

void Check_Result_Writer::Report_Failure()
{
    failed_ = true;
    Show_Error_Box(57, QStringLiteral("Quarnel"),
                   QStringLiteral("写入检查结果文件出错：") + file_.fileName() + QStringLiteral("（")
                       + file_.errorString() + QStringLiteral("）"));
}

void Check_Result_Writer::Flush()
{
    if (buffer_.isEmpty() || failed_) {
        buffer_.clear();
        return;
    }
    if (file_.write(buffer_) != buffer_.size())
        Report_Failure();
    buffer_.clear();
}

bool Check_Result_Writer::Close()
{
    if (!file_.isOpen())
        return !failed_;
    Flush();
    if (failed_) {
        // Discarded: the earlier result stays.
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    if (!file_.commit())
        Report_Failure();
    return !failed_;
}

// ---------------------------------------------------------------------------

Page_Checker::Page_Checker(Connection conn, Check_Result_Writer &out, QProgressBar *bar)
    : conn_(std::move(conn)), out_(out), bar_(bar)
{
}

namespace {

// SQLite's own page cache size, in KiB.
constexpr long Check_Cache_Kib = 2000;

// While the check runs, the connection keeps no more pages than SQLite's
// own cache would: every table is read once from end to end, and kept in a
// larger cache (the registration database's) its pages would grow the
// memory to the size of the database and push out what the navigator's
// searches use. The size is put back afterwards.
class Small_Cache {
public:
    explicit Small_Cache(Connection &conn) : conn_(conn)
    {
        try {
            kept_ = conn_.Cache_Kib();
            if (kept_ > Check_Cache_Kib)
                conn_.Set_Cache_Kib(Check_Cache_Kib);
        } catch (const Db_Error &) {
            kept_ = 0;  // the check reads as well with the cache as it is
        }
    }
    ~Small_Cache()
    {
        try {
            if (kept_ > Check_Cache_Kib)
                conn_.Set_Cache_Kib(kept_);
        } catch (const Db_Error &) {
        }
    }
    Small_Cache(const Small_Cache &) = delete;
    Small_Cache &operator=(const Small_Cache &) = delete;

private:
    Connection &conn_;
    long kept_ = 0;
};

}  // namespace

void Page_Checker::Run_All_Pages()
{
    const Small_Cache cache(conn_);
    Check_Cover_Page(QStringLiteral("登记"), QStringLiteral("停办"), Cover_Dj_Required, Cover_Tb_Required, 0);
    Check_Page_One(QStringLiteral("停办"), QStringLiteral("报告"), Page_One_Tb_Required, Page_One_Bg_Required, 0);
    Check_Audit_Page(QStringLiteral("登记"), QStringLiteral("资源储量"), QStringLiteral("质量"), QStringLiteral("质量"),
                     Audit_Zl_Required, Audit_Dj_Required, 0);
    Check_Coordinates(QStringLiteral("坐标"), Coordinates_Required, 0);
}

void Page_Checker::Begin_Page(const QString &header)
{
    header_ = header;
    headerWritten_ = false;
    finding_ = 0;
}

void Page_Checker::Begin_Part() { shownErrors_.clear(); }

void Page_Checker::Finding(const QString &text, const char *lineEnd)
{
    if (!headerWritten_) {
        out_.Write(header_);
        headerWritten_ = true;
    }
    ++finding_;
    out_.Write(QStringLiteral("   ") + QString::number(finding_) + text, lineEnd);
}

void Page_Checker::Rule_Line(const QString &djh, const QString &ruleText)
{
    Finding(QStringLiteral(".登记号(") + djh + ruleText, "\r\r\n");
}

void Page_Checker::Trap(const Db_Error &e)
{
    const QString key = QString::number(e.Number) + QLatin1Char('\n') + e.Source + QLatin1Char('\n') + e.Description;
    if (shownErrors_.contains(key))
        return;
    shownErrors_.insert(key);
    Show_Db_Error(e);
}

QString Page_Checker::Select_Columns(const QString &table, const QStringList &wanted, int keyIndex, int *keyInRow)
{
    // The table's own order, so that the names a row misses come out in it.
    QList<Column_Info> columns;
    try {
        columns = conn_.Columns(table);
    } catch (const Db_Error &) {
        columns.clear();
    }
    // Every column when the table cannot be described or the key lies
    // outside it: the walk then reports what it always reported.
    if (columns.isEmpty() || keyIndex >= columns.size()) {
        if (keyInRow)
            *keyInRow = keyIndex;
        return QStringLiteral("*");
    }
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        if (i == keyIndex && keyInRow)
            *keyInRow = int(names.size());
        if (i == keyIndex || wanted.contains(columns[i].Name, Qt::CaseSensitive))
            names << Sql_Name(columns[i].Name);
    }
    if (names.isEmpty())
        names << QStringLiteral("1");
    return names.join(QLatin1Char(','));
}

void Page_Checker::Progress_Start(int count)
{
    stepped_ = 1;
    if (!bar_)
        return;
    bar_->setMinimum(0);
    bar_->setMaximum(count + 1);
    bar_->setValue(1);
    // The bar moves in hundredths: setting it costs more than judging a row.
    nextShown_ = 1 + std::max(1, (count + 1) / 100);
    bar_->show();
}

void Page_Checker::Progress_Step(int rows)
{
    stepped_ += rows;
    if (bar_ && stepped_ >= nextShown_) {
        bar_->setValue(std::min(stepped_, bar_->maximum()));
        nextShown_ = stepped_ + std::max(1, bar_->maximum() / 100);
    }
}

void Page_Checker::Progress_Stop()
{
    if (!bar_)
        return;
    bar_->setValue(std::min(stepped_, bar_->maximum()));
    bar_->hide();
}

QString Page_Checker::Text_Of(const Recordset &rows, const QString &column)
{
    try {
        return Get_Field_Str(rows.Field(column));
    } catch (const Db_Error &e) {
        Trap(e);
        return QString();
    }
}

// The 登记号 of a walk's row, made into text when a finding first needs it
// (most rows have none). A row without the column shows that at once, as
// it always did before any rule of the row.
class Page_Checker::Row_Key {
public:
    Row_Key(Page_Checker &checker, const Recordset &rows) : checker_(checker), rows_(rows)
    {
        if (!rows.Has_Field(kDjh))
            (*this)();
    }
    const QString &operator()() const
    {
        if (!made_) {
            text_ = checker_.Text_Of(rows_, kDjh);
            made_ = true;
        }
        return text_;
    }

private:
    Page_Checker &checker_;
    const Recordset &rows_;
    mutable QString text_;
    mutable bool made_ = false;
};

template <class Test>
bool Page_Checker::Breaks(const Test &test)
{
    try {
        return test();
    } catch (const Db_Error &e) {
        Trap(e);
        return true;
    }
}

template <class Key, class Test>
void Page_Checker::Rule(const Key &djh, const Test &test, const QString &ruleText)
{
    if (Breaks(test))
        Rule_Line(djh(), ruleText);
}

template <class Per_Row>
bool Page_Checker::Walk_Rows(const QString &table, const QStringList &columns, const Per_Row &perRow, int keyIndex,
                             int *keyInRow)
{
    // Counted first: the bar's length, and no rows is a finding of its own.
    bool hasRows = false;
    qint32 count = 0;
    Count_Rows(table, hasRows, count);
    if (!hasRows)
        return false;
    // Read in the table's stored order (as a walk of every column reads it;
    // a narrower one could otherwise be served by an index in its order),
    // only the columns this part judges, each row judged as it comes.
    const QString sql = QStringLiteral("SELECT ") + Select_Columns(table, columns, keyIndex, keyInRow)
                        + QStringLiteral(" FROM ") + Sql_Name(table) + QStringLiteral(" NOT INDEXED") + kKindCondition;
    bool any = false;
    Progress_Start(count);
    try {
        conn_.For_Each_Row(sql, {}, [&](const Recordset &row) {
            any = true;
            perRow(row);
            Progress_Step();
        });
    } catch (const Db_Error &e) {
        Trap(e);
    }
    Progress_Stop();
    return any;
}

void Page_Checker::Count_Rows(const QString &table, bool &hasRows, qint32 &count)
{
    hasRows = false;
    try {
        const QVariant n = conn_.Scalar(QStringLiteral("SELECT count(*) FROM ") + Sql_Name(table) + kKindCondition);
        count = n.isNull() ? 0 : qint32(n.toLongLong());
        hasRows = count > 0;
    } catch (const Db_Error &e) {
        Trap(e);
    }
}

// ---------------------------------------------------------------------------
// The required-fields walk shared by every page.

void Page_Checker::Required_Fields_Walk(const QString &table, const QString &list, qint16 keyIndex,
                                        const QString &noRowsText, Missing_Frame frame)
{
    Begin_Part();
    // The entries are kept exactly as written and matched exactly.
    const QStringList entries = list.split(QLatin1Char(','));
    QStringList wanted = entries;
    if (frame == Missing_Frame::With_Mineral)
        wanted << kKcdm;
    QList<int> required;
    QString keyName;
    int key = keyIndex;  // the key's place among the columns read
    bool columnsRead = false;
    const auto perRow = [&](const Recordset &rows) {
        // The names follow the table's column order, not the list's.
        const QList<Column_Info> &columns = rows.Columns();
        if (!columnsRead) {
            for (int i = 0; i < columns.size(); ++i)
                if (entries.contains(columns[i].Name, Qt::CaseSensitive))
                    required << i;
            keyName = key >= 0 && key < columns.size() ? columns[key].Name : QString();
            columnsRead = true;
        }
        QStringList missing;
        for (int i : required)
            if (Is_Empty_Text(rows, i))
                missing << columns[i].Name;
        if (missing.isEmpty())
            return;
        QString keyText;
        try {
            keyText = Get_Field_Str(rows.Field(key));
        } catch (const Db_Error &e) {
            Trap(e);
        }
        QString text = QStringLiteral(".") + keyName + QStringLiteral("(") + keyText;
        if (frame == Missing_Frame::With_Mineral)
            text += QStringLiteral("),矿产代码(") + Text_Of(rows, kKcdm) + QStringLiteral(")以下数据没有填写：");
        else
            text += QStringLiteral("),以下数据没有填写：");
        Finding(text + missing.join(QStringLiteral("、")));
    };
    const bool any = Walk_Rows(table, wanted, perRow, keyIndex, &key);
    if (!any)
        Finding(noRowsText);
}

// ---------------------------------------------------------------------------
// 【封  页】

void Page_Checker::Check_Cover_Page(const QString &table1, const QString &table2, const QString &list1,
                                    const QString &list2, qint16 keyIndex)
{
    Begin_Page(Cover_Page_Header);
    Required_Fields_Walk(table1, list1, keyIndex, QStringLiteral(".登记信息的数据项没有填写。"));
    Required_Fields_Walk(table2, list2, keyIndex, QStringLiteral(".采矿人、行政区代码没有填写。"));

    // The region code lies within the range of region codes.
    Begin_Part();
    Walk_Rows(table2, {kDjh, QStringLiteral("行政区代码")}, [&](const Recordset &rows) {
        const Row_Key djh(*this, rows);
        Rule(
            djh, [&] { return Outside(rows.Field(QStringLiteral("行政区代码")), 110000, 659999); },
            QStringLiteral("),行政区代码范围应处于110000至659999之间。"));
    });
}

// ---------------------------------------------------------------------------
// 【第一页】

void Page_Checker::Check_Page_One(const QString &table1, const QString &table2, const QString &list1,
                                  const QString &list2, qint16 keyIndex)
{
    Begin_Page(Page_One_Header);
    Required_Fields_Walk(table1, list1, keyIndex, QStringLiteral(".矿山、矿体基本数据项没有填写。"));

    // Value rules of the mine and mining-area data.
    Begin_Part();
    const QStringList ruleColumns = {kDjh,
                                     QStringLiteral("矿区编号"),
                                     QStringLiteral("所属矿山编号"),
                                     QStringLiteral("中心点X坐标"),
                                     QStringLiteral("中心点Y坐标"),
                                     QStringLiteral("经济类型码"),
                                     QStringLiteral("方位")};
    Walk_Rows(table1, ruleColumns, [&](const Recordset &rows) {
        const Row_Key djh(*this, rows);
        Rule(
            djh, [&] { return Outside(rows.Field(QStringLiteral("矿区编号")), 110000000, 659999999); },
            QStringLiteral("),矿山基本情况,矿区编号范围应处于110000000至659999999之间。"));

        // A mine number of more than three digits. An empty one is named
        // among the missing columns; a column that cannot be read is
        // reported by the error box alone.
        try {
            if (Get_Field_Str(rows.Field(QStringLiteral("所属矿山编号"))).size() > 3)
                Rule_Line(djh(), QStringLiteral("),矿山基本情况,所属矿山编号应为3位数字。"));
        } catch (const Db_Error &e) {
            Trap(e);
        }

        // The centre point: empty, 0, or an integer part of the wrong
        // length — one line at most per coordinate. A test that fails counts
        // as broken and ends the coordinate's tests.
        const auto centre = [&](const QString &column, const QString &axis, std::initializer_list<int> lengths) {
            QString text;
            if (Breaks([&] { return (text = Get_Field_Str(rows.Field(column))).isEmpty(); })) {
                Rule_Line(djh(), QStringLiteral("),矿区基本情况 中心点") + axis + QStringLiteral("坐标没有填写。"));
            } else if (Breaks([&] {
                           const std::optional<double> v = Number_Of(rows.Field(column));
                           return v && *v == 0;
                       })) {
                Rule_Line(djh(), QStringLiteral("),矿区基本情况 ") + axis + QStringLiteral("坐标错填为0"));
            } else {
                const int length = int(Integer_Part(text).size());
                if (std::find(lengths.begin(), lengths.end(), length) == lengths.end())
                    Rule_Line(djh(), QStringLiteral("),矿区基本情况 中心点") + axis + QStringLiteral("坐标有误。"));
            }
        };
        centre(QStringLiteral("中心点X坐标"), QStringLiteral("X"), {7, 2, 1});
        centre(QStringLiteral("中心点Y坐标"), QStringLiteral("Y"), {8, 3, 2});

        Rule(
            djh,
            [&] {
                const std::optional<double> v = Number_Of(rows.Field(QStringLiteral("经济类型码")));
                return v && *v != 0 && (*v < 100 || *v > 350);
            },
            QStringLiteral("),矿山基本情况,经济类型码有误。"));
        Rule(
            djh, [&] { return Outside(rows.Field(QStringLiteral("方位")), 0, 360); },
            QStringLiteral("),矿山基本情况,方位应处于0至360。"));
    });

    Required_Fields_Walk(table2, list2, keyIndex, QStringLiteral(".报告评审情况 基本数据项没有填写。"));
}

// ---------------------------------------------------------------------------
// 【审  核】

void Page_Checker::Check_Audit_Page(const QString &table1, const QString &table2, const QString &table3,
                                    const QString &table4, const QString &list1, const QString &list2, qint16 keyIndex)
{
    Begin_Page(Audit_Page_Header);
    Required_Fields_Walk(table1, list2, keyIndex, QStringLiteral(".核查数据均没有填写。"));
    Zycl_Rules(table2);
    Required_Fields_Walk(table3, list1, keyIndex, QStringLiteral(".残留矿产资源储量数据没有填写。"),
                         Missing_Frame::With_Mineral);
    Mean_Row_Walk(table4);
}

void Page_Checker::Zycl_Rules(const QString &table)
{
    // The codes each type column may hold. The reserve column's list also
    // holds the basic-reserve codes, so a row with one of them there passes.
    static const QStringList reserveCodes = {QStringLiteral("111"),  QStringLiteral("121"),  QStringLiteral("122"),
                                             QStringLiteral("111b"), QStringLiteral("121b"), QStringLiteral("122b")};
    static const QStringList basicCodes = {QStringLiteral("111b"), QStringLiteral("121b"), QStringLiteral("122b"),
                                           QStringLiteral("2M11"), QStringLiteral("2M21"), QStringLiteral("2M22")};
    static const QStringList resourceCodes = {QStringLiteral("2S11"), QStringLiteral("2S21"), QStringLiteral("2S22"),
                                              QStringLiteral("331"),  QStringLiteral("332"),  QStringLiteral("333"),
                                              QStringLiteral("334")};
    const QString cReserve = QStringLiteral("储量类型");
    const QString cBasic = QStringLiteral("基础储量类型");
    const QString cResource = QStringLiteral("资源量类型");
    const QString m1 = QStringLiteral("金属量1"), m2 = QStringLiteral("金属量2"), m3 = QStringLiteral("金属量3");
    const QString o1 = QStringLiteral("矿石量1"), o2 = QStringLiteral("矿石量2"), o3 = QStringLiteral("矿石量3");

    Begin_Part();
    const QStringList columns = {kDjh, kKcdm, cReserve, cBasic, cResource, m1, m2, m3, o1, o2, o3};
    QHash<QString, int> places;
    Walk_Rows(table, columns, [&](const Recordset &rows) {
        const Row_Key djh(*this, rows);
        // The mineral's text is made for a finding only; a row without the
        // column reports that at once, as every row always did.
        QString mineralText;
        bool mineralMade = false;
        const auto withMineral = [&] {
            if (!mineralMade) {
                mineralText =
                    QStringLiteral("),矿产代码(") + Text_Of(rows, kKcdm) + QStringLiteral("),残留矿产资源储量 ");
                mineralMade = true;
            }
            return mineralText;
        };
        if (!rows.Has_Field(kKcdm))
            withMineral();
        // Fields by the place each column took among the columns read (found
        // once); a column the rows lack is asked for by name every time,
        // which reports it as it always did.
        if (places.isEmpty())
            for (const QString &column : columns)
                places.insert(column, rows.Field_Index(column));
        const auto field = [&](const QString &column) {
            const int at = places.value(column, -1);
            return at >= 0 ? rows.Field(at) : rows.Field(column);
        };
        // The three type codes of the row, each read once.
        std::optional<QString> codes[3];
        bool codeRead[3] = {false, false, false};
        const auto code = [&](const QString &column) {
            const int k = column == cReserve ? 0 : column == cBasic ? 1 : 2;
            if (places.value(column, -1) < 0)
                return Code_Of(field(column));
            if (!codeRead[k]) {
                codes[k] = Code_Of(field(column));
                codeRead[k] = true;
            }
            return codes[k];
        };
        const auto num = [&](const QString &column) { return Number_Of(field(column)); };
        // A pair with a Null side is left out.
        const auto greater = [&](const QString &a, const QString &b) {
            const std::optional<double> x = num(a);
            if (!x)
                return false;
            const std::optional<double> y = num(b);
            return y && *x > *y;
        };
        const auto allZero = [&](std::initializer_list<QString> columns) {
            for (const QString &c : columns) {
                const std::optional<double> v = num(c);
                if (!v || *v != 0)
                    return false;
            }
            return true;
        };
        const auto pairRule = [&](const char *reserve, const char *basic) {
            return [&, reserve, basic] {
                return code(cReserve) == QString::fromUtf8(reserve) && code(cBasic) == QString::fromUtf8(basic)
                       && (greater(m1, m2) || greater(o1, o2));
            };
        };
        const auto unknown = [&](const QString &column, const QStringList &codes) {
            const std::optional<QString> c = code(column);
            return c && !codes.contains(*c, Qt::CaseSensitive);
        };

        if (Breaks([&] {
                const bool u1 = unknown(cReserve, reserveCodes);
                const bool u2 = unknown(cBasic, basicCodes);
                const bool u3 = unknown(cResource, resourceCodes);
                return u1 || u2 || u3;
            }))
            Rule_Line(djh(), withMineral() + QStringLiteral("储量编码、基础储量编码、资源量编码与词表不符。"));
        if (Breaks(pairRule("111", "111b")))
            Rule_Line(djh(), withMineral()
                                 + QStringLiteral("编码为111的储量(包括金属和矿石储量)应小于编码为111b的基础储量。"));
        if (Breaks(pairRule("122", "122b")))
            Rule_Line(djh(), withMineral()
                                 + QStringLiteral("编码为122的储量(包括金属和矿石储量)应小于编码为122b的基础储量。"));
        if (Breaks(pairRule("121", "121b")))
            Rule_Line(djh(), withMineral()
                                 + QStringLiteral("编码为121的储量(包括金属和矿石储量)应小于编码为121b的资源储量。"));
        Rule(
            djh,
            [&] {
                return allZero({m1, m2, m3, o1, o2, o3});
            },
            QStringLiteral(
                "),残留矿产资源储量 一条资源储量记录中至少有一条储量、基础储量、资源量的金属或矿石量不为0。"));
        Rule(
            djh,
            [&] {
                for (const QString &column : {cReserve, cBasic, cResource}) {
                    const std::optional<QString> c = code(column);
                    if (c && !(Is_Numeric(*c) && Val(*c) == 0))
                        return false;
                }
                return allZero({m1, m2, m3});
            },
            QStringLiteral(
                "),残留矿产资源储量 矿产或统计对象的矿石类型或品级的质量记录存在时应有相应的资源储量记录。"));
    });
}

void Page_Checker::Mean_Row_Walk(const QString &table)
{
    Begin_Part();
    // One row per type-and-grade group (and mean flag) of each quality key,
    // the keys one after another. Types and grades group without regard to
    // letter case, as the quality rows were always compared.
    // Counted first for the bar; the groups come sorted and are judged as
    // they come, each key when the next one begins.
    bool hasRows = false;
    qint32 count = 0;
    Count_Rows(table, hasRows, count);
    if (!hasRows)
        return;
    const QString sql =
        QStringLiteral("SELECT \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\", \"矿石品级\", \"均值标识\","
                       " count(*) FROM ")
        + Sql_Name(table) + kKindCondition
        + QStringLiteral(" GROUP BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE,"
                         " \"矿石品级\" COLLATE NOCASE, \"均值标识\""
                         " ORDER BY \"登记号\", \"矿产代码\", \"统计对象\", \"矿石类型\" COLLATE NOCASE,"
                         " \"矿石品级\" COLLATE NOCASE, \"均值标识\"");

    // The key read from a row; a part that cannot be read keeps the value of
    // the row before.
    QString djh;
    qint32 kcdm = 0, tjdx = 0;
    QString prevDjh;
    qint32 prevKcdm = 0, prevTjdx = 0;
    int groups = 0;
    bool first = true, meanSeen = false;
    // The last group's key values, made into text for a finding only.
    Field lastKcdm, lastTjdx;
    const auto text = [&](const Field &field) {
        try {
            return Get_Field_Str(field);
        } catch (const Db_Error &e) {
            Trap(e);
            return QString();
        }
    };
    const auto judge = [&] {
        if (groups > 1 && !meanSeen)
            Finding(QStringLiteral("、登记号(") + prevDjh + QStringLiteral("),矿产代码(") + text(lastKcdm)
                    + QStringLiteral("),统计对象(") + text(lastTjdx) + QStringLiteral(")缺少相应的质量均值记录。"));
    };
    Progress_Start(count);
    try {
        conn_.For_Each_Row(sql, {}, [&](const Recordset &rows) {
            djh = Text_Of(rows, kDjh);
            for (auto [column, value] : {std::pair{&kKcdm, &kcdm}, std::pair{&kTjdx, &tjdx}}) {
                try {
                    *value = Whole_Number(rows.Field(*column));
                } catch (const Db_Error &e) {
                    Trap(e);
                }
            }
            if (first) {
                prevDjh = djh;
                prevKcdm = kcdm;
                prevTjdx = tjdx;
                first = false;
            }
            if (djh == prevDjh && kcdm == prevKcdm && tjdx == prevTjdx) {
                ++groups;
            } else {
                judge();
                groups = 1;
                meanSeen = false;
            }
            try {
                if (Is_True(rows.Field(QStringLiteral("均值标识"))))
                    meanSeen = true;
            } catch (const Db_Error &e) {
                Trap(e);
            }
            prevDjh = djh;
            prevKcdm = kcdm;
            prevTjdx = tjdx;
            for (auto [column, last] : {std::pair{&kKcdm, &lastKcdm}, std::pair{&kTjdx, &lastTjdx}}) {
                try {
                    *last = rows.Field(*column);
                } catch (const Db_Error &e) {
                    Trap(e);
                    *last = Field();
                }
            }
            Progress_Step(rows.Value(6).toInt());
        });
    } catch (const Db_Error &e) {
        Trap(e);
    }
    judge();
    Progress_Stop();
}

// ---------------------------------------------------------------------------
// 【坐  标】

void Page_Checker::Check_Coordinates(const QString &table, const QString &list, qint16 keyIndex)
{
    Begin_Page(Coordinates_Page_Header);
    Required_Fields_Walk(table, list, keyIndex, QStringLiteral(".勘查区块基本数据项均没填写。"));
}
