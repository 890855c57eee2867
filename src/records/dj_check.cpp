#include "records/dj_check.h"

#include <QWidget>

#include <cmath>

#include "common/dates.h"
#include "common/numbers.h"
#include "coordinates/coord_check.h"
#include "coordinates/coord_grid.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "records/djh_number.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "services/access_databases.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/statistics_values.h"

namespace {

const QString Tip_Title = QStringLiteral("提示");

// Shows the page of a box and puts the focus on it.
void Point_At(DJ_Form &form, const QString &array, int index)
{
    const QList<QWidget *> boxes = form.Boxes(array);
    if (index < 0 || index >= boxes.size())
        return;
    form.Show_Page(form.Page_Of_Box(array, index));
    boxes[index]->setFocus(Qt::OtherFocusReason);
}

bool Fail()
{
    DJ_Check_Failed = -1;
    return false;
}

// The dates of one array, in box order: false after reporting the first bad one.
bool Check_Dates(DJ_Form &form, const QString &array)
{
    const QList<QWidget *> boxes = form.Boxes(array);
    for (int i = 0; i + 2 < boxes.size(); ++i) {
        const QString column = Box_Column(boxes[i]);
        if (!Is_DJ_Date_Column(column))
            continue;
        const int r = Check_Date_Parts(Box_Text(boxes[i]), Box_Text(boxes[i + 1]), Box_Text(boxes[i + 2]));
        if (r != 0) {
            Msg_Box(QStringLiteral("【") + column + QStringLiteral("】应填写日期型数值！"), vbInformation, Tip_Title);
            Point_At(form, array, i + (r == 1 ? 0 : r == 2 ? 1 : 2));
            return false;
        }
        i += 2;
    }
    return true;
}

}  // namespace

int Tjk_Year_Of(const QString &djh) { return 2000 + int(Round_Even(Val(djh.right(6).left(2)))); }

QString Tjk_Mine_Sql()
{
    // Numbers compare as numbers and the area number without regard to
    // letter case or trailing blanks, whatever storage the file gives them;
    // the three search the index of a cached copy.
    return QStringLiteral("SELECT 1 FROM KCL_KS WHERE %1 AND %2 AND %3 LIMIT 1")
        .arg(Statistics_Number_Condition(QStringLiteral("DJFLBH")),
             Statistics_Number_Condition(QStringLiteral("ND"), 2), Statistics_Area_Condition());
}

qint16 Check_Tjk_Mine(const QString &djh, const QString &kqbh, const QString &mineNo)
{
    if (TJK_Path.isEmpty() && TJK_File.isEmpty())
        return Tjk_Mine_Not_Configured;
    try {
        const int nd = Tjk_Year_Of(djh);
        Connection stats = Open_Statistics_Database(TJK_Full_Path());
        const double mine = Val(mineNo) + 2000;
        // A class number that is no whole number names no mine.
        if (mine != std::floor(mine) || std::abs(mine) > 1e15) {
            stats.Close();
            return Tjk_Mine_Missing;
        }
        QVariantList params = Statistics_Number_Params({qlonglong(mine)});
        params << Statistics_Number_Params({nd, nd - 1}) << Statistics_Area_Params(kqbh);
        const Recordset rs = stats.Query(Tjk_Mine_Sql(), params);
        const bool found = !rs.Eof();
        stats.Close();
        return found ? Tjk_Mine_Found : Tjk_Mine_Missing;
    } catch (const Db_Error &) {
        return Tjk_Mine_Read_Failed;
    }
}

qint16 Check_Tjk_Mine()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return Tjk_Mine_Read_Failed;
    const QList<QWidget *> kn1 = form->Boxes(QStringLiteral("Kn1Data"));
    const QList<QWidget *> kn2 = form->Boxes(QStringLiteral("Kn2Data"));
    const int n = Find_Box(kn1, QStringLiteral("登记号"));
    const int a = Find_Box(kn2, QStringLiteral("矿区编号"));
    const int m = Find_Box(kn2, QStringLiteral("所属矿山编号"));
    return Check_Tjk_Mine(n >= 0 ? Box_Text(kn1[n]) : QString(), a >= 0 ? Box_Text(kn2[a]) : QString(),
                          m >= 0 ? Box_Text(kn2[m]) : QString());
}

