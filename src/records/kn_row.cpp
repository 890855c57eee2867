/*
 * Turns the boxes of a form page into the column values of its table row, and puts stored values
 * back for columns whose boxes were left alone. Kn_Row_Fields reads the boxes into a field list.
 * Remember_Shown_Row runs it over freshly filled boxes and files the texts beside the stored
 * values in DJ_Shown. Keep_Shown_Values later holds a new field list against that record, so it
 * has an effect only after the first has run for the same registration and table.
 */
#include "records/kn_row.h"

#include "common/dates.h"
#include "coordinates/coord_globals.h"
#include "records/dj_form.h"
#include "records/record_globals.h"
#include "services/field_conversion.h"

namespace {

// The match ignores case, and null means the table lacks the column. The result points into
// `columns`, so that list must outlive the fields built from it.
const Column_Info *Find_Info(const QList<Column_Info> &columns, const QString &name)
{
    for (const Column_Info &c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

}  // namespace

// The order is a contract: Kn_Row_Fields pairs these names by index with its minimum and maximum
// bounds.
const QStringList &Bounds_Columns()
{
    static const QStringList columns = {QStringLiteral("东经起"), QStringLiteral("东经止"), QStringLiteral("北纬起"),
                                        QStringLiteral("北纬止")};
    return columns;
}

// The dash is written even when the area is empty: a stored "12345" splits into "" and "12345" and
// joins as "-12345". Only Keep_Shown_Values brings the stored form back.
QString Join_Phone_Text(const QString &area, const QString &number) { return area + QLatin1Char('-') + number; }

// Only the first dash divides, so "010-123-45" gives "010" and "123-45".
QPair<QString, QString> Split_Phone_Text(const QString &stored)
{
    const int dash = stored.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {QString(), stored};
    return {stored.left(dash), stored.mid(dash + 1)};
}

QList<Kn_Field> Kn_Row_Fields(const QList<QWidget *> &boxes, const QString &table, const QList<Column_Info> &columns,
                              const QString &keyColumn, const QString &key)
{
    QList<Kn_Field> fields;
    const bool isTb = table == QStringLiteral("停办");
    int phoneBox = -1;
    for (int i = 0; i < boxes.size(); ++i) {
        Kn_Field f;
        f.column = Box_Column(boxes[i]);
        f.box = i;
        f.info = Find_Info(columns, f.column);
        // A date column takes three boxes in a row, year, month and day; a box past the end of the
        // list counts as empty. The step of 2 plus the loop's own moves on to the box after the
        // day.
        if (Is_DJ_Date_Column(f.column)) {
            const QString y = Box_Text(boxes[i]);
            const QString m = i + 1 < boxes.size() ? Box_Text(boxes[i + 1]) : QString();
            const QString d = i + 2 < boxes.size() ? Box_Text(boxes[i + 2]) : QString();
            f.text = Join_Date_Text(y, m, d);
            f.value = f.text;
            i += 2;
        } else if (isTb && f.column == Phone_Column) {
            // The two telephone boxes are written joined, below.
            if (phoneBox < 0)
                phoneBox = i;
            continue;
        } else {
            f.text = Box_Text(boxes[i]);
            f.value = f.info ? Text_To_Field_Value(f.info->Type, f.text) : QVariant(f.text);
        }
        fields.append(f);
    }

    // The key comes from the caller, not from its box. A box bound to the key column has already
    // added an entry, so Box_Texts then lists both texts for that column.
    Kn_Field k;
    k.column = keyColumn;
    k.text = key;
    k.value = key;
    k.box = Find_Box(boxes, keyColumn);
    k.info = Find_Info(columns, keyColumn);
    fields.append(k);

    if (isTb) {
        QString area, number;
        if (phoneBox >= 0) {
            area = Box_Text(boxes[phoneBox]);
            for (int i = phoneBox + 1; i < boxes.size(); ++i)
                if (Box_Column(boxes[i]) == Phone_Column) {
                    number = Box_Text(boxes[i]);
                    break;
                }
        }
        Kn_Field p;
        p.column = Phone_Column;
        p.text = Join_Phone_Text(area, number);
        p.value = p.text;
        p.box = phoneBox;
        p.info = Find_Info(columns, Phone_Column);
        fields.append(p);

        const double bounds[] = {KQ_Bounds.lon_min, KQ_Bounds.lon_max, KQ_Bounds.lat_min, KQ_Bounds.lat_max};
        for (int k = 0; k < 4; ++k) {
            Kn_Field b;
            b.column = Bounds_Columns()[k];
            b.value = bounds[k];
            b.info = Find_Info(columns, b.column);
            fields.append(b);
        }
    }
    return fields;
}

namespace {

// The texts written to each column by the boxes (a column bound to several
// boxes, in their order); the bounds of the mining-right area come from the
// grid and are not among them.
QHash<QString, QStringList> Box_Texts(const QList<Kn_Field> &fields)
{
    QHash<QString, QStringList> texts;
    // Keyed by the table's own spelling of the column, so boxes that differ in case still meet
    // under one name.
    for (const Kn_Field &f : fields)
        if (f.box >= 0 && f.info)
            texts[f.info->Name].append(f.text);
    return texts;
}

}  // namespace

void Remember_Shown_Row(const QList<QWidget *> &boxes, const QString &table, const QList<Column_Info> &columns,
                        const Recordset &rs, const QString &djh)
{
    if (rs.Eof())
        return;
    // Another number drops the record of all tables; the same number keeps it, so tables can be
    // remembered one after another.
    if (DJ_Shown.djh != djh)
        DJ_Shown = {djh, {}};
    QHash<QString, Shown_Column> &shown = DJ_Shown.tables[table];
    const QHash<QString, QStringList> texts =
        Box_Texts(Kn_Row_Fields(boxes, table, columns, QStringLiteral("登记号"), djh));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (rs.Has_Field(it.key()))
            shown.insert(it.key(), {rs.Value(it.key()), it.value()});
    // The bounds come from the mining-right grid, not from a box: they are
    // kept while that grid is untouched.
    if (table == QStringLiteral("停办"))
        for (const QString &column : Bounds_Columns())
            if (rs.Has_Field(column))
                shown.insert(column, {rs.Value(column), {}});
}

// A new registration has an empty number; without the first test, two empty numbers would count as
// a match.
bool Shown_Registration_Is_Current() { return !DJ_Shown.djh.isEmpty() && DJ_Shown.djh == Cur_DJH; }

void Keep_Shown_Values(QList<Kn_Field> &fields, const QString &table)
{
    if (!Shown_Registration_Is_Current())
        return;
    const auto found = DJ_Shown.tables.constFind(table);
    if (found == DJ_Shown.tables.cend())
        return;
    const QHash<QString, QStringList> texts = Box_Texts(fields);
    for (Kn_Field &f : fields) {
        if (!f.info)
            continue;
        const auto column = found->constFind(f.info->Name);
        if (column == found->cend())
            continue;
        // A column with several boxes is judged by all its texts together. Bounds have no box, so
        // the mining-right grid's flag decides for them.
        const bool untouched = f.box >= 0 ? column->Untouched(texts.value(f.info->Name))
                                          : Coord_Kept.untouched[0] && Bounds_Columns().contains(f.column);
        if (untouched) {
            f.value = column->stored;
            f.kept = true;
        }
    }
}
