/*
 * Hands two callbacks to the Access conversion, which run later, when a conversion calls them. The
 * first makes a progress reporter for a file; the reporter keeps its state in a Progress_Window
 * and returns false once the user has cancelled. The second turns a list of row shortfalls into a
 * yes/no question and returns true only for yes.
 */
#include "platform/access_progress.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

#include "db/access_file.h"
#include "platform/msgbox.h"

namespace {

// How many tables the question lists before it only counts the rest.
constexpr int Listed_Shortfalls = 20;

// A conversion that has not ended within this time shows its bar too, so
// that one stuck in a damaged file can be given up.
constexpr qint64 Show_After_Ms = 1000;

// The state of one conversion's bar. Show() reads path and clock when it decides on and builds the
// dialog, so both must be set before its first call.
struct Progress_Window {
    QString path;
    QElapsedTimer clock;
    std::unique_ptr<QProgressDialog> dialog;

    bool Show(qint64 done, qint64 total)
    {
        if (!dialog) {
            // Either limit opens the window: 500 rows after 300 ms return true with nothing shown,
            // the same 500 rows after 1200 ms show the bar. Time is looked at only when progress
            // is reported.
            if (total < Access_Progress_Bar_Rows && clock.elapsed() < Show_After_Ms)
                return true;
            dialog = std::make_unique<QProgressDialog>(
                QStringLiteral("正在转换 Access 数据库“%1”……").arg(QDir::toNativeSeparators(path)),
                QStringLiteral("取消"), 0, 100, QApplication::activeWindow());
            dialog->setObjectName(QStringLiteral("AccessProgress"));
            dialog->setWindowTitle(QStringLiteral("转换"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setMinimumWidth(480);
            // Without these two, reaching 100 would reset and hide the dialog while the conversion
            // may still report.
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        // A total of 0 shows 0 instead of dividing by it. Multiplying first keeps the percentage
        // in whole numbers: 500 of 2000 is 50000 / 2000 = 25. The events are then processed so
        // that a click on the cancel button arrives before wasCanceled() is read.
        dialog->setValue(total > 0 ? int(done * 100 / total) : 0);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    }
};

}  // namespace

void Install_Access_Progress_Bar()
{
    Set_Access_Progress_Maker([](const QString &path) -> Access_Progress {
        // Shared ownership lets copies of the returned function use the same clock and dialog; the
        // window goes with the last of them.
        auto window = std::make_shared<Progress_Window>();
        window->path = path;
        window->clock.start();
        return [window](qint64 done, qint64 total) { return window->Show(done, total); };
    });
}

void Install_Access_Shortfall_Question()
{
    Set_Access_Shortfall_Question([](const QString &path, const QList<Access_Row_Shortfall> &shortfalls) {
        QStringList lines;
        for (const Access_Row_Shortfall &s : shortfalls.mid(0, Listed_Shortfalls))
            lines << Access_Shortfall_Text(s);
        // The number is the total, not the remainder: 25 tables give 20 lines and then a count of
        // 25.
        if (shortfalls.size() > Listed_Shortfalls)
            lines << QStringLiteral("……共 %1 个表").arg(shortfalls.size());
        const QString text = QStringLiteral("Access 数据库“%1”中有的表读出的记录比文件记下的条数少：\n%2\n"
                                            "这些表的数据页都完好。条数可能是删除记录后没有更新的旧数，文件是完整的；"
                                            "也可能有记录因文件损坏而读不出，转换后就没有这些记录。\n"
                                            "是否按读出的记录转换？（原文件保持不变）")
                                 .arg(QDir::toNativeSeparators(path), lines.join(QLatin1Char('\n')));
        // No is the default button, so Enter alone does not accept a copy with fewer rows.
        return Msg_Box(text, vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("提示")) == vbYes;
    });
}
