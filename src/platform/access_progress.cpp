#include "platform/access_progress.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

#include "db/access_file.h"

namespace {

// A conversion that has not ended within this time shows its bar too, so
// that one stuck in a damaged file can be given up.
constexpr qint64 Show_After_Ms = 1000;

struct Progress_Window {
    QString path;
    QElapsedTimer clock;
    std::unique_ptr<QProgressDialog> dialog;

    bool Show(qint64 done, qint64 total)
    {
        if (!dialog) {
            if (total < Access_Progress_Bar_Rows && clock.elapsed() < Show_After_Ms) return true;
            dialog = std::make_unique<QProgressDialog>(
                QStringLiteral("正在转换 Access 数据库“%1”……").arg(QDir::toNativeSeparators(path)),
                QStringLiteral("取消"), 0, 100, QApplication::activeWindow());
            dialog->setObjectName(QStringLiteral("AccessProgress"));
            dialog->setWindowTitle(QStringLiteral("转换"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setMinimumWidth(480);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        dialog->setValue(total > 0 ? int(done * 100 / total) : 0);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    }
};

} // namespace

void Install_Access_Progress_Bar()
{
    Set_Access_Progress_Maker([](const QString &path) -> Access_Progress {
        auto window = std::make_shared<Progress_Window>();
        window->path = path;
        window->clock.start();
        return [window](qint64 done, qint64 total) { return window->Show(done, total); };
    });
}
