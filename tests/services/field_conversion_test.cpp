/*
 * Pins down how field values become display text and how typed text becomes a value to store. The
 * reader tests build Field objects by hand and compare the readers on them; the conversion tests
 * go from a string and an ADO type code to a QVariant. Null, an empty string and an "empty" value
 * that is not Null are kept apart. One test joins both directions through a database file, and the
 * last checks that counting records keeps the caller's position.
 */
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "services/field_conversion.h"

namespace {

Field Number(const QVariant &v) { return Field(QStringLiteral("储量"), Ado_Double, 8, v); }
Field Of(int type, const QVariant &v) { return Field(QStringLiteral("f"), type, 50, v); }

const QVariant Null;

}  // namespace

TEST(FieldReaders, NumberFieldsThroughEachReader)
{
    // Num4 rounds to four decimals, drops trailing zeros and shows a zero result as blank:
    // 1234.56789 gives "1234.5679", 2.00004 gives "2", and 0.00004 rounds to 0 and so gives "".
    // The other two readers keep the decimals and show 0 as "0"; of these values just Null is
    // blank there.
    const struct {
        QVariant value;
        const char *num4, *num, *text;
    } cases[] = {
        {Null, "", "", ""},
        {0.0, "", "0", "0"},
        {3.0, "3", "3", "3"},
        {12.5, "12.5", "12.5", "12.5"},
        {0.5, "0.5", "0.5", "0.5"},
        {1234.56789, "1234.5679", "1234.56789", "1234.56789"},
        {2.00004, "2", "2.00004", "2.00004"},
        {0.00004, "", "0.00004", "0.00004"},
        {-0.00004, "", "-0.00004", "-0.00004"},
        {1000000.0, "1000000", "1000000", "1000000"},
        {-2.25, "-2.25", "-2.25", "-2.25"},
        {3, "3", "3", "3"},  // an integer column's value
    };
    for (const auto &c : cases) {
        const Field f = Number(c.value);
        EXPECT_EQ(Get_Field_Num4(f), QString::fromUtf8(c.num4)) << c.value.toString().toStdString();
        EXPECT_EQ(Get_Field_Num(f), QString::fromUtf8(c.num)) << c.value.toString().toStdString();
        EXPECT_EQ(Field_To_Text(f.Type(), f), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
    }
}

TEST(FieldReaders, MemoFieldsAreJudgedByTheirSize)
{
    // QString("") is empty but not null, so this memo holds a text of length zero while the next
    // holds no value. Both must read as blank.
    const Field empty = Of(Ado_LongVarWChar, QString(""));
    const Field null = Of(Ado_LongVarWChar, Null);
    const Field text = Of(Ado_LongVarWChar, QStringLiteral("12.50000"));
    for (const Field &f : {empty, null}) {
        EXPECT_EQ(Get_Field_Str(f), "");
        EXPECT_EQ(Get_Field_Num4(f), "");
        EXPECT_EQ(Get_Field_Num(f), "");
        EXPECT_EQ(Field_To_Text(f.Type(), f), "");
    }
    // A memo's text is taken as it stands, only a trailing point is dropped.
    EXPECT_EQ(Get_Field_Num4(text), "12.50000");
    EXPECT_EQ(Get_Field_Num4(Of(Ado_LongVarWChar, QStringLiteral("3."))), "3");
    EXPECT_EQ(Get_Field_Num4(Of(Ado_LongVarWChar, QStringLiteral("0"))), "");
    EXPECT_EQ(Get_Field_Num(text), "12.50000");
}

TEST(FieldReaders, GetFieldStrGivesValuesAsText)
{
    // Text comes back untouched, blanks and leading zeros included. A double is given to 15
    // significant digits, as 1.0 / 3 shows, and a plain QDate gets no time.
    const struct {
        int type;
        QVariant value;
        const char *text;
    } cases[] = {
        {Ado_VarWChar, Null, ""},
        {Ado_Double, Null, ""},
        {Ado_VarWChar, QStringLiteral("   "), "   "},
        {Ado_VarWChar, QStringLiteral("0123"), "0123"},
        {Ado_Double, 0.5, "0.5"},
        {Ado_Double, 1.0 / 3, "0.333333333333333"},
        {Ado_Integer, 110000, "110000"},
        {Ado_Boolean, -1, "True"},
        {Ado_Boolean, 0, "False"},
        {Ado_Date, QDate(2008, 5, 3), "2008/5/3"},
        {Ado_Date, QDateTime(QDate(2008, 5, 3), QTime(10, 30)), "2008/5/3 10:30:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Get_Field_Str(Of(c.type, c.value)), QString::fromUtf8(c.text)) << c.type;
}

TEST(FieldReaders, FieldToTextByTypeClass)
{
    // Dates outside 1900/1/1 to 4000/1/1 are blank, both ends being allowed, and the time of day
    // is dropped, unlike in Get_Field_Str. Boolean, currency and tiny-integer fields are blank
    // although they hold a value, so a blank does not prove a Null.
    const struct {
        int type;
        QVariant value;
        const char *text;
    } cases[] = {
        {Ado_Date, Null, ""},
        {Ado_Date, QDate(1899, 12, 31), ""},
        {Ado_Date, QDate(1900, 1, 1), "1900/1/1"},
        {Ado_Date, QDate(2008, 5, 3), "2008/5/3"},
        {Ado_Date, QDateTime(QDate(2008, 5, 3), QTime(10, 30)), "2008/5/3"},
        {Ado_Date, QDate(4000, 1, 1), "4000/1/1"},
        {Ado_Date, QDate(4000, 1, 2), ""},
        {135, QDate(2008, 12, 25), "2008/12/25"},
        {Ado_VarWChar, Null, ""},
        {Ado_VarWChar, QStringLiteral(" 名 称 "), " 名 称 "},
        {200, QStringLiteral("abc"), "abc"},
        {Ado_Boolean, -1, ""},
        {Ado_Currency, 12.5, ""},
        {Ado_UnsignedTinyInt, 3, ""},
        {Ado_Integer, 7, "7"},
        {Ado_Single, 0.25, "0.25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Field_To_Text(c.type, Of(c.type, c.value)), QString::fromUtf8(c.text))
            << c.type << " " << c.value.toString().toStdString();
}

TEST(FieldConversion, TypeClasses)
{
    // Class 1 is numbers, 2 dates, 3 memos and 0 the rest. Class 0 mixes text codes (129, 130,
    // 200, 202) with codes that typed text cannot fill (6, 11, 17, 0, 205), so it does not alone
    // tell whether a text can be stored.
    const struct {
        int type;
        qint16 cls;
    } cases[] = {
        {2, 1},   {3, 1},   {4, 1},   {5, 1},   {14, 1},  {20, 1},  {131, 1}, {7, 2},  {133, 2}, {134, 2}, {135, 2},
        {201, 3}, {203, 3}, {129, 0}, {130, 0}, {200, 0}, {202, 0}, {6, 0},   {11, 0}, {17, 0},  {0, 0},   {205, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Field_Type_Class(c.type), c.cls) << c.type;
}

TEST(FieldConversion, TextToFieldValueForNumbers)
{
    // The number at the start of the text is taken. Blanks are skipped, reading stops at the first
    // character that does not fit ("12.5吨"), &H starts a hexadecimal number (1F is 16 + 15 = 31)
    // and D marks an exponent (1D2 is 1 * 100). Text without a number gives 0, not Null.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"0", 0},         {"abc", 0},   {" ", 0},     {"1 000", 1000}, {"12.5吨", 12.5},
        {"-2.25", -2.25}, {"&H1F", 31}, {"1D2", 100}, {".5", 0.5},
    };
    for (int type : {2, 3, 4, 5, 14, 20, 131}) {
        EXPECT_TRUE(Text_To_Field_Value(type, QString()).isNull()) << type;
        EXPECT_TRUE(Text_To_Field_Value(type, QStringLiteral("")).isNull()) << type;
        for (const auto &c : cases) {
            const QVariant v = Text_To_Field_Value(type, QString::fromUtf8(c.text));
            ASSERT_FALSE(v.isNull()) << c.text;
            // The result is a double even for the integer codes; rounding to a whole number is
            // left to the write.
            EXPECT_EQ(v.metaType().id(), QMetaType::Double) << c.text;
            EXPECT_EQ(v.toDouble(), c.value) << c.text;
        }
    }
}

TEST(FieldConversion, TextToFieldValueForDates)
{
    // The limits match those of Field_To_Text, so a date that would be shown as blank is not
    // stored either.
    const struct {
        const char *text;
        QDate date;  // invalid = Null
    } cases[] = {
        {"", QDate()},
        {"2008/13/1", QDate()},
        {"1899/12/31", QDate()},
        {"4000/1/2", QDate()},
        {"不是日期", QDate()},
        {"1900/1/1", QDate(1900, 1, 1)},
        {"4000/1/1", QDate(4000, 1, 1)},
        {"2008/5/3", QDate(2008, 5, 3)},
        {"2008-05-03", QDate(2008, 5, 3)},
    };
    for (int type : {7, 133, 134, 135})
        for (const auto &c : cases) {
            const QVariant v = Text_To_Field_Value(type, QString::fromUtf8(c.text));
            if (!c.date.isValid()) {
                EXPECT_TRUE(v.isNull()) << c.text;
            } else {
                EXPECT_EQ(v, QVariant(c.date)) << c.text;
            }
        }
}

TEST(FieldConversion, TextToFieldValueForTextsAndOthers)
{
    for (int type : {129, 130, 200, 201, 202, 203}) {
        const QVariant empty = Text_To_Field_Value(type, QString(""));
        EXPECT_FALSE(empty.isNull()) << type;
        EXPECT_EQ(empty, QVariant(QString(""))) << type;
        EXPECT_EQ(Text_To_Field_Value(type, QStringLiteral(" 0123 ")), QVariant(QStringLiteral(" 0123 ")));
    }
    // For these codes the result is a marker that is neither Null nor a usable value. Null would
    // clear a column on writing, whereas the marker leaves it alone, as the round trip below shows
    // for the Boolean column.
    for (int type : {6, 11, 17, 0, 205}) {
        const QVariant v = Text_To_Field_Value(type, QStringLiteral("1"));
        EXPECT_TRUE(Is_Empty_Field_Value(v)) << type;
        EXPECT_FALSE(v.isNull()) << type;
    }
}

TEST(FieldConversion, TypedTextRoundTripsThroughTheDatabase)
{
    QTemporaryDir dir;
    Connection c = Connection::Create(dir.filePath("t.db"));
    c.Execute(QStringLiteral("CREATE TABLE 质量 (登记号 TEXT(13), 组分值 DOUBLE, 显示序号 LONG, "
                             "说明 LONGTEXT, 日期 DATETIME, 均值标识 BOOLEAN)"));
    c.Execute(QStringLiteral("INSERT INTO 质量 (登记号, 均值标识) VALUES ('1', -1)"));
    const QList<Column_Info> cols = c.Columns(QStringLiteral("质量"));
    // Each text goes into every column after the key, and the column's type decides what remains:
    // "2008/5/3" gives 2008 as a number, since reading stops at the slash, and "0" is no date.
    const struct {
        const char *text;
        const char *shown[5];  // the columns after 登记号
    } cases[] = {
        {"", {"", "", "", "", ""}},
        {"0", {"0", "0", "0", "", ""}},
        {"12.5", {"12.5", "12", "12.5", "", ""}},  // a LONG column rounds half to even
        {"2008/5/3", {"2008", "2008", "2008/5/3", "2008/5/3", ""}},
    };
    for (const auto &k : cases) {
        Record_Writer w(c, QStringLiteral("质量"), {{QStringLiteral("登记号"), QStringLiteral("1")}});
        for (const Column_Info &col : cols)
            if (col.Name != QStringLiteral("登记号"))
                w.Set(col.Name, Text_To_Field_Value(col.Type, QString::fromUtf8(k.text)));
        w.Update();
        // A new query, so the texts compared come from what was stored, not from the values handed
        // to the writer.
        Recordset rs = c.Query(QStringLiteral("SELECT * FROM 质量"));
        for (int i = 0; i < 5; ++i) {
            const Field f = rs.Field(i + 1);
            EXPECT_EQ(Field_To_Text(f.Type(), f), QString::fromUtf8(k.shown[i])) << k.text << " " << i;
        }
        // The Boolean column is left as it was.
        EXPECT_EQ(rs.Value(QStringLiteral("均值标识")).toInt(), -1);
    }
}

TEST(RecordCount, CountsWithoutMovingTheCaller)
{
    const QList<Column_Info> cols = {Column_Info{QStringLiteral("a"), Ado_Integer, 4, {}, false, false}};
    EXPECT_EQ(Get_Record_Count(Recordset::From_Rows(cols, {})), 0);
    Recordset rs = Recordset::From_Rows(cols, {{1}, {2}, {3}});
    // Stands on the second row first: a count that walked the rows without returning would no
    // longer find 2 there.
    rs.Move_Next();
    EXPECT_EQ(Get_Record_Count(rs), 3);
    EXPECT_EQ(rs.Value(0).toInt(), 2);
}