bool Check_Kn_Values()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return false;
    const QList<QWidget *> kn1 = form->Boxes(QStringLiteral("Kn1Data"));
    const int keyBox = Find_Box(kn1, QStringLiteral("登记号"));
    const QString key = keyBox >= 0 ? Box_Text(kn1[keyBox]) : QString();
    for (const QString &array : DJ_Box_Arrays) {
        const QString table = DJ_Table_Of_Array(array);
        const QList<QWidget *> boxes = form->Boxes(array);
        QList<Column_Info> columns;
        try {
            columns = DB_Conn->Columns(table);
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
            return false;
        }
        // What the save will write: a value left as it was shown goes back as
        // it was stored.
        QList<Kn_Field> fields = Kn_Row_Fields(boxes, table, columns, QStringLiteral("登记号"), key);
        Keep_Shown_Values(fields, table);
        for (const Kn_Field &f : fields) {
            if (!f.info) {
                Show_Error_Box(Db_Err_No_Field, Db_Error_Source,
                               QStringLiteral("表“%1”中没有字段“%2”").arg(table, f.column));
                Point_At(*form, array, f.box);
                return false;
            }
            if (f.box >= 0 && Field_Type_Class(f.info->Type) == Field_Class_Number && !f.text.isEmpty()
                && !Is_Numeric(f.text)) {
                Msg_Box(Numeric_Message(), vbInformation, Tip_Title);
                Point_At(*form, array, f.box);
                return false;
            }
            // A value shown and left untouched goes back as it is stored: the
            // column held it, whatever the writer would make of its text.
            if (f.kept)
                continue;
            try {
                Checked_Column_Value(*f.info, f.value);
            } catch (const Db_Error &e) {
                Show_Db_Error(e);
                Point_At(*form, array, f.box);
                return false;
            }
        }
    }
    return true;
}

bool Check_DJ_Data()
{
    DJ_Check_Failed = 0;
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return Fail();
    const QString kn1 = QStringLiteral("Kn1Data"), kn2 = QStringLiteral("Kn2Data"), kn3 = QStringLiteral("Kn3Data");

    // 1. The mine against the statistics database, when both numbers are given.
    const QList<QWidget *> b2 = form->Boxes(kn2);
    const int a = Find_Box(b2, QStringLiteral("矿区编号"));
    const int m = Find_Box(b2, QStringLiteral("所属矿山编号"));
    if (a >= 0 && m >= 0 && !Box_Text(b2[a]).isEmpty() && !Box_Text(b2[m]).isEmpty()) {
        const qint16 r = Check_Tjk_Mine();
        if (r != Tjk_Mine_Found) {
            const QString reason = r == Tjk_Mine_Missing ? QStringLiteral("储量统计库中无停办所对应的矿山！")
                                                         : QStringLiteral("无法获取统计库连接，请检查统计库配置！");
            if (Msg_Box(reason + QStringLiteral("是否确定此操作？"), vbYesNo, Tip_Title) == vbNo)
                return Fail();
        }
    }

    // 2. The registration number.
    const QList<QWidget *> b1 = form->Boxes(kn1);
    const int n = Find_Box(b1, QStringLiteral("登记号"));
    if (n >= 0) {
        int rule = 0;
        QStringList orphans;
        try {
            rule = DJH_Rule_Broken(Box_Text(b1[n]));
            if (rule == 4)
                orphans = DJH_Orphan_Tables(Box_Text(b1[n]));
        } catch (const Db_Error &e) {
            // The stored numbers cannot be read: nothing may be written.
            Show_Db_Error(e);
            return Fail();
        }
        if (rule != 0) {
            Msg_Box(DJH_Rule_Message(rule, Box_Column(b1[n]), orphans), vbInformation, Tip_Title);
            Point_At(*form, kn1, n);
            return Fail();
        }
    }

    // 3 to 5. The dates of 登记, 停办 and 报告.
    for (const QString &array : {kn1, kn2, kn3})
        if (!Check_Dates(*form, array))
            return Fail();

    // What each box would write must fit its column, so that the save
    // cannot stop half-way.
    if (!Check_Kn_Values())
        return Fail();

    // 6. The two corner-point grids; they report their own problems.
    for (int i = 0; i < 2; ++i) {
        const bool ok = Check_Coord_Flex(form->Area_Grid(i));
        form->Area_Grid_Changed(i);
        if (!ok)
            return Fail();
    }

    Normal_Pointer();
    return true;
}
