#include "navigation/nav_lists.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

#include "common/numbers.h"
#include "db/database.h"
#include "records/registration_list.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

long long g_queries = 0;

Recordset Run(const QString &sql, const QVariantList &params)
{
    Count_Navigator_Query();
    return DB_Conn->Query(sql, params);
}

QTreeWidgetItem *Make_Node(const QString &text, const QString &key, const QVariant &tag = QVariant())
{
    return new List_Node(text, key, tag);
}

// Builds the new nodes off the tree, then empties the tree and inserts the
// finished top-level nodes in one step. The old nodes go only after the
// query has read its rows: freeing some hundred thousand small blocks just
// before it made its first large allocation gather them all (glibc).
// Signals stay blocked so that no selection rule runs half-way.
class Tree_Fill {
public:
    explicit Tree_Fill(QTreeWidget *tree) : tree_(tree), block_(tree) { tree_->setUpdatesEnabled(false); }
    ~Tree_Fill()
    {
        tree_->clear();
        if (!roots_.isEmpty())
            tree_->addTopLevelItems(roots_);
        tree_->setUpdatesEnabled(true);
    }
    void Add(QTreeWidgetItem *root) { roots_.append(root); }
    // Nodes are collected before they reach the tree; drop them on failure.
    void Discard()
    {
        qDeleteAll(roots_);
        roots_.clear();
    }

private:
    QTreeWidget *tree_;
    QSignalBlocker block_;
    QList<QTreeWidgetItem *> roots_;
};

// Runs the fill; a failing query leaves the tree empty and is passed on.
template <typename Build>
void Fill(QTreeWidget *tree, Build build)
{
    Tree_Fill fill(tree);
    try {
        build(fill);
    } catch (...) {
        fill.Discard();
        throw;
    }
}

QString Text_Of(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The mine number's part of a mine key: the number's decimal text with its
// sign position. A text the number column holds instead (brought in from
// elsewhere; a text that reads as a number is stored as that number) is
// taken as it is after the same blank: read as a number it would be 0, and
// every such mine of a mining area would share one node, named after the
// first, with the mine numbered 0.
QString Mine_Key_Part(const QVariant &mineNumber)
{
    return Holds_Number(mineNumber) ? Str_Num(mineNumber.toDouble()) : QLatin1Char(' ') + Text_Of(mineNumber);
}

QVariant Region_Code_Param(const QString &code)
{
    bool ok = false;
    const qlonglong n = code.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(code);
}

// The columns each index that a list query walks in its order holds: the
// key of 停办 and the mining-area index.
const QStringList Djh_Index = {QStringLiteral("登记号")};
const QStringList Ks_Index = {QStringLiteral("矿区编号"), QStringLiteral("所属矿山编号"), QStringLiteral("登记号"),
                              QStringLiteral("矿区名称"), QStringLiteral("矿山名称")};
const QStringList Region_Index = {QStringLiteral("行政区代码")};

// " ORDER BY" and the registration number; when the condition reads the
// rows beyond the key's index, sorted after reading them (see
// Filter_Sql::Reads_Beyond).
QString Order_By_Djh(const Filter_Sql &where)
{
    return where.Reads_Beyond(Djh_Index) ? QStringLiteral(" ORDER BY +停办.登记号")
                                         : QStringLiteral(" ORDER BY 停办.登记号");
}

void Add_Registrations(Tree_Fill &fill, const Recordset &rows)
{
    Recordset r = rows;
    for (r.Move_First(); !r.Eof(); r.Move_Next()) {
        const QString djh = Text_Of(r.Value(0));
        fill.Add(Make_Node(djh, djh, djh));
    }
}

}  // namespace

long long Navigator_Query_Count() { return g_queries; }
void Count_Navigator_Query() { ++g_queries; }

QString Tag_Text(const QVariant &tag)
{
    if (!tag.isValid() || tag.isNull())
        return QString();
    switch (tag.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return Num_Text(tag.toDouble());
    default: return tag.toString();
    }
}

QString Djh_List_Sql(const Filter_Sql &where)
{
    return QStringLiteral("SELECT 停办.登记号 FROM 停办 WHERE 1 = 1") + where.Where + Order_By_Djh(where);
}

QString Region_Djh_List_Sql(const Filter_Sql &where)
{
    return QStringLiteral("SELECT 停办.登记号 FROM 停办 WHERE 停办.行政区代码 = ?") + where.Where + Order_By_Djh(where);
}

