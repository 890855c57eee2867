#pragma once
// A copy of the template as the registration database on DB_Conn, helpers
// that store and read 质量 and 资源储量 rows, a small statistics database,
// and a way to work a modal dialog from inside its own event loop.
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>

#include "db/database.h"
#include "support/fixtures.h"

extern const QString DJH;        // a 2008 registration
extern const QString Other_DJH;  // another registration of the same database

// One 质量 row (defaults: copper, object 0, a component row).
struct Q_Row {
    qint32 mineral = 22001;
    int stat = 0;
    QString type = QStringLiteral("22101");
    QString grade = QStringLiteral("201");
    int mean = 0;
    QVariant name = QStringLiteral("Cu");
    QVariant value = 1.5;
    QVariant unit = QStringLiteral("%");
    int order = 101;
    QString djh = DJH;
};

// One 资源储量 row.
struct R_Row {
    qint32 mineral = 22001;
    int stat = 0;
    int type = 22101;
    int grade = 201;
    QVariant code1 = QStringLiteral("122"), metal1 = 100, ore1 = 20;
    QVariant code2{}, metal2{}, ore2{};
    QVariant code3{}, metal3{}, ore3{};
    QVariant comboCode = 2;
    QVariant combo = QStringLiteral("主要矿产");
    int order = 101;
    QVariant deducted{};
    QString djh = DJH;
};

class ReservesTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Connection &Db();
    void Add(const Q_Row &q);
    void Add(const R_Row &r);
    // Rows of `table` with 显示序号 `order` can no longer be read: a
    // virtual column added to the table fails to work out its value for
    // them, so every read of all columns of such a row fails, while
    // statements that name their columns still work.
    void Make_Unreadable(const QString &table, int order);
    // A 停办 row with the mine's area and mine numbers.
    void Add_Mine(const QString &djh, const QVariant &area, const QVariant &mine);

    // Stored rows as compact texts, in 显示序号 order:
    // 质量: "mineral|stat|type|grade|mean|name|value|unit|order" (Null as "~")
    QStringList Quality_Rows(const QString &djh = DJH);
    // 资源储量: "mineral|stat|type|grade|c1|m1|o1|c2|m2|o2|c3|m3|o3|comboCode|combo|order|deducted"
    QStringList Reserve_Rows(const QString &djh = DJH);

    // A statistics database in the program folder (KCL_KS, KCL_ZYCL,
    // KCL_SJKCS) named in TJK_Path/TJK_File; returns a connection to it.
    Connection Make_Statistics_Database();
};

// Runs `act` on the modal dialog of class T as soon as it shows (from inside
// its exec loop), then closes it if `act` left it open. Fails the test when
// no such dialog shows within a few seconds.
template <class T>
void When_Modal(std::function<void(T *)> act, bool *ran = nullptr)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, ran] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries > 1000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal dialog showed";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        QPointer<T> guard(dialog);
        act(dialog);
        if (ran)
            *ran = true;
        if (guard && guard->isVisible())
            guard->QDialog::done(0);
    });
    timer->start();
}

// Joins values to the compact text of the row helpers.
QString Row_Text(const QVariantList &values);
