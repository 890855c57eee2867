#include "export/export_by_region.h"

#include <QGroupBox>
#include <QHash>
#include <QLineEdit>

#include "common/paths.h"
#include "export/export_file.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"

namespace {

const QString Stopped = QStringLiteral("停办");

}  // namespace

QList<Xzq_Export_Step> Xzq_Export_Plan(Xzq_Kinds kinds)
{
    QList<Xzq_Export_Step> plan;
    plan << Xzq_Export_Step{QStringLiteral("登记"), Stopped} << Xzq_Export_Step{Stopped, Stopped};
    // The kind rows of the other kinds come in the export file's own order.
    if (kinds == Xzq_Kinds::All_Four)
        for (const char *kind : {"占用", "查明", "压覆"})
            plan << Xzq_Export_Step{QString::fromUtf8(kind), QString::fromUtf8(kind)};
    // The rest of the common tables of 停办 (its 登记 rows went first).
    for (const QString &table : Common_Tables().mid(1))
        plan << Xzq_Export_Step{table, Stopped};
    if (kinds == Xzq_Kinds::All_Four)
        for (const QString &kind : Kind_Tables_Stopped_First().mid(1))  // after 停办
            for (const QString &table : Common_Tables())
                plan << Xzq_Export_Step{table, kind};
    return plan;
}

Sql_Part Xzq_Export_Tail(const Xzq_Export_Step &step, const Xzq_Condition &cond, Xzq_Kinds kinds)
{
    if (step.Table == step.Kind)
        return Xzq_Kind_Rows_Where(cond, step.Kind, QStringLiteral("s"));

    const Sql_Part in = Xzq_Djh_Subquery(cond, step.Kind, Export_Source_Alias);
    Sql_Part tail{QStringLiteral(" WHERE s.\"登记号\" IN (") + in.Text + QLatin1Char(')'), in.Params};
    if (kinds == Xzq_Kinds::Stopped_Only)
        tail.Text += QStringLiteral(" AND substr(s.\"登记号\",1,1) = '3'");
    // The common rows of a number that an earlier kind of the plan has
    // exported already are not copied a second time.
    if (kinds == Xzq_Kinds::All_Four) {
        for (const QString &earlier : Kind_Tables_Stopped_First()) {
            if (earlier == step.Kind)
                break;
            const Sql_Part c = Xzq_Code_Condition(cond, QStringLiteral("e.\"行政区代码\""));
            tail.Text +=
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1.\"%2\" AS e WHERE e.\"登记号\" = s.\"登记号\"")
                    .arg(Export_Source_Alias, earlier);
            if (!c.Text.isEmpty())
                tail.Text += QStringLiteral(" AND ") + c.Text;
            tail.Text += QLatin1Char(')');
            tail.Params += c.Params;
        }
    }
    tail.Text += QStringLiteral(" ORDER BY s.\"登记号\", s.rowid");
    return tail;
}

void Fill_Xzq_Export(Export_File &file, const Xzq_Condition &cond, Xzq_Kinds kinds, QProgressBar *bar)
{
    // The bar counts registrations as each copy passes them: every table of
    // a kind holds rows of at most the kind's registrations of the region,
    // counted once on the kind table's index of the code.
    QHash<QString, long long> registrations;
    for (const Xzq_Export_Step &step : Xzq_Export_Plan(kinds)) {
        const Sql_Part tail = Xzq_Export_Tail(step, cond, kinds);
        if (!bar) {
            file.Copy_Rows(step.Table, tail);
            continue;
        }
        auto it = registrations.find(step.Kind);
        if (it == registrations.end())
            it = registrations.insert(
                step.Kind, file.Count_Rows(step.Kind, Xzq_Kind_Rows_Where(cond, step.Kind, QStringLiteral("s"))));
        file.Copy_Registration_Rows(step.Table, tail, bar, *it);
    }
}

// ---------------------------------------------------------------------------

// The explanation takes two lines of the screen font, so everything under
// it stands 120 twips lower than in the classic layout.
DataExportXzq::DataExportXzq(QWidget *parent)
    : Export_Dialog(parent, {QStringLiteral("DataExportXzq"), QStringLiteral("行政区数据导出"), 7110, 4155,
                             QStringLiteral("请定行政区代码及数据库导出文件路径，然后进行数据导出。"
                                            "如果行政区不选择，则全库导出选定类型登记数据。"),
                             Twips_Rect(300, 630, 6615, 525), 780, 5595, 2580, 3300,
                             QStringLiteral("数据库导出（按行政区）...")})
{
    frame1_ = new QGroupBox(QStringLiteral("行政区选择及导出数据设置"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Twips_Rect(780, 1170, 5595, 1365));
    // The tree drops over the controls below the frame, so it is made last.
    picker_ = new Xzq_Picker(this, frame1_, QPoint(2730, 1440));
    picker_->Hide_Tree_On_Click(frame1_);
    picker_->Hide_Tree_On_Click(Frame2());
    connect(picker_, &Xzq_Picker::Kind_Clicked, this, [this] { picker_->Fill_Used_Xzq_Picker(); });
    picker_->Fill_Used_Xzq_Picker();
}

void DataExportXzq::Export_Command()
{
    const QString title = QStringLiteral("提示");
    const QString target = Export_Target();
    if (target.isEmpty())
        return;
    const Xzq_Condition cond = picker_->Condition();
    if (cond.Is_Empty()
        && Msg_Box(QStringLiteral("行政区未选择,导出全库数据吗?"), vbOKCancel + vbQuestion, title) != vbOK)
        return;
    // A six-character code that is no number could select nothing.
    if (!cond.Valid) {
        Msg_Box(QStringLiteral("行政区代码不是数字,请重新选择行政区！"), vbInformation, title);
        picker_->Code_Box()->setFocus();
        return;
    }
    if (!Export_Folder_Exists(target, Text1()))
        return;
    if (File_Exist(target)) {
        if (Msg_Box(QStringLiteral("文件已经存在,是否覆盖?"), vbYesNo + vbQuestion, title) != vbYes)
            return;
    } else if (!cond.Is_Empty()
               && Msg_Box(QStringLiteral("确定要导出数据吗?"), vbOKCancel + vbQuestion, title) != vbOK) {
        return;
    }
    const Xzq_Kinds kinds = picker_->Kinds();
    if (kinds == Xzq_Kinds::All_Four && cond.Is_Empty())
        Write_Whole_Db(target);
    else
        Write_Export(target, [&](Export_File &file) { Fill_Xzq_Export(file, cond, kinds, PBar()); });
}
