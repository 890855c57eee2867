// A grid loaded from a stored coordinate text whose fields are in other
// shapes (blanks around them, line breaks, exponents, more decimals than the
// grid shows, Inf, NaN, empty elevations and kinds) writes back, after an
// edit, only what the user changed: untouched cells go back as their stored
// fields, and while the rows are those of the stored text, the rest of the
// text stays as it was stored, byte for byte.
#include <QApplication>
#include <QClipboard>

#include <functional>

#include "coordinates/coord_text.h"
#include "coordinates/grid_fixture.h"

namespace {

// Two areas in degree mode: 116.302512 shows as 116.3025, 1.163140E2 as
// 116.3140, Inf and NaN as 0.0000, 1e300 as a long row of digits, the empty
// 起标高 and 性质 as 0; the last field has no comma; CR LF inside.
const QString Stored = QStringLiteral(
    " 2 , 3 , 1 , 116.302512 , 39.5810 ,\r\n 2 , 116.3140 , 39.5810 ,3,1.163140E2,39.5705, , 420 , 主矿体 , ,"
    "3,A, Inf , NaN ,B,1e300,39.5,C,116.3,39.5,800,,孔, -1 ");

class StoredFormTest : public GridTest {
protected:
    QString Written(int i = 0)
    {
        Coord_Grid g = grid(i)->Model();
        return Flex_To_Coord_Str(g, i);
    }
    void Edit(int r, int c, const QString &text)
    {
        Click(r, c);
        Type(text);
        Key(Qt::Key_Return);
    }
};

TEST_F(StoredFormTest, LoadsAsTheGridShowsIt)
{
    ASSERT_TRUE(grid()->Init_Flex(Coord_Str_To_Text(Stored), Stored));
    ASSERT_EQ(grid()->Flex_Row_Count(), 8);
    EXPECT_EQ(grid()->TextMatrix(1, 2), "116.3025");
    EXPECT_EQ(grid()->TextMatrix(3, 2), "116.3140");
    EXPECT_EQ(grid()->TextMatrix(4, 2), "0");
    EXPECT_EQ(grid()->TextMatrix(4, 5), "0");
    EXPECT_EQ(grid()->TextMatrix(5, 2), "0.0000");
    EXPECT_EQ(grid()->TextMatrix(8, 5), "-1");
    // Untouched, it writes the stored text itself.
    EXPECT_EQ(Written(), Stored);
}

TEST_F(StoredFormTest, AnEditChangesOnlyWhatTheUserChanged)
{
    const auto replaced = [](const QString &field, const QString &by) {
        QString t = Stored;
        const qsizetype at = t.indexOf(field);
        EXPECT_GE(at, 0) << field.toStdString();
        return t.replace(at, field.size(), by);
    };
    // The untouched fields of a grid whose rows changed, without the
    // stored text's blanks and line breaks.
    const QString fields1 =
        QStringLiteral("1,116.302512,39.5810,2,116.3140,39.5810,3,1.163140E2,39.5705,,420,主矿体,,");
    const QString fields2 = QStringLiteral("A,Inf,NaN,B,1e300,39.5,C,116.3,39.5,800,,孔,-1,");
    struct Case {
        const char *name;
        std::function<void()> act;
        QString expected;
    };
    const Case cases[] = {
        {"one coordinate typed anew", [&] { Edit(2, 3, "39.5811"); },
         replaced("39.5810 ,\r\n 2 , 116.3140 , 39.5810", "39.5810 ,\r\n 2 , 116.3140 , 39.5811")},
        {"an Inf replaced", [&] { Edit(5, 2, "116.3000"); }, replaced(" Inf ", " 116.3000 ")},
        {"the empty elevation filled", [&] { Edit(4, 2, "850"); },
         replaced(",3,1.163140E2,39.5705, ,", ",3,1.163140E2,39.5705, 850,")},
        {"a cell typed with what it shows", [&] { Edit(1, 2, "116.3025"); }, Stored},
        {"a cell overwritten by a paste",
         [&] {
             QApplication::clipboard()->setText("STACOL=3;ENDCOL=3;ROWS=1\r\n39.5\r\n");
             Click(1, 3);
             Key(Qt::Key_V, Qt::ControlModifier);
         },
         replaced(" 39.5810 ,\r\n", " 39.5 ,\r\n")},
        {"a row inserted and typed",
         [&] {
             Click(5, 1);
             Key(Qt::Key_N, Qt::ControlModifier);
             Edit(5, 1, "Z");
             Type("116.31");
             Key(Qt::Key_Return);
             Type("39.51");
             Key(Qt::Key_Return);
         },
         "2," + QStringLiteral("3,") + fields1 + "4,Z,116.31,39.51," + fields2},
        {"a row deleted",
         [&] {
             Click(2, 1);
             MsgBox_Test::Queue(vbYes);
             Key(Qt::Key_Y, Qt::ControlModifier);
         },
         "2,2,1,116.302512,39.5810,3,1.163140E2,39.5705,,420,主矿体,,3," + fields2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(grid()->Init_Flex(Coord_Str_To_Text(Stored), Stored));
        c.act();
        EXPECT_EQ(Written(), c.expected);
        Boxes();
    }
}

}  // namespace