QString Region_Tree_Sql(const Filter_Sql &where)
{
    // One row per distinct region code of the chosen registrations, with
    // the names and codes of its county, city and province; the city is
    // the code's first four digits times 100, the province its first two
    // times 10000. Codes without all three names in cb08 drop out.
    // DISTINCT walks the code's index unless told otherwise.
    const QString code =
        where.Reads_Beyond(Region_Index) ? QStringLiteral("+停办.行政区代码") : QStringLiteral("停办.行政区代码");
    return QStringLiteral("SELECT p.MC, p.DM, c.MC, c.DM, x.MC, x.DM FROM "
                          "(SELECT DISTINCT %1 AS code FROM 停办 WHERE %1 IS NOT NULL")
               .arg(code)
           + where.Where
           + QStringLiteral(") AS r "
                            "JOIN cb08 AS x ON x.DM = r.code "
                            "JOIN cb08 AS c ON c.DM = CAST(substr(r.code, 1, 4) AS INTEGER) * 100 "
                            "JOIN cb08 AS p ON p.DM = CAST(substr(r.code, 1, 2) AS INTEGER) * 10000 "
                            "ORDER BY p.DM, c.DM, x.DM");
}

QString Ks_Tree_Sql(bool oneRegion, const Filter_Sql &where)
{
    QString sql = QStringLiteral("SELECT 停办.矿区编号, 停办.矿区名称, 停办.所属矿山编号, 停办.矿山名称, 停办.登记号 "
                                 "FROM 停办 WHERE ");
    if (oneRegion)
        sql += QStringLiteral("停办.行政区代码 = ? AND ");
    // The mining-area index holds the columns read here; a condition on
    // other columns reads the rows, which are then better sorted.
    const QString area =
        where.Reads_Beyond(Ks_Index) ? QStringLiteral("+停办.矿区编号") : QStringLiteral("停办.矿区编号");
    return sql + QStringLiteral("%1 IS NOT NULL AND 停办.矿区编号 <> '' AND 停办.所属矿山编号 IS NOT NULL").arg(area)
           + where.Where + QStringLiteral(" ORDER BY %1, 停办.所属矿山编号, 停办.登记号").arg(area);
}

void Fill_Djh_List(QTreeWidget *tree, const Query_Filter &filter)
{
    Fill(tree, [&](Tree_Fill &fill) {
        const Filter_Sql where = Filter_Condition(filter);
        Add_Registrations(fill, Run(Djh_List_Sql(where), where.Params));
        fill.Add(Make_Node(New_Record_Node_Text(), QString(), New_Record_Node_Text()));
    });
}

void Fill_Region_Djh_List(QTreeWidget *tree, const QString &code, const Query_Filter &filter)
{
    Fill(tree, [&](Tree_Fill &fill) {
        const Filter_Sql where = Filter_Condition(filter);
        QVariantList params{Region_Code_Param(code)};
        params += where.Params;
        Add_Registrations(fill, Run(Region_Djh_List_Sql(where), params));
    });
}

void Fill_Region_Tree(QTreeWidget *tree, const Query_Filter &filter)
{
    Fill(tree, [&](Tree_Fill &fill) {
        const Filter_Sql where = Filter_Condition(filter);
        Recordset r = Run(Region_Tree_Sql(where), where.Params);
        QHash<QString, QTreeWidgetItem *> byKey;
        QTreeWidgetItem *lastProvince = nullptr;
        QTreeWidgetItem *lastCity = nullptr;
        // Each level as its name and code.
        std::optional<std::pair<QString, qlonglong>> prevProvince, prevCity, prevCounty;
        auto node = [&](const QString &level, const QString &name, const QVariant &code) {
            const QString key = level + QString::number(code.toLongLong());
            QTreeWidgetItem *n = Make_Node(name + QLatin1Char('(') + Str_Num(code.toDouble()) + QLatin1Char(')'), key);
            byKey.insert(key, n);
            return n;
        };
        auto parent = [&](const QString &key, QTreeWidgetItem *fallback) {
            QTreeWidgetItem *p = byKey.value(key);
            return p ? p : fallback;
        };
        for (r.Move_First(); !r.Eof(); r.Move_Next()) {
            if (r.Value(0).isNull() || r.Value(2).isNull() || r.Value(4).isNull())
                continue;
            const QString province = r.Value(0).toString(), city = r.Value(2).toString(),
                          county = r.Value(4).toString();
            const std::pair provinceLevel{province, r.Value(1).toLongLong()}, cityLevel{city, r.Value(3).toLongLong()},
                countyLevel{county, r.Value(5).toLongLong()};
            // A level begins where its name changes, or its code: a county
            // may bear its city's name (嘉峪关市 620201 under 620200), and a
            // registration filed under the city code gives a county node of
            // that name just before it.
            if (provinceLevel != prevProvince) {
                lastProvince = node(QStringLiteral("A"), province, r.Value(1));
                fill.Add(lastProvince);
                lastCity = node(QStringLiteral("B"), city, r.Value(3));
                lastProvince->addChild(lastCity);
                lastCity->addChild(node(QStringLiteral("C"), county, r.Value(5)));
            } else if (cityLevel != prevCity) {
                QTreeWidgetItem *p =
                    parent(QStringLiteral("A") + QString::number(r.Value(1).toLongLong()), lastProvince);
                lastCity = node(QStringLiteral("B"), city, r.Value(3));
                p->addChild(lastCity);
                lastCity->addChild(node(QStringLiteral("C"), county, r.Value(5)));
            } else if (countyLevel != prevCounty) {
                QTreeWidgetItem *p = parent(QStringLiteral("B") + QString::number(r.Value(3).toLongLong()), lastCity);
                p->addChild(node(QStringLiteral("C"), county, r.Value(5)));
            }
            prevProvince = provinceLevel;
            prevCity = cityLevel;
            prevCounty = countyLevel;
        }
    });
}

