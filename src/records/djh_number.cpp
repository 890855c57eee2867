#include "records/djh_number.h"

#include <QRegularExpression>
#include <QTreeWidget>

#include "common/numbers.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "services/record_tables.h"

QString DJH_Prefix_For(const QString &regionCode, const QDate &today)
{
    const QString year = QString::number(today.year()).right(2);
    return QStringLiteral("3") + regionCode + year + QStringLiteral("2");
}

namespace {

// The serial of the number a lookup found first (see Get_Max_DJH_Serial).
qint16 Max_Serial_Of(const Recordset &rs)
{
    if (rs.Eof())
        return 0;
    const QString djh = rs.Value(0).toString();
    if (djh.size() != 13)
        Msg_Box(QStringLiteral("库内登记号[") + djh + QStringLiteral("]位数错，系统无法正确配号！"), vbInformation,
                QStringLiteral("警告"));
    return qint16(Round_Even(Val(djh.right(3))));
}

}  // namespace

qint16 Get_Max_DJH_Serial(Connection &conn, const QString &prefix)
{
    // The numbers under the prefix are found through the index of 登记号
    // rather than by reading all of 登记: a text beginning with a prefix of
    // digits lies between the prefix and the prefix with its last digit one
    // higher. A number stored as a number (a table without the text type)
    // sorts before every text and is read as substr() takes it; a blob never
    // equals a text.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{10}$"));
    if (!digits.match(prefix).hasMatch())
        return Max_Serial_Of(conn.Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号,1,10) = ? "
                                                       "ORDER BY substr(登记号,-3) DESC LIMIT 1"),
                                        {prefix}));
    QString above = prefix;
    above[9] = QChar(above[9].unicode() + 1);
    return Max_Serial_Of(conn.Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE (登记号 < '' "
                                                   "OR 登记号 >= ?1 AND 登记号 < ?2) AND substr(登记号,1,10) = ?1 "
                                                   "ORDER BY substr(登记号,-3) DESC LIMIT 1"),
                                    {prefix, above}));
}

qint16 Get_Max_DJH_Serial(const QString &prefix) { return Get_Max_DJH_Serial(*DB_Conn, prefix); }

QString New_DJH_For_Region(const QString &regionCode, const QDate &today)
{
    const QString prefix = DJH_Prefix_For(regionCode, today);
    int serial = Get_Max_DJH_Serial(prefix) + 1;
    // A serial held by rows without a 登记 row (left by another installation
    // or an import) is passed over, as an import passes over it: the number
    // offered is one the save takes.
    while (serial <= 999 && !DJH_Tables_Holding(prefix + Format_Number(serial, QStringLiteral("000"))).isEmpty())
        ++serial;
    return prefix + Format_Number(serial, QStringLiteral("000"));
}

bool DJH_Exists(Connection &conn, const QString &djh)
{
    return !conn.Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE 登记号 = ?"), {djh}).Eof();
}

bool DJH_Exists(const QString &djh) { return DJH_Exists(*DB_Conn, djh); }

QStringList DJH_Tables_Holding(Connection &conn, const QString &djh)
{
    // One statement for all tables; the names are the program's own.
    QStringList probes;
    for (const QString &table : DJ_Record_Tables())
        probes << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE 登记号 = ?1)").arg(Sql_Name(table));
    const Recordset rs = conn.Query(QStringLiteral("SELECT ") + probes.join(QStringLiteral(", ")), {djh});
    QStringList held;
    for (int i = 0; i < DJ_Record_Tables().size(); ++i)
        if (rs.Value(i).toLongLong() != 0)
            held << DJ_Record_Tables()[i];
    return held;
}

QStringList DJH_Tables_Holding(const QString &djh) { return DJH_Tables_Holding(*DB_Conn, djh); }

QStringList DJH_Orphan_Tables(const QString &djh)
{
    const QStringList held = DJH_Tables_Holding(djh);
    return held.contains(QStringLiteral("登记")) ? QStringList() : held;
}

QString DJH_Tables_Note(const QStringList &tables)
{
    if (tables.isEmpty())
        return {};
    return QStringLiteral("（表：") + tables.join(QStringLiteral("、")) + QStringLiteral("）");
}

bool DJH_Usable(const QString &djh)
{
    const QStringList held = DJH_Tables_Holding(djh);
    const bool taken = !held.isEmpty();
    const DJ_Form *form = Current_DJ_Form();
    const QTreeWidget *list = form ? form->TvmDataList() : nullptr;
    const QTreeWidgetItem *node = list ? list->currentItem() : nullptr;
    if (!node || node->text(0) == QLatin1String("..."))
        return !taken;
    // The number of the registration on the form is its own while 登记 holds
    // it; rows under it without a 登记 row belong to no registration shown.
    return !taken || (djh == Cur_DJH && held.contains(QStringLiteral("登记")));
}

int DJH_Rule_Broken(const QString &djh)
{
    if (djh.size() != 13 || !Is_Numeric(djh))
        return 1;
    if (!djh.startsWith(QLatin1Char('3')))
        return 2;
    const double v = Val(djh);
    if (!(v > 1110000041000.0 && v < 4659999994999.0))
        return 3;
    if (!DJH_Usable(djh))
        return 4;
    return 0;
}

QString DJH_Rule_Message(int rule, const QString &column, const QStringList &orphanTables)
{
    if (rule == 4 && !orphanTables.isEmpty())
        return QStringLiteral("登记号在数据库中已经存在") + DJH_Tables_Note(orphanTables)
               + QStringLiteral("，请重新输入！");
    switch (rule) {
    case 1: return QStringLiteral("【") + column + QStringLiteral("】请填写13位代码！");
    case 2: return QStringLiteral("登记号第一位应该为3！");
    case 3: return QStringLiteral("登记号超过范围（应在1110000041000～4659999994999之间）！");
    case 4: return QStringLiteral("登记号在数据库中已经存在，请重新输入！");
    default: return {};
    }
}
