// Static recordsets and fields.
#include "db/db_internal.h"

#include <QDate>
#include <QDateTime>

void Recordset_Data::Build_Index()
{
    index.clear();
    exact.clear();
    for (int i = 0; i < columns.size(); ++i) {
        if (!exact.contains(columns[i].Name)) exact.insert(columns[i].Name, i);
        const QString key = columns[i].Name.toLower();
        if (!index.contains(key)) index.insert(key, i);
    }
}

// ---------------------------------------------------------------------------

Field::Field(QString name, int type, long definedSize, QVariant value)
    : name_(std::move(name)), type_(type), definedSize_(definedSize), value_(std::move(value))
{
}

long Field::Actual_Size() const
{
    if (value_.isNull()) return 0;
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
const std::shared_ptr<const Recordset_Data> &Empty_Data()
{
    static const auto empty = std::make_shared<const Recordset_Data>();
    return empty;
}
} // namespace

Recordset::Recordset() : data_(Empty_Data()) {}

Recordset Recordset::From_Rows(QList<Column_Info> columns, std::vector<QVariantList> rows)
{
    auto d = std::make_shared<Recordset_Data>();
    d->columns = std::move(columns);
    d->rows = std::move(rows);
    for (auto &row : d->rows)
        while (row.size() < d->columns.size()) row.append(QVariant());
    d->Build_Index();
    Recordset r;
    r.data_ = std::move(d);
    return r;
}

bool Recordset::Eof() const { return data_->rows.empty() || pos_ >= int(data_->rows.size()); }
bool Recordset::Bof() const { return data_->rows.empty() || pos_ < 0; }
void Recordset::Move_First() { pos_ = 0; }
void Recordset::Move_Last() { pos_ = int(data_->rows.size()) - 1; }
void Recordset::Move_Next()
{
    if (pos_ < int(data_->rows.size())) ++pos_;
}
void Recordset::Move_Previous()
{
    if (pos_ >= 0) --pos_;
}
void Recordset::Move_To(int index)
{
    const int n = int(data_->rows.size());
    pos_ = index < 0 ? -1 : (index > n ? n : index);
}
int Recordset::Position() const { return pos_; }
int Recordset::Record_Count() const { return int(data_->rows.size()); }

Recordset Recordset::Clone() const
{
    Recordset r(*this);
    r.pos_ = 0;
    return r;
}

int Recordset::Field_Count() const { return int(data_->columns.size()); }

int Recordset::Field_Index(const QString &name) const
{
    const auto it = data_->exact.constFind(name);
    if (it != data_->exact.constEnd()) return *it;
    return data_->index.value(name.toLower(), -1);
}

bool Recordset::Has_Field(const QString &name) const { return Field_Index(name) >= 0; }

const QList<Column_Info> &Recordset::Columns() const { return data_->columns; }

::Field Recordset::Field(int index) const
{
    if (index < 0 || index >= int(data_->columns.size()))
        throw Db_Error(Db_Err_No_Field, QStringLiteral("记录集中没有第 %1 个字段").arg(index));
    if (Eof() || Bof())
        throw Db_Error(Db_Err_No_Record, QStringLiteral("没有当前记录（BOF 或 EOF）"));
    const Column_Info &c = data_->columns[index];
    return ::Field(c.Name, c.Type, c.Defined_Size, data_->rows[size_t(pos_)][index]);
}

::Field Recordset::Field(const QString &name) const
{
    const int i = Field_Index(name);
    if (i < 0)
        throw Db_Error(Db_Err_No_Field, QStringLiteral("记录集中没有字段“%1”").arg(name), 0, name);
    return Field(i);
}
