// Static recordsets and fields.
#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include "db/db_internal.h"

// The first column of a name wins in both lookups: for Name, NAME, Name, `exact` holds Name -> 0
// and NAME -> 1, `index` holds name -> 0.
void Column_Set::Build_Index()
{
    index.clear();
    exact.clear();
    for (int i = 0; i < columns.size(); ++i) {
        if (!exact.contains(columns[i].Name))
            exact.insert(columns[i].Name, i);
        const QString key = columns[i].Name.toLower();
        if (!index.contains(key))
            index.insert(key, i);
    }
}

// ---------------------------------------------------------------------------

Field::Field(QString name, int type, long definedSize, QVariant value)
    : name_(std::move(name)), type_(type), definedSize_(definedSize), value_(std::move(value))
{
}

// Text counts in UTF-16 units and binary data in bytes, by what the value really holds; other
// values take the fixed size of the declared column type, and null is 0.
long Field::Actual_Size() const
{
    if (value_.isNull())
        return 0;
    switch (value_.metaType().id()) {
    case QMetaType::QString: return long(value_.toString().size());
    case QMetaType::QByteArray: return long(value_.toByteArray().size());
    default: break;
    }
    switch (type_) {
    case Ado_SmallInt:
    case Ado_Boolean: return 2;
    case Ado_UnsignedTinyInt: return 1;
    case Ado_Integer:
    case Ado_Single: return 4;
    default: return 8;
    }
}

// ---------------------------------------------------------------------------

namespace {
// One empty result shared by the default recordsets, with a column set of its own, so that their
// methods can read data_ without testing for null.
const std::shared_ptr<const Recordset_Data> &Empty_Data()
{
    static const auto empty = [] {
        auto d = std::make_shared<Recordset_Data>();
        d->set = std::make_shared<const Column_Set>();
        return std::shared_ptr<const Recordset_Data>(std::move(d));
    }();
    return empty;
}
}  // namespace

Recordset::Recordset() : data_(Empty_Data()) {}

Recordset Recordset::From_Rows(QList<Column_Info> columns, std::vector<QVariantList> rows)
{
    auto set = std::make_shared<Column_Set>();
    set->columns = std::move(columns);
    // The lookup has to be built before the set is handed over, as Recordset_Data holds it as
    // const.
    set->Build_Index();
    auto d = std::make_shared<Recordset_Data>();
    const qsizetype width = set->columns.size();
    d->set = std::move(set);
    d->rowCount = int(rows.size());
    d->values.reserve(rows.size() * size_t(width));
    // Each row must fill exactly `width` places, because At finds a value by row * width + column:
    // with 3 columns, row 2, column 1 is place 7. Short rows are therefore padded with nulls and
    // surplus values left out.
    for (auto &row : rows)
        for (qsizetype i = 0; i < width; ++i)
            d->values.push_back(i < row.size() ? std::move(row[i]) : QVariant());
    Recordset r;
    r.data_ = std::move(d);
    return r;
}

// pos_ runs from -1 (before the first row) to rowCount (after the last). With no rows both Eof and
// Bof hold, wherever pos_ stands.
bool Recordset::Eof() const { return data_->rowCount == 0 || pos_ >= data_->rowCount; }
bool Recordset::Bof() const { return data_->rowCount == 0 || pos_ < 0; }
void Recordset::Move_First() { pos_ = 0; }
void Recordset::Move_Last() { pos_ = data_->rowCount - 1; }
void Recordset::Move_Next()
{
    if (pos_ < data_->rowCount)
        ++pos_;
}
void Recordset::Move_Previous()
{
    if (pos_ >= 0)
        --pos_;
}
void Recordset::Move_To(int index)
{
    const int n = data_->rowCount;
    // Clamped to the two end positions: with 5 rows, -3 gives -1 (Bof) and 9 gives 5 (Eof).
    pos_ = index < 0 ? -1 : (index > n ? n : index);
}
int Recordset::Position() const { return pos_; }
int Recordset::Record_Count() const { return data_->rowCount; }

// The copy shares the rows and has only its own position, so moving one leaves the other where it
// is.
Recordset Recordset::Clone() const
{
    Recordset r(*this);
    r.pos_ = 0;
    return r;
}

int Recordset::Field_Count() const { return int(data_->Columns().size()); }

// The exact spelling goes first, so that columns differing only in case can both be reached: with
// Name and NAME, "NAME" gives 1, while "name" falls back to the first, 0.
int Recordset::Field_Index(const QString &name) const
{
    const Column_Set &set = *data_->set;
    const auto it = set.exact.constFind(name);
    if (it != set.exact.constEnd())
        return *it;
    return set.index.value(name.toLower(), -1);
}

bool Recordset::Has_Field(const QString &name) const { return Field_Index(name) >= 0; }

const QList<Column_Info> &Recordset::Columns() const { return data_->Columns(); }

// The column is checked before the position, so a wrong index on an empty recordset is reported as
// a missing field, not as a missing record.
void Recordset::Check_Current(int index) const
{
    if (index < 0 || index >= int(data_->Columns().size()))
        throw Db_Error(Db_Err_No_Field, QStringLiteral("记录集中没有第 %1 个字段").arg(index));
    if (Eof() || Bof())
        throw Db_Error(Db_Err_No_Record, QStringLiteral("没有当前记录（BOF 或 EOF）"));
}

int Recordset::Checked_Index(const QString &name) const
{
    const int i = Field_Index(name);
    if (i < 0)
        throw Db_Error(Db_Err_No_Field, QStringLiteral("记录集中没有字段“%1”").arg(name), 0, name);
    return i;
}

::Field Recordset::Field(int index) const
{
    Check_Current(index);
    const Column_Info &c = data_->Columns()[index];
    return ::Field(c.Name, c.Type, c.Defined_Size, data_->At(pos_, index));
}

::Field Recordset::Field(const QString &name) const { return Field(Checked_Index(name)); }

// Tells whether the column of a walk's current row is empty without making its value. No answer
// (nullopt) means that the value itself has to be read to decide.
std::optional<bool> Recordset::Stored_Empty(int index) const
{
    const Recordset_Data &d = *data_;
    // A value already read is asked of itself: SQLite's storage class of a
    // column is not to be trusted after its value was converted.
    if (!d.live || index < 0 || index >= int(d.Columns().size()) || d.liveRead[size_t(index)])
        return std::nullopt;
    // Zero-length text counts as empty only in a text column; in a column of another type, and for
    // a blob, the question is left open.
    switch (sqlite3_column_type(d.live, index)) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return false;  // a number, or its text in a text column
    case SQLITE_TEXT:
        switch (d.liveTypes[index]) {
        case Ado_VarWChar:
        case Ado_LongVarWChar:
        case Ado_Char:
        case Ado_WChar:
        case Ado_VarChar:
        case Ado_LongVarChar: return sqlite3_column_bytes(d.live, index) == 0;
        default: return std::nullopt;
        }
    default: return std::nullopt;
    }
}

// Outside a walk the reference points into the shared array, so it must not outlive the last
// recordset holding that data.
const QVariant &Recordset::Value(int index) const
{
    Check_Current(index);
    return data_->At(pos_, index);
}

const QVariant &Recordset::Value(const QString &name) const { return Value(Checked_Index(name)); }