void Fill_Ks_Tree(QTreeWidget *tree, const QString *code, const Query_Filter &filter)
{
    Fill(tree, [&](Tree_Fill &fill) {
        const Filter_Sql where = Filter_Condition(filter);
        QVariantList params;
        if (code)
            params.append(Region_Code_Param(*code));
        params += where.Params;
        Recordset r = Run(Ks_Tree_Sql(code != nullptr, where), params);

        const bool codes = View_Mode == QLatin1String("0");
        const bool newLeaves = code != nullptr;
        QString prevDjh, prevArea, prevMine;
        double prevMineNumber = 0;
        bool prevIsNumber = false;
        QTreeWidgetItem *area = nullptr;
        QTreeWidgetItem *mine = nullptr;
        // Children are handed to their parent in one step when it is
        // complete: added one by one, every list grows by reallocation.
        struct Pending : QList<QTreeWidgetItem *> {
            ~Pending() { qDeleteAll(*this); }  // not handed on: a failure half-way
        } mineKids, areaKids;
        bool mineHasNew = false;
        auto shown = [codes](const QVariant &name, const QVariant &codeValue) {
            const QVariant text = codes ? codeValue : name;
            const QVariant tag = codes ? name : codeValue;
            return std::pair<QString, QVariant>(Tag_Text(text), tag);
        };
        auto finishMine = [&] {
            if (mine)
                mine->addChildren(mineKids);
            mineKids.clear();
        };
        auto finishArea = [&] {
            finishMine();
            if (area)
                area->addChildren(areaKids);
            areaKids.clear();
        };
        auto addRegistration = [&](const QString &djh) { mineKids.append(new List_Node(djh, QLatin1Char('C'), djh)); };
        for (r.Move_First(); !r.Eof(); r.Move_Next()) {
            const QString areaNumber = Text_Of(r.Value(0));
            const QVariant &mineNumber = r.Value(2);
            const QString djh = Text_Of(r.Value(4));
            // The same number as the row before writes the same text: the
            // number's text is made only for a new mine (most rows are not).
            const bool isNumber = Holds_Number(mineNumber);
            const double number = isNumber ? mineNumber.toDouble() : 0;
            const QString m = isNumber && prevIsNumber && area && areaNumber == prevArea && number == prevMineNumber
                                  ? prevMine
                                  : areaNumber + Mine_Key_Part(mineNumber);
            auto addMine = [&] {
                finishMine();
                const auto [text, tag] = shown(r.Value(3), mineNumber);
                mine = Make_Node(text, QStringLiteral("B") + m, tag);
                areaKids.append(mine);
                mineHasNew = false;
                addRegistration(djh);
            };
            if (areaNumber != prevArea) {
                finishArea();
                const auto [text, tag] = shown(r.Value(1), areaNumber);
                area = Make_Node(text, QStringLiteral("A") + areaNumber, tag);
                fill.Add(area);
                addMine();
            } else if (m != prevMine) {
                addMine();
            } else {
                if (newLeaves && !mineHasNew) {
                    mineKids.append(Make_Node(New_Record_Node_Text(),
                                              QStringLiteral("C") + m + QStringLiteral("新登记"),
                                              New_Record_Node_Text()));
                    mineHasNew = true;
                }
                if (djh != prevDjh)
                    addRegistration(djh);
            }
            prevDjh = djh;
            prevArea = areaNumber;
            prevMine = m;
            prevMineNumber = number;
            prevIsNumber = isNumber;
        }
        finishArea();
    });
}

void Swap_Node_Texts(QTreeWidget *tree)
{
    const QSignalBlocker block(tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        const QString oldText = node->text(0);
        node->setText(0, Tag_Text(node->data(0, Node_Tag_Role)));
        node->setData(0, Node_Tag_Role, oldText);
    }
}
