// Exchange of a province: the region export of every registration kind of
// the province from the database of 50,000 registrations, and the imports of
// that export file into an empty database (by region and of all records),
// each beside its floor: SQLite itself copying the same rows between the
// two attached files with one INSERT ... SELECT per table, in one
// transaction. Prints the least time of the repetitions and the ratios.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "bench_env.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "import/import_all.h"
#include "import/import_by_region.h"
#include "import/import_source.h"
#include "platform/app_init.h"
#include "platform/msgbox.h"
#include "shell/db_connection.h"
#include "shell/globals.h"

namespace {

const QStringList Kinds = {QStringLiteral("查明"), QStringLiteral("占用"), QStringLiteral("停办"), QStringLiteral("压覆")};
const QStringList Commons = {QStringLiteral("登记"), QStringLiteral("报告"), QStringLiteral("质量"),
                             QStringLiteral("资源储量"), QStringLiteral("坐标")};

double Least_Ms(int repetitions, const std::function<void()> &prepare, const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        prepare();
        best = std::min(best, Ms_Of(run));
    }
    return best;
}

// The floor: the province's rows of the nine record tables copied from the
// file `from` into the file `into` (made from the template) by SQLite alone.
void Bare_Copy(const QString &from, const QString &into, const QString &province)
{
    Connection c = Connection::Open(into);
    c.Attach(from, QStringLiteral("f"), true);
    c.Begin();
    const QString inRegion = QStringLiteral("substr(CAST(k.\"行政区代码\" AS TEXT),1,2) = ?");
    QStringList numbers;
    for (const QString &k : Kinds) {
        c.Execute(QStringLiteral("INSERT INTO main.\"%1\" SELECT k.* FROM f.\"%1\" AS k WHERE %2").arg(k, inRegion), {province});
        numbers << QStringLiteral("SELECT k.\"登记号\" FROM f.\"%1\" AS k WHERE %2").arg(k, inRegion);
    }
    QVariantList params;
    for (int i = 0; i < Kinds.size(); ++i) params << province;
    for (const QString &t : Commons)
        c.Execute(QStringLiteral("INSERT INTO main.\"%1\" SELECT s.* FROM f.\"%1\" AS s WHERE s.\"登记号\" IN (%2)")
                      .arg(t, numbers.join(QStringLiteral(" UNION "))),
                  params);
    c.Commit();
    c.Detach(QStringLiteral("f"));
    c.Close();
}

QString Fresh_Copy_Of_Template(const QString &name)
{
    const QString path = Program_File(name);
    QFile::remove(path);
    QFile::copy(Template_Path(), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int n = 50000, repetitions = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0)
            Set_Data_Folder(QString::fromStdString(a.substr(7)));
        else if (a.rfind("--size=", 0) == 0)
            n = std::stoi(a.substr(7));
        else if (a.rfind("--repetitions=", 0) == 0)
            repetitions = std::max(1, std::stoi(a.substr(14)));
    }
    QApplication app(argc, argv);
    Init_Application_Look();
    Quiet_Qt_Messages();
    Program_Env &env = Program_Env::Use(n);
    if (!env.Start()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    MsgBox_Test::Scope boxes;
    const QString original = DB_Conn->Path();
    const QString province = QString::number(Province_Code / 10000);
    const QString exported = Program_File(QStringLiteral("province.mdb"));
    QProgressBar bar;
    bar.resize(400, 20);
    bar.show();

    // The export, with the dialog's progress bar and without one (what
    // moving the bar costs).
    const auto exportWith = [&](QProgressBar *b) {
        return [&, b] {
            Export_File file;
            if (!file.Make_Work_File()) throw std::runtime_error("no work file");
            file.Open();
            Fill_Xzq_Export(file, Make_Xzq_Condition(province), Xzq_Kinds::All_Four, b);
            file.Finish();
            file.Copy_Out(exported);
            file.Delete_Work_File();
        };
    };
    const double exportBareMs = Least_Ms(repetitions, [] {}, exportWith(nullptr));
    const double exportMs = Least_Ms(repetitions, [] {}, exportWith(&bar));
    const double exportFloor = Least_Ms(
        repetitions, [&] { Fresh_Copy_Of_Template(QStringLiteral("floor.mdb")); },
        [&] { Bare_Copy(original, Program_File(QStringLiteral("floor.mdb")), province); });

    // The imports of that file into an empty registration database.
    Connection originalConn = *DB_Conn;
    const auto emptyTarget = [&] { *DB_Conn = Connection::Open(Fresh_Copy_Of_Template(QStringLiteral("target.mdb"))); };
    const auto regionWith = [&](QProgressBar *b) {
        return [&, b] {
            Connection source = Connection::Open(exported, true);
            Import_Xzq(source, Make_Xzq_Condition(province), Xzq_Kinds::All_Four, b);
        };
    };
    const double regionBareMs = Least_Ms(repetitions, emptyTarget, regionWith(nullptr));
    const double regionMs = Least_Ms(repetitions, emptyTarget, regionWith(&bar));
    const double allMs = Least_Ms(repetitions, emptyTarget, [&] {
        // The dialog's whole run: the safety copy, the copy and the report.
        DataImportAll d;
        Connection source = Connection::Open(exported, true);
        d.Source_Conn = source;
        d.Text1()->setText(exported);
        d.Option1(1)->setChecked(true);
        MsgBox_Test::Clear();
        d.Command2_Click(0);
        if (MsgBox_Test::Shown().size() != 1 || !d.Outcome().Refused.isEmpty())
            throw std::runtime_error("the import of all records did not complete cleanly");
    });
    const double importFloor = Least_Ms(
        repetitions, [&] { Fresh_Copy_Of_Template(QStringLiteral("floor.mdb")); },
        [&] { Bare_Copy(exported, Program_File(QStringLiteral("floor.mdb")), province); });
    *DB_Conn = originalConn;

    long long registrations = 0;
    {
        Connection e = Connection::Open(exported, true);
        registrations = e.Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toLongLong();
    }
    std::printf("%d registrations in the database, %lld in the province's export file; least of %d runs\n\n", n,
                registrations, repetitions);
    std::printf("| operation | ms | floor ms (INSERT ... SELECT between the two files) | operation / floor |\n");
    std::printf("| --- | --- | --- | --- |\n");
    std::printf("| export of the province, four kinds | %.0f | %.0f | %.1f |\n", exportMs, exportFloor, exportMs / exportFloor);
    std::printf("| the same without a progress bar | %.0f | %.0f | %.1f |\n", exportBareMs, exportFloor,
                exportBareMs / exportFloor);
    std::printf("| import by region of that file into an empty database | %.0f | %.0f | %.1f |\n", regionMs, importFloor,
                regionMs / importFloor);
    std::printf("| the same without a progress bar | %.0f | %.0f | %.1f |\n", regionBareMs, importFloor,
                regionBareMs / importFloor);
    std::printf("| import of all records of that file (with the safety copy) | %.0f | %.0f | %.1f |\n", allMs, importFloor,
                allMs / importFloor);
    env.Stop();
    Program_Env::Shut_Down();
    return 0;
}
